#include "board/hint_rules.h"

#include "board/tile_code.h"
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
