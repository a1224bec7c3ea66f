#pragma once
// Reading a square's tile code: its shape role on the board, the objects set
// up on it and the piece it starts with. Pure functions, so that set-up, the
// pieces and the tests share one reading of the codes.
#include <optional>

#include "model/types.h"

namespace tile {

inline constexpr CoordType ABSENT = 0;
inline constexpr CoordType EMPTY = 1;
inline constexpr CoordType PLAIN = 2;
inline constexpr CoordType KEY = 9;
inline constexpr CoordType LOCK = 10;
inline constexpr CoordType ICE = 11;
inline constexpr CoordType OVERLAY = 12;
inline constexpr CoordType COLOR_BOMB = 19;
inline constexpr CoordType OVERLAY_ICE = 20;
inline constexpr CoordType TAP = 24;
inline constexpr CoordType STONE = 34;
inline constexpr CoordType BOSS_COVER = 96;
// The Zac home's own square: 97 the middle of a plus of five home squares,
// 98 the lower left of a 2 x 2 block. The house takes its other squares
// whatever codes the level gave them.
inline constexpr CoordType ZAC_HOME_PLUS = 97;
inline constexpr CoordType ZAC_HOME_BLOCK = 98;
inline constexpr CoordType BOSS_ANCHOR = 99;
inline constexpr CoordType GAP = 1000;
inline constexpr CoordType PORTAL_FIRST = 1001;
inline constexpr CoordType PORTAL_LAST = 9999;
inline constexpr CoordType ENTRY_POINT = 10000;
// Codes above this carry a gift: N*100000 + K*10000 + T*1000 + B.
inline constexpr CoordType GIFT_BASE = 10000;

// A gap, a portal end or an entry point: drawn as a hole, not as board.
constexpr bool isHole(CoordType v) { return v >= GAP && v <= ENTRY_POINT; }
constexpr bool isPortal(CoordType v) { return v >= PORTAL_FIRST && v <= PORTAL_LAST; }
constexpr bool isPortalEntrance(CoordType v) { return isPortal(v) && v % 2 == 1; }
// The code whose set-up role the square plays: a gift code plays that of
// the code without its gift.
constexpr CoordType roleOf(CoordType v) { return v > GIFT_BASE ? v - GIFT_BASE : v; }
// Drawn as part of the board.
constexpr bool isBoardSquare(CoordType v) { return v != ABSENT && !isHole(v); }
// A frozen overlay is placed on the square at start.
constexpr bool hasFrozenOverlay(CoordType v) {
    CoordType r = roleOf(v);
    return r == OVERLAY || r == OVERLAY_ICE || (r % 1000 >= 400 && r % 1000 <= 499);
}
// A piece may move or fall into the square.
constexpr bool admitsPiece(CoordType v) {
    return !(v == ABSENT || v == LOCK || v == TAP || v == BOSS_COVER || v == ZAC_HOME_PLUS ||
             v == ZAC_HOME_BLOCK || v == BOSS_ANCHOR);
}

// The piece a square starts with.
struct StartPiece {
    CellForm form;
    // The colour is to be drawn by the start pattern.
    bool randomColor = false;
    // A gift piece carries `gift`, and its square's code becomes `squareCode`.
    bool hasGift = false;
    Prop gift;
    CoordType squareCode = 0;
};

// None for the squares that start without a piece.
std::optional<StartPiece> decodeStartPiece(CoordType v);

}  // namespace tile

// The start pattern that keeps random colours from lining up: squares with
// (x + y) mod 3 = 1 take colour 1 or 2, all others a colour from 3 up to the
// number of colours. Every run of three squares holds exactly one pattern
// square, so no three random colours in a row or column can be equal.
CellColor startPatternColor(Coord c, int numberOfColours);
