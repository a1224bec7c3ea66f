#pragma once
// The rules behind hints and reshuffles, apart from the pieces that show
// them: the shapes of a possible move over a grid of squares, two specials
// side by side, and the pairing of a reshuffle.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "model/types.h"

namespace engine {
class Random;
}

namespace hint {

// One square as the search sees it.
struct Square {
    CoordType code = 0;
    bool inZacHome = false;
    // The piece standing there, if any.
    std::optional<CellForm> piece;
};

// The board's squares in the used rows; everything else reads as absent.
class Grid {
public:
    explicit Grid(int rows) : _rows(rows) {}
    int getRows() const { return _rows; }
    const Square& at(Coord c) const;
    Square& set(Coord c) { return _squares[size_t(c.x * board::ROWS + c.y)]; }

private:
    int _rows;
    std::array<Square, size_t(board::COLUMNS * board::ROWS)> _squares{};
};

// Three pieces A, B, C of one colour line up when the mover steps into the
// gap G, swapping with the piece there. Offsets are from A.
struct Shape {
    Coord b, c, gap;
    // 0 for A, 1 for B, 2 for C.
    int mover;
    MDirection direction;
    bool alongRow;
};
extern const std::array<Shape, 16> SHAPES;

struct Move {
    Coord a, b, c;
    int shape;
    Coord getMover() const;
    Coord getGap() const;
    const Shape& getShape() const { return SHAPES[size_t(shape)]; }
};

// The shape whose B and C stand at these offsets from A, or -1.
int findShape(Coord b, Coord c);

// Every possible move, rows first (each row from the left), then columns
// (each from the bottom), in the order the hint list keeps them.
std::vector<Move> findMoves(const Grid& grid);
// The moves whose first piece A stands on `a`, with the shapes along a row
// or along a column, appended to `moves`.
void findMovesFrom(const Grid& grid, Coord a, bool alongRow, std::vector<Move>& moves);

// Every two specials (row, column, area or colour bomb) on neighbouring
// squares: swapping them is always a move.
std::vector<std::pair<Coord, Coord>> findSpecialPairs(const Grid& grid);

// What a player is after on this level, beyond the pieces a move crushes.
struct MoveGoals {
    // Bit c set: a task asks for pieces of colour c.
    unsigned taskColors = 0;
    // A task asks for specials made.
    bool specialTask = false;
    // Bomb pieces that sink to the bottom lose the level (bomb mode).
    bool sinkingBombs = false;
    // Squares beside the boss (a crush there hurts it).
    std::array<bool, size_t(board::COLUMNS * board::ROWS)> besideBoss{};
};

// How much swapping the pieces on `from` and `to` achieves, the larger the
// better; 0 for a swap that makes nothing. It weighs the pieces the lines
// crush, the special they leave (four in a line, an L or T crossing, five),
// special pairs and colour bombs highest, pieces of a colour a task asks
// for, crushes that free ice, frozen overlays, taps, zacs that are out or
// hurt the boss, crushes under a key in its column, bomb pieces defused
// (and, against, crushes that let one sink), and, slightly, low rows, whose
// crushes let more pieces fall and cascade.
int moveValue(const Grid& grid, Coord from, Coord to, const MoveGoals& goals);

// Reshuffles in a row that leave the board without a move before the level
// ends: a board that no arrangement of its pieces can give a move (a
// checkerboard of stones, one column) would otherwise reshuffle for ever.
constexpr int MAX_RESHUFFLES_WITHOUT_MOVE = 8;

// A reshuffle of n pieces: n div 2 pairs of distinct indices, each drawn at
// random from those left; with an odd n one index stays out.
std::vector<std::pair<int, int>> pairForReshuffle(int n, engine::Random& random);

}  // namespace hint
