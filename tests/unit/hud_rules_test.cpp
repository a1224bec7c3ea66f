/*
 * Checks the rules that turn a level's numbers into what its display shows: score gains, the bar
 * and its grades, victory and defeat, banners, tasks, pictures and positions. Many tests run a
 * table of cases through one function and print the inputs of a case that fails. The grade rules
 * carry state: awardGrades changes the Grades it is given, so the order of calls on one Grades
 * matters. The climb helper joins barTargetPercent, barStep and awardGrades into the frame loop
 * that several tests share.
 */
#include <gtest/gtest.h>

#include "model/hud_rules.h"

namespace {

using hud::Task;

// The account bonus is the level less one in percent, except that level 30 gives the full 30. Each
// share is rounded down before it is added: 55 points with 0.1 at level 30 give 55 + 5 + 16 = 76,
// where rounding the sum of 5.5 and 16.5 once would give 77.
TEST(HudRules, ScoreGainAddsEachBonusRoundedOnItsOwn) {
    struct Case {
        int points;
        float factor;
        int accountLevel;
        int gain;
    } cases[] = {
        {100, 0, 1, 100},    // level 1: no account bonus
        {100, 0, 2, 101},
        {100, 0, 29, 128},   // one less than the level
        {100, 0, 30, 130},   // the top level gives the whole level
        {55, 0, 29, 70},     // 15.4 rounds down
        {55, 0.1f, 1, 60},   // a pre-level bonus of 10 percent: 5.5 rounds down
        {55, 0.1f, 30, 76},  // both, each rounded on its own
        {9, 0.1f, 10, 9},    // shares below one point vanish
        {25, 0.12f, 1, 28},  // 12 percent of 25 is 3, though 0.12f is a little below 0.12
        {100, 0, 0, 100},    // a tampered account level counts as the nearest
        {100, 0, 99, 130},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hud::scoreGain(c.points, c.factor, c.accountLevel), c.gain)
            << c.points << " points, factor " << c.factor << ", account level " << c.accountLevel;
}

// The third target sits at 80 percent and the bar is full at 1.25 times that target: 2999 x 80 /
// 3000 is 79.97, cut to 79, and 3750 of 3000 is exactly 100. Higher scores stay at 100.
TEST(HudRules, BarTargetPercent) {
    struct Case {
        int score, third, percent;
    } cases[] = {
        {0, 3000, 0}, {2999, 3000, 79}, {3000, 3000, 80}, {3749, 3000, 99},
        {3750, 3000, 100}, {90000, 3000, 100},
        {10, 0, 100},  // no third target: nothing to climb toward
    };
    for (const Case& c : cases)
        EXPECT_EQ(hud::barTargetPercent(c.score, c.third), c.percent) << c.score << " of " << c.third;
}

// Climbs the bar one step a frame, as the display does, and records where
// each grade was awarded.
struct Climb {
    std::vector<std::pair<int, int>> awards;  // (grade index, percent)
    int finalPercent = 0;
};
// Changes the caller's grades. A step that says stop ends the climb before anything is awarded for
// it, so each recorded percent is one the bar has shown.
Climb climb(hud::Grades& grades, int score, int fromPercent = 0) {
    Climb result;
    int shown = fromPercent;
    int target = hud::barTargetPercent(score, grades.targets[2]);
    // The bound ends the loop even if barStep fails to stop; a climb of 100 single steps fits in
    // it twice.
    for (int frame = 0; frame < 200; ++frame) {
        hud::BarStep step = hud::barStep(shown, target);
        if (step.stop) break;
        shown = step.percent;
        for (int g : hud::awardGrades(grades, score, shown)) result.awards.push_back({g, shown});
    }
    result.finalPercent = shown;
    return result;
}

// A target's mark is its share of the third target times 80, so 1000 of 3000 lies at 26.7 and is
// passed at 27 percent, 2000 at 53.3 and is passed at 54. The fourth target of 5000 is out of
// reach of this score.
TEST(HudRules, StarsLightAsTheBarPassesTheirMarks) {
    hud::Grades grades{{1000, 2000, 3000, 5000}, {}, 0};
    Climb c = climb(grades, 3000);
    EXPECT_EQ(c.awards, (std::vector<std::pair<int, int>>{{0, 27}, {1, 54}, {2, 80}}));
    EXPECT_EQ(c.finalPercent, 81);  // one step past the target
    EXPECT_EQ(grades.grade, 3);
}

TEST(HudRules, AStarNeedsTheScoreAsWellAsTheBar) {
    hud::Grades grades{{1000, 2000, 3000, 5000}, {}, 0};
    // The bar at 27 percent stands for 1012 points, but the score is 990.
    EXPECT_TRUE(hud::awardGrades(grades, 990, 27).empty());
    EXPECT_EQ(hud::awardGrades(grades, 1000, 27), std::vector<int>{0});
    EXPECT_TRUE(hud::awardGrades(grades, 1000, 27).empty()) << "awarded twice";
}

TEST(HudRules, TheBarRestsWhenFull) {
    // A fourth target this high cannot be met by 3750 points, so the full bar awards three grades.
    // At 100 the bar stops without the extra step it takes past a lower target.
    hud::Grades grades{{1000, 2000, 3000, hud::GRADE_COUNT * 100000}, {}, 0};
    Climb c = climb(grades, 3750);
    EXPECT_EQ(c.finalPercent, 100);
    EXPECT_TRUE(hud::barStep(100, 100).stop);
    EXPECT_EQ(grades.grade, 3);
}

TEST(HudRules, TheFourthGradeNeedsAFullBarAndItsTarget) {
    struct Case {
        int fourth, score;
        bool awarded;
    } cases[] = {
        {4000, 4000, true},   // the bar fills with the score at the target
        {4000, 3800, false},  // full bar, target not reached
        {3500, 3600, false},  // target reached, bar at 96 percent
        {3750, 3750, true},
    };
    for (const Case& c : cases) {
        // Fresh grades for each case, because the climb before has already marked its awards.
        hud::Grades grades{{1000, 2000, 3000, c.fourth}, {}, 0};
        Climb result = climb(grades, c.score);
        // The fourth grade has index 3 and must come last, at exactly 100 percent. The check for
        // empty protects back().
        bool fourth = !result.awards.empty() && result.awards.back() == std::pair<int, int>{3, 100};
        EXPECT_EQ(fourth, c.awarded) << "fourth target " << c.fourth << ", score " << c.score;
        EXPECT_EQ(grades.grade, c.awarded ? 4 : 3);
    }
    // A bar already full awards the fourth grade when the score reaches it.
    hud::Grades grades{{1000, 2000, 3000, 4000}, {}, 0};
    // The climb leaves the bar full and three grades won, as 3800 is below 4000. The next call
    // raises the score without moving the bar.
    climb(grades, 3800);
    EXPECT_EQ(hud::awardGrades(grades, 4100, hud::BAR_FULL), std::vector<int>{3});
}

// Across the screen the tip lies at its percent of the width: 27 percent of 480 is 129.6. A star
// uses the bar's scale, so the third target stands at 80 percent, 384. Without a third target the
// star goes to 0, although barTargetPercent then answers 100. The optional last argument is the
// smallest x: 10 of 3000 would give 1.28 and is raised to 30.
TEST(HudRules, BarTipFollowsTheArc) {
    EXPECT_EQ(hud::barTipPosition(0, 480), Point2(0, 26));
    EXPECT_EQ(hud::barTipPosition(50, 480), Point2(240, 50));
    EXPECT_EQ(hud::barTipPosition(27, 480), Point2(129.6f, 39));
    EXPECT_EQ(hud::starMarkPosition(480, 3000, 3000), Point2(384, 35.6f));
    EXPECT_EQ(hud::starMarkPosition(480, 1000, 0), Point2(0, 26));
    // A first target near 0 keeps its star off the screen's edge.
    EXPECT_EQ(hud::starMarkPosition(480, 10, 3000, 30).x, 30);
    EXPECT_EQ(hud::starMarkPosition(480, 3000, 3000, 30), Point2(384, 35.6f));
}

// An order needs end code 0: with codes 1 and 5 even 10 moves against a target of 100 give none.
// With a score task the points in reach are not asked for.
TEST(HudRules, VictoryIsOrderedWhenTheFirstTargetIsInReach) {
    struct Case {
        int endCode, firstTarget, moves, score;
        bool scoreTask, orders;
    } cases[] = {
        {0, 5000, 2, 2000, false, false},  // 2 x 1500 + 2000 is not above 5000
        {0, 5000, 2, 2001, false, true},
        {0, 5000, 0, 0, true, true},  // the level asks for the score: the board's ending decides
        {1, 100, 10, 0, false, false},  // already ordered
        {5, 100, 10, 0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hud::ordersVictory(c.endCode, c.firstTarget, c.moves, c.score, c.scoreTask), c.orders)
            << "code " << c.endCode << " target " << c.firstTarget << " moves " << c.moves << " score " << c.score;
}

// The values of EndState stand for the end code, tasks done, time mode, star 1, score task and the
// level, where 999 is the daily challenge. Code 5 weighs tasks and star; code 4 wins unless a
// score task lacks star 1; codes 0 and 1 decide nothing.
TEST(HudRules, LevelResult) {
    using hud::Result;
    struct Case {
        hud::EndState end;
        Result result;
    } cases[] = {
        {{5, true, false, true, false, 7}, Result::Victory},    // out of moves, tasks and star 1
        {{5, false, false, true, false, 7}, Result::Defeat},    // a task left
        {{5, true, false, false, false, 7}, Result::Defeat},    // no star
        {{5, false, true, true, false, 7}, Result::Victory},    // time mode needs no tasks
        {{5, true, true, true, false, 999}, Result::Defeat},    // the daily challenge
        {{4, false, false, false, false, 7}, Result::Victory},  // the victory sequence finished
        {{4, false, false, false, true, 7}, Result::Defeat},    // score task without star 1
        {{4, false, false, true, true, 7}, Result::Victory},
        {{1, true, false, true, false, 7}, Result::None},
        {{0, true, false, true, false, 7}, Result::None},
    };
    for (const Case& c : cases) EXPECT_EQ(hud::levelResult(c.end), c.result) << "code " << c.end.endCode;
}

// The bit picks between two banners for combos of 2 and 3. At 4 and 9 it makes no difference.
TEST(HudRules, ComboBanners) {
    struct Case {
        int combo;
        bool bit;
        const char* picture;
        int sound, firstSound;
    } cases[] = {
        {2, false, "combo_z.png", 38, 1},   {2, true, "combo_bang.png", 34, 1},
        {3, false, "combo_nb.png", 37, 2},  {3, true, "combo_fcz.png", 35, 2},
        {4, false, "combo_fcwm.png", 36, 3}, {4, true, "combo_fcwm.png", 36, 3},
        {9, true, "combo_fcwm.png", 36, 4},
    };
    for (const Case& c : cases) {
        hud::ComboBanner banner = hud::comboBanner(c.combo, c.bit);
        EXPECT_EQ(banner.picture, c.picture) << c.combo;
        EXPECT_EQ(banner.sound, c.sound) << c.combo;
        EXPECT_EQ(hud::comboSound(c.combo), c.firstSound) << c.combo;
    }
}

// A task is an item code and the count still wanted. The list is searched in order, but a key task
// in front takes a yellow piece without a flight, while a task for another colour lets it pass to
// the next. An index of -1 means that no task takes the piece.
TEST(HudRules, TheTaskACrushedPieceCountsFor) {
    const CellForm yellow{ColorYellow, TypeNormal, CrushNormal};
    const CellForm key{ColorNone, TypeKey, CrushNormal};
    const CellForm redRow{ColorRed, TypeNormal, CrushRow};
    const CellForm pinkGift{ColorPink, TypeGift, CrushNormal};
    const CellForm ice{ColorNone, TypeIce, CrushNormal};
    struct Case {
        const char* what;
        std::vector<Task> tasks;
        CellForm piece;
        hud::TaskHit hit;
    } cases[] = {
        {"keys first stop a yellow piece", {{9, 3}, {3, 10}}, yellow, {0, false, ""}},
        {"a key flies to the key task", {{9, 3}, {3, 10}}, key, {0, false, "star_key.png"}},
        {"yellow behind another colour", {{5, 3}, {3, 10}}, yellow, {1, false, "star_yellow.png"}},
        {"a finished task takes the piece without a flight", {{3, 0}, {9, 2}}, yellow, {0, false, ""}},
        {"a special counts at once", {{23, 4}, {5, 3}}, redRow, {0, true, ""}},
        {"a colour task before the special task", {{5, 3}, {23, 4}}, redRow, {0, false, "star_red.png"}},
        {"a gift of the task's colour", {{14, 2}}, pinkGift, {0, true, ""}},
        {"a gift of another colour", {{13, 2}}, pinkGift, {-1, false, ""}},
        {"a gift counts for its colour", {{4, 2}}, pinkGift, {0, false, "star_pink.png"}},
        {"an ice block", {{12, 2}, {11, 2}}, ice, {1, true, ""}},
        {"nothing asks for it", {{5, 3}, {12, 1}}, yellow, {-1, false, ""}},
        {"no tasks", {}, yellow, {-1, false, ""}},
    };
    for (const Case& c : cases) {
        hud::TaskHit hit = hud::taskForCrush(c.tasks, c.piece);
        EXPECT_EQ(hit.index, c.hit.index) << c.what;
        EXPECT_EQ(hit.immediate, c.hit.immediate) << c.what;
        EXPECT_EQ(hit.flight, c.hit.flight) << c.what;
    }
}

TEST(HudRules, TasksDoneAndTheScoreTask) {
    // An empty list does not count as done, so a level without tasks cannot pass this check by
    // default. A count below zero is done as well.
    EXPECT_FALSE(hud::allTasksDone({}));
    EXPECT_FALSE(hud::allTasksDone({{3, 0}, {4, 1}}));
    EXPECT_TRUE(hud::allTasksDone({{3, 0}, {4, -1}}));
    EXPECT_TRUE(hud::hasScoreTask({{3, 2}, {1, 1}}));
    EXPECT_FALSE(hud::hasScoreTask({{3, 2}}));
}

// Both rows are centred with slots 80 apart, the banner's on 240 and the popup's on 170. Banner
// slots count from 0 and popup slots from 1: slot 1 of 2 is 240 + 40 = 280 in the banner, and 170
// - 40 = 130 in the popup.
TEST(HudRules, TaskSlots) {
    EXPECT_EQ(hud::bannerSlotX(0, 1), 240);
    EXPECT_EQ(hud::bannerSlotX(1, 2), 280);
    EXPECT_EQ(hud::bannerSlotX(0, 3), 160);
    EXPECT_EQ(hud::bannerSlotX(3, 4), 360);
    const std::vector<std::vector<int>> popup = {{170}, {130, 210}, {90, 170, 250}, {50, 130, 210, 290}};
    for (size_t n = 1; n <= popup.size(); ++n)
        for (size_t k = 1; k <= n; ++k) EXPECT_EQ(hud::popupSlotX(int(k), int(n)), popup[n - 1][k - 1]) << n << " " << k;
}

TEST(HudRules, TaskPictures) {
    struct Case {
        int item;
        const char* picture;
    } cases[] = {
        {3, "star_yellow.png"}, {8, "star_purple.png"}, {9, "star_key.png"}, {11, "star_ice.png"},
        {12, "star_ice2.png"}, {13, "star_yellow_gift.png"}, {18, "star_purple_gift.png"},
        {19, "star_pink.png"}, {23, "task_special.png"}, {24, "tap_on.png"}, {97, "zac_cell.png"},
        {1, "UI_GamePlay_pingjiaxingxing.png"}, {2, ""}, {99, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(hud::taskPicture(c.item), c.picture) << c.item;
    EXPECT_EQ(hud::colourPicture(ColorGreen), "star_green.png");
    EXPECT_EQ(hud::colourPicture(ColorNone), "");
}

TEST(HudRules, StoryLevels) {
    EXPECT_EQ(hud::storyPicture(31), "Image_shuiguan");
    EXPECT_EQ(hud::storyPicture(48), "Image_wuya");
    EXPECT_EQ(hud::storyPicture(9), "Image_boshi");
    EXPECT_EQ(hud::storyPicture(100), "Image_boshi");
    // A level without a picture gives an empty name, even right beside level 31, which has one.
    EXPECT_EQ(hud::storyPicture(30), "");
}

TEST(HudRules, Flights) {
    EXPECT_FLOAT_EQ(hud::flightAngle(0.5f), 60);
    EXPECT_FLOAT_EQ(hud::flightAngle(0), -30);
    EXPECT_FLOAT_EQ(hud::flightAngle(-1), -90);
    // A quarter turn takes the point from the right of the centre to above it, so positive angles
    // turn counter-clockwise with y upward. The tolerance allows for a cosine of 90 degrees that
    // is not exactly 0.
    Point2 turned = hud::rotateAbout({2, 1}, {1, 1}, 90);
    EXPECT_NEAR(turned.x, 1, 1e-5);
    EXPECT_NEAR(turned.y, 2, 1e-5);
}

}  // namespace
