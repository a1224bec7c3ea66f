/*
 * Plain arithmetic behind the lives countdown, with no state: the wait until lives are full, and
 * its text.
 */
#include "popups/lives_rules.h"

#include <algorithm>
#include <cstdio>

#include "profile/m_time.h"

namespace lives {

int secondsUntilFull(int lives, int minutes, int seconds) {
    if (lives >= MTime::REFILL_BELOW) return 0;
    // The running countdown already covers one life, hence the minus 1.
    return minutes * 60 + seconds + (MTime::REFILL_BELOW - lives - 1) * MTime::REFILL_PERIOD;
}

std::string minutesSeconds(int seconds) {
    seconds = std::max(0, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace lives
