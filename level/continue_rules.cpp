/*
 * Prices, sizes and permits going on after a lost level; a use count past the table, say 5, pays
 * its last entry, 2000.
 */
#include "level/continue_rules.h"

#include <algorithm>

namespace continue_offer {

int price(int usesSoFar) {
    size_t i = size_t(std::clamp(usesSoFar, 0, int(PRICES.size()) - 1));
    return PRICES[i];
}

int amount(bool timeMode) { return timeMode ? EXTRA_SECONDS : EXTRA_MOVES; }

bool mayContinue(const Loss& loss) { return loss.movesLeft <= 0 && !loss.bombMode && !loss.dailyChallenge; }

}  // namespace continue_offer
