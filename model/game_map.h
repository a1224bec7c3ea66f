#pragma once
// The level being played: the reader of one level file and the answers about
// it (squares, moves, colours, score targets, tasks, mode, boss settings)
// for the whole level. Pieces and creatures write back into its tile grid.
#include <array>
#include <climits>
#include <string>
#include <utility>

#include "model/types.h"
#include "engine/core/json.h"

// One boss attack: how many and how likely.
struct BossAttack {
    int count = 0;
    double probability = 0.0;
};

class GameMap {
public:
    static constexpr int ROWS = 9;
    static constexpr int COLUMNS = 9;
    static constexpr int MAX_SCORE_TARGETS = 4;
    static constexpr int MAX_TASKS = 6;
    // The fourth target of a level that lists only three: out of reach, so
    // that no fourth grade is awarded.
    static constexpr int UNREACHABLE_SCORE = INT_MAX;
    static constexpr int MIN_COLOURS = 3;
    static constexpr int MAX_COLOURS = 6;
    // A time-mode level must carry "lasttime" and "score"; these stand in
    // when it does not.
    static constexpr int DEFAULT_TIME_LIMIT = 60;
    static constexpr int DEFAULT_TIME_MODE_SCORE = 0;

    enum Mode { ModeClassic = 0, ModeTime = 1, ModeBomb = 2, ModeBoss = 3 };

    static GameMap* getInstance();
    static void purgeGameMap();

    // Reads "map/episode%dlevel%d.txt". False when the file is missing, is
    // not a JSON object or has no board square: the reason is logged once
    // (getLoadError) and the level must not be entered.
    bool initMap(int episode, int level);
    // Loads a level from a parsed document (initMap's second half; tests).
    bool initMapFromJson(const engine::Json& document, int level, const std::string& name);
    const std::string& getLoadError() const { return _loadError; }
    static std::string levelFileName(int episode, int level);

    // By board coordinate: row y counted from the bottom. With extra rows,
    // y = 9 is the extra bottom row and y = 10 the extra top row. Squares
    // outside the grid read as 0 and ignore writes.
    CoordType getTileMapValue(int x, int y) const;
    void setTileMapValue(int x, int y, CoordType value);
    int getRopeValue(int x, int y) const;
    void setRopeValue(int x, int y, int value);
    int getLifeValue(int x, int y) const;
    void setLifeValue(int x, int y, int value);

    bool hasExtraRows() const { return _hasExtraRows; }
    CoordType getExtraTopValue(int x) const;
    CoordType getExtraBottomValue(int x) const;

    int getScoreTargets(int i) const;
    // (item, quantity); (-1, -1) for a slot without a task.
    std::pair<int, int> getTask(int i) const;
    int getTaskCount() const { return _taskCount; }
    int getKeyTarget() const { return _keyTarget; }

    // Where a square holding `code` is, as (column, row); the last match in
    // scan order wins, (0, 0) when none.
    Point2 getCoordByValue(CoordType code) const;

    int getGameMode() const { return _gameMode; }
    bool isTimerMode() const { return _gameMode == ModeTime; }
    bool isBombMode() const { return _gameMode == ModeBomb; }
    bool isBossMode() const { return _gameMode == ModeBoss; }
    int getLevel() const { return _level; }
    int getMoveLimit() const { return _moveLimit; }
    int getNumberOfColours() const { return _numberOfColours; }
    int getEffectiveRows() const { return _effectiveRows; }
    int getTimeLimit() const { return _timeLimit; }
    int getTimeModeScore() const { return _timeModeScore; }
    int getBombCount() const { return _bombCount; }
    int getBossHp() const { return _bossHp; }
    int getBossMove() const { return _bossMove; }
    const BossAttack& getSharkAttack() const { return _sharkAttack; }
    const BossAttack& getZombieAttack() const { return _zombieAttack; }
    const BossAttack& getSnowAttack() const { return _snowAttack; }
    const BossAttack& getFiveStepsAttack() const { return _fiveStepsAttack; }
    const BossAttack& getFourCrushAttack() const { return _fourCrushAttack; }
    const BossAttack& getFiveCrushAttack() const { return _fiveCrushAttack; }
    const engine::Json& getDocument() const { return _document; }

private:
    GameMap() = default;
    void readTileMap();
    void readScoreTargets();
    void readMode();
    void readTasks();
    void countEffectiveRows();
    bool fail(const std::string& name, const std::string& fault);

    engine::Json _document;
    int _gameMode = ModeClassic;
    int _level = 1;
    bool _hasExtraRows = false;
    std::array<CoordType, COLUMNS> _extraTop{};
    std::array<CoordType, COLUMNS> _extraBottom{};
    // File order: file row 0 (the top board row) first.
    std::array<std::array<CoordType, COLUMNS>, ROWS> _tiles{};
    std::array<std::array<int, COLUMNS>, ROWS> _rope{};
    std::array<std::array<int, COLUMNS>, ROWS> _life{};
    std::array<int, MAX_SCORE_TARGETS> _scoreTargets{0, 0, 0, UNREACHABLE_SCORE};
    int _keyTarget = 0;
    int _moveLimit = 0;
    int _taskCount = 0;
    std::array<std::pair<int, int>, MAX_TASKS> _tasks{};
    int _numberOfColours = MAX_COLOURS;
    int _effectiveRows = ROWS;
    int _timeLimit = DEFAULT_TIME_LIMIT;
    int _timeModeScore = DEFAULT_TIME_MODE_SCORE;
    int _bombCount = 0;
    int _bossHp = 1000;
    int _bossMove = 5;
    BossAttack _sharkAttack, _zombieAttack, _snowAttack;
    BossAttack _fiveStepsAttack{1, 0.0}, _fourCrushAttack{1, 0.0}, _fiveCrushAttack{1, 0.0};
    std::string _loadError;
};
