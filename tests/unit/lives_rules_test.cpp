#include "popups/lives_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(LivesPopup, CountsDownToFullLivesInMinutesAndSeconds) {
    struct Case { int lives, minutes, seconds, full; const char* shown; };
    const Case cases[] = {
        {29, 4, 59, 299, "04:59"},          // the last life: the countdown alone
        {3, 4, 12, 252 + 26 * 300, "134:12"},  // 26 more periods after this one
        {0, 0, 0, 29 * 300, "145:00"},
        {30, 4, 59, 0, "00:00"},            // full: nothing to wait for
        {45, 0, 0, 0, "00:00"},             // above the limit
    };
    for (const Case& c : cases) {
        int full = lives::secondsUntilFull(c.lives, c.minutes, c.seconds);
        EXPECT_EQ(full, c.full) << c.lives;
        EXPECT_EQ(lives::minutesSeconds(full), c.shown) << c.lives;
    }
    EXPECT_EQ(lives::minutesSeconds(-5), "00:00");
    EXPECT_EQ(lives::minutesSeconds(61), "01:01");
}

}  // namespace
