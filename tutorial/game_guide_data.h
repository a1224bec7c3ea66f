#pragma once
// The tutorial script "game/game_guide.txt": read once, kept parsed, and one
// entry at a time loaded into a fixed-size working record that the overlay,
// the board, the level scene and the entry popup read.
//
// A tutorial is addressed by a guide id: the level number (in-level
// tutorial), 1000 + level (prop tutorial over the entry popup) or 10007 (the
// world-map tutorial). Whether one is done lives in the profile, not here.
#include <array>
#include <string>
#include <vector>

#include "model/types.h"
#include "engine/core/json.h"

// One square of a tutorial step: board column, row and the swipe direction
// the player must make from it (0: only uncovered, not playable).
struct GuideCell {
    int x = 0;
    int y = 0;
    int d = 0;
    constexpr bool operator==(const GuideCell&) const = default;
};

// A picture drawn inside a step's text, on its first line, `at` font sizes
// in from the box's left edge (the text leaves blanks there).
struct GuideIcon {
    std::string frame;
    int at = 0;
    bool operator==(const GuideIcon&) const = default;
};

class GameGuideData {
public:
    static constexpr int MAX_LEVELS = 60;
    static constexpr int MAX_GROUPS = 5;
    static constexpr int MAX_GROUP_CELLS = 7;
    static constexpr int MAX_STEPS = 5;
    static constexpr const char* FILE_NAME = "game/game_guide.txt";
    // A step text that shows nothing.
    static constexpr const char* NO_TEXT = "0";
    static constexpr Point2 DEFAULT_POS{190, 70};
    static constexpr engine::Size DEFAULT_DIMEN{260, 120};

    static GameGuideData* getInstance();
    static void purgeData();

    // Reads and parses the script; a missing or malformed file leaves an
    // empty document (no tutorial anywhere). Always succeeds.
    bool init();
    bool isGuideLevel(int level) const;
    bool isGuideLevelPop(int id) const;

    void readGuide(int id);
    void readGuide(const std::string& key);
    void cleanGuideCell();
    void readMoveMode();
    void readPropMode();
    void readTimeMode();
    void readTargetMode() {}
    void readMultiModes();
    std::string getCurMultiModes() const;
    void ReadMoveModeFModes();
    void ReadTargetModeFModes();
    void ReadHouOuTalk();
    GuideCell getGuideCell(int group, int index) const;

    // The loaded entry leads the player through steps on the board (moves,
    // a prop, or a sequence of sub-modes), so the board counts them.
    bool enablesBoardSteps() const { return moveMode || propMode || multiMode; }
    // How many board steps the loaded entry has: the current sub-mode's
    // number in a sequence, the step count otherwise.
    int getBoardStepLimit() const { return multiMode ? number : stepCount; }

    // --- the working record, read directly by the overlay and the board ---
    std::string modeName;
    bool moveMode = false;
    bool propMode = false;
    bool timeMode = false;
    bool targetMode = false;
    bool multiMode = false;
    int guideId = 0;
    std::array<int, MAX_LEVELS> guideLevels{};
    int guideLevelCount = 0;
    std::array<int, MAX_LEVELS> popGuideIds{};
    int popGuideCount = 0;
    std::array<std::array<GuideCell, MAX_GROUP_CELLS>, MAX_GROUPS> cells{};
    std::array<int, MAX_GROUPS> groupCellCount{};
    int stepCount = 0;
    int propNumber = 0;
    std::string desc;
    int modeCount = 0;
    std::vector<std::string> modes;
    int modeIndex = 0;
    int number = 0;
    int id = 0;
    std::array<std::string, MAX_STEPS> descs;
    std::array<Point2, MAX_STEPS> pos;
    std::array<engine::Size, MAX_STEPS> dimen;
    // The inline icon of each step's text (an empty frame: none); read with
    // the texts, so a sub-mode's new texts come without the old icons.
    std::array<GuideIcon, MAX_STEPS> icons;
    // The squares a "target" step uncovers ("spots": [[x, y], ...]): the
    // thing its text names on the board. Each sub-mode reads its own.
    std::array<Coord, MAX_GROUP_CELLS> spots{};
    int spotCount = 0;

private:
    GameGuideData() { cleanGuideCell(); }
    void readGuideLevels();
    // The entry being loaded, or null.
    const engine::Json* entry() const;
    // The sub-object of the current sub-mode, or null.
    const engine::Json* subMode() const;
    // Reads "cells" into the groups; answers the number of groups read.
    int readCells(const engine::Json& owner);
    // The texts and their icons.
    void readDescs(const engine::Json& owner);
    void readSpots(const engine::Json& owner);

    engine::Json _document;
    std::string _entryKey;
};
