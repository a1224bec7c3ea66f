/*
 * Feeds hand-written tutorial scripts to GameGuideData and checks the levels, steps, squares and
 * text boxes it makes of them. script() writes the text into a temporary folder, purges the
 * singleton and fetches it anew, so the next read parses that text. readGuide() then loads one
 * entry, and for a sequence the test sets modeIndex and calls the reader of that sub-mode. The
 * data object is shared and reused between reads, so many checks are about what a later read
 * clears and what it keeps.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tutorial/game_guide_data.h"

namespace {

// Search paths, log sink and the guide singleton are global to the process, so SetUp takes them
// over and TearDown puts them back or purges them.
class GameGuideDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        // The process id in the name keeps test processes running side by side from writing over
        // each other's script.
        _dir = std::filesystem::temp_directory_path() / ("tidepool_guide_" + std::to_string(getpid()));
        std::filesystem::create_directories(_dir / "game");
        // Only the temporary folder is searched, so a missing script can't be made up for by a
        // shipped one.
        engine::FileUtils::getInstance().setSearchPaths({_dir.string()});
        // Broken scripts are read on purpose, and an empty sink keeps their messages out of the
        // test output.
        engine::setLogSink([](const std::string&) {});
        GameGuideData::purgeData();
    }
    void TearDown() override {
        GameGuideData::purgeData();
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
        std::filesystem::remove_all(_dir);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the singleton reads it. Each call purges the singleton, so a reference from an
    // earlier call must not be used again.
    GameGuideData& script(const std::string& text) {
        std::ofstream(_dir / "game" / "game_guide.txt") << text;
        GameGuideData::purgeData();
        return *GameGuideData::getInstance();
    }

    std::vector<std::string> _savedPaths;
    std::filesystem::path _dir;
};

// Entries 1 to 3 are listed tutorials, and 4 has an entry but no listing. 6 is a sequence whose
// sub-entries are keyed from "1", while modeIndex counts from 0. 8 to 10 are malformed in
// different ways: an unknown mode, a mode that is no string, and an entry that is no object.
const char* const SCRIPT = R"({
  "guide_lv": [1, 2, 3],
  "guide_pop_lv": [1007],
  "lv_1": {"mode": "move", "cells": [[[3, 4, 3], [4, 4, 0]], [[1, 1, 2]], [[5, 6, 4], [6, 6, 0], [7, 6, 0]]]},
  "lv_2": {"mode": "prop", "prop": 3, "desc": "prop_hammer.csb", "cells": [[[2, 2, 0]], [[3, 3, 0]]]},
  "lv_3": {"mode": "time", "desc": "Beat the clock"},
  "lv_4": {"mode": "move", "cells": [[[0, 0, 3]]]},
  "lv_5": {"mode": "target"},
  "lv_6": {"mode": "0", "modes": ["move", "target"],
           "1": {"cells": [[[1, 2, 3]], [[2, 2, 1]]], "descs": ["a", 5, "c"], "pos": [[100, 200], [110, 210]],
                 "dimen": [[300, 90]]},
           "2": {"id": 4, "number": 1, "descs": ["t"]}},
  "lv_7": {"mode": "time"},
  "lv_8": {"mode": "walk"},
  "lv_9": {"mode": 1},
  "lv_10": [1, 2],
  "lv_11": {"mode": "move", "cells": [[[0,0,1]],[[0,0,1]],[[0,0,1]],[[0,0,1]],[[0,0,1]],[[0,0,1]],[[0,0,1]]]}
})";

// An entry alone doesn't make a tutorial: level 4 has one but is missing from guide_lv. The popup
// list is separate, so 1007 counts there and not as a level.
TEST_F(GameGuideDataTest, LevelListsDecideWhatIsATutorial) {
    GameGuideData& data = script(SCRIPT);
    struct Case {
        int level;
        bool guide;
    } cases[] = {{1, true}, {3, true}, {4, false}, {0, false}, {1007, false}};
    for (auto c : cases) EXPECT_EQ(data.isGuideLevel(c.level), c.guide) << c.level;
    EXPECT_TRUE(data.isGuideLevelPop(1007));
    EXPECT_FALSE(data.isGuideLevelPop(7));
}

// A move entry has one step for each group of cells, so entry 1 has 3. A prop entry has one more
// than its groups, so two groups also give 3. A time entry has a step only with a text, and the
// seven groups of entry 11 are cut to 5.
TEST_F(GameGuideDataTest, EntriesByMode) {
    GameGuideData& data = script(SCRIPT);
    struct Case {
        int id;
        bool move, prop, time, target, multi;
        int steps;
        bool boardSteps;
    } cases[] = {
        {1, true, false, false, false, false, 3, true},   {2, false, true, false, false, false, 3, true},
        {3, false, false, true, false, false, 1, false},  {5, false, false, false, true, false, 0, false},
        {6, false, false, false, false, true, 0, true},   {7, false, false, true, false, false, 0, false},
        {8, false, false, false, false, false, 0, false}, {9, false, false, false, false, false, 0, false},
        {10, false, false, false, false, false, 0, false}, {99, false, false, false, false, false, 0, false},
        {11, true, false, false, false, false, 5, true},
    };
    for (auto c : cases) {
        // The cases go through one object, so each also checks that the flags of the entry before
        // it are cleared. An id that isn't in the script, such as 99, is still recorded.
        data.readGuide(c.id);
        EXPECT_EQ(data.guideId, c.id);
        EXPECT_EQ(data.moveMode, c.move) << c.id;
        EXPECT_EQ(data.propMode, c.prop) << c.id;
        EXPECT_EQ(data.timeMode, c.time) << c.id;
        EXPECT_EQ(data.targetMode, c.target) << c.id;
        EXPECT_EQ(data.multiMode, c.multi) << c.id;
        EXPECT_EQ(data.stepCount, c.steps) << c.id;
        EXPECT_EQ(data.enablesBoardSteps(), c.boardSteps) << c.id;
    }
}

TEST_F(GameGuideDataTest, MoveAndPropSquares) {
    GameGuideData& data = script(SCRIPT);
    data.readGuide(1);
    EXPECT_EQ(data.getGuideCell(2, 0), (GuideCell{5, 6, 4}));
    EXPECT_EQ(data.groupCellCount[0], 2);
    EXPECT_EQ(data.groupCellCount[2], 3);
    // A group beyond the stored ones answers with an empty cell instead of reading past the array.
    EXPECT_EQ(data.getGuideCell(9, 0), GuideCell());

    data.readGuide(2);
    EXPECT_EQ(data.propNumber, 3);
    EXPECT_EQ(data.desc, "prop_hammer.csb");
    EXPECT_EQ(data.getGuideCell(1, 0), (GuideCell{3, 3, 0}));
    // A shorter entry clears what the longer one left.
    EXPECT_EQ(data.groupCellCount[2], 0);
    EXPECT_EQ(data.getGuideCell(2, 0), GuideCell());

    data.readGuide(3);
    EXPECT_EQ(data.desc, "Beat the clock");
    EXPECT_EQ(data.propNumber, 0);
}

TEST_F(GameGuideDataTest, SequencesCarryTextBoxesAcrossSubModes) {
    GameGuideData& data = script(SCRIPT);
    // Before an entry is loaded there is no sub-mode, and the answer is an empty name.
    EXPECT_EQ(data.getCurMultiModes(), "");
    data.readGuide(6);
    EXPECT_EQ(data.modeCount, 2);
    EXPECT_EQ(data.getCurMultiModes(), "move");
    data.ReadMoveModeFModes();
    // The sub-entry gives no number, so it comes from its two groups of cells.
    EXPECT_EQ(data.number, 2);
    EXPECT_EQ(data.getBoardStepLimit(), 2);
    EXPECT_EQ(data.descs[0], "a");
    // The 5 is no string, so its box has no text, but it keeps its place: "c" stays at index 2.
    EXPECT_EQ(data.descs[1], GameGuideData::NO_TEXT);
    EXPECT_EQ(data.descs[2], "c");
    EXPECT_EQ(data.pos[1], Point2(110, 210));
    EXPECT_EQ(data.pos[2], GameGuideData::DEFAULT_POS);
    EXPECT_EQ(data.dimen[0], engine::Size(300, 90));

    // The second sub-mode brings one text and no boxes. Only descs[0] changes to "t"; "c", the
    // position and the size are still those of the first.
    data.modeIndex = 1;
    EXPECT_EQ(data.getCurMultiModes(), "target");
    data.ReadTargetModeFModes();
    EXPECT_EQ(data.id, 4);
    EXPECT_EQ(data.number, 1);
    EXPECT_EQ(data.descs[0], "t");
    EXPECT_EQ(data.descs[2], "c");
    EXPECT_EQ(data.pos[0], Point2(100, 200));
    EXPECT_EQ(data.dimen[0], engine::Size(300, 90));

    // Loading an entry starts again at the first sub-mode with cleared boxes.
    data.readGuide(6);
    EXPECT_EQ(data.modeIndex, 0);
    EXPECT_EQ(data.pos[0], GameGuideData::DEFAULT_POS);
    EXPECT_EQ(data.descs[0], GameGuideData::NO_TEXT);
}

TEST_F(GameGuideDataTest, IconsFollowTheirTextsAndEachTargetStepHasItsOwnSpots) {
    GameGuideData& data = script(R"({"lv_1": {"mode": "0", "modes": ["move", "target", "target"],
        "1": {"cells": [[[1, 2, 3]]], "descs": ["a", "b"], "icons": [["star_red.png", 6], "0"]},
        "2": {"id": 0, "number": 1, "spots": [[2, 4], [6, 4], [9, 9], [1]]},
        "3": {"id": 0, "number": 1, "descs": ["c"]}}})");
    data.readGuide(1);
    data.ReadMoveModeFModes();
    EXPECT_EQ(data.icons[0], (GuideIcon{"star_red.png", 6}));
    // "0" in the icon list stands for no icon and holds the place of its text.
    EXPECT_EQ(data.icons[1], GuideIcon());
    // A sub-mode without texts keeps the texts and their icons; squares that
    // are not pairs are skipped, the rest read as they stand.
    data.modeIndex = 1;
    data.ReadTargetModeFModes();
    EXPECT_EQ(data.icons[0], (GuideIcon{"star_red.png", 6}));
    // Three of the four spots count: [1] is not a pair and is dropped.
    EXPECT_EQ(data.spotCount, 3);
    EXPECT_EQ(data.spots[1], Coord(6, 4));
    EXPECT_EQ(data.spots[2], Coord(9, 9));
    // New texts come without the old icons; spots belong to their sub-mode.
    data.modeIndex = 2;
    data.ReadTargetModeFModes();
    EXPECT_EQ(data.descs[0], "c");
    EXPECT_EQ(data.icons[0], GuideIcon());
    EXPECT_EQ(data.spotCount, 0);
}

TEST_F(GameGuideDataTest, MissingOrBrokenScriptMeansNoTutorials) {
    // The texts are an empty file, JSON cut off in the middle, a list where an object belongs, and
    // a level list that is a number. Each must end as no tutorial, without a crash.
    for (const char* text : {"", "{\"guide_lv\": [1, 2", "[1, 2, 3]", "{\"guide_lv\": 4}"}) {
        GameGuideData& data = script(text);
        EXPECT_FALSE(data.isGuideLevel(1)) << text;
        data.readGuide(1);
        EXPECT_FALSE(data.moveMode) << text;
        EXPECT_EQ(data.stepCount, 0) << text;
    }
    std::filesystem::remove(_dir / "game" / "game_guide.txt");
    // Without this purge the singleton would answer from the last text, and the missing file would
    // go untested.
    GameGuideData::purgeData();
    EXPECT_FALSE(GameGuideData::getInstance()->isGuideLevel(1));
}

// Seventy levels are offered and the first 60 are kept in order, so 60 is in and 61 is out.
TEST_F(GameGuideDataTest, OversizedListsAreCut) {
    std::string levels = "[";
    for (int i = 1; i <= 70; ++i) levels += std::to_string(i) + (i < 70 ? "," : "]");
    GameGuideData& data = script("{\"guide_lv\": " + levels + "}");
    EXPECT_EQ(data.guideLevelCount, GameGuideData::MAX_LEVELS);
    EXPECT_TRUE(data.isGuideLevel(60));
    EXPECT_FALSE(data.isGuideLevel(61));
}

}  // namespace
