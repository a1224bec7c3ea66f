#include "model/hint_rules.h"

#include <algorithm>

#include "model/tile_code.h"
#include "engine/core/random.h"

namespace hint {

namespace {

const Square ABSENT_SQUARE{};

// Squares that take no part in a move: absent, ice, taps, the boss, the Zac
// home, gaps, portals and entry points.
bool isExcludedCode(CoordType code) {
    return code == tile::ABSENT || code == tile::ICE || code == tile::OVERLAY_ICE || code == tile::TAP ||
           code == tile::BOSS_COVER || code == tile::ZAC_HOME_PLUS || code == tile::ZAC_HOME_BLOCK ||
           code >= tile::GAP;
}

bool isUsable(const Square& s) { return !s.inZacHome && !isExcludedCode(s.code); }

// A piece the search may start from. Colourless pieces never match; of
// them only the stone would pass the kinds below, and a stone can be
// neither moved nor lined up.
bool canStart(const CellForm& f) {
    return f.type != TypeKey && f.type != TypeIce && f.crushType != CrushAll && f.type != TypeZombie &&
           f.type != TypeShark && f.color != ColorNone;
}

bool isSpecial(const CellForm& f) { return f.crushType != CrushNormal && int(f.crushType) != 0; }

// The weights of a move's value, in points of one piece crushed. A special
// is worth more than the pieces of its line: its blast crushes a row, a
// column or an area later; a pair or a colour bomb sets off the most.
constexpr int PIECE = 10;
constexpr int TASK_PIECE = 10;
constexpr int FREES_TARGET = 15;
constexpr int UNDER_KEY = 20;
constexpr int DEFUSES_BOMB = 40;
constexpr int UNDER_BOMB = 15;
constexpr int LINE_FOUR = 40;
constexpr int CROSSING = 60;
constexpr int LINE_FIVE = 100;
constexpr int SPECIAL_TASK = 30;
constexpr int SPECIAL_PAIR = 200;
constexpr int COLOR_BOMB = 160;
// Per row below the top of the lowest crushed square: less than a piece, so
// that it only settles between moves that crush alike.
constexpr int LOW_ROW = 1;

bool isIce(const Square& s) {
    return s.code == tile::ICE || s.code == tile::OVERLAY_ICE || (s.piece && s.piece->type == TypeIce);
}

// Crushing on c frees or hurts something there or beside it.
bool freesTarget(const Grid& grid, Coord c, const MoveGoals& goals) {
    if (tile::hasFrozenOverlay(grid.at(c).code) || goals.besideBoss[size_t(c.x * board::ROWS + c.y)]) return true;
    for (Coord step : {Coord::LEFT, Coord::UP, Coord::RIGHT, Coord::DOWN}) {
        Coord n = c + step;
        if (!board::isOnBoard(n) || n.y >= grid.getRows()) continue;
        const Square& s = grid.at(n);
        if (isIce(s) || s.code == tile::TAP || s.inZacHome) return true;
    }
    return false;
}

// A piece of this kind stands above c in its column.
bool under(const Grid& grid, Coord c, CellType type) {
    for (int y = c.y + 1; y < grid.getRows(); ++y) {
        const Square& s = grid.at({c.x, y});
        if (s.piece && s.piece->type == type) return true;
    }
    return false;
}

}  // namespace

void findMovesFrom(const Grid& grid, Coord a, bool alongRow, std::vector<Move>& moves) {
    const Square& start = grid.at(a);
    if (!start.piece || !canStart(*start.piece) || !isUsable(start)) return;
    CellColor color = start.piece->color;
    for (size_t i = 0; i < SHAPES.size(); ++i) {
        const Shape& shape = SHAPES[i];
        if (shape.alongRow != alongRow) continue;
        const Square& b = grid.at(a + shape.b);
        const Square& c = grid.at(a + shape.c);
        const Square& gap = grid.at(a + shape.gap);
        if (!b.piece || !c.piece || !gap.piece) continue;
        if (b.piece->color != color || c.piece->color != color) continue;
        // The mover swaps with the piece in the gap, which a stone refuses,
        // and so does a piece of the mover's own colour (such a gap only
        // completes a line that detection cannot reach past a stone).
        if (gap.piece->type == TypeStone || gap.piece->color == color) continue;
        if (!isUsable(b) || !isUsable(c) || !isUsable(gap)) continue;
        moves.push_back({a, a + shape.b, a + shape.c, int(i)});
    }
}

const std::array<Shape, 16> SHAPES{{
    // Along a column.
    {{0, 1}, {0, 3}, {0, 2}, 2, DirDown, false},
    {{0, 2}, {0, 3}, {0, 1}, 0, DirUp, false},
    {{0, 1}, {-1, 2}, {0, 2}, 2, DirRight, false},
    {{0, 1}, {1, 2}, {0, 2}, 2, DirLeft, false},
    {{-1, 1}, {-1, 2}, {-1, 0}, 0, DirLeft, false},
    {{1, 1}, {1, 2}, {1, 0}, 0, DirRight, false},
    {{-1, 1}, {0, 2}, {0, 1}, 1, DirRight, false},
    {{1, 1}, {0, 2}, {0, 1}, 1, DirLeft, false},
    // Along a row.
    {{1, 0}, {3, 0}, {2, 0}, 2, DirLeft, true},
    {{2, 0}, {3, 0}, {1, 0}, 0, DirRight, true},
    {{1, 0}, {2, 1}, {2, 0}, 2, DirDown, true},
    {{1, 0}, {2, -1}, {2, 0}, 2, DirUp, true},
    {{1, 1}, {2, 1}, {0, 1}, 0, DirUp, true},
    {{1, -1}, {2, -1}, {0, -1}, 0, DirDown, true},
    {{1, 1}, {2, 0}, {1, 0}, 1, DirDown, true},
    {{1, -1}, {2, 0}, {1, 0}, 1, DirUp, true},
}};

const Square& Grid::at(Coord c) const {
    if (!board::isOnBoard(c) || c.y >= _rows) return ABSENT_SQUARE;
    return _squares[size_t(c.x * board::ROWS + c.y)];
}

Coord Move::getMover() const {
    const Shape& s = getShape();
    return s.mover == 0 ? a : s.mover == 1 ? b : c;
}

Coord Move::getGap() const { return a + getShape().gap; }

int findShape(Coord b, Coord c) {
    for (size_t i = 0; i < SHAPES.size(); ++i)
        if (SHAPES[i].b == b && SHAPES[i].c == c) return int(i);
    return -1;
}

std::vector<Move> findMoves(const Grid& grid) {
    std::vector<Move> moves;
    int rows = grid.getRows();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x <= board::COLUMNS - 3; ++x) findMovesFrom(grid, {x, y}, true, moves);
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y <= rows - 3; ++y) findMovesFrom(grid, {x, y}, false, moves);
    return moves;
}

std::vector<std::pair<Coord, Coord>> findSpecialPairs(const Grid& grid) {
    std::vector<std::pair<Coord, Coord>> pairs;
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < grid.getRows(); ++y) {
            Coord c(x, y);
            const Square& s = grid.at(c);
            if (!s.piece || !isSpecial(*s.piece)) continue;
            for (Coord step : {Coord::RIGHT, Coord::UP}) {
                const Square& n = grid.at(c + step);
                if (n.piece && isSpecial(*n.piece)) pairs.emplace_back(c, c + step);
            }
        }
    }
    return pairs;
}

int moveValue(const Grid& grid, Coord from, Coord to, const MoveGoals& goals) {
    const Square& a = grid.at(from);
    const Square& b = grid.at(to);
    if (!a.piece || !b.piece) return 0;
    bool bombs = a.piece->crushType == CrushAll || b.piece->crushType == CrushAll;
    if (isSpecial(*a.piece) && isSpecial(*b.piece)) return SPECIAL_PAIR + (bombs ? COLOR_BOMB : 0);
    if (bombs) {
        const CellForm& other = a.piece->crushType == CrushAll ? *b.piece : *a.piece;
        int same = 0;
        for (int x = 0; x < board::COLUMNS; ++x)
            for (int y = 0; y < grid.getRows(); ++y) {
                const Square& s = grid.at({x, y});
                same += s.piece && s.piece->color == other.color && other.color != ColorNone;
            }
        return COLOR_BOMB + same * PIECE;
    }
    // The colour each square shows once the two have changed places; none
    // where no line can form.
    auto colorAt = [&](Coord c) {
        const Square& s = grid.at(c);
        const Square& shown = c == from ? b : c == to ? a : s;
        if (!shown.piece || !canStart(*shown.piece) || !isUsable(s)) return ColorNone;
        return shown.piece->color;
    };
    std::vector<Coord> crushed;
    int value = 0;
    for (Coord end : {to, from}) {
        CellColor color = colorAt(end);
        if (color == ColorNone) continue;
        int lengths[2] = {1, 1};
        std::vector<Coord> runs[2];
        for (int axis = 0; axis < 2; ++axis) {
            for (Coord step : axis == 0 ? std::array<Coord, 2>{Coord::LEFT, Coord::RIGHT}
                                        : std::array<Coord, 2>{Coord::DOWN, Coord::UP}) {
                for (Coord c = end + step; board::isOnBoard(c) && c.y < grid.getRows() && colorAt(c) == color;
                     c = c + step) {
                    runs[axis].push_back(c);
                    ++lengths[axis];
                }
            }
        }
        bool row = lengths[0] >= 3, column = lengths[1] >= 3;
        if (!row && !column) continue;
        crushed.push_back(end);
        for (int axis = 0; axis < 2; ++axis)
            if (lengths[axis] >= 3) crushed.insert(crushed.end(), runs[axis].begin(), runs[axis].end());
        int longest = std::max(lengths[0], lengths[1]);
        int special = longest >= 5 ? LINE_FIVE : row && column ? CROSSING : longest == 4 ? LINE_FOUR : 0;
        value += special + (special && goals.specialTask ? SPECIAL_TASK : 0);
    }
    if (crushed.empty()) return 0;
    int lowest = grid.getRows();
    for (Coord c : crushed) {
        const CellForm& piece = c == from ? *b.piece : c == to ? *a.piece : *grid.at(c).piece;
        value += PIECE;
        if (goals.taskColors & (1u << unsigned(piece.color))) value += TASK_PIECE;
        if (freesTarget(grid, c, goals)) value += FREES_TARGET;
        if (under(grid, c, TypeKey)) value += UNDER_KEY;
        if (goals.sinkingBombs && piece.type == TypeBomb) value += DEFUSES_BOMB;
        if (goals.sinkingBombs && under(grid, c, TypeBomb)) value -= UNDER_BOMB;
        lowest = std::min(lowest, c.y);
    }
    // Whatever it lets sink, a move that crushes is worth more than none.
    return std::max(1, value + LOW_ROW * (grid.getRows() - 1 - lowest));
}

std::vector<std::pair<int, int>> pairForReshuffle(int n, engine::Random& random) {
    std::vector<int> left;
    for (int i = 0; i < n; ++i) left.push_back(i);
    auto take = [&] {
        size_t at = size_t(random.randomInt(0, int(left.size()) - 1));
        int index = left[at];
        left.erase(left.begin() + long(at));
        return index;
    };
    std::vector<std::pair<int, int>> pairs;
    for (int k = 0; k < n / 2; ++k) {
        int first = take();
        int second = take();
        pairs.emplace_back(first, second);
    }
    return pairs;
}

}  // namespace hint
