// The entry popup's pure rules: the dice's bands on move and timed levels,
// a stored bonus matched to the level's kind, goal icons and prices.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "popups/enter_rules.h"

namespace {

// Each band is checked at its first and last draw, for example 0 to 10 for 13 and 11 to 20 for 12.
// Move and timed levels agree up to 70; from 71 on the timed bonus is 3 higher. The last band has
// no upper end, so even 1000 falls into it.
TEST(EnterRules, DrawBandsOnMoveAndTimedLevels) {
    struct Case {
        int draw, moves, timed;
    } cases[] = {
        {0, 13, 13},  {10, 13, 13}, {11, 12, 12}, {20, 12, 12}, {21, 7, 7},   {35, 7, 7},   {36, 8, 8},
        {47, 8, 8},   {48, 9, 9},   {57, 9, 9},   {58, 10, 10}, {65, 10, 10}, {66, 11, 11}, {70, 11, 11},
        {71, 1, 4},   {85, 1, 4},   {86, 2, 5},   {95, 2, 5},   {96, 3, 6},   {99, 3, 6},   {1000, 3, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enter_rules::bonusForDraw(c.draw, false), c.moves) << c.draw;
        EXPECT_EQ(enter_rules::bonusForDraw(c.draw, true), c.timed) << c.draw;
    }
}

// A bonus of 1 to 3 belongs to move levels and 4 to 6 to timed ones. One of the wrong kind is
// shifted by 3, so a stored 2 shows as 5 on a timed level and a stored 5 as 2 on a move level; the
// other values tested stay as they are.
TEST(EnterRules, StoredBonusMatchesTheLevel) {
    struct Case {
        int stored;
        bool timed;
        int shown;
    } cases[] = {
        {0, true, 0}, {1, true, 4},  {2, true, 5},  {3, true, 6},  {4, true, 4},  {6, true, 6},  {9, true, 9},
        {4, false, 1}, {5, false, 2}, {6, false, 3}, {2, false, 2}, {13, false, 13}, {12, true, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(enter_rules::correctedBonus(c.stored, c.timed), c.shown) << c.stored;
}

TEST(EnterRules, PicturesAndGoalIcons) {
    EXPECT_STREQ(enter_rules::bonusPicture(0), "UI_Suiji_bg.png");
    EXPECT_STREQ(enter_rules::bonusPicture(5), "UI_Suiji_8miao.png");
    EXPECT_STREQ(enter_rules::bonusPicture(13), "UI_Suiji_kai2texiao.png");
    // A tampered profile's bonus shows the empty picture, never past the table.
    EXPECT_STREQ(enter_rules::bonusPicture(14), "UI_Suiji_bg.png");
    EXPECT_STREQ(enter_rules::bonusPicture(-1), "UI_Suiji_bg.png");

    // An unknown goal type gives a null pointer, not an empty name, so callers have to check for
    // it.
    EXPECT_EQ(enter_rules::taskIcon(33), nullptr);
    struct Case {
        int type;
        const char* icon;
    } cases[] = {{3, "star_yellow.png"}, {8, "star_purple.png"}, {9, "star_key.png"},   {12, "star_ice2.png"},
                 {19, "star_all.png"},   {23, "task_special.png"}, {97, "zac_cell.png"}, {50, "star_pink.png"}};
    for (const Case& c : cases) EXPECT_STREQ(enter_rules::taskIcon(c.type), c.icon) << c.type;
}

// Fractions are cut off, so 1000 at 0.333 costs 333. A negative or NaN factor gives 0, and a
// product beyond the int range stops at INT_MAX.
TEST(EnterRules, PriceIsTheWholePartUnderTheFactor) {
    struct Case {
        int price;
        float factor;
        int cost;
    } cases[] = {{2000, 1.0f, 2000}, {3000, 0.5f, 1500}, {1000, 0.333f, 333}, {4000, 0, 0},
                 {2000, -1, 0},      {INT_MAX, 2, INT_MAX}, {2000, std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(enter_rules::priceOf(c.price, c.factor), c.cost) << c.price << " " << c.factor;
}

}  // namespace
