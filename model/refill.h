#pragma once
// What enters and what leaves the board while pieces fall: which empty
// squares receive new pieces, which squares let a key out, and the form of
// each new piece. Pure rules, so that the fall and the tests share them.
#include "model/types.h"

namespace engine {
class Random;
}

namespace refill {

// Below this many steps left keys come often and without the two-on-board cap.
inline constexpr int KEY_RUSH_STEPS = 11;
inline constexpr float KEY_ODDS_RUSH = 0.6f;
inline constexpr float KEY_ODDS_CALM = 0.05f;
inline constexpr int KEYS_ON_BOARD_CAP = 2;

// The level's side of the choice.
struct Rules {
    int numberOfColours = 6;
    int keyTarget = 0;
    int stepsLeft = 0;
};

// The board's side, updated by each choice.
struct Counters {
    int keysSpawned = 0;
    int keysOnBoard = 0;
    // The colour of the last refill piece; 0 after a key.
    CellColor lastNewColor = ColorNone;
};

// The form of the next refill piece: a plain piece of a random colour, or a
// key while the level still wants keys. Two refill pieces in a row never
// share a colour. A colour range of fewer than two colours cannot honour
// that, and is then not asked to (the level reader keeps it at three or more).
CellForm chooseForm(const Rules& rules, Counters& counters, engine::Random& random);

// New pieces enter the square right under an entry point, and right under a
// portal entrance: the column above the entrance drains into the portal, so
// nothing else could ever fill the column below it.
bool feedsSquareBelow(CoordType codeAbove);

// A portal exit whose entrance nothing can ever fall into (the entrance in
// the top used row, or under a square that admits no piece) would leave the
// column below the exit empty for good, and the fall waiting on it: the
// square right under such an exit is fed with new pieces, as if they came
// through the portal. `codeAbove` is the code over the square, the others
// describe the entrance that code belongs to.
bool isStarvedPortalOutlet(CoordType codeAbove, bool entranceInTopRow, CoordType codeAboveEntrance);

// A square that receives a new piece when it is empty: in the top used row
// (or fed like it) or fed from the square above, and able to hold a piece of
// its own.
bool isSpawnSquare(CoordType code, CoordType codeAbove, bool inTopRow);

// A key standing on a square whose code is `code` leaves the board there:
// row 1 above a lock without extra rows, row 0 above a lock in the extra
// bottom row with them. `codeBelow` is the code of the lock's square.
bool isKeyExit(int row, bool hasExtraRows, CoordType codeBelow);

}  // namespace refill
