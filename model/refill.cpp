/*
 * Draws the form of each new piece, keeping the key and colour counters up to date, and answers
 * from tile codes alone where pieces enter and keys leave.
 */
#include "model/refill.h"

#include "model/tile_code.h"
#include "engine/core/random.h"

namespace refill {

CellForm chooseForm(const Rules& rules, Counters& counters, engine::Random& random) {
    for (;;) {
        CellForm form{CellColor(random.randomInt(1, rules.numberOfColours)), TypeNormal, CrushNormal};
        if (rules.keyTarget > 0) {
            bool rush = rules.stepsLeft < KEY_RUSH_STEPS;
            // An empty board of keys also gets the high odds: with 20 steps left the odds are 0.6
            // at no key, 0.05 at one, and two block any more.
            float odds = rush || counters.keysOnBoard == 0 ? KEY_ODDS_RUSH : KEY_ODDS_CALM;
            float r = random.random01();
            if (r < odds && counters.keysSpawned < rules.keyTarget &&
                (rush || counters.keysOnBoard < KEYS_ON_BOARD_CAP)) {
                form = {ColorNone, TypeKey, CrushNormal};
                ++counters.keysSpawned;
                ++counters.keysOnBoard;
            }
        }
        // A key has no colour, so it is never drawn again and its counters rise once. It also
        // resets lastNewColor, so red, key, red can happen. With a single colour the repeat is
        // accepted, or the loop might not end.
        bool repeats = form.color != ColorNone && form.color == counters.lastNewColor;
        if (repeats && rules.numberOfColours >= 2) continue;
        counters.lastNewColor = form.color;
        return form;
    }
}

bool feedsSquareBelow(CoordType codeAbove) {
    return codeAbove == tile::ENTRY_POINT || tile::isPortalEntrance(codeAbove);
}

bool isStarvedPortalOutlet(CoordType codeAbove, bool entranceInTopRow, CoordType codeAboveEntrance) {
    bool exit = tile::isPortal(codeAbove) && !tile::isPortalEntrance(codeAbove);
    return exit && (entranceInTopRow || !tile::admitsPiece(codeAboveEntrance));
}

bool isSpawnSquare(CoordType code, CoordType codeAbove, bool inTopRow) {
    if (!inTopRow && !feedsSquareBelow(codeAbove)) return false;
    // The boss test is a range, so it relies on the numeric order of the tile codes.
    bool holdsNoPiece = code == tile::ABSENT || code == tile::LOCK || code == tile::TAP ||
                        (code >= tile::BOSS_COVER && code <= tile::BOSS_ANCHOR) || tile::isPortal(code);
    return !holdsNoPiece;
}

bool isKeyExit(int row, bool hasExtraRows, CoordType codeBelow) {
    int exitRow = hasExtraRows ? 0 : 1;
    return row == exitRow && codeBelow == tile::LOCK;
}

}  // namespace refill
