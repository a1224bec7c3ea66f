#pragma once
// The board's vocabulary: squares, directions, the form of a piece and the
// tile code a level file stores for every square.
#include <cstdint>
#include <string>

#include "engine/core/geometry.h"

// A 2D point or vector in design points.
using Point2 = engine::Vec2;

// A square of the board: x the column 0..8 from the left, y the row 0..8 from
// the bottom. Values outside 0..8 occur as offsets and off-board positions.
struct Coord {
    int x = 0;
    int y = 0;

    constexpr Coord() = default;
    constexpr Coord(int x_, int y_) : x(x_), y(y_) {}
    // Each component truncated toward zero.
    explicit Coord(Point2 v) : x(int(v.x)), y(int(v.y)) {}

    constexpr Coord operator+(Coord o) const { return {x + o.x, y + o.y}; }
    constexpr bool operator==(Coord o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Coord o) const { return !(*this == o); }
    void add(Coord o) { x += o.x; y += o.y; }

    // Each names where o lies as seen from this square's neighbour test:
    // upOf: this square is directly above o; downOf: directly below o;
    // leftOf: o is directly to the left of this square; rightOf: o is
    // directly to its right.
    constexpr bool upOf(Coord o) const { return x == o.x && y == o.y + 1; }
    constexpr bool downOf(Coord o) const { return x == o.x && o.y == y + 1; }
    constexpr bool leftOf(Coord o) const { return y == o.y && x == o.x + 1; }
    constexpr bool rightOf(Coord o) const { return y == o.y && o.x == x + 1; }
    constexpr bool aroundOf(Coord o) const { return upOf(o) || downOf(o) || leftOf(o) || rightOf(o); }

    Point2 toVec2() const { return {float(x), float(y)}; }
    float distance(Coord o) const { return toVec2().distance(o.toVec2()); }

    static const Coord ZERO, LEFT, RIGHT, UP, DOWN, LEFT_UP, RIGHT_UP, LEFT_DOWN, RIGHT_DOWN;
};
inline constexpr Coord Coord::ZERO{0, 0};
inline constexpr Coord Coord::LEFT{-1, 0};
inline constexpr Coord Coord::RIGHT{1, 0};
inline constexpr Coord Coord::UP{0, 1};
inline constexpr Coord Coord::DOWN{0, -1};
inline constexpr Coord Coord::LEFT_UP{-1, 1};
inline constexpr Coord Coord::RIGHT_UP{1, 1};
inline constexpr Coord Coord::LEFT_DOWN{-1, -1};
inline constexpr Coord Coord::RIGHT_DOWN{1, -1};

// The key of a square in the board's string-keyed maps: "%d_%d" of x, y.
std::string coordKey(Coord c);
inline std::string coordKey(int x, int y) { return coordKey(Coord(x, y)); }

// The order of std::less<std::string> (byte by byte, then the shorter
// first), compared in line: a square's key is a few characters, and a call
// to the library's compare for each step of a lookup costs more than the
// comparison. The board looks squares up many times a step.
struct SquareKeyOrder {
    bool operator()(const std::string& a, const std::string& b) const {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        return a.size() < b.size();
    }
};

enum MDirection : int {
    DirNone = 0,
    DirLeft = 1,
    DirUp = 2,
    DirRight = 3,
    DirDown = 4,
};

// The unit step of a direction; Coord::ZERO for none and for unknown values.
Coord directionOffset(MDirection dir);
// Left and right, up and down; none has no opposite.
MDirection oppositeDirection(MDirection dir);

enum CellColor : int {
    ColorNone = 0,
    ColorYellow = 1,
    ColorPink = 2,
    ColorRed = 3,
    ColorGreen = 4,
    ColorBlue = 5,
    ColorPurple = 6,
};

enum CellType : int {
    TypeNormal = 0,
    TypeKey = 1,
    TypeIce = 2,
    TypeGift = 3,
    TypeBomb = 4,
    TypeBubble = 5,
    TypeBalloon = 6,
    TypeStone = 7,
    TypeZombie = 8,
    TypeShark = 9,
};

enum CrushType : int {
    CrushNormal = 1,
    CrushRow = 2,
    CrushColumn = 3,
    CrushArea = 4,
    CrushAll = 5,
    // Stored on both pieces of a swapped pair of specials so that their own
    // crush fires nothing more; pieces treat it like CrushNormal.
    CrushSwapped = 6,
};

// What a piece to be created looks like.
struct CellForm {
    CellColor color = ColorYellow;
    CellType type = TypeNormal;
    CrushType crushType = CrushNormal;
    constexpr bool operator==(const CellForm&) const = default;
};

// The integer tile code of one square as the level file stores it.
using CoordType = int;

// The content of a gift piece: a prop kind and a count.
struct Prop {
    int kind = 0;
    int count = 0;
    constexpr bool operator==(const Prop&) const = default;
};

// A reward mark the boss puts on a piece: kind 0 a plus, 1 a cross.
struct CellAddForm {
    int kind = 0;
    int number = 0;
};

// The random pre-level bonus: 0 none, 1..13.
using RandomProp = int;

// What the prop menu asks of the board: a prop button carries the request
// in its user-data slot as the value itself (the swap prop sends it as the
// event's value).
inline constexpr int PROP_ARM = 1;
inline constexpr int PROP_DISARM = 2;
inline void* propRequestData(int request) { return reinterpret_cast<void*>(static_cast<intptr_t>(request)); }
inline int propRequestOf(const void* data) { return int(reinterpret_cast<intptr_t>(data)); }

// Board geometry in the board layer's space.
namespace board {
inline constexpr int COLUMNS = 9;
inline constexpr int ROWS = 9;
inline constexpr float SQUARE_SIZE = 52;
inline constexpr Point2 ORIGIN{6, 141};
// The centre of square (x, y).
inline Point2 squareCentre(Coord c) {
    return {ORIGIN.x + SQUARE_SIZE * float(c.x) + SQUARE_SIZE / 2,
            ORIGIN.y + SQUARE_SIZE * float(c.y) + SQUARE_SIZE / 2};
}
inline engine::Rect squareRect(Coord c) {
    return {ORIGIN.x + SQUARE_SIZE * float(c.x), ORIGIN.y + SQUARE_SIZE * float(c.y), SQUARE_SIZE,
            SQUARE_SIZE};
}
inline constexpr bool isOnBoard(Coord c) { return c.x >= 0 && c.x < COLUMNS && c.y >= 0 && c.y < ROWS; }
}  // namespace board
