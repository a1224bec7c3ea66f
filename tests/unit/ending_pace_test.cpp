// The pace of a won ending: steps a frame by the seconds watched.
#include "model/ending_pace.h"

#include <gtest/gtest.h>

namespace {

// Seconds of play shown after `watched` seconds of frames untouched.
double playShown(float watched) {
    double play = 0;
    for (int frame = 0; frame < int(watched * 60); ++frame) play += ending::stepsPerFrame(float(frame) / 60, false);
    return play / 60;
}

}  // namespace

TEST(EndingPaceTest, NormalThenDoublingEachStageUpToTheTopThenTheRush) {
    struct Case {
        float watched;
        bool touched;
        int steps;
    } cases[] = {
        {0, false, 1},       {1.49f, false, 1},  {1.5f, false, 2},   {2.24f, false, 2},
        {2.25f, false, 4},   {3.0f, false, 8},   {3.75f, false, 16}, {4.5f, false, 32},
        {6.4f, false, 32},   {6.5f, false, ending::RUSH_SCALE},      {30, false, ending::RUSH_SCALE},
        {0, true, ending::RUSH_SCALE},           {4.0f, true, ending::RUSH_SCALE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ending::stepsPerFrame(c.watched, c.touched), c.steps) << c.watched << (c.touched ? " touched" : "");
}

// What the player waits: an ending of 25 s of play (a long one of the
// shipped levels) is shown within 5 s, and by the deadline more than a
// minute of play has gone by; the rush then shows ten seconds a frame.
TEST(EndingPaceTest, LongEndingsAreShownInSeconds) {
    EXPECT_GT(playShown(5.0f), 25.0);
    EXPECT_GT(playShown(ending::DEADLINE_SECONDS), 60.0);
    EXPECT_LT(playShown(ending::CALM_SECONDS), ending::CALM_SECONDS + 0.01);
    EXPECT_EQ(ending::RUSH_SCALE / 60, 10);
}
