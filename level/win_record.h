#pragma once
// What a won level writes into the profile: the coins and lives it is worth
// (a boss level's own coins on its first win), the companion player it
// opens, the best grade, the total stars, the furthest level and the
// tutorial done. The victory screen records every win through it, and the
// level scene the win of the last level, which ends the journey without a
// victory screen but must count as won all the same.
#include "level/victory_rules.h"

namespace victory {

struct WinRecord {
    Reward reward;
    // The score shown, with the blue player's bonus.
    int score = 0;
};

// Records a win of `stars` (a shown grade) in `level`, all of it in one
// group of the profile: a crash between the coins and the progress would
// pay a win twice or lose it.
WinRecord recordWin(int level, int stars);

}  // namespace victory
