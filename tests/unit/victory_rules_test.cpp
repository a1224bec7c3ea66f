// The victory screen's pure rules: rewards by previous best and grade, the
// companion players a win opens, the grade shown, the score bonus and the
// star bubbles' places.
#include <gtest/gtest.h>

#include <set>

#include "level/victory_rules.h"

namespace {

TEST(VictoryRules, RewardByPreviousBestAndGrade) {
    struct Case {
        int previousBest, stars, green, bonus;
        victory::Reward reward;
    } cases[] = {
        // First wins pay by their grade.
        {0, 1, 0, 0, {2, 0}},
        {0, 2, 0, 0, {2, 2}},
        {0, 3, 0, 0, {5, 5}},
        {0, 4, 0, 0, {5, 5}},
        {0, 0, 0, 0, {5, 5}},
        // Replays pay by the grade they had.
        {1, 3, 0, 0, {3, 5}},
        {2, 3, 0, 0, {3, 3}},
        {2, 1, 0, 0, {3, 3}},
        {3, 3, 0, 0, {0, 0}},
        {4, 4, 0, 0, {0, 0}},
        // The green player multiplies the base, the open players add theirs.
        {0, 2, 2, 0, {6, 2}},
        {0, 2, 3, 7, {15, 2}},
        {2, 3, 1, 4, {10, 3}},
        {3, 3, 4, 6, {6, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(victory::rewardFor(c.previousBest, c.stars, c.green, c.bonus), c.reward)
            << "best " << c.previousBest << " stars " << c.stars << " G " << c.green << " P " << c.bonus;
}

TEST(VictoryRules, OnePlayerOpensAWinAtATimeInOrder) {
    struct Case {
        int level;
        std::set<int> open;
        int opens;
    } cases[] = {
        {8, {}, victory::PLAYER_NONE},
        {9, {}, 1},
        {50, {}, 1},
        {38, {1}, victory::PLAYER_NONE},
        {39, {1}, 3},
        {61, {1}, 3},
        {61, {1, 3}, 2},
        {60, {1, 3}, victory::PLAYER_NONE},
        {80, {1, 3, 2}, 6},
        {79, {1, 3, 2}, victory::PLAYER_NONE},
        {99, {1, 2, 3, 6}, victory::PLAYER_NONE},
        // A later player is never opened past a closed earlier one.
        {99, {3, 2, 6}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(victory::playerToOpen(c.level, [&](int id) { return c.open.count(id) != 0; }), c.opens)
            << "level " << c.level;
}

TEST(VictoryRules, GradeUsageCodeAndScore) {
    struct GradeCase {
        int given, shown, usage;
    } grades[] = {{0, 0, 8131}, {1, 1, 8131}, {2, 2, 8132}, {3, 3, 8133}, {4, 4, 8133}, {5, 1, 8131}, {9, 1, 8131}};
    for (const GradeCase& g : grades) {
        EXPECT_EQ(victory::shownGrade(g.given), g.shown) << g.given;
        EXPECT_EQ(victory::usageCodeFor(victory::shownGrade(g.given)), g.usage) << g.given;
    }
    EXPECT_EQ(victory::scoreWithBonus(1234, false, 30), 1234);
    EXPECT_EQ(victory::scoreWithBonus(1234, true, 1), 1246);
    EXPECT_EQ(victory::scoreWithBonus(999, true, 30), 1298);
}

TEST(VictoryRules, StarBubblesSpreadAndDip) {
    struct Case {
        int i, stars, y0;
        float x, y;
    } cases[] = {{1, 1, 520, 240, 520}, {1, 2, 520, 160, 504}, {2, 2, 520, 320, 504},
                 {1, 3, 520, 120, 496}, {2, 3, 520, 240, 520}, {3, 3, 520, 360, 496},
                 {1, 4, 520, 96, 492},  {4, 4, 520, 384, 492}};
    for (const Case& c : cases) {
        Point2 p = victory::starBubblePosition(c.i, c.stars, c.y0);
        EXPECT_EQ(p.x, c.x) << c.i << " of " << c.stars;
        EXPECT_EQ(p.y, c.y) << c.i << " of " << c.stars;
    }
}

}  // namespace
