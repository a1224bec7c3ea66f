/*
 * Checks how level documents become a GameMap, what the tile codes mean, and how board coordinates
 * and their keys behave. Most map tests build JSON with level(), pass it through load() and read
 * it back through getters; the test of bad files goes through initMap() and files on disk instead.
 * load() hands out the shared GameMap, so the values of one level must be checked before the next
 * is loaded. Wrong or missing fields mostly fall back to a default, while an unreadable document
 * or one without a board square fails the load.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/store.h"

using engine::Json;

namespace {

// A 9-row tile map of one code, with optional changes by file row and column.
Json tileRows(int code, int rows = 9) {
    Json map = Json::array();
    for (int r = 0; r < rows; ++r) map.push_back(Json(std::vector<int>(9, code)));
    return map;
}

// Extra keys replace whole entries of the base level, since update() does not merge nested values
// by default. A test can swap the tile map or a limit and keep the rest valid.
Json level(Json extra = Json::object()) {
    Json doc = {{"tileMap", tileRows(2)}, {"moveLimit", 20}, {"numberOfColours", 5}};
    doc.update(extra);
    return doc;
}

class GameMapTest : public ::testing::Test {
protected:
    // The log sink captures this fixture, so TearDown() has to remove it before the fixture is
    // destroyed. With only the scratch directory on the search path, a level that the test did not
    // write is a missing file.
    void SetUp() override {
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        _dir = std::filesystem::temp_directory_path() / ("tidepool_map_" + std::to_string(getpid()));
        std::filesystem::create_directories(_dir / "map");
        engine::FileUtils::getInstance().setSearchPaths({_dir.string()});
        engine::setLogSink([this](const std::string& line) { _log.push_back(line); });
        GameMap::purgeGameMap();
    }
    void TearDown() override {
        GameMap::purgeGameMap();
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
        std::filesystem::remove_all(_dir);
    }
    // EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void. The map is not
    // purged between calls, so each load also has to clear what the last one left.
    GameMap& load(const Json& doc) {
        EXPECT_TRUE(GameMap::getInstance()->initMapFromJson(doc, 7, "test level"))
            << GameMap::getInstance()->getLoadError();
        return *GameMap::getInstance();
    }
    void writeLevel(int n, const std::string& text) {
        std::ofstream(_dir / "map" / ("episode1level" + std::to_string(n) + ".txt")) << text;
    }

    std::vector<std::string> _savedPaths, _log;
    std::filesystem::path _dir;
};

TEST_F(GameMapTest, TileMapOfNineOrElevenRows) {
    Json nine = tileRows(2);
    nine[0][4] = 5;  // top board row
    nine[8][1] = 6;  // bottom board row
    GameMap& a = load(level({{"tileMap", nine}}));
    EXPECT_FALSE(a.hasExtraRows());
    EXPECT_EQ(a.getTileMapValue(4, 8), 5);
    EXPECT_EQ(a.getTileMapValue(1, 0), 6);
    EXPECT_EQ(a.getTileMapValue(1, 9), 0);

    // With 11 rows, file row 0 is the extra top row and file row 10 the extra bottom one. A board
    // row is then y = 9 - file row: row 1 is y 8 and row 9 is y 0.
    Json eleven = tileRows(2, 11);
    eleven[0] = std::vector<int>(9, 10000);
    eleven[1][3] = 7;
    eleven[9][3] = 8;
    eleven[10] = std::vector<int>{10, 0, 0, 0, 0, 0, 0, 0, 10};
    GameMap& b = load(level({{"tileMap", eleven}}));
    EXPECT_TRUE(b.hasExtraRows());
    EXPECT_EQ(b.getTileMapValue(3, 8), 7);
    EXPECT_EQ(b.getTileMapValue(3, 0), 8);
    EXPECT_EQ(b.getExtraTopValue(3), 10000);
    EXPECT_EQ(b.getTileMapValue(3, 10), 10000);
    EXPECT_EQ(b.getExtraBottomValue(8), 10);
    // getTileMapValue() reads the extra top row at y 10 and the extra bottom row at y 9. Neither
    // adds to the effective rows.
    EXPECT_EQ(b.getTileMapValue(0, 9), 10);
    EXPECT_EQ(b.getEffectiveRows(), 9);
}

TEST_F(GameMapTest, ScoreTargetsAreForcedUpward) {
    // A target not above the one before becomes that one plus 100, so 500, 400 gives 500, 600. A
    // missing third target reads 0, a missing fourth UNREACHABLE_SCORE, and entries past the
    // fourth are dropped. A string counts as too low: "x" after 100 becomes 200.
    struct Case {
        Json targets;
        std::vector<int> expected;
    } cases[] = {
        {{500, 400}, {500, 600, 0, GameMap::UNREACHABLE_SCORE}},
        {{100, 80, 80}, {100, 200, 300, GameMap::UNREACHABLE_SCORE}},
        {{1000, 2000, 3000}, {1000, 2000, 3000, GameMap::UNREACHABLE_SCORE}},
        {{1, 2, 3, 3}, {1, 2, 3, 103}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {{100, "x", 300}, {100, 200, 300, GameMap::UNREACHABLE_SCORE}},
    };
    for (const auto& c : cases) {
        GameMap& map = load(level({{"scoreTargets", c.targets}}));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(map.getScoreTargets(i), c.expected[size_t(i)]) << c.targets.dump() << " target " << i;
    }
}

TEST_F(GameMapTest, IntAndDoubleAreTold) {
    // A probability must be a JSON double, so the integer 1 gives 0 while 1.0 and 1e0 are
    // accepted. The string follows 2.5e-1 and must bring the value back to 0, not keep the 0.25 of
    // the previous load.
    struct Case {
        Json value;
        double probability;
    } cases[] = {{Json::parse("1"), 0.0},
                 {Json::parse("1.0"), 1.0},
                 {Json::parse("1e0"), 1.0},
                 {Json::parse("2.5e-1"), 0.25},
                 {"0.5", 0.0}};
    for (const auto& c : cases) {
        GameMap& map = load(level({{"gameModeName", "Classic boss"}, {"bossSharkProbability", c.value}}));
        EXPECT_DOUBLE_EQ(map.getSharkAttack().probability, c.probability) << c.value.dump();
    }
    // A count given as a double is the wrong type too, as is an int beyond 32 bits.
    GameMap& map = load(level({{"gameModeName", "Classic boss"}, {"bossZombieNum", 3.0}, {"bossHp", 5000000000LL},
                               {"boss5curshNum", 4}, {"boss5crushProbability", 0.5}}));
    EXPECT_EQ(map.getZombieAttack().count, 0);
    // 5000000000 is above 2147483647, so the default of 1000 stays.
    EXPECT_EQ(map.getBossHp(), 1000);
    // The count is expected under the key spelled boss5curshNum, so that spelling has to stay.
    EXPECT_EQ(map.getFiveCrushAttack().count, 4);
    EXPECT_DOUBLE_EQ(map.getFiveCrushAttack().probability, 0.5);
    EXPECT_EQ(map.getFiveStepsAttack().count, 1);
}

TEST_F(GameMapTest, ModeNamesAreComparedExactly) {
    struct Case {
        Json name;
        int mode;
    } cases[] = {{"Classic time", 1}, {"Classic bomb", 2}, {"Classic boss", 3}, {"classic time", 0},
                 {"Classic Time", 0}, {"Classic time ", 0}, {"Classic moves", 0}, {3, 0}};
    for (const auto& c : cases) {
        GameMap& map = load(level({{"gameModeName", c.name}, {"lasttime", 90}, {"score", 4000}}));
        EXPECT_EQ(map.getGameMode(), c.mode) << c.name.dump();
        EXPECT_EQ(map.getBombCount(), c.mode == 2 ? 1 : 0);
    }
    GameMap& timed = load(level({{"gameModeName", "Classic time"}, {"lasttime", 90}, {"score", 4000}}));
    EXPECT_TRUE(timed.isTimerMode());
    EXPECT_EQ(timed.getTimeLimit(), 90);
    EXPECT_EQ(timed.getTimeModeScore(), 4000);
}

TEST_F(GameMapTest, TasksAndTheKeyTarget) {
    Json tasks = Json::array();
    tasks.push_back({{"item", 1}, {"quantity", 20}});
    tasks.push_back({{"item", 9}, {"quantity", 5}});
    // Makes eight entries in all, two more than the map keeps.
    for (int i = 0; i < 6; ++i) tasks.push_back({{"item", 3}, {"quantity", 1}});
    GameMap& map = load(level({{"task", tasks}}));
    // The key target is the quantity of the task with item 9.
    EXPECT_EQ(map.getKeyTarget(), 5);
    EXPECT_EQ(map.getTaskCount(), 6);
    EXPECT_EQ(map.getTask(0), std::make_pair(1, 20));
    EXPECT_EQ(map.getTask(1), std::make_pair(9, 5));
    EXPECT_EQ(map.getTask(6), std::make_pair(-1, -1));

    GameMap& none = load(level());
    EXPECT_EQ(none.getKeyTarget(), 0);
    EXPECT_EQ(none.getTaskCount(), 0);
    EXPECT_EQ(none.getTask(0), std::make_pair(-1, -1));
}

TEST_F(GameMapTest, EffectiveRowsCountDownFromTheTop) {
    // The count is the highest used row plus one: with file rows 0 to 7 blank, only board row 0 is
    // left and the answer is 1.
    struct Case {
        int emptyTopRows;
        int expected;
    } cases[] = {{0, 9}, {2, 7}, {8, 1}};
    for (const auto& c : cases) {
        Json map = tileRows(2);
        for (int r = 0; r < c.emptyTopRows; ++r) map[size_t(r)] = std::vector<int>(9, 0);
        EXPECT_EQ(load(level({{"tileMap", map}})).getEffectiveRows(), c.expected);
    }
    // An empty row below a used one does not count.
    Json holed = tileRows(2);
    holed[4] = std::vector<int>(9, 0);
    EXPECT_EQ(load(level({{"tileMap", holed}})).getEffectiveRows(), 9);
}

TEST_F(GameMapTest, MoveLimitAddsTheExtraMovesBonus) {
    auto profile = _dir / "profile.db";
    ASSERT_TRUE(engine::KeyValueStore::getInstance().open(profile.string()));
    engine::KeyValueStore::getInstance().setInt("ExtraTime", 3);
    EXPECT_EQ(load(level({{"moveLimit", 20}})).getMoveLimit(), 23);
    // The bonus of 3 is still stored, but a limit of the wrong type gives 0, not 3.
    EXPECT_EQ(load(level({{"moveLimit", "20"}})).getMoveLimit(), 0);
    // Adding 20 to the largest 32-bit int must stop at that int, not wrap round to a negative
    // limit.
    engine::KeyValueStore::getInstance().setInt("ExtraTime", 2147483647);
    EXPECT_EQ(load(level({{"moveLimit", 20}})).getMoveLimit(), 2147483647);
    engine::KeyValueStore::getInstance().close();
}

TEST_F(GameMapTest, CoordByValueTakesTheLastInScanOrder) {
    Json map = tileRows(2, 11);
    map[1][2] = 1003;  // board row 8
    map[7][5] = 1003;  // board row 2, later in the scan
    map[3][0] = 1004;
    map[0][6] = 77;
    map[10][1] = 77;  // the extra bottom row comes last
    GameMap& m = load(level({{"tileMap", map}}));
    EXPECT_EQ(m.getCoordByValue(1003), Point2(5, 2));
    EXPECT_EQ(m.getCoordByValue(1004), Point2(0, 6));
    // The extra bottom row is reported as y -1 here, although getTileMapValue() reads it at y 9.
    EXPECT_EQ(m.getCoordByValue(77), Point2(1, -1));
    // A code found nowhere gives (0, 0), which is also the bottom-left square.
    EXPECT_EQ(m.getCoordByValue(4242), Point2(0, 0));
}

TEST_F(GameMapTest, WritesAndOutOfGridSquares) {
    GameMap& map = load(level());
    map.setTileMapValue(4, 4, 413);
    EXPECT_EQ(map.getTileMapValue(4, 4), 413);
    // Writes outside the grid are dropped, and reads there give 0.
    map.setTileMapValue(9, 0, 5);
    map.setTileMapValue(0, -1, 5);
    EXPECT_EQ(map.getTileMapValue(9, 0), 0);
    EXPECT_EQ(map.getTileMapValue(-1, 3), 0);
    EXPECT_EQ(map.getTileMapValue(0, -1), 0);
    EXPECT_EQ(map.getRopeValue(3, 3), 0);
    EXPECT_EQ(map.getLifeValue(3, 3), 9);
}

TEST_F(GameMapTest, BadFilesFailWithOneClearMessage) {
    writeLevel(2, "{\"tileMap\": [[2, 2,");
    writeLevel(3, "[1, 2, 3]");
    writeLevel(4, "{\"moveLimit\": 20}");
    writeLevel(5, level().dump());
    // Copying a document this deep would overflow the stack.
    writeLevel(6, "{\"zz\": " + std::string(200000, '[') + std::string(200000, ']') + ", \"tileMap\": " +
                      tileRows(2).dump() + "}");
    // Level 1 is never written, which makes it the missing file. Level 4 is valid JSON without a
    // tile map and fails for lack of a board square.
    struct Case {
        int level;
        bool ok;
        std::string fault;
    } cases[] = {
        {1, false, "map/episode1level1.txt: file not found"},
        {2, false, "map/episode1level2.txt: not valid JSON"},
        {3, false, "map/episode1level3.txt: not a JSON object"},
        {4, false, "map/episode1level4.txt: the tile map has no board square"},
        {5, true, ""},
        {6, false, "map/episode1level6.txt: not valid JSON (nested more than 256 levels deep)"},
    };
    for (const auto& c : cases) {
        _log.clear();
        GameMap::purgeGameMap();
        bool ok = GameMap::getInstance()->initMap(1, c.level);
        EXPECT_EQ(ok, c.ok) << c.level;
        EXPECT_EQ(GameMap::getInstance()->getLevel(), c.level);
        if (c.ok) continue;
        // rfind() from position 0 matches only at the start, so the message must begin with this
        // text but may go on with more detail.
        EXPECT_EQ(GameMap::getInstance()->getLoadError().rfind(c.fault, 0), 0u)
            << GameMap::getInstance()->getLoadError();
        // A failed load writes exactly one log line. The clear() at the top of the loop keeps
        // earlier cases out of the count.
        ASSERT_EQ(_log.size(), 1u);
        EXPECT_NE(_log[0].find(c.fault), std::string::npos) << _log[0];
    }
}

TEST_F(GameMapTest, WrongTypesAndOversizedArraysKeepDefaultsOrAreCut) {
    Json map = Json::array();
    // Ten rows are neither 9 nor 11, so the first nine make a plain map and the tenth is dropped.
    // File row r holds r + 1, which shows where a value came from: the 9 at y 0 is file row 8.
    for (int r = 0; r < 10; ++r) map.push_back(std::vector<int>(12, r + 1));  // 10 rows of 12
    map[0][3] = "5";
    map[1][4] = -7;
    map[2][5] = 3.0;
    GameMap& m = load(Json{{"tileMap", map},
                           {"moveLimit", 2.5},
                           {"numberOfColours", "six"},
                           {"scoreTargets", "many"},
                           {"task", {{{"item", "key"}, {"quantity", 2}}, 7}},
                           {"Rope", {1, 2}},
                           {"life", "x"}});
    EXPECT_FALSE(m.hasExtraRows());
    EXPECT_EQ(m.getTileMapValue(8, 8), 1);  // column 8 of file row 0
    EXPECT_EQ(m.getTileMapValue(3, 8), 0);
    EXPECT_EQ(m.getTileMapValue(4, 7), 0);
    EXPECT_EQ(m.getTileMapValue(5, 6), 0);
    EXPECT_EQ(m.getTileMapValue(0, 0), 9);  // file row 9 was cut
    EXPECT_EQ(m.getMoveLimit(), 0);
    EXPECT_EQ(m.getNumberOfColours(), 6);
    EXPECT_EQ(m.getScoreTargets(0), 0);
    // Malformed tasks keep their place in the list: the first loses only its item, and the 7
    // becomes (-1, -1).
    EXPECT_EQ(m.getTaskCount(), 2);
    EXPECT_EQ(m.getTask(0), std::make_pair(-1, 2));
    EXPECT_EQ(m.getTask(1), std::make_pair(-1, -1));
    EXPECT_EQ(m.getRopeValue(0, 0), 0);
    EXPECT_EQ(m.getLifeValue(0, 0), 9);

    // An integer out of range is clamped to 3 to 6, while the string above gives the default of 6.
    struct Colours {
        int given, kept;
    } colours[] = {{1, 3}, {3, 3}, {6, 6}, {9, 6}};
    for (auto c : colours) EXPECT_EQ(load(level({{"numberOfColours", c.given}})).getNumberOfColours(), c.kept);
}

// --- tile codes ----------------------------------------------------------

TEST(TileCode, StartPieces) {
    // The hundreds digit 1, 2 or 3 adds a row, column or area crush to the piece named by the last
    // two digits, so 115 is the red gift 15 with CrushRow. A prefix of 10000 leaves the piece as
    // it was: 10115 decodes like 115. Note that 29 and 30 are both purple bombs.
    struct Case {
        CoordType code;
        CellColor color;
        CellType type;
        CrushType crush;
        bool random;
    } cases[] = {
        {2, ColorNone, TypeNormal, CrushNormal, true},
        {3, ColorYellow, TypeNormal, CrushNormal, false},
        {8, ColorPurple, TypeNormal, CrushNormal, false},
        {9, ColorNone, TypeKey, CrushNormal, false},
        {11, ColorNone, TypeIce, CrushNormal, false},
        {15, ColorRed, TypeGift, CrushNormal, false},
        {19, ColorNone, TypeNormal, CrushAll, false},
        {20, ColorNone, TypeIce, CrushNormal, false},
        {25, ColorYellow, TypeBomb, CrushNormal, false},
        {28, ColorGreen, TypeBomb, CrushNormal, false},
        {29, ColorPurple, TypeBomb, CrushNormal, false},
        {30, ColorPurple, TypeBomb, CrushNormal, false},
        {34, ColorPink, TypeStone, CrushNormal, false},
        {35, ColorRed, TypeBubble, CrushNormal, true},
        {36, ColorGreen, TypeBalloon, CrushNormal, true},
        {37, ColorBlue, TypeZombie, CrushNormal, false},
        {38, ColorPurple, TypeShark, CrushNormal, false},
        {43, ColorYellow, TypeBubble, CrushNormal, false},
        {48, ColorPurple, TypeBubble, CrushNormal, false},
        {23, ColorYellow, TypeNormal, CrushNormal, false},
        {41, ColorNone, TypeNormal, CrushNormal, false},
        {102, ColorNone, TypeNormal, CrushRow, true},
        {115, ColorRed, TypeGift, CrushRow, false},
        {206, ColorGreen, TypeNormal, CrushColumn, false},
        {335, ColorRed, TypeBubble, CrushArea, true},
        {413, ColorYellow, TypeGift, CrushNormal, false},
        {10413, ColorYellow, TypeGift, CrushNormal, false},
        {10115, ColorRed, TypeGift, CrushRow, false},
    };
    for (const auto& c : cases) {
        auto piece = tile::decodeStartPiece(c.code);
        ASSERT_TRUE(piece) << c.code;
        EXPECT_EQ(piece->form.type, c.type) << c.code;
        EXPECT_EQ(piece->form.crushType, c.crush) << c.code;
        EXPECT_EQ(piece->randomColor, c.random) << c.code;
        // With a random colour the form's colour is not compared, so the colours listed beside 35,
        // 36 and 335 have no effect.
        if (!c.random) {
            EXPECT_EQ(piece->form.color, c.color) << c.code;
        }
    }
    for (CoordType empty : {0, 1, 10, 12, 24, 96, 97, 98, 99, 1000, 1001, 1002, 5555, 10000, -3})
        EXPECT_FALSE(tile::decodeStartPiece(empty)) << empty;
}

TEST(TileCode, GiftsCarryTheirPropAndRewriteTheSquare) {
    // The last three digits stay as the square's code. The ten-thousands digit is the prop's first
    // number and the hundred-thousands digit its second, while the thousands digit is ignored:
    // 323416 gives prop (2, 3) and square 416, and 19017 gives (1, 0) and 17.
    struct Case {
        CoordType code;
        Prop gift;
        CoordType square;
    } cases[] = {
        {413 + 10000, {1, 0}, 413}, {13, {0, 0}, 13}, {323416, {2, 3}, 416}, {19017, {1, 0}, 17}};
    for (const auto& c : cases) {
        auto piece = tile::decodeStartPiece(c.code);
        ASSERT_TRUE(piece && piece->hasGift) << c.code;
        EXPECT_EQ(piece->gift, c.gift) << c.code;
        EXPECT_EQ(piece->squareCode, c.square) << c.code;
    }
    EXPECT_TRUE(tile::decodeStartPiece(115)->hasGift);
    EXPECT_FALSE(tile::decodeStartPiece(3)->hasGift);
}

TEST(TileCode, Roles) {
    // Admitting a piece differs from starting with one: 1, 12 and 1000 admit pieces although
    // decodeStartPiece() gives them none. 10012 has the same roles as 12, and the overlay codes
    // end between 499 and 500.
    struct Case {
        CoordType code;
        bool board, overlay, admits, hole;
    } cases[] = {
        {0, false, false, false, false},     {1, true, false, true, false},
        {10, true, false, false, false},     {12, true, true, true, false},
        {20, true, true, true, false},       {24, true, false, false, false},
        {96, true, false, false, false},     {99, true, false, false, false},
        {413, true, true, true, false},      {10413, true, true, true, false},
        {1000, false, false, true, true},    {1003, false, false, true, true},
        {10000, false, false, true, true},   {10012, true, true, true, false},
        {499, true, true, true, false},      {500, true, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tile::isBoardSquare(c.code), c.board) << c.code;
        EXPECT_EQ(tile::hasFrozenOverlay(c.code), c.overlay) << c.code;
        EXPECT_EQ(tile::admitsPiece(c.code), c.admits) << c.code;
        EXPECT_EQ(tile::isHole(c.code), c.hole) << c.code;
    }
}

TEST(TileCode, StartPatternNeverLinesUpThree) {
    for (int colours = 3; colours <= 6; ++colours) {
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            engine::Random::getInstance().seed(seed);
            CellColor board[9][9];
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) {
                    board[x][y] = startPatternColor({x, y}, colours);
                    ASSERT_GE(board[x][y], ColorYellow);
                    ASSERT_LE(board[x][y], colours);
                    // This rule is what prevents three in a line. Any three neighbouring squares
                    // in a row or column have x + y with three different remainders by 3, so
                    // exactly one of them has a colour up to ColorPink and the three cannot all
                    // match.
                    EXPECT_EQ((x + y) % 3 == 1, board[x][y] <= ColorPink) << x << "," << y;
                }
            for (int a = 0; a < 9; ++a)
                for (int b = 0; b + 2 < 9; ++b) {
                    EXPECT_FALSE(board[a][b] == board[a][b + 1] && board[a][b] == board[a][b + 2]);
                    EXPECT_FALSE(board[b][a] == board[b + 1][a] && board[b][a] == board[b + 2][a]);
                }
        }
    }
}

TEST(CoordTest, NeighboursAndKeys) {
    Coord c(3, 4);
    // upOf() and leftOf() hold for the neighbour with the larger y and the larger x, so (4, 4) is
    // leftOf (3, 4). downOf() and rightOf() hold for the smaller ones.
    EXPECT_TRUE(Coord(3, 5).upOf(c));
    EXPECT_TRUE(Coord(3, 3).downOf(c));
    EXPECT_TRUE(Coord(4, 4).leftOf(c));
    EXPECT_TRUE(Coord(2, 4).rightOf(c));
    EXPECT_FALSE(Coord(4, 5).aroundOf(c));
    EXPECT_TRUE(Coord(2, 4).aroundOf(c));
    // Conversion cuts toward zero, so -1.7 becomes -1, not -2.
    EXPECT_EQ(Coord(Point2(2.9f, -1.7f)), Coord(2, -1));
    EXPECT_EQ(coordKey(3, 0), "3_0");
    EXPECT_EQ(coordKey(Coord(-1, 10)), "-1_10");
    EXPECT_EQ(coordKey(Coord(0, 9)), "0_9");
    EXPECT_EQ(coordKey(Coord(10, 0)), "10_0");
    EXPECT_EQ(directionOffset(DirUp), Coord::UP);
    // A value outside the known directions gives a zero offset.
    EXPECT_EQ(directionOffset(MDirection(7)), Coord::ZERO);
    EXPECT_FLOAT_EQ(Coord(0, 0).distance(Coord(3, 4)), 5.f);
}

// The board's maps keep their keys in the string order, whichever squares
// they hold: "pick a piece at random" walks them in that order.
TEST(CoordTest, SquareKeysSortAsStrings) {
    std::vector<std::string> keys;
    // The range goes past the board on both sides to bring in minus signs and two-digit numbers,
    // where string order departs from number order: "10_0" sorts before "1_0" because '0' comes
    // before '_'.
    for (int x = -2; x <= 11; ++x)
        for (int y = -2; y <= 11; ++y) keys.push_back(coordKey(x, y));
    keys.push_back("");
    // std::string compares characters as unsigned, so this byte has to sort after the square keys.
    keys.push_back("\xff");
    for (const std::string& a : keys)
        for (const std::string& b : keys) ASSERT_EQ(SquareKeyOrder()(a, b), a < b) << a << " " << b;
}

}  // namespace
