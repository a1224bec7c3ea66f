/*
 * Finds lines of three or more pieces of one colour and decides which special piece each earns.
 * The full check walks the rows, then the columns: scanLine finds a start with nextPiece, measures
 * the run with colorRun and looks for a crossing with directionMatches. Grouped squares are marked
 * in the grid, which is how the column pass knows what the row pass took. The swap check uses the
 * same directional walk on the grid as it stands before the swap, and changes nothing in it.
 */
#include "model/match_grid.h"

namespace match {

namespace {

// Runs of this length make a group; five or more leave a colour bomb.
constexpr int LINE = 3;
constexpr int LINE_OF_FOUR = 4;
constexpr int LINE_OF_FIVE = 5;
// The piece of a long run that becomes its colour bomb, and the one of a
// run of four that becomes its stripe (in scan order).
constexpr size_t BOMB_PLACE = 2;
constexpr size_t STRIPE_PLACE = 1;
// Perpendicular matches that turn a line into a crossing.
constexpr size_t CROSSING = 2;

// Having no colour, a bomb fails isMatchable for every colour and so never lengthens a run.
constexpr CellForm COLOR_BOMB{ColorNone, TypeNormal, CrushAll};

size_t indexOf(Coord c) { return size_t(c.x * board::ROWS + c.y); }

int alongLine(Coord c, bool isRow) { return isRow ? c.x : c.y; }

Coord lineSquare(int index, int position, bool isRow) { return isRow ? Coord(position, index) : Coord(index, position); }

}  // namespace

// Every lookup off the board gets one shared empty square, so a walk may step past the edge and
// simply fail to match. Only this const overload checks bounds.
const Square& Grid::at(Coord c) const {
    static const Square NONE;
    return board::isOnBoard(c) ? _squares[indexOf(c)] : NONE;
}

Square& Grid::at(Coord c) { return _squares[indexOf(c)]; }

Square& Grid::place(Coord c, CellForm form) {
    Square& s = at(c);
    s = Square{};
    s.present = true;
    s.form = form;
    return s;
}

// inGroup is not tested here, so a piece already grouped can still be the arm of a crossing.
bool isMatchable(const Square& s, CellColor c) {
    if (s.inZacHome || !s.present || c == ColorNone || s.form.color != c || s.toDelete) return false;
    CellType t = s.form.type;
    return t != TypeKey && t != TypeIce && t != TypeStone;
}

// scan.cursor must be the position of `start` on the line, since both advance together. Red at 2,
// 3 and 4 with blue at 5 gives 3 and leaves the cursor at 5; a plain start that cannot match gives
// 0 and leaves it unmoved.
int colorRun(const Grid& grid, LineScan& scan, Coord start, Coord step, const CellForm& form,
             std::vector<Coord>& run) {
    run.clear();
    if (form.type == TypeKey || form.type == TypeIce || form.crushType == CrushAll) {
        ++scan.cursor;
        return 1;
    }
    int count = 0;
    for (Coord c = start; scan.cursor < scan.limit; c = c + step) {
        const Square& s = grid.at(c);
        if (!s.present || s.inGroup || !isMatchable(s, form.color)) break;
        run.push_back(c);
        ++count;
        ++scan.cursor;
    }
    return count;
}

std::optional<Coord> nextPiece(const Grid& grid, Coord start, bool alongRow) {
    Coord step = alongRow ? Coord::RIGHT : Coord::UP;
    int steps = alongRow ? board::COLUMNS : grid.rows();
    Coord c = start;
    for (int i = 0; i < steps; ++i, c = c + step)
        if (grid.at(c).present) return c;
    return std::nullopt;
}

std::vector<Coord> directionMatches(const Grid& grid, Coord center, Coord from, CellColor c, bool horizontal) {
    std::vector<Coord> found;
    for (Coord step : {horizontal ? Coord::LEFT : Coord::UP, horizontal ? Coord::RIGHT : Coord::DOWN}) {
        Coord next = from + step;
        // checkCross passes the square the piece leaves as `center`, so the piece is not counted
        // as its own neighbour. scanLine passes one square for both, and then both sides are
        // walked.
        if (next == center) continue;
        for (; isMatchable(grid.at(next), c); next = next + step) found.push_back(next);
    }
    return found;
}

void scanLine(Grid& grid, int index, bool isRow, bool boardReady, size_t capacity, LineScan& scan,
              Detection& found) {
    Coord step = isRow ? Coord::RIGHT : Coord::UP;
    scan.limit = isRow ? board::COLUMNS : grid.rows();
    std::optional<Coord> first = nextPiece(grid, lineSquare(index, 0, isRow), isRow);
    if (!first) return;
    Coord at = *first;
    // The cursor always names the square being looked at, so that the square
    // "at the cursor" after a run is the one just past it.
    scan.cursor = alongLine(at, isRow);
    std::vector<Coord> run;
    while (scan.cursor < scan.limit) {
        int n = colorRun(grid, scan, at, step, grid.at(at).form, run);
        // The cursor has not moved, so another turn would find the same square and loop forever.
        if (n == 0) return;
        if (n < LINE) {
            if (scan.cursor >= scan.limit) return;
            std::optional<Coord> next = nextPiece(grid, lineSquare(index, scan.cursor, isRow), isRow);
            if (!next) return;
            at = *next;
            scan.cursor = alongLine(at, isRow);
            continue;
        }
        if (!boardReady) {
            ++found.setupMatches;
            return;
        }
        // The group table is full: the rest waits for the next check.
        if (found.groups.size() >= capacity) return;
        std::vector<Coord> group = run;
        if (n >= LINE_OF_FIVE) {
            found.specials.push_back({group[BOMB_PLACE], COLOR_BOMB});
        } else {
            bool crossed = false;
            // Only the first piece with two matches across it makes a crossing. For a row run at
            // (2,0), (3,0), (4,0) with matches at (4,1) and (4,2), the group holds five squares
            // and the area piece goes to (4,0).
            for (Coord s : run) {
                const CellForm& f = grid.at(s).form;
                std::vector<Coord> across = directionMatches(grid, s, s, f.color, !isRow);
                if (across.size() < CROSSING) continue;
                group.insert(group.end(), across.begin(), across.end());
                found.specials.push_back({s, {f.color, f.type, CrushArea}});
                crossed = true;
                break;
            }
            if (!crossed && n == LINE_OF_FOUR) {
                // The stripe clears the line across the one that made it.
                const CellForm& f = grid.at(group[STRIPE_PLACE]).form;
                found.specials.push_back({group[STRIPE_PLACE], {f.color, f.type, isRow ? CrushColumn : CrushRow}});
            }
        }
        for (Coord c : group) grid.at(c).inGroup = true;
        found.groups.push_back(std::move(group));
        // Go on from the square just after the run, without skipping an
        // empty one: a gap right after a group ends the line.
        at = lineSquare(index, scan.cursor, isRow);
        // The limit is tested first because at() on this non-const grid does not check bounds.
        if (scan.cursor < scan.limit && !grid.at(at).present) return;
    }
}

// The inGroup marks are set but not cleared here, so each check needs a grid without marks from an
// earlier one.
Detection checkAll(Grid& grid, bool boardReady, size_t capacity, LineScan& scan) {
    Detection found;
    for (int y = 0; y < grid.rows(); ++y) scanLine(grid, y, true, boardReady, capacity, scan, found);
    for (int x = 0; x < board::COLUMNS; ++x) scanLine(grid, x, false, boardReady, capacity, scan, found);
    return found;
}

Cross checkCross(const Grid& grid, Coord target, Coord movedFrom) {
    Cross cross;
    const CellForm moved = grid.at(movedFrom).form;
    if (moved.type == TypeKey) {
        cross.line = true;
        return cross;
    }
    std::vector<Coord> h = directionMatches(grid, movedFrom, target, moved.color, true);
    std::vector<Coord> v = directionMatches(grid, movedFrom, target, moved.color, false);
    // The moved piece is not in these counts, so 4 stands for a line of five, 3 for four and 2 for
    // three.
    size_t e = h.size(), n = v.size();
    bool takeH = false, takeV = false;
    auto earn = [&](CellForm form) { cross.special = Special{target, form}; };
    // The longest line wins: with e = 4 and n = 2 the bomb is earned and the two vertical matches
    // stay out of the group.
    if (e >= 4 || n >= 4) {
        earn(COLOR_BOMB);
        takeV = n >= 4;
        takeH = e >= 4;
    } else if (e >= 2 && n >= 2) {
        earn({moved.color, moved.type, CrushArea});
        takeV = takeH = true;
    } else if (e == 3) {
        earn({moved.color, moved.type, CrushColumn});
        takeH = true;
    } else if (n == 3) {
        earn({moved.color, moved.type, CrushRow});
        takeV = true;
    } else {
        takeV = n >= 2;
        takeH = e >= 2;
    }
    cross.group.push_back(movedFrom);
    if (takeV) cross.group.insert(cross.group.end(), v.begin(), v.end());
    if (takeH) cross.group.insert(cross.group.end(), h.begin(), h.end());
    if (cross.group.size() < size_t(LINE)) cross.group.clear();
    cross.line = e >= 2 || n >= 2;
    return cross;
}

}  // namespace match
