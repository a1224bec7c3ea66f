#include <gtest/gtest.h>

#include "engine/core/limits.h"
#include "map/map_rules.h"

namespace {

TEST(MapRules, StarsSitOnAnArcUnderTheNode) {
    struct Case {
        int i, grade;
        float x, y, scale;
    };
    const Case cases[] = {
        {1, 1, 36, -6, 1},                  // one star, in the middle
        {1, 2, 22.667f, -1.556f, 0.875f},   // two, either side
        {2, 2, 49.333f, -1.556f, 0.875f},
        {1, 3, 16, 0.667f, 0.8125f},        // three: the middle one lowest and largest
        {2, 3, 36, -6, 1},
        {1, 4, 12, 2, 0.775f},              // the top grade's four
        {2, 4, 28, -3.333f, 0.925f},
        {3, 4, 44, -3.333f, 0.925f},
        {4, 4, 60, 2, 0.775f},
    };
    for (const Case& c : cases) {
        map_rules::StarPlace p = map_rules::starOnArc(c.i, c.grade);
        EXPECT_NEAR(p.position.x, c.x, 1e-3) << c.i << " of " << c.grade;
        EXPECT_NEAR(p.position.y, c.y, 1e-3) << c.i << " of " << c.grade;
        EXPECT_NEAR(p.scale, c.scale, 1e-3) << c.i << " of " << c.grade;
    }
    EXPECT_STREQ(map_rules::smallStarFrame(1), "lv_map_pjstar_1.png");
    EXPECT_STREQ(map_rules::smallStarFrame(2), "lv_map_pjstar_2.png");
    EXPECT_STREQ(map_rules::smallStarFrame(3), "lv_map_pjstar_3.png");
    EXPECT_STREQ(map_rules::smallStarFrame(4), "lv_map_pjstar_3.png");
}

TEST(MapRules, ScrollTargetsStayInsideTheMap) {
    struct Case {
        float targetY, height, offset;
    };
    const Case cases[] = {
        {100, 2000, 0},       // near the bottom: the map cannot go lower
        {300, 2000, -80},
        {1000, 2000, -780},   // the node on the focus line
        {1900, 2000, -1200},  // near the top: the map stops at its top edge
        {500, 600, 0},        // a map shorter than the screen never scrolls
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(map_rules::scrollOffsetFor(c.targetY, c.height), c.offset) << c.targetY;
}

TEST(MapRules, ATapMovesTheMapTwentyPointsAtMost) {
    struct Case {
        float start, end;
        int largest;
        bool tap;
    };
    const Case cases[] = {
        {-100, -100, 0, true}, {-100, -120, 20, true}, {-100, -125, 25, false},
        {-100, -100, 25, false},  // dragged away and back
        {-100, -79, 21, false},
    };
    for (const Case& c : cases) EXPECT_EQ(map_rules::isTap(c.start, c.end, c.largest), c.tap) << c.end;
}

TEST(MapRules, CountdownAndLivesTexts) {
    struct Case {
        int lives, limit, minutes, seconds;
        const char* countdown;
        const char* lives_text;
    };
    const Case cases[] = {
        {25, 30, 4, 5, "04/05", "25/30"},
        {25, 30, 2, 10, "02/10", "25/30"},
        {29, 30, 0, 0, "00/00", "29/30"},
        {30, 30, 4, 59, "00/00", "30/30"},
        {40, 30, 1, 1, "00/00", "40/30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map_rules::countdownText(c.lives, c.limit, c.minutes, c.seconds), c.countdown);
        EXPECT_EQ(map_rules::livesText(c.lives, c.limit), c.lives_text);
    }
}

// Decorations climb the whole map, at least sixteen a side; the tallest map
// the reader takes bounds how many a map can ask for.
TEST(MapRules, DecorationsClimbTheMapAndStopAtItsTop) {
    using map_rules::Side;
    struct Case {
        float top;
        int left, right;
    };
    const Case cases[] = {{800, 16, 16}, {20544, 51, 43}, {float(engine::MAX_TILE_MAP_PIXELS), 327, 273}};
    for (const Case& c : cases) {
        EXPECT_EQ(map_rules::decorationCount(Side::Left, c.top), c.left) << c.top;
        EXPECT_EQ(map_rules::decorationCount(Side::Right, c.top), c.right) << c.top;
        for (Side side : {Side::Left, Side::Right}) {
            int n = map_rules::decorationCount(side, c.top);
            EXPECT_GE(map_rules::decorationY(side, n), c.top);
            if (n > 16) {
                EXPECT_LT(map_rules::decorationY(side, n - 1), c.top);
            }
        }
    }
    EXPECT_EQ(map_rules::decorationY(Side::Left, 1), 740);
    EXPECT_EQ(map_rules::decorationY(Side::Right, 1), 820);
}

}  // namespace
