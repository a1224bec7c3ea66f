#pragma once
// Match detection over a plain grid of piece forms: the full check that
// scans every row and column, and the check of one swapped piece at its new
// square. The board layer copies its cell map into a grid, runs these and
// turns the squares they answer back into pieces; tests build grids by hand.
#include <array>
#include <optional>
#include <vector>

#include "model/types.h"

namespace match {

// What detection needs to know about one square.
struct Square {
    bool present = false;  // a piece stands there
    CellForm form{ColorNone, TypeNormal, CrushNormal};
    bool toDelete = false;
    // Already counted in a group of the current full check: stops run
    // counting, not direction checks.
    bool inGroup = false;
    // A zac that is out stands there.
    bool inZacHome = false;
};

class Grid {
public:
    explicit Grid(int rows = board::ROWS) : _rows(rows) {}
    int rows() const { return _rows; }
    // Off the 9 by 9 board: an empty square.
    const Square& at(Coord c) const;
    // c must be on the board.
    Square& at(Coord c);
    Square& place(Coord c, CellForm form);

private:
    int _rows;
    std::array<Square, board::COLUMNS * board::ROWS> _squares{};
};

// A square holds a piece that matches colour c: a real colour, not marked
// to delete, not a key, ice or stone, not under a zac.
bool isMatchable(const Square& square, CellColor c);

// The scanning position along the line being scanned, and its end.
struct LineScan {
    int cursor = 0;
    int limit = 0;
};

// The run of pieces matching `form` from `start` along `step` while the
// cursor is below the limit, left in `run`; its length. A key, ice or colour
// bomb never starts a run: it counts 1 and moves the cursor on by one.
int colorRun(const Grid& grid, LineScan& scan, Coord start, Coord step, const CellForm& form,
             std::vector<Coord>& run);

// The first square holding a piece from `start` on, stepping right (along a
// row, at most 9 squares) or up (along a column, at most the rows in use).
std::optional<Coord> nextPiece(const Grid& grid, Coord start, bool alongRow);

// The matching squares on both sides of `from` along one axis (left then
// right, or up then down), walking outward until one fails; a walk that
// would start on `center` is not made.
std::vector<Coord> directionMatches(const Grid& grid, Coord center, Coord from, CellColor c, bool horizontal);

// A special piece that detection earned, to be made on `square`.
struct Special {
    Coord square;
    CellForm form;
    constexpr bool operator==(const Special&) const = default;
};

// What a full check found: each group's squares in crush order, the
// specials in the order they were earned, and the lines of three counted
// while the board was still being set up.
struct Detection {
    std::vector<std::vector<Coord>> groups;
    std::vector<Special> specials;
    int setupMatches = 0;
};

// Scans one row (isRow) or column, adding its groups to `found` and marking
// their squares in the grid. While the board is not ready a line of three
// is only counted. No group is recorded once `capacity` groups are.
void scanLine(Grid& grid, int index, bool isRow, bool boardReady, size_t capacity, LineScan& scan,
              Detection& found);

// Every row from the bottom up, then every column from the left.
Detection checkAll(Grid& grid, bool boardReady, size_t capacity, LineScan& scan);

// What the piece now on `movedFrom` makes once it is moved onto `target`
// (the other piece of the swap taking its place).
struct Cross {
    // A line of three or more through `target` (a key always answers true).
    bool line = false;
    // The pieces to crush by their squares before the swap, the moved piece
    // first; empty below three.
    std::vector<Coord> group;
    std::optional<Special> special;
};
Cross checkCross(const Grid& grid, Coord target, Coord movedFrom);

}  // namespace match
