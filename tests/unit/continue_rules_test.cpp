/*
 * Checks the continue offer's rules from tables: the price by uses so far, the amount for both
 * flag values, and which losses get the offer.
 */
#include "level/continue_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace continue_offer;

TEST(ContinueOffer, ThePriceRisesWithEachUseAndThenHolds) {
    struct Case { int usesSoFar; int price; };
    // A count below 0 costs as much as 0, and from the second use on the price stays at 2000.
    const Case cases[] = {{-1, 500}, {0, 500}, {1, 1000}, {2, 2000}, {3, 2000}, {40, 2000}};
    for (const Case& c : cases) EXPECT_EQ(price(c.usesSoFar), c.price) << c.usesSoFar;
    EXPECT_EQ(amount(false), 5);
    EXPECT_EQ(amount(true), 15);
}

TEST(ContinueOffer, OnlyALevelWhoseMovesOrSecondsRanOutGoesOn) {
    struct Case { Loss loss; bool offered; const char* what; };
    const Case cases[] = {
        {{0, false, false}, true, "moves or seconds ran out"},
        {{3, false, false}, false, "a balloon escaped with moves left"},
        {{0, true, false}, false, "a bomb level"},
        {{0, false, true}, false, "the daily challenge"},
    };
    for (const Case& c : cases) EXPECT_EQ(mayContinue(c.loss), c.offered) << c.what;
}

}  // namespace
