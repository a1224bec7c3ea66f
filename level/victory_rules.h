#pragma once
// The victory screen's rules apart from its pictures: the grade it takes,
// the coins and lives a win is worth, the companion player a win opens, the
// score with the blue player's bonus, and where the star bubbles stand.
#include "model/types.h"

namespace victory {

// The top grade: three stars and the special fourth grade.
inline constexpr int TOP_GRADE = 4;

// The grade shown and rewarded: one above the top counts as 1 star; a
// negative one (never sent by the display) as none.
int shownGrade(int stars);

struct Reward {
    int coins = 0;
    int lives = 0;
    bool operator==(const Reward&) const = default;
};

// Base coins c and lives by the level's previous best grade and this win's
// grade: a first win pays by its grade, a replay by the grade it improves.
Reward baseReward(int previousBest, int stars);

// Coins (G + 1) x c + P and the lives: G the green player's ability number
// when that player is open (else 0), P the open players' coin bonus.
Reward rewardFor(int previousBest, int stars, int greenAbility, int playerCoinBonus);

// The companion players a win can open, in the order they open, each with
// the level it needs to be above.
inline constexpr int PLAYER_NONE = 0;
struct PlayerGate {
    int player;
    int afterLevel;
};
inline constexpr PlayerGate PLAYER_GATES[] = {{1, 8}, {3, 38}, {2, 60}, {6, 79}};

// The one player a win in `level` opens, or PLAYER_NONE. `isOpen(id)` says
// whether player id is open already.
template <class IsOpen>
int playerToOpen(int level, IsOpen&& isOpen) {
    for (const PlayerGate& gate : PLAYER_GATES) {
        if (isOpen(gate.player)) continue;
        return level > gate.afterLevel ? gate.player : PLAYER_NONE;
    }
    return PLAYER_NONE;
}

// The usage report's code for a win of this grade.
int usageCodeFor(int stars);

// The score shown: with the blue player open, raised by its ability number
// in percent (rounded down).
int scoreWithBonus(int score, bool blueOpen, int blueAbility);

// The star places a result shows: the three stars of every level, and a
// fourth for the fourth grade.
inline constexpr int STAR_PLACES = 3;
int starPlaces(int stars);

// Where the bubble of star i (1-based) of `stars` stands: spread evenly
// across the screen and dipping towards the sides from y0.
Point2 starBubblePosition(int i, int stars, int y0);

}  // namespace victory
