/*
 * Draws small boards as text, runs the match checks on them and compares the groups and special
 * pieces found with the expected ones, square by square and in order. A picture becomes a grid,
 * and from there it goes either through checkAll, which searches the whole board and marks the
 * squares it takes, or through checkCross, which looks at the lines one swapped piece would join.
 * Flags that a picture cannot show are set on the grid between drawing and checking, since they
 * change where a line ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/match_grid.h"

namespace {

using Squares = std::vector<Coord>;
using match::Special;

// A grid drawn as text, top line first, the last line being row 0: '.' is
// empty, '1'..'6' a plain piece of that colour, 'k' a key, 'i' ice, 's' a
// stone, 'b' a colour bomb, 'z' a zombie.
match::Grid draw(const std::vector<std::string>& lines, int rows = 9) {
    // The grid gets its full number of rows whatever the height of the picture, so a one-line
    // picture fills row 0 and leaves the rows above as the constructor made them.
    match::Grid grid(rows);
    for (size_t i = 0; i < lines.size(); ++i) {
        int y = int(lines.size() - 1 - i);
        for (int x = 0; x < int(lines[i].size()); ++x) {
            char ch = lines[i][size_t(x)];
            Coord c(x, y);
            // The digit is the colour's number, so '1' must be ColorYellow for the yellow specials
            // expected below to come out.
            if (ch >= '1' && ch <= '6') grid.place(c, {CellColor(ch - '0'), TypeNormal, CrushNormal});
            else if (ch == 'k') grid.place(c, {ColorNone, TypeKey, CrushNormal});
            else if (ch == 'i') grid.place(c, {ColorNone, TypeIce, CrushNormal});
            else if (ch == 's') grid.place(c, {ColorNone, TypeStone, CrushNormal});
            else if (ch == 'b') grid.place(c, {ColorNone, TypeNormal, CrushAll});
            else if (ch == 'z') grid.place(c, {ColorNone, TypeZombie, CrushNormal});
        }
    }
    return grid;
}

// Both ends count: row(0, 3, 5) is (3,0), (4,0), (5,0). The left-to-right order matters, because
// groups are compared as vectors.
Squares row(int y, int from, int to) {
    Squares s;
    for (int x = from; x <= to; ++x) s.push_back({x, y});
    return s;
}

constexpr CellForm BOMB{ColorNone, TypeNormal, CrushAll};
CellForm yellow(CrushType k) { return {ColorYellow, TypeNormal, k}; }

// Groups and specials must match in order as well as in content. The before hook, when set,
// changes the drawn grid ahead of the check.
struct FullCase {
    const char* name;
    std::vector<std::string> picture;
    std::vector<Squares> groups;
    std::vector<Special> specials;
    std::function<void(match::Grid&)> before = nullptr;
};

TEST(MatchGrid, FullCheckFindsGroupsAndTheSpecialsTheyEarn) {
    // In a T or L the row's squares come first, then the column's, outwards from the junction:
    // (3,2), (4,2), (5,2), then (4,1), (4,0).
    const FullCase cases[] = {
        {"five in a row: a colour bomb on the third", {"11111...."}, {row(0, 0, 4)}, {{{2, 0}, BOMB}}},
        {"six in a row: still on the third", {"111111..."}, {row(0, 0, 5)}, {{{2, 0}, BOMB}}},
        {"row of four: a column stripe on its second square",
         {"1111....."},
         {row(0, 0, 3)},
         {{{1, 0}, yellow(CrushColumn)}}},
        {"column of four: a row stripe on its second square from the bottom",
         {"1", "1", "1", "1"},
         {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
         {{{0, 1}, yellow(CrushRow)}}},
        {"T: the area on the middle of the row, five pieces",
         {"...111...", "....1....", "....1...."},
         {{{3, 2}, {4, 2}, {5, 2}, {4, 1}, {4, 0}}},
         {{{4, 2}, yellow(CrushArea)}}},
        {"L: the row's end piece is the junction",
         {"1........", "1........", "111......"},
         {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
         {{{0, 0}, yellow(CrushArea)}}},
        {"a gap right after a group ends the row", {"111.111.."}, {row(0, 0, 2)}, {}},
        {"a stone at the start of a row stops its scan", {"s111....."}, {}, {}},
        {"a zombie stops the scan too", {"z111....."}, {}, {}},
        {"a key, ice or colour bomb is stepped over",
         {"k222i333b", "111......"},
         {row(0, 0, 2), row(1, 1, 3), row(1, 5, 7)},
         {}},
        {"a row of three then a column of three: rows first",
         {"2........", "2........", "2..111..."},
         {row(0, 3, 5), {{0, 0}, {0, 1}, {0, 2}}},
         {}},
        {"a piece marked to delete ends the line",
         {"11111...."},
         {},
         {},
         [](match::Grid& g) { g.at({0, 0}).toDelete = true; }},
        {"a piece counted before ends a run: three, no stripe",
         {"1111....."},
         {row(0, 0, 2)},
         {},
         [](match::Grid& g) { g.at({3, 0}).inGroup = true; }},
        {"a piece counted before at the start of a row ends its scan",
         {"1111....."},
         {},
         {},
         [](match::Grid& g) { g.at({0, 0}).inGroup = true; }},
        {"a square under a zac never matches",
         {"1111....."},
         {row(0, 0, 2)},
         {},
         [](match::Grid& g) { g.at({3, 0}).inZacHome = true; }},
    };
    for (const FullCase& c : cases) {
        match::Grid grid = draw(c.picture);
        if (c.before) c.before(grid);
        // A new scan for each board, so no case starts from what an earlier one left in it.
        match::LineScan scan;
        match::Detection found = match::checkAll(grid, true, 20, scan);
        EXPECT_EQ(found.groups, c.groups) << c.name;
        EXPECT_EQ(found.specials, c.specials) << c.name;
        // The mark keeps a piece out of a second group: the cases that set inGroup beforehand show
        // such a piece ending a run.
        for (const Squares& group : c.groups)
            for (Coord s : group) EXPECT_TRUE(grid.at(s).inGroup) << c.name;
    }
}

TEST(MatchGrid, WhileTheBoardIsSetUpLinesAreOnlyCounted) {
    match::Grid grid = draw({"222......", "111.333.."});
    match::LineScan scan;
    match::Detection found = match::checkAll(grid, false, 20, scan);
    // Row 0 gives 111 and stops at the gap after it, so 333 is not counted; row 1 gives 222. That
    // makes two.
    EXPECT_EQ(found.setupMatches, 2);
    EXPECT_TRUE(found.groups.empty());
    EXPECT_TRUE(found.specials.empty());
    for (int x = 0; x < 9; ++x) EXPECT_FALSE(grid.at({x, 0}).inGroup);
}

// Three groups in every row, no two rows alike in a column: 27 groups for a
// table of 20.
TEST(MatchGrid, GroupsBeyondTheTableAreLeftForTheNextCheck) {
    std::vector<std::string> lines;
    // Neighbouring rows share no colour, so no column forms a group and each row gives exactly
    // three.
    for (int y = 0; y < 9; ++y) lines.push_back(y % 2 ? "444555666" : "111222333");
    match::Grid grid = draw(lines);
    match::LineScan scan;
    match::Detection found = match::checkAll(grid, true, 20, scan);
    // Rows are taken from the bottom up: rows 0 to 5 give 18 groups and row 6 the 19th and 20th.
    // Its third group, starting at (6,6), stays unmarked.
    ASSERT_EQ(found.groups.size(), 20u);
    EXPECT_EQ(found.groups.back(), row(6, 3, 5));
    EXPECT_FALSE(grid.at({6, 6}).inGroup);
    EXPECT_FALSE(grid.at({0, 8}).inGroup);
}

// The piece would land on target and still stands on movedFrom. A true line can go with an empty
// group, as it does for a key.
struct CrossCase {
    const char* name;
    std::vector<std::string> picture;
    Coord target, movedFrom;
    bool line;
    Squares group;
    std::optional<Special> special;
};

// The moved piece is drawn on its square before the swap; the target holds
// the piece it changes places with.
TEST(MatchGrid, SwapCheckOfOneMovedPiece) {
    // The group opens with movedFrom, then lists matching squares outwards from the target, column
    // before row, while the special goes on the target. In the fifth case the walk right from
    // (2,0) stops at (3,0), which the swap would give to a 2, so the 1 at (4,0) does not count.
    const CrossCase cases[] = {
        {"a horizontal four ending where the piece lands: a column stripe there",
         {"...1.....", "1112....."},
         {3, 0},
         {3, 1},
         true,
         {{3, 1}, {2, 0}, {1, 0}, {0, 0}},
         Special{{3, 0}, yellow(CrushColumn)}},
        {"a vertical four: a row stripe",
         {"1........", "1........", "1........", "21......."},
         {0, 0},
         {1, 0},
         true,
         {{1, 0}, {0, 1}, {0, 2}, {0, 3}},
         Special{{0, 0}, yellow(CrushRow)}},
        {"a horizontal three and a vertical three: an area, column part first",
         {"1121.....", "..1......", "..1......"},
         {2, 2},
         {3, 2},
         true,
         {{3, 2}, {2, 1}, {2, 0}, {1, 2}, {0, 2}},
         Special{{2, 2}, yellow(CrushArea)}},
        {"a line of five: a colour bomb",
         {"..1......", "11211...."},
         {2, 0},
         {2, 1},
         true,
         {{2, 1}, {1, 0}, {0, 0}, {3, 0}, {4, 0}},
         Special{{2, 0}, BOMB}},
        {"the walk never passes the square the piece leaves", {"11211...."}, {2, 0}, {3, 0}, true,
         {{3, 0}, {1, 0}, {0, 0}}, std::nullopt},
        {"one of a kind beside it makes no line", {".12......", "..1......"}, {2, 1}, {2, 0}, false, {},
         std::nullopt},
        {"a key always answers a line and earns nothing", {"2k......."}, {0, 0}, {1, 0}, true, {}, std::nullopt},
    };
    for (const CrossCase& c : cases) {
        match::Grid grid = draw(c.picture);
        // The test never swaps the two pieces itself: checkCross gets the board as it stands and
        // judges it as if the move were made.
        match::Cross cross = match::checkCross(grid, c.target, c.movedFrom);
        EXPECT_EQ(cross.line, c.line) << c.name;
        EXPECT_EQ(cross.group, c.group) << c.name;
        EXPECT_EQ(cross.special, c.special) << c.name;
    }
}

}  // namespace
