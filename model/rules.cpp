/*
 * Turns plain values into the decisions and numbers of a move: where a drag points, what a swap
 * does, which prop takes a piece, the score, and the squares a special reaches. Nothing is kept
 * between calls except the two hit tables, which are built on first use and then stay as they are.
 * The functions only return an answer; acting on it is left to the caller. In swapVerdict and
 * propTargetFor the order of the tests is part of the rule, because the first match wins.
 */
#include "model/rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rules {

namespace {

// A drag within this many whole degrees of an axis has that direction.
constexpr int DRAG_CONE = 24;
constexpr int STRAIGHT_LEFT = 180;
constexpr int STRAIGHT_UP = 90;

// Each ring outward comes 0.16 later than the one before.
constexpr float AREA_CENTRE_DELAY = 0.08f;
constexpr float AREA_NEAR_DELAY = 0.24f;
constexpr float AREA_DIAGONAL_DELAY = 0.40f;
constexpr float AREA_FAR_DELAY = 0.56f;

constexpr int PIECE_POINTS = 10;
constexpr int OVERLAY_POINTS = 1000;
constexpr int ICE_POINTS = 100;
constexpr int KEY_POINTS = 1000;

}  // namespace

MDirection dragDirection(Point2 delta) {
    float degrees = std::atan2(delta.y, delta.x) * 180.0f / float(M_PI);
    auto within = [](float a) { return std::abs(int(std::trunc(a))) <= DRAG_CONE; };
    // Left lies where 180 and -180 meet, so it is tested on the absolute angle: 170 and -170 both
    // pass the limit of 156.
    if (std::abs(int(std::trunc(degrees))) >= STRAIGHT_LEFT - DRAG_CONE) return DirLeft;
    if (within(degrees)) return DirRight;
    if (within(degrees - STRAIGHT_UP)) return DirUp;
    if (within(degrees + STRAIGHT_UP)) return DirDown;
    return DirNone;
}

MDirection directionTo(Coord from, Coord to) {
    for (MDirection d : {DirLeft, DirUp, DirRight, DirDown})
        if (from + directionOffset(d) == to) return d;
    return DirNone;
}

SwapVerdict swapVerdict(const SwapCase& swap) {
    const CellForm& s = swap.selected;
    const CellForm& n = swap.neighbour;
    if (n.type == TypeStone || swap.neighbourBlocked) return SwapVerdict::Ignore;
    bool keyInvolved = s.type == TypeKey || n.type == TypeKey;
    // Tested before the ice rule, so a colour bomb can be exchanged even with an ice neighbour;
    // only a key stops it.
    if (isColorBomb(s) || isColorBomb(n)) return keyInvolved ? SwapVerdict::Refuse : SwapVerdict::ExchangeBomb;
    if (n.type == TypeIce) return SwapVerdict::Ignore;
    if (isSpecial(s) && isSpecial(n) && !keyInvolved) return SwapVerdict::ExchangeSpecials;
    // Pieces of one colour never swap, whatever they are: the swap would
    // change nothing on the board.
    if (s.color == n.color) return SwapVerdict::Refuse;
    if (!swap.neighbourLines && !swap.selectedLines) return SwapVerdict::Refuse;
    // A key moves only into a line made by the piece it changes places with.
    if (n.type == TypeKey && !swap.selectedLines) return SwapVerdict::Refuse;
    // A key's own line flag is set in any case, so it gets past the test for "no line at all"; the
    // other piece's flag has to decide here.
    if (s.type == TypeKey && !swap.neighbourLines) return SwapVerdict::Refuse;
    return SwapVerdict::ExchangeLine;
}

PropTarget propTargetFor(const ArmedProps& armed, const CellForm& piece) {
    // A piece the hammer does not take falls through to the other props, but a key or colour bomb
    // fails plainColoured too and ends at None.
    if (armed.hammer && !isColorBomb(piece) && piece.type != TypeKey) return PropTarget::Hammer;
    bool plainColoured = piece.crushType == CrushNormal && piece.color != ColorNone &&
                         (piece.type == TypeNormal || piece.type == TypeBubble || piece.type == TypeBalloon);
    if (armed.refresh && plainColoured) return PropTarget::Refresh;
    if (armed.convert && plainColoured) return PropTarget::Convert;
    return PropTarget::None;
}

int scoreOf(const ScoreCounters& k, int combo) {
    // The multiplier touches only the pieces, and combo leaves keys and flatBonus alone. With 3
    // pieces, 1 ice, 1 key, combo 2, multiplier 1.5 and factor 2: 90 + 200 + 1000 = 1290, doubled
    // to 2580. The fraction is cut before the factor applies.
    float points = float(k.pieces * PIECE_POINTS * combo) * k.multiplier +
                   float(k.overlays * OVERLAY_POINTS * combo + k.ice * ICE_POINTS * combo +
                         k.keys * KEY_POINTS + k.flatBonus);
    return int(points) * k.factor;
}

Coord leftTopOf(Coord anchor, Coord c) {
    bool none = anchor.x == -1 && anchor.y == -1;
    // Rows count from the bottom, so a larger y is higher: from (3, 2), square (3, 5) takes over
    // and (4, 8) does not.
    if (none || c.x < anchor.x || (c.x == anchor.x && c.y > anchor.y)) return c;
    return anchor;
}

const std::array<Hit, 13>& areaHits() {
    static const std::array<Hit, 13> hits{{
        {{0, 0}, AREA_CENTRE_DELAY},
        {{-1, 0}, AREA_NEAR_DELAY},
        {{0, -1}, AREA_NEAR_DELAY},
        {{1, 0}, AREA_NEAR_DELAY},
        {{0, 1}, AREA_NEAR_DELAY},
        {{-1, 1}, AREA_DIAGONAL_DELAY},
        {{1, 1}, AREA_DIAGONAL_DELAY},
        {{1, -1}, AREA_DIAGONAL_DELAY},
        {{-1, -1}, AREA_DIAGONAL_DELAY},
        {{0, 2}, AREA_FAR_DELAY},
        {{2, 0}, AREA_FAR_DELAY},
        {{0, -2}, AREA_FAR_DELAY},
        {{-2, 0}, AREA_FAR_DELAY},
    }};
    return hits;
}

const std::array<Hit, 25>& bigAreaHits() {
    static const std::array<Hit, 25> hits = [] {
        std::array<Hit, 25> all{};
        size_t i = 0;
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                // Rings are square here, so (1, 1) is hit at 0.24, not 0.40 as in areaHits. The
                // entries run column by column, not by delay.
                int ring = std::max(std::abs(dx), std::abs(dy));
                float delay = ring == 0 ? AREA_CENTRE_DELAY : ring == 1 ? AREA_NEAR_DELAY : AREA_DIAGONAL_DELAY;
                all[i++] = {{dx, dy}, delay};
            }
        }
        return all;
    }();
    return hits;
}

int bossSquaresHit(const std::vector<Coord>& hit, Coord bossAnchor) {
    static constexpr Coord COUNTED[] = {Coord::ZERO, Coord::LEFT, Coord::DOWN, Coord::RIGHT};
    int n = 0;
    // Counts hits, not distinct squares: a coordinate listed twice in `hit` counts twice.
    for (Coord c : hit)
        for (Coord offset : COUNTED)
            if (c == bossAnchor + offset) ++n;
    return n;
}

}  // namespace rules
