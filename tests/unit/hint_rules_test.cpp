/*
 * Checks how possible moves are found on a board and how they are scored, using small boards built
 * in memory. The move-finding tests start from plain squares without pieces, so what a test lays
 * down is all that a search can report. The scoring tests start from a full board where nothing
 * lines up, lay blue pieces over it and compare moveValue between boards that differ in one
 * respect. They compare scores with each other or with zero, so the weights can be retuned as long
 * as the ranking holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "model/hint_rules.h"
#include "model/tile_code.h"
#include "engine/core/random.h"

namespace {

// The two differ in colour alone. The gap needs a piece of another colour, because a gap holding
// the mover's colour is not a move.
constexpr CellForm RED{ColorRed, TypeNormal, CrushNormal};
constexpr CellForm BLUE{ColorBlue, TypeNormal, CrushNormal};

// A board of plain squares, empty but for the pieces a test puts there.
hint::Grid plainGrid(int rows = 9) {
    // The row count limits what the search looks at. Squares get the plain code but no piece, and
    // a gap without a piece rules a move out.
    hint::Grid grid(rows);
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < rows; ++y) grid.set({x, y}).code = tile::PLAIN;
    return grid;
}

// Replaces the piece and leaves the square's code as it was.
void put(hint::Grid& grid, Coord c, CellForm form) { grid.set(c).piece = form; }

// Stands the pieces of one shape with A at `a`: A, B and C red, the gap blue.
void putShape(hint::Grid& grid, const hint::Shape& shape, Coord a) {
    // The offsets in a shape are relative to A, so A itself is at offset zero.
    put(grid, a, RED);
    put(grid, a + shape.b, RED);
    put(grid, a + shape.c, RED);
    put(grid, a + shape.gap, BLUE);
}

// Each shape's mover is the gap's neighbour in its direction, and once it
// stands in the gap A, B and C are three squares in a straight line.
TEST(HintRules, EveryShapeLinesUpItsThreePiecesWhenTheMoverStepsIntoTheGap) {
    for (size_t i = 0; i < hint::SHAPES.size(); ++i) {
        const hint::Shape& shape = hint::SHAPES[i];
        // Ordered A, B, C so that the shape's mover can be used as the index.
        std::vector<Coord> at{Coord::ZERO, shape.b, shape.c};
        Coord mover = at[size_t(shape.mover)];
        EXPECT_EQ(mover + directionOffset(shape.direction), shape.gap) << "shape " << i;
        at[size_t(shape.mover)] = shape.gap;
        // Sorting by x and then y makes the check independent of which piece moved; a straight
        // line then has the same step, right or up, between both pairs of neighbours.
        std::sort(at.begin(), at.end(), [](Coord p, Coord q) { return p.x != q.x ? p.x < q.x : p.y < q.y; });
        Coord step(at[1].x - at[0].x, at[1].y - at[0].y);
        EXPECT_TRUE(step == Coord::RIGHT || step == Coord::UP) << "shape " << i;
        EXPECT_EQ(at[2], at[1] + step) << "shape " << i;
        // Shapes 0 to 7 make a column and those from 8 on make a row. The tests below rely on this
        // order when they pick shapes 1 and 9.
        EXPECT_EQ(shape.alongRow, i >= 8) << "shape " << i;
        // Finding the index again from the offsets of B and C means that no two shapes can share
        // the same pair of offsets.
        EXPECT_EQ(hint::findShape(shape.b, shape.c), int(i));
    }
    // Three pieces already in line have no gap to step into, so they match no shape.
    EXPECT_EQ(hint::findShape({0, 1}, {0, 2}), -1);
}

TEST(HintRules, EachShapeIsFoundFromItsFirstPiece) {
    for (size_t i = 0; i < hint::SHAPES.size(); ++i) {
        hint::Grid grid = plainGrid();
        Coord a(3, 3);
        putShape(grid, hint::SHAPES[i], a);
        auto moves = hint::findMoves(grid);
        // Exactly one: the same pieces must not be found a second time starting from B or C.
        ASSERT_EQ(moves.size(), 1u) << "shape " << i;
        EXPECT_EQ(moves[0].shape, int(i));
        EXPECT_EQ(moves[0].a, a);
        EXPECT_EQ(moves[0].getGap(), a + hint::SHAPES[i].gap);
    }
}

// What stops a shape from counting as a move: the codes of its squares, the
// Zac home, and the kinds of its pieces.
TEST(HintRules, ExcludedSquaresAndPieces) {
    const hint::Shape& shape = hint::SHAPES[9];  // A, gap, B, C along a row; A moves right
    Coord a(2, 4);
    // With A at (2, 4) the gap is (3, 4), and B and C stand at (4, 4) and (5, 4).
    Coord gap = a + shape.gap, b = a + shape.b;
    struct Case {
        const char* what;
        Coord where;
        CoordType code;
        bool zac;
        std::optional<CellForm> piece;
        bool move;
    } cases[] = {
        {"plain gap", gap, tile::PLAIN, false, BLUE, true},
        {"overlay gap", gap, tile::OVERLAY, false, BLUE, true},
        {"no piece in the gap", gap, tile::PLAIN, false, std::nullopt, false},
        {"absent gap", gap, tile::ABSENT, false, BLUE, false},
        {"ice gap", gap, tile::ICE, false, BLUE, false},
        {"frozen ice gap", gap, tile::OVERLAY_ICE, false, BLUE, false},
        {"tap gap", gap, tile::TAP, false, BLUE, false},
        {"boss gap", gap, tile::BOSS_COVER, false, BLUE, false},
        {"Zac gap", gap, tile::ZAC_HOME_PLUS, false, BLUE, false},
        {"Zac block gap", gap, tile::ZAC_HOME_BLOCK, false, BLUE, false},
        {"hole gap", gap, tile::GAP, false, BLUE, false},
        {"portal gap", gap, tile::PORTAL_FIRST, false, BLUE, false},
        {"entry gap", gap, tile::ENTRY_POINT, false, BLUE, false},
        {"inside the Zac home", b, tile::PLAIN, true, RED, false},
        {"stone in the gap", gap, tile::STONE, false, CellForm{ColorNone, TypeStone, CrushNormal}, false},
        {"the mover's colour in the gap", gap, tile::PLAIN, false, RED, false},
        {"special B", b, tile::PLAIN, false, CellForm{ColorRed, TypeNormal, CrushRow}, true},
        {"gift B", b, tile::PLAIN, false, CellForm{ColorRed, TypeGift, CrushNormal}, true},
        {"other colour B", b, tile::PLAIN, false, BLUE, false},
        {"key A", a, tile::PLAIN, false, CellForm{ColorNone, TypeKey, CrushNormal}, false},
        {"ice A", a, tile::PLAIN, false, CellForm{ColorNone, TypeIce, CrushNormal}, false},
        {"colour bomb A", a, tile::PLAIN, false, CellForm{ColorNone, TypeNormal, CrushAll}, false},
        {"zombie A", a, tile::PLAIN, false, CellForm{ColorNone, TypeZombie, CrushNormal}, false},
        {"shark A", a, tile::PLAIN, false, CellForm{ColorNone, TypeShark, CrushNormal}, false},
        {"balloon A", a, tile::PLAIN, false, CellForm{ColorRed, TypeBalloon, CrushNormal}, true},
    };
    for (const auto& c : cases) {
        hint::Grid grid = plainGrid();
        putShape(grid, shape, a);
        // The case overwrites the whole square, so its piece has to be restated even where only
        // the code is under test. The blocked gaps keep their blue piece for that reason: the code
        // alone must stop the move.
        hint::Square& s = grid.set(c.where);
        s.code = c.code;
        s.inZacHome = c.zac;
        s.piece = c.piece;
        EXPECT_EQ(hint::findMoves(grid).size(), c.move ? 1u : 0u) << c.what;
    }
}

TEST(HintRules, StonesNeverLineUp) {
    hint::Grid grid = plainGrid();
    constexpr CellForm STONE{ColorNone, TypeStone, CrushNormal};
    // The same layout as shape 9 laid at (0, 0), which would be a move for coloured pieces.
    // Sharing ColorNone must not count as sharing a colour.
    for (int x : {0, 2, 3}) put(grid, {x, 0}, STONE);
    put(grid, {1, 0}, RED);
    EXPECT_TRUE(hint::findMoves(grid).empty());
}

TEST(HintRules, RowsAreSearchedBeforeColumnsAndTheUsedRowsOnly) {
    hint::Grid grid = plainGrid(7);
    putShape(grid, hint::SHAPES[1], {5, 2});  // a column move
    putShape(grid, hint::SHAPES[9], {0, 6});  // a row move in the top used row
    // Its pieces are in rows 4, 6 and 7 with the gap in row 5. The grid uses rows 0 to 6, so C is
    // out of reach. It shares (0, 6) with the row shape, and both put red there.
    putShape(grid, hint::SHAPES[1], {0, 4});  // reaches row 7, above the used rows
    auto moves = hint::findMoves(grid);
    ASSERT_EQ(moves.size(), 2u);
    // The row move comes first although it was laid second, so the order comes from the search.
    EXPECT_EQ(moves[0].a, Coord(0, 6));
    EXPECT_EQ(moves[1].a, Coord(5, 2));
    EXPECT_EQ(moves[1].getMover(), Coord(5, 2));
    EXPECT_EQ(moves[1].getGap(), Coord(5, 3));
}

TEST(HintRules, SpecialsSideBySide) {
    struct Case {
        CrushType first, second;
        Coord offset;
        bool pair;
    } cases[] = {
        {CrushRow, CrushRow, Coord::RIGHT, true},   {CrushColumn, CrushArea, Coord::UP, true},
        {CrushAll, CrushRow, Coord::RIGHT, true},   {CrushAll, CrushAll, Coord::UP, true},
        {CrushRow, CrushNormal, Coord::RIGHT, false}, {CrushRow, CrushRow, Coord::RIGHT_UP, false},
        {CrushRow, CrushRow, Coord(2, 0), false},
    };
    for (const auto& c : cases) {
        hint::Grid grid = plainGrid();
        Coord at(4, 4);
        put(grid, at, {ColorRed, TypeNormal, c.first});
        put(grid, at + c.offset, {ColorBlue, TypeNormal, c.second});
        auto pairs = hint::findSpecialPairs(grid);
        // A pair is reported once, not once from each end. The pieces differ in colour, so colour
        // plays no part.
        EXPECT_EQ(pairs.size(), c.pair ? 1u : 0u) << c.first << "/" << c.second;
        for (auto [p, q] : pairs) EXPECT_TRUE(p.aroundOf(q));
    }
}

TEST(HintRules, AReshufflePairsDistinctPiecesAndLeavesTheOddOneOut) {
    engine::Random random;
    random.seed(11);
    for (int n : {0, 1, 2, 7, 40}) {
        auto pairs = hint::pairForReshuffle(n, random);
        // Integer division drops the odd piece: 7 pieces give 3 pairs, and 0 or 1 give none.
        EXPECT_EQ(pairs.size(), size_t(n / 2)) << n;
        std::set<int> used;
        for (auto [a, b] : pairs) {
            EXPECT_TRUE(a >= 0 && a < n && b >= 0 && b < n) << n;
            used.insert(a);
            used.insert(b);
        }
        // A piece used twice would make the set smaller; for 7 pieces it must hold 6 different
        // indices.
        EXPECT_EQ(used.size(), size_t(n / 2 * 2)) << n;
    }
}

}  // namespace

namespace {

constexpr CellForm LINE{ColorBlue, TypeNormal, CrushNormal};
constexpr CellForm OTHER{ColorPurple, TypeNormal, CrushNormal};

// A full board in four colours where nothing lines up, so that only the
// pieces a case puts in blue and purple can make a line.
hint::Grid stillGrid() {
    hint::Grid grid = plainGrid();
    // Neighbours in a row differ by 1 and those in a column by 2, modulo 4, so no two equal
    // colours touch along a row or column. Column 0 runs 1, 3, 1, 3.
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < board::ROWS; ++y) put(grid, {x, y}, {CellColor((x + 2 * y) % 4 + 1), TypeNormal, CrushNormal});
    return grid;
}

// Blue on (0, y) and (1, y), the blue mover on (2, y + 1) above the purple
// gap (2, y): the swap lines up three in row y.
hint::Grid threeInRow(int y = 4) {
    // The mover starts in row y + 1, so y can be at most one below the top row.
    hint::Grid grid = stillGrid();
    for (Coord c : {Coord(0, y), Coord(1, y), Coord(2, y + 1)}) put(grid, c, LINE);
    put(grid, {2, y}, OTHER);
    return grid;
}

int valueOfThree(const hint::Grid& grid, const hint::MoveGoals& goals = {}, int y = 4) {
    // Brings the mover straight down into the gap; y must be the one the grid was built with.
    return hint::moveValue(grid, {2, y + 1}, {2, y}, goals);
}

TEST(MoveValue, SpecialsRankAboveLongerLinesAboveThree) {
    hint::Grid three = threeInRow();
    hint::Grid four = threeInRow();
    put(four, {3, 4}, LINE);
    hint::Grid crossing = threeInRow();
    for (Coord c : {Coord(2, 3), Coord(2, 2)}) put(crossing, c, LINE);
    // Copied after the fourth piece is in place, so one more at (4, 4) fills the row from 0 to 4.
    // In the crossing board, (2, 3) and (2, 2) instead form a column of three below the gap.
    hint::Grid five = four;
    put(five, {4, 4}, LINE);
    hint::Grid pair = stillGrid();
    put(pair, {6, 6}, {ColorRed, TypeNormal, CrushRow});
    put(pair, {6, 7}, {ColorGreen, TypeNormal, CrushArea});
    hint::Grid bomb = stillGrid();
    put(bomb, {6, 6}, {ColorNone, TypeNormal, CrushAll});

    int values[] = {valueOfThree(three), valueOfThree(four), valueOfThree(crossing), valueOfThree(five),
                    hint::moveValue(pair, {6, 6}, {6, 7}, {}), hint::moveValue(bomb, {6, 6}, {6, 7}, {})};
    EXPECT_GT(values[0], 0);
    // The array is in rising order up to the pair of specials. The colour bomb is left out of the
    // chain and compared with the line of five alone, so its rank against the pair stays open.
    for (size_t i = 1; i < 5; ++i) EXPECT_GT(values[i], values[i - 1]) << i;
    EXPECT_GT(values[5], values[3]) << "a colour bomb above any line";
    // Swapping the mover sideways makes nothing.
    EXPECT_EQ(hint::moveValue(three, {2, 5}, {3, 5}, {}), 0);
}

// What the level asks for lifts a move above the same line without it.
TEST(MoveValue, TasksBlockersCreaturesAndKeysAddToALine) {
    const int plain = valueOfThree(threeInRow());
    hint::MoveGoals blueTask;
    // A bit mask with one bit per colour, at the position of the colour's number.
    blueTask.taskColors = 1u << unsigned(ColorBlue);
    hint::MoveGoals bombs;
    bombs.sinkingBombs = true;
    hint::MoveGoals boss;
    // Squares are numbered column by column, x times ROWS plus y, so this is (1, 4), the middle of
    // the line.
    boss.besideBoss[size_t(1 * board::ROWS + 4)] = true;
    struct Case {
        const char* what;
        std::function<void(hint::Grid&)> change;
        hint::MoveGoals goals;
    } cases[] = {
        {"a task's colour", [](hint::Grid&) {}, blueTask},
        {"beside the boss", [](hint::Grid&) {}, boss},
        {"beside ice", [](hint::Grid& g) { put(g, {0, 3}, {ColorNone, TypeIce, CrushNormal}); g.set({0, 3}).code = tile::ICE; }, {}},
        {"on a frozen overlay", [](hint::Grid& g) { g.set({1, 4}).code = tile::OVERLAY; }, {}},
        {"beside a tap", [](hint::Grid& g) { g.set({1, 3}).code = tile::TAP; g.set({1, 3}).piece.reset(); }, {}},
        {"beside a zac", [](hint::Grid& g) { g.set({0, 3}).inZacHome = true; }, {}},
        {"under a key", [](hint::Grid& g) { put(g, {1, 7}, {ColorNone, TypeKey, CrushNormal}); }, {}},
        {"a bomb piece defused", [](hint::Grid& g) { put(g, {0, 4}, {ColorBlue, TypeBomb, CrushNormal}); }, bombs},
    };
    for (const auto& c : cases) {
        hint::Grid grid = threeInRow();
        c.change(grid);
        EXPECT_GT(valueOfThree(grid, c.goals), plain) << c.what;
    }
    hint::Grid sinking = threeInRow();
    put(sinking, {1, 7}, {ColorRed, TypeBomb, CrushNormal});
    // The bomb piece is red and outside the line, so the crush lowers it instead of removing it.
    // That costs points, yet the move must stay above zero, the value of no move at all.
    EXPECT_LT(valueOfThree(sinking, bombs), plain) << "a bomb piece let sink";
    EXPECT_GT(valueOfThree(sinking, bombs), 0);
    // Lower rows slightly, for the cascades their crushes let fall: less
    // than anything the level asks for.
    int low = valueOfThree(threeInRow(1), {}, 1), high = valueOfThree(threeInRow(6), {}, 6);
    EXPECT_GT(low, high);
    EXPECT_LT(low - high, valueOfThree(threeInRow(), blueTask) - plain);
}

}  // namespace
