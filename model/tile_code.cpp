/*
 * Splits a square's integer code into the piece that starts there, and draws the colours the codes
 * leave open. decodeStartPiece first rules out squares without a piece, then reads the last digit
 * for the colour, the last two for the type and the hundreds for the crush type. Gift codes also
 * give up their prop, and the square keeps the rest of the code. Where randomColor is set, the
 * colour in the form is not final.
 */
#include "model/tile_code.h"

#include "engine/core/random.h"

namespace tile {

namespace {

// Plain OVERLAY starts empty while OVERLAY_ICE holds an ice piece. Gift codes lie above the hole
// range and so pass.
constexpr bool startsEmpty(CoordType v) {
    return v < 0 || v == ABSENT || v == EMPTY || v == LOCK || v == OVERLAY || v == TAP ||
           (v >= BOSS_COVER && v <= BOSS_ANCHOR) || isHole(v);
}

constexpr CoordType BUBBLE = 35;
constexpr CoordType BALLOON = 36;
constexpr CoordType ZOMBIE = 37;
constexpr CoordType SHARK = 38;
constexpr bool isColoredBubble(CoordType v) { return v >= 43 && v <= 48; }
constexpr bool isBombCode(CoordType e) { return e >= 25 && e <= 30; }
constexpr bool isGiftCode(CoordType e) { return e >= 13 && e <= 18; }

// The colour of a colour digit: 3..8 give colours 1..6.
constexpr int colorOfDigit(CoordType d) { return d >= 3 && d <= 8 ? d - 2 : ColorNone; }

CellType typeOf(CoordType e) {
    if (isGiftCode(e)) return TypeGift;
    if (isBombCode(e)) return TypeBomb;
    switch (e) {
        case KEY: return TypeKey;
        case ICE:
        case OVERLAY_ICE: return TypeIce;
        case STONE: return TypeStone;
        case BUBBLE: return TypeBubble;
        case BALLOON: return TypeBalloon;
        case ZOMBIE: return TypeZombie;
        case SHARK: return TypeShark;
        default: return TypeNormal;
    }
}

CrushType crushOf(CoordType v) {
    // Tested first because 19 has no hundreds digit and would otherwise read as CrushNormal.
    if (v == COLOR_BOMB) return CrushAll;
    if (v < 100) return CrushNormal;
    // The hundreds digit of the code without its gift digits, so that a gift
    // on a striped code (10115) keeps its stripe.
    switch ((v % 1000) / 100) {
        case 1: return CrushRow;
        case 2: return CrushColumn;
        case 3: return CrushArea;
        default: return CrushNormal;
    }
}

}  // namespace

std::optional<StartPiece> decodeStartPiece(CoordType v) {
    if (startsEmpty(v)) return std::nullopt;
    StartPiece piece;
    CoordType d = v <= 10 ? v : v % 10;
    int color = colorOfDigit(d);
    // Any code ending in 2 leaves its colour open: 102 is a row-striped piece of random colour.
    piece.randomColor = d == PLAIN;
    CoordType last2 = v <= 10 ? v : v % 100;
    if (last2 == BUBBLE || last2 == BALLOON) piece.randomColor = true;

    CoordType e = v <= 100 ? v : v % 100;
    // Compares the whole code, so only 43 to 48 match; e must become BUBBLE because typeOf does
    // not know these codes.
    if (isColoredBubble(v)) {
        color = v % 10 - 2;
        e = BUBBLE;
    } else if (isBombCode(e)) {
        // Bomb codes count their colour from 25; the two codes that fall
        // below colour 1 are shown and matched as purple.
        color -= 2;
        // 25 has digit 5, colour 3, and becomes 1; 29 and 30 have no colour digit, fall to -2 and
        // end as purple.
        if (color < ColorYellow) color = ColorPurple;
    }
    piece.form.type = typeOf(e);
    piece.form.color = CellColor(color);
    piece.form.crushType = crushOf(v);
    if (piece.form.type == TypeGift) {
        piece.hasGift = true;
        // For 310115 the prop is kind 1, count 3, and the square keeps 115: a red, row-striped
        // gift.
        piece.gift = {v / 10000 % 10, v / 100000};
        piece.squareCode = v % 1000;
    } else {
        piece.squareCode = v;
    }
    return piece;
}

}  // namespace tile

// numberOfColours must be at least 3, the lower end of the second range. Square (2, 2) sums to 4
// and takes colour 1 or 2; (1, 1) sums to 2 and takes 3 or more.
CellColor startPatternColor(Coord c, int numberOfColours) {
    auto& random = engine::Random::getInstance();
    if ((c.x + c.y) % 3 == 1) return CellColor(random.randomInt(ColorYellow, ColorPink));
    return CellColor(random.randomInt(ColorRed, numberOfColours));
}
