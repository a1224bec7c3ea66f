/*
 * Loads a level into the one shared GameMap and answers questions about it. initMap finds and
 * parses the text, then initMapFromJson resets the object, keeps the document and runs the readers
 * over it; a load that stops goes through fail, which records why. The grids are stored in file
 * order, top row first, while callers count y from the bottom, so the accessors flip the row. A
 * value that is missing or of the wrong type mostly leaves its default in place, so a partly
 * filled file still loads as long as it has a board square.
 */
#include "model/game_map.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "model/task_item.h"
#include "model/tile_code.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "model/daily_level.h"
#include "profile/user_data.h"

using engine::Json;

namespace {

// Returned by reference, so that getInstance and purgeGameMap can assign the pointer itself.
GameMap*& instance() {
    static GameMap* map = nullptr;
    return map;
}

// "int" in a level file: a number without fraction or exponent that fits a
// signed 32-bit integer.
bool isInt(const Json& v) {
    // Unsigned values are tested first because is_number_integer is true for them too:
    // 18446744073709551615 read as int64_t would become -1 and pass the range check below.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    }
    return false;
}

// The pointer leads into the given object and is valid only while that object lives unchanged; a
// missing key gives null.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Leaves `into` alone when the key is missing or its value is no int, so callers set the default
// first.
void readInt(const Json& object, const char* key, int& into) {
    if (const Json* v = member(object, key); v && isInt(*v)) into = v->get<int>();
}

// Only a number written with a fraction or exponent counts: 1 leaves the
// default, 1.0 sets it.
void readDouble(const Json& object, const char* key, double& into) {
    if (const Json* v = member(object, key); v && v->is_number_float()) into = v->get<double>();
}

// The player's extra-moves bonus, added to every level's move limit.
int extraMovesBonus() { return UserData::getInstance()->getExtraTime(); }

// Fills `row` from a file row: entries beyond the row are cut, entries that
// are not ints or are negative stay absent.
template <size_t N>
void readRow(const Json& source, std::array<CoordType, N>& row) {
    if (!source.is_array()) return;
    // Each entry keeps its own column: in [1, -5, 2] the middle square stays at its default and
    // the 2 still lands in the third.
    for (size_t i = 0; i < N && i < source.size(); ++i)
        if (isInt(source[i]) && source[i].get<int>() >= 0) row[i] = source[i].get<int>();
}

}  // namespace

GameMap* GameMap::getInstance() {
    if (!instance()) instance() = new GameMap();
    return instance();
}

// Pointers taken from getInstance earlier dangle after this; the next getInstance makes a fresh,
// empty map.
void GameMap::purgeGameMap() {
    delete instance();
    instance() = nullptr;
}

// Episode 1, level 12 gives "map/episode1level12.txt".
std::string GameMap::levelFileName(int episode, int level) {
    char name[64];
    std::snprintf(name, sizeof name, "map/episode%dlevel%d.txt", episode, level);
    return name;
}

// Returns false so that a loader can end with `return fail(...)`. The log line uses _level, and a
// reset clears both _level and _loadError, so callers reset first, then set the level, then call
// this.
bool GameMap::fail(const std::string& name, const std::string& fault) {
    _loadError = name + ": " + fault;
    engine::log("GameMap: level %d not loaded: %s", _level, _loadError.c_str());
    return false;
}

bool GameMap::initMap(int episode, int level) {
    std::string name = levelFileName(episode, level);
    auto text = engine::FileUtils::getInstance().getStringFromFile(name);
    // The daily challenge is made from today's date; a file of its own on
    // the search path takes its place (a pinned day, a test).
    if (!text && level == daily::LEVEL) text = daily::levelText(daily::today());
    // This exit never reaches initMapFromJson, so it does the reset itself; otherwise the squares
    // and tasks of the level loaded before would remain.
    if (!text) {
        *this = GameMap();
        _level = level;
        engine::reportMissingResource(name);
        return fail(name, "file not found");
    }
    std::string error;
    auto document = engine::parseJson(*text, &error);
    if (!document) {
        *this = GameMap();
        _level = level;
        return fail(name, "not valid JSON (" + error + ")");
    }
    return initMapFromJson(*document, level, name);
}

bool GameMap::initMapFromJson(const Json& document, int level, const std::string& name) {
    *this = GameMap();
    // Set after the reset, which would wipe it, and before the first possible fail, which logs it.
    _level = level;
    // An item and quantity of -1 mark a slot without a task, the same pair that getTask gives for
    // an index out of range.
    for (auto& task : _tasks) task = {-1, -1};
    for (auto& row : _life) row.fill(9);
    if (!document.is_object()) return fail(name, "not a JSON object");
    // The readers below look their keys up in this copy, so it must be in place before the first
    // of them runs.
    _document = document;

    readTileMap();
    // The rope and life grids carry no format the game reads: they stay all 0
    // and all 9 whatever "Rope" and "life" hold.
    readScoreTargets();
    // The sum is made in 64 bits and clamped, since a limit near the int maximum plus the bonus
    // would overflow. A limit of 30 and a bonus of 5 give 35; without a valid "moveLimit" the
    // bonus is not added either.
    if (const Json* v = member(_document, "moveLimit"); v && isInt(*v))
        _moveLimit = int(std::clamp<int64_t>(int64_t(v->get<int>()) + extraMovesBonus(),
                                             std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    readMode();
    readInt(_document, "numberOfColours", _numberOfColours);
    if (_numberOfColours < MIN_COLOURS || _numberOfColours > MAX_COLOURS) {
        engine::log("GameMap: %s: numberOfColours %d is outside %d..%d, clamped", name.c_str(),
                    _numberOfColours, MIN_COLOURS, MAX_COLOURS);
        _numberOfColours = _numberOfColours < MIN_COLOURS ? MIN_COLOURS : MAX_COLOURS;
    }
    readTasks();
    // Needs the tiles, so it must come after readTileMap.
    countEffectiveRows();
    if (_effectiveRows == 0) return fail(name, "the tile map has no board square");
    return true;
}

void GameMap::readTileMap() {
    const Json* map = member(_document, "tileMap");
    if (!map || !map->is_array()) return;
    constexpr size_t EXTENDED_ROWS = ROWS + 2;
    size_t first = 0;
    // Exactly two rows more than the board means that the first and last rows are the extra ones;
    // they go to their own arrays and the loop below covers only those between.
    if (map->size() == EXTENDED_ROWS) {
        _hasExtraRows = true;
        readRow((*map)[0], _extraTop);
        readRow((*map)[EXTENDED_ROWS - 1], _extraBottom);
        first = 1;
    }
    // Rows that are not arrays are skipped; the rows after them move up.
    size_t row = 0;
    size_t end = _hasExtraRows ? EXTENDED_ROWS - 1 : map->size();
    // Filling starts at the top of the board, so a file with too few rows leaves the bottom ones
    // at their default, and rows beyond ROWS are ignored.
    for (size_t i = first; i < end && row < size_t(ROWS); ++i) {
        if (!(*map)[i].is_array()) continue;
        readRow((*map)[i], _tiles[row++]);
    }
}

void GameMap::readScoreTargets() {
    const Json* targets = member(_document, "scoreTargets");
    if (!targets || !targets->is_array()) return;
    size_t count = std::min(targets->size(), size_t(MAX_SCORE_TARGETS));
    for (size_t i = 0; i < count; ++i)
        if (isInt((*targets)[i])) _scoreTargets[i] = (*targets)[i].get<int>();
    // Grades must rise: a target not above the one before it is lifted 100
    // above it.
    constexpr int STEP = 100;
    // Each target is compared with the one before it after that one's own lift, so [3000, 2000,
    // 2500] becomes 3000, 3100, 3200. Testing against UNREACHABLE_SCORE - STEP before adding keeps
    // the sum from passing that cap.
    for (size_t i = 1; i < count; ++i)
        if (_scoreTargets[i] <= _scoreTargets[i - 1])
            _scoreTargets[i] = _scoreTargets[i - 1] > UNREACHABLE_SCORE - STEP ? UNREACHABLE_SCORE
                                                                              : _scoreTargets[i - 1] + STEP;
}

void GameMap::readMode() {
    const Json* v = member(_document, "gameModeName");
    // Without a mode name, or with one that matches none below, the mode stays at its default.
    if (!v || !v->is_string()) return;
    const std::string& mode = v->get_ref<const std::string&>();
    if (mode == "Classic time") {
        _gameMode = ModeTime;
        readInt(_document, "score", _timeModeScore);
        readInt(_document, "lasttime", _timeLimit);
        if (!member(_document, "lasttime") || !member(_document, "score"))
            engine::log("GameMap: time-mode level %d lacks \"lasttime\" or \"score\"; using %d s and %d",
                        _level, _timeLimit, _timeModeScore);
    } else if (mode == "Classic bomb") {
        _gameMode = ModeBomb;
        _bombCount = 1;
    } else if (mode == "Classic boss") {
        _gameMode = ModeBoss;
        // Set before the reads, so a boss level without these keys has 1000 hit points and a move
        // value of 5.
        _bossHp = 1000;
        _bossMove = 5;
        readInt(_document, "bossHp", _bossHp);
        readInt(_document, "bossMove", _bossMove);
        // Holds a reference to the attack's field, so the loop below writes straight into the
        // map's own members.
        struct AttackKeys {
            BossAttack& attack;
            BossAttack fallback;
            const char* count;
            const char* probability;
        };
        const AttackKeys attacks[] = {
            {_sharkAttack, {0, 0.0}, "bossSharkNum", "bossSharkProbability"},
            {_zombieAttack, {0, 0.0}, "bossZombieNum", "bossZombieProbability"},
            {_snowAttack, {0, 0.0}, "bossSnowNum", "bossSnowProbability"},
            {_fiveStepsAttack, {1, 0.0}, "boss5stepsNum", "boss5stepsProbability"},
            {_fourCrushAttack, {1, 0.0}, "boss4crushNum", "boss4crushProbability"},
            // The count key is spelled so in the level files.
            {_fiveCrushAttack, {1, 0.0}, "boss5curshNum", "boss5crushProbability"},
        };
        for (const auto& a : attacks) {
            // The fallback goes in first because the two reads leave it standing when a key is
            // absent: a file with only "boss4crushProbability": 0.5 gives a count of 1 and a
            // probability of 0.5.
            a.attack = a.fallback;
            readInt(_document, a.count, a.attack.count);
            readDouble(_document, a.probability, a.attack.probability);
        }
    }
}

void GameMap::readTasks() {
    const Json* tasks = member(_document, "task");
    if (!tasks || !tasks->is_array()) return;
    size_t count = std::min(tasks->size(), size_t(MAX_TASKS));
    for (size_t i = 0; i < count; ++i) {
        const Json& task = (*tasks)[i];
        // A skipped entry keeps its -1 pair but still counts in _taskCount, so task indices match
        // the positions in the file.
        if (!task.is_object()) continue;
        readInt(task, "item", _tasks[i].first);
        readInt(task, "quantity", _tasks[i].second);
        // The quantity must have been read by now. With several key tasks the last one sets the
        // target.
        if (_tasks[i].first == task_item::KEY) _keyTarget = _tasks[i].second;
    }
    _taskCount = int(count);
}

// Takes off only the blank rows above the first row with a square: two blank rows on top give ROWS
// - 2, while a blank row further down still counts. The extra rows play no part, and an all-blank
// board gives 0, which fails the load.
void GameMap::countEffectiveRows() {
    _effectiveRows = ROWS;
    for (const auto& row : _tiles) {
        bool empty = true;
        for (CoordType v : row) empty = empty && v == 0;
        if (!empty) break;
        --_effectiveRows;
    }
}

// y = 0 reads the last stored row and y = ROWS - 1 the first. When the file had extra rows, ROWS
// reads the bottom one and ROWS + 1 the top one; anything else gives 0.
CoordType GameMap::getTileMapValue(int x, int y) const {
    if (x < 0 || x >= COLUMNS) return 0;
    if (y >= 0 && y < ROWS) return _tiles[size_t(ROWS - 1 - y)][size_t(x)];
    if (!_hasExtraRows) return 0;
    if (y == ROWS) return _extraBottom[size_t(x)];
    if (y == ROWS + 1) return _extraTop[size_t(x)];
    return 0;
}

// Writes outside the board are dropped without notice. The effective row count is not worked out
// again after a write.
void GameMap::setTileMapValue(int x, int y, CoordType value) {
    if (x < 0 || x >= COLUMNS) return;
    if (y >= 0 && y < ROWS) _tiles[size_t(ROWS - 1 - y)][size_t(x)] = value;
    else if (_hasExtraRows && y == ROWS) _extraBottom[size_t(x)] = value;
    else if (_hasExtraRows && y == ROWS + 1) _extraTop[size_t(x)] = value;
}

namespace {
// The test for negatives matters because the accessors cast to size_t, which would turn -1 into a
// huge index.
bool inGrid(int x, int y) { return x >= 0 && x < GameMap::COLUMNS && y >= 0 && y < GameMap::ROWS; }
}  // namespace

int GameMap::getRopeValue(int x, int y) const {
    return inGrid(x, y) ? _rope[size_t(ROWS - 1 - y)][size_t(x)] : 0;
}
void GameMap::setRopeValue(int x, int y, int value) {
    if (inGrid(x, y)) _rope[size_t(ROWS - 1 - y)][size_t(x)] = value;
}
// Gives 0 off the board, while squares on it start at 9.
int GameMap::getLifeValue(int x, int y) const {
    return inGrid(x, y) ? _life[size_t(ROWS - 1 - y)][size_t(x)] : 0;
}
void GameMap::setLifeValue(int x, int y, int value) {
    if (inGrid(x, y)) _life[size_t(ROWS - 1 - y)][size_t(x)] = value;
}

// A result of 0 can mean an empty square, a column out of range or a level without extra rows.
CoordType GameMap::getExtraTopValue(int x) const {
    return _hasExtraRows && x >= 0 && x < COLUMNS ? _extraTop[size_t(x)] : 0;
}
CoordType GameMap::getExtraBottomValue(int x) const {
    return _hasExtraRows && x >= 0 && x < COLUMNS ? _extraBottom[size_t(x)] : 0;
}

int GameMap::getScoreTargets(int i) const {
    return i >= 0 && i < MAX_SCORE_TARGETS ? _scoreTargets[size_t(i)] : 0;
}

std::pair<int, int> GameMap::getTask(int i) const {
    return i >= 0 && i < MAX_TASKS ? _tasks[size_t(i)] : std::pair<int, int>{-1, -1};
}

Point2 GameMap::getCoordByValue(CoordType code) const {
    Point2 found;
    // The scan does not stop at a match, so with duplicates the last one found wins: the lowest
    // row, and the rightmost square in it. Matches in the extra rows, searched afterwards, replace
    // one on the board.
    for (int row = 0; row < ROWS; ++row)
        for (int x = 0; x < COLUMNS; ++x)
            if (_tiles[size_t(row)][size_t(x)] == code) found = {float(x), float(ROWS - 1 - row)};
    if (_hasExtraRows) {
        for (int x = 0; x < COLUMNS; ++x)
            if (_extraTop[size_t(x)] == code) found = {float(x), float(ROWS + 1)};
        for (int x = 0; x < COLUMNS; ++x)
            if (_extraBottom[size_t(x)] == code) found = {float(x), -1.f};
    }
    return found;
}
