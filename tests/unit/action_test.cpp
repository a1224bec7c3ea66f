/*
 * Steps the engine's actions through frames of chosen length on nodes of a test scene, then checks
 * where the nodes stand, which callbacks ran and on which frame. The fixture's frame and runFor
 * pass time, its frames counter numbers the steps, and firstFrameReaching turns a time in seconds
 * into the frame on which a callback is due. An action given to a node does nothing until the next
 * frame, so a test starts its actions first, then passes time, then reads the node. Exact-timing
 * tests run once per frame length, while eases and shapes are tables of cases, each played on a
 * new node. The later tests cover what stops, delays or refuses an action: tags, removal, pausing
 * and a second target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "tests/unit/core_fixture.h"

using namespace engine;
using core_test::CoreTest;
using core_test::firstFrameReaching;

namespace {

constexpr double FRAME_LENGTHS[] = {1.0 / 60, 1.0 / 30, 0.05, 0.25};

class ActionTest : public CoreTest {};
class ActionTiming : public CoreTest, public ::testing::WithParamInterface<double> {};

// --- exact timing -----------------------------------------------------------

// The falling pieces' chain: ten 0.12 s steps, each reported as it ends.
TEST_P(ActionTiming, ChainOfStepsEndsOnTheFrameItsTimeIsReached) {
    double dt = GetParam();
    Node* n = addNode();
    // Pairs the frame a step ended on with the position at that moment, since by the end of the
    // test only the final position could be read from the node.
    struct Report { int frame; float x; };
    std::vector<Report> reports;
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 10; ++i) {
        steps.push_back(MoveBy::create(0.12, {10, 0}));
        steps.push_back(CallFunc::create([&] { reports.push_back({frames, n->getPositionX()}); }));
    }
    n->runAction(Sequence::create(steps));

    // Stops one frame short of the end to show that the chain is still running there, then plays
    // the single frame that must finish it. With 0.25 s frames, 1.2 s is reached in frame 5, so
    // the loop plays four.
    int last = firstFrameReaching(1.2, dt);
    while (frames < last - 1) frame(dt);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frame(dt);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    ASSERT_EQ(reports.size(), 10u);
    for (int k = 1; k <= 10; ++k) {
        // The due time is counted from the start of the chain, so an error made at each step would
        // add up and show. With 0.25 s frames, steps 1 and 2 (0.12 s and 0.24 s) report in frame
        // 1, and step 3 (0.36 s) in frame 2.
        EXPECT_EQ(reports[k - 1].frame, firstFrameReaching(0.12 * k, dt)) << "step " << k;
        // Every step ended on its exact end before the next began.
        EXPECT_FLOAT_EQ(reports[k - 1].x, 10.f * k) << "step " << k;
    }
}

// Time past a child's end moves the next child on within the same frame.
TEST_P(ActionTiming, RepeatCarriesLeftoverTimeBetweenIterations) {
    double dt = GetParam();
    Node* n = addNode();
    std::vector<int> calls, after;
    n->runAction(Sequence::create(
        Repeat::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { calls.push_back(frames); })), 7),
        CallFunc::create([&] { after.push_back(frames); })));
    // Runs on past the 0.7 s that seven iterations take, so an eighth call or a second "after"
    // would be caught by the exact counts below.
    runFor(1.0, dt);
    ASSERT_EQ(calls.size(), 7u);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(calls[k - 1], firstFrameReaching(0.1 * k, dt)) << "iteration " << k;
    // The call behind the Repeat belongs to the same frame as the seventh iteration's end. With
    // 0.25 s frames both come in frame 3, at 0.75 s.
    EXPECT_EQ(after, std::vector<int>{firstFrameReaching(0.7, dt)});
}

TEST_P(ActionTiming, RepeatForeverKeepsItsPeriodWhateverTheFrame) {
    double dt = GetParam();
    Node* n = addNode();
    std::vector<int> calls;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.2), CallFunc::create([&] { calls.push_back(frames); }))));
    // A second endless action on the same node, with a period of 1 s against 0.2 s, must not
    // disturb the first one's timing.
    n->runAction(RepeatForever::create(RotateBy::create(1, -500)));
    runFor(2.0, dt);
    ASSERT_EQ(calls.size(), 10u);
    // With 0.25 s frames, calls 4 and 5 (0.8 s and 1.0 s) both fall in frame 4. A loop that
    // restarted its clock at each frame boundary would lose the remainder and make fewer than ten
    // calls.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(calls[k - 1], firstFrameReaching(0.2 * k, dt));
    // Two turns of -500 degrees add up to -1000. The node's rotation is not folded into a single
    // circle, and each iteration goes on from where the last one ended.
    EXPECT_NEAR(n->getRotation(), -1000.f, 0.01f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, ActionTiming, ::testing::ValuesIn(FRAME_LENGTHS));

// An action from elsewhere in the engine (frame animations are built so)
// that keeps its own clock and notes the smallest step it was given.
class Stopwatch : public FiniteTimeAction {
public:
    // The pointer is kept and written to on each step, and clones write to the same place, so the
    // double must outlive the action and its copies.
    static Stopwatch* create(double duration, double* smallestStep) {
        auto* s = new Stopwatch();
        s->setDuration(duration);
        s->_smallest = smallestStep;
        return finishCreate(s, true);
    }
    Stopwatch* clone() const override { return create(_duration, _smallest); }
    // The clock goes back to zero at each start, because Repeat and RepeatForever run the same
    // stopwatch again. Without this, the second run would be done before it began.
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        _time = 0;
    }
    void step(double dt) override {
        *_smallest = std::min(*_smallest, dt);
        _time += dt;
    }
    // The tolerance lets a sum of frame lengths that rounding leaves a hair under the duration
    // still count as finished, rather than costing one more frame.
    bool isDone() const override { return _time + TIME_EPSILON >= _duration; }

private:
    double _time = 0;
    double* _smallest = nullptr;
};

TEST_P(ActionTiming, ForeignActionsKeepTheirPlaceInChains) {
    double dt = GetParam();
    Node* n = addNode();
    // Starts above the longest frame length, so that the first step given replaces it.
    double smallest = 1;
    std::vector<int> calls;
    // A new action for each call, as one action cannot stand in several places of a chain. The
    // callback refers to the test's own vector, which outlives the run below.
    auto note = [&] { return CallFunc::create([&] { calls.push_back(frames); }); };
    n->runAction(Sequence::create(Stopwatch::create(0.3, &smallest), note(),
                                  Repeat::create(Stopwatch::create(0.1, &smallest), 3), note(),
                                  MoveBy::create(0.2, {10, 0}), note()));
    n->runAction(RepeatForever::create(Sequence::create(Stopwatch::create(0.25, &smallest), note())));
    runFor(1.0, dt);
    // Merges the two timelines in order of time. The chain notes 0.3, 0.6 (after three runs of
    // 0.1) and 0.8 s, the endless one 0.25, 0.5, 0.75 and 1.0 s. With 0.25 s frames this gives
    // frames 1, 2, 2, 3, 3, 4, 4.
    std::vector<int> expected{firstFrameReaching(0.25, dt), firstFrameReaching(0.3, dt), firstFrameReaching(0.5, dt),
                              firstFrameReaching(0.6, dt), firstFrameReaching(0.75, dt), firstFrameReaching(0.8, dt),
                              firstFrameReaching(1.0, dt)};
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(n->getPosition(), Vec2(10, 0));
    // A stopwatch that starts partway through a frame may be handed an empty remainder, so zero is
    // allowed. A negative step would mean more time was taken off than the frame held.
    EXPECT_GE(smallest, 0) << "no part is ever stepped backwards";
}

TEST_F(ActionTest, NextActionInSequenceGetsTheRestOfTheFrame) {
    Node* n = addNode();
    n->runAction(Sequence::create(MoveBy::create(0.12, {12, 0}), MoveBy::create(0.12, {0, 12})));
    frame(0.05);
    frame(0.05);
    frame(0.05);  // 0.15 s: the second move is a quarter through
    EXPECT_FLOAT_EQ(n->getPositionX(), 12.f);
    // The first move uses 0.12 of the 0.15 s and passes 0.03 s on. That is a quarter of the second
    // move's 0.12 s, so 3 of its 12 units.
    EXPECT_NEAR(n->getPositionY(), 3.f, 1e-4);
    frame(0.25);  // one long frame ends the rest
    EXPECT_EQ(n->getPosition(), Vec2(12, 12));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPart) {
    Node* n = addNode();
    std::vector<std::string> log;
    // The text pointer is captured by value because the parameter is gone once note returns, while
    // the callback runs frames later. The log is captured by reference and outlives the actions'
    // run.
    auto note = [&](const char* what) { return CallFunc::create([&log, what, this] { log.push_back(what + std::to_string(frames)); }); };
    n->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3, {30, 0}), Sequence::create(DelayTime::create(0.1), note("short@")),
                      note("instant@")),
        note("after@")));
    for (int i = 0; i < 6; ++i) frame(0.05);
    // With 0.05 s frames the instant part runs in frame 1, the short part ends at 0.1 s in frame
    // 2, and what follows the spawn waits for the 0.3 s move, which ends in frame 6.
    EXPECT_EQ(log, (std::vector<std::string>{"instant@1", "short@2", "after@6"}));
    EXPECT_EQ(n->getPosition(), Vec2(30, 0));
}

TEST_F(ActionTest, ZeroAndNegativeDurationsCompleteOnTheFirstStep) {
    Node* n = addNode();
    int called = 0;
    // No part here takes up time, so a single frame must carry the sequence through all four. A
    // negative duration counts as none: the rotation still goes to +90 and is not played
    // backwards.
    n->runAction(Sequence::create(MoveBy::create(0, {5, 0}), ScaleTo::create(-0.3, 2),
                                  RotateBy::create(-0.1, 90), CallFunc::create([&] { ++called; })));
    EXPECT_EQ(called, 0) << "nothing runs before the first step";
    frame(1.0 / 60);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(n->getPosition(), Vec2(5, 0));
    EXPECT_EQ(n->getScale(), 2.f);
    EXPECT_EQ(n->getRotation(), 90.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantsRunInTheFrameTheActionBeforeThemEnds) {
    Node* n = addNode();
    std::vector<std::string> log;
    auto note = [&](std::string what) {
        return CallFunc::create([&log, what, this] { log.push_back(what + "@" + std::to_string(frames)); });
    };
    Node* seen = nullptr;
    n->runAction(Sequence::create({note("a"), note("b"), DelayTime::create(0.1), note("c"),
                                   CallFuncN::create([&](Node* target) { seen = target; }), note("d"),
                                   DelayTime::create(0.1), note("e")}));
    // The first delay ends at 0.1 s, within frame 3 (0.12 s), and passes on 0.02 s. The second
    // therefore ends at 0.2 s in frame 5. Counted from the end of frame 3 it would end at 0.22 s,
    // in frame 6.
    runFor(0.3, 0.04);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "c@3", "d@3", "e@5"}));
    EXPECT_EQ(seen, n);
}

// --- eases ------------------------------------------------------------------

struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    float at;        // linear progress
    float expected;  // eased progress
};

const EaseCase EASE_CASES[] = {
    {"in rate 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
    {"in rate 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0.5f, 0.125f},
    {"out rate 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
    {"out rate 1 is linear", [](ActionInterval* a) { return EaseOut::create(a, 1); }, 0.25f, 0.25f},
    {"in-out rate 2, first half", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125f},
    {"in-out rate 2, second half", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.75f, 0.875f},
    {"back in draws back", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0.5f, -0.0876975f},
    {"back out overshoots", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.5f, 1.0876975f},
    {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.5f, 1.015625f},
    {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.5f, 0.70710678f},
    {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.5f, 0.29289322f},
    {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.25f, 0.14644661f},
};

TEST_F(ActionTest, EasesFollowTheirCurveAndEndExactly) {
    for (const EaseCase& c : EASE_CASES) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.wrap(MoveBy::create(1, {100, 0})));
        // The move lasts 1 s and covers 100 units, so the frame length is the linear progress and
        // the position is the eased progress times 100.
        frame(c.at);
        EXPECT_NEAR(n->getPositionX(), 100 * c.expected, 1e-3);
        frame(1 - c.at);
        // Compared exactly, unlike the middle of the curve: whatever the formula yields near 1,
        // the wrapped move must land on its end.
        EXPECT_EQ(n->getPositionX(), 100.f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, EaseDrivesEveryPartOfASpawnAndTheStepsOfASequence) {
    Node* n = addNode();
    // The score label's flight: a path and a shrink together, eased out.
    n->runAction(EaseOut::create(Spawn::create(MoveBy::create(0.8, {80, 0}), ScaleTo::create(0.4, 0)), 2));
    // Progress is 0.2 / 0.8 = 0.25, and its root 0.5 stands for 0.4 s of the spawn's own time. The
    // scale, which lasts 0.4 s, has therefore ended although only 0.2 s have passed.
    frame(0.2);  // eased 0.5: the move is half way, the shrink done
    EXPECT_NEAR(n->getPositionX(), 40.f, 1e-3);
    EXPECT_EQ(n->getScale(), 0.f);

    Node* m = addNode();
    int called = 0;
    m->runAction(EaseIn::create(Sequence::create(MoveBy::create(0.5, {10, 0}), CallFunc::create([&] { ++called; }),
                                                 MoveBy::create(0.5, {0, 10})), 2));
    // Seven frames give a progress of 0.7, eased to 0.49, just short of the call that sits at half
    // of the sequence.
    for (int i = 0; i < 7; ++i) frame(0.1);  // eased 0.49
    EXPECT_EQ(called, 0);
    frame(0.1);  // eased 0.64: the call is passed
    EXPECT_EQ(called, 1);
    EXPECT_EQ(m->getPositionX(), 10.f);
    // Eased 0.64 is 0.14 s into the second move of 0.5 s, or 0.28 of its 10 units.
    EXPECT_NEAR(m->getPositionY(), 2.8f, 1e-3);
    frame(0.2);
    // Passing the call's place once must not lead to a second call when the sequence is driven on
    // to its end.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(m->getPosition(), Vec2(10, 10));
}

// --- what each action does ----------------------------------------------------

struct ShapeCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    float at;  // seconds into a 1 s action
    std::function<void(Node*)> check;
};

// The middle values follow from the curves. Two hops in 1 s put the first top at 0.25 s, a quarter
// of the way along. The bezier starts at the node, so half way its height is (3 * 100 + 3 * 100) /
// 8 = 75. The spline has two segments; the middle of the first is (9 * 0 + 9 * 0 - 100) / 16 =
// -6.25 high, drawn down by the third point. Going from 0 to 270 the short way is 90 degrees
// backwards, so half way reads 315. Half of 255 rounds up to 128.
const ShapeCase SHAPE_CASES[] = {
    {"jump: top of the first hop", [] { return JumpBy::create(1, {100, 0}, 50, 2); }, 0.25f,
     [](Node* n) { EXPECT_NEAR(n->getPositionX(), 25, 1e-3); EXPECT_NEAR(n->getPositionY(), 50, 1e-3); }},
    {"jump to: lands exactly", [] { return JumpTo::create(1, {33.3f, 7.7f}, 50, 3); }, 1,
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(33.3f, 7.7f)); }},
    {"bezier: half way", [] { return BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}}); }, 0.5f,
     [](Node* n) { EXPECT_NEAR(n->getPositionX(), 50, 1e-3); EXPECT_NEAR(n->getPositionY(), 75, 1e-3); }},
    {"bezier to: lands exactly", [] { return BezierTo::create(1, {{0, 100}, {100, 100}, {0.3f, 0.7f}}); }, 1,
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, 0.7f)); }},
    {"spline: inside a segment",
     [] { return CardinalSplineTo::create(1, {{0, 0}, {100, 0}, {100, 100}}, 0); }, 0.25f,
     [](Node* n) { EXPECT_NEAR(n->getPositionX(), 50, 1e-3); EXPECT_NEAR(n->getPositionY(), -6.25, 1e-3); }},
    {"spline: through its points", [] { return CardinalSplineTo::create(1, {{0, 0}, {100, 0}, {100, 100}}, 0); },
     0.5f, [](Node* n) { EXPECT_NEAR(n->getPositionX(), 100, 1e-3); EXPECT_NEAR(n->getPositionY(), 0, 1e-3); }},
    {"scale x and y", [] { return ScaleTo::create(1, 3, 0.5f); }, 0.5f,
     [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 2); EXPECT_FLOAT_EQ(n->getScaleY(), 0.75f); }},
    {"scale by multiplies", [] { return ScaleBy::create(1, 1.1f); }, 1,
     [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 1.1f); }},
    {"rotate to: the short way", [] { return RotateTo::create(1, 270); }, 0.5f,
     [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 315); }},
    {"rotate to: ends on the angle given", [] { return RotateTo::create(1, 270); }, 1,
     [](Node* n) { EXPECT_EQ(n->getRotation(), 270); }},
    {"fade out", [] { return FadeOut::create(1); }, 0.5f, [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
    {"fade to", [] { return FadeTo::create(1, 100); }, 1, [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
    {"tint by: the pulse's red", [] { return TintBy::create(1, -255, 0, 0); }, 0.5f,
     [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(128, 255, 255)); }},
    {"tint by: kept within range", [] { return TintBy::create(1, 100, -300, 0); }, 1,
     [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 0, 255)); }},
    {"tint to", [] { return TintTo::create(1, Color3B::GRAY); }, 1,
     [](Node* n) { EXPECT_EQ(n->getColor(), Color3B::GRAY); }},
};

TEST_F(ActionTest, IntervalActionsShapeTheirChange) {
    for (const ShapeCase& c : SHAPE_CASES) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.make());
        frame(c.at);
        c.check(n);
    }
}

TEST_F(ActionTest, RotateToTakesTheShortWayFromAnyStart) {
    struct Case { float from, to, halfway; };
    // Covers crossing zero in both directions, a start more than a circle away, and exact half
    // circles, which turn towards larger angles: -90 to 90 passes through 0, not 180.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 180, 90}, {720, 90, 765}, {-90, 90, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1, c.to));
        frame(0.5);
        // Angles are compared modulo a full circle, so 0 and 360, or 45 and 765, count as the
        // same. The end below is compared as a plain number, since the action must leave the very
        // angle it was given.
        EXPECT_NEAR(std::remainder(n->getRotation() - c.halfway, 360.f), 0, 1e-3);
        frame(0.5);
        EXPECT_EQ(n->getRotation(), c.to);
    }
}

TEST_F(ActionTest, ByActionsOnOneNodeAddUp) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, {10, 0}));
    n->runAction(MoveBy::create(0.5, {0, 20}));
    n->runAction(MoveBy::create(1, {5, 5}));
    n->runAction(RotateBy::create(1, 90));
    n->runAction(RotateBy::create(1, -30));
    frame(0.5);
    // Half way, x has 5 from the first move and 2.5 from the third; y has all 20 from the second
    // and 2.5 from the third. This only works if each action adds its own change to the node's
    // present value instead of writing a position worked out from its start.
    EXPECT_NEAR(n->getPositionX(), 7.5, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 22.5, 1e-4);
    frame(0.5);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 25, 1e-4);
    EXPECT_NEAR(n->getRotation(), 60, 1e-4);
}

TEST_F(ActionTest, InstantActionsChangeTheNode) {
    // Records the flips, so that the test can read what the actions asked of the node.
    class Flippable : public Node {
    public:
        void setFlippedX(bool f) override { flippedX = f; }
        void setFlippedY(bool f) override { flippedY = f; }
        bool flippedX = false, flippedY = false;
    };
    auto* n = new Flippable();
    scene->addChild(n);
    // Gives up the reference that came with new. From here the scene's reference keeps the node
    // alive.
    n->release();
    n->runAction(Sequence::create(Hide::create(), Place::create({4, 5}), FlipX::create(true), FlipY::create(true)));
    frame(0.01);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(4, 5));
    EXPECT_TRUE(n->flippedX);
    EXPECT_TRUE(n->flippedY);
    // Both start from the state the first sequence left, hidden and flipped, so each has something
    // to change. Reversing a flip to true gives a flip to false.
    n->runAction(Sequence::create(ToggleVisibility::create(), FlipX::create(true)->reverse()));
    frame(0.01);
    EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(n->flippedX);
}

TEST_F(ActionTest, CloneRunsAFreshCopyAndReverseUndoes) {
    Node* a = addNode();
    Node* b = addNode();
    // Held by a RefPtr because the path is needed again, for clone and reverse, after it has run.
    // Its seven parts of 0.5 s make up the 3.5 s played below.
    RefPtr<Sequence> path(Sequence::create(MoveBy::create(0.5, {10, 0}), JumpBy::create(0.5, {0, 10}, 5, 1),
                                      BezierBy::create(0.5, {{1, 2}, {3, 4}, {5, 6}}), RotateBy::create(0.5, 45),
                                      ScaleBy::create(0.5, 2), TintBy::create(0.5, -50, -60, -70),
                                      FadeOut::create(0.5)));
    a->runAction(path.get());
    // An action can run on only one node at a time, so the second node gets a copy.
    b->runAction(path->clone());
    runFor(3.5, 0.1);
    EXPECT_EQ(a->getPosition(), b->getPosition());
    // Starts from where the forward run ended and undoes the parts from last to first, so that
    // position, angle, scale, colour and opacity all return to a new node's values.
    a->runAction(path->reverse());
    runFor(3.5, 0.1);
    EXPECT_NEAR(a->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(a->getPositionY(), 0, 1e-4);
    EXPECT_NEAR(a->getRotation(), 0, 1e-4);
    EXPECT_NEAR(a->getScale(), 1, 1e-6);
    EXPECT_EQ(a->getColor(), Color3B::WHITE);
    EXPECT_EQ(a->getOpacity(), 255);
    // A short part of a spawn is undone at the end of the reverse.
    Node* c = addNode();
    RefPtr<Spawn> together(Spawn::create(MoveBy::create(1, {10, 0}), MoveBy::create(0.5, {0, 10})));
    c->runAction(together.get());
    runFor(1.0, 0.25);
    c->runAction(together->reverse());
    frame(0.25);
    // Forwards, the short move took the first 0.5 s and then rested. Backwards it rests first, so
    // after 0.25 s y still has its full 10.
    EXPECT_EQ(c->getPositionY(), 10.f);
    runFor(0.75, 0.25);
    EXPECT_NEAR(c->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(c->getPositionY(), 0, 1e-4);
    // An absolute move has no inverse, and neither has a sequence holding one.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 1}), MoveTo::create(1, {0, 0}))->reverse(), nullptr);
}

TEST_F(ActionTest, TargetedActionMovesTheOtherNode) {
    Node* runner = addNode();
    Node* other = addNode();
    // The wrapped move acts on the other node but takes its place in the runner's sequence, so the
    // runner's own move starts only after 0.2 s.
    runner->runAction(Sequence::create(TargetedAction::create(other, MoveTo::create(0.2, {7, 7})),
                                       MoveTo::create(0.2, {1, 1})));
    runFor(0.4, 0.1);
    EXPECT_EQ(other->getPosition(), Vec2(7, 7));
    EXPECT_EQ(runner->getPosition(), Vec2(1, 1));
}

TEST_F(ActionTest, PacedActionMovesOnEveryFourthFrameWhereTheUnpacedOneIs) {
    auto bob = [] { return RepeatForever::create(Sequence::create(MoveBy::create(1, {60, 0}), MoveBy::create(1, {-60, 0}))); };
    Node* paced = addNode();
    Node* smooth = addNode();
    paced->runAction(Paced::create(bob()));
    smooth->runAction(bob());
    int moves = 0;
    // At 60 frames a second this is 2.5 s: out, back, and into the next repeat, so both turning
    // points are passed.
    for (int i = 0; i < 150; ++i) {
        Vec2 before = paced->getPosition();
        frame(1.0 / 60);
        // Frames on which the paced node holds still are skipped. When it does move, it must stand
        // where the unpaced one does, so the time of the held frames is made up and not lost.
        if (paced->getPosition() == before) continue;
        ++moves;
        EXPECT_TRUE(Paced::isPacedFrame());
        EXPECT_NEAR(paced->getPosition().x, smooth->getPosition().x, 1e-3) << "frame " << i;
    }
    // The run may begin anywhere within a pace, so one move more or less is allowed. At a pace of
    // four, 150 / 4 gives 37, and 36 to 38 pass.
    EXPECT_GE(moves, 150 / int(Paced::EVERY_FRAMES) - 1);
    EXPECT_LE(moves, 150 / int(Paced::EVERY_FRAMES) + 1);
}

// --- actions and their node --------------------------------------------------

TEST_F(ActionTest, TagsFindAndStopActions) {
    Node* n = addNode();
    Action* bob = n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.66, {0, 5}), MoveBy::create(0.66, {0, -5}))));
    // runAction hands back the action it was given, so a tag can be set after the start.
    bob->setTag(33);
    n->runAction(MoveBy::create(1, {10, 0}))->setTag(34);
    n->runAction(FadeOut::create(1))->setTag(34);
    EXPECT_EQ(n->getActionByTag(33), bob);
    EXPECT_EQ(n->getActionByTag(99), nullptr);
    n->stopActionByTag(33);
    EXPECT_EQ(n->getActionByTag(33), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->stopAllActionsByTag(34);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // Time passes only now, to show that the stopped actions no longer move the node.
    frame(0.5);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
}

TEST_F(ActionTest, NodeRemovedByItsOwnActionStopsAndDies) {
    bool destroyed = false;
    Node* n = core_test::Probe::create(&destroyed);
    scene->addChild(n);
    int after = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    n->runAction(MoveBy::create(1, {10, 0}));
    runFor(0.1, 0.05);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(after, 0) << "cleanup stops what follows the removal";
    // Asks the manager and not the node, which no longer exists. The unfinished move must have
    // gone with it.
    EXPECT_EQ(ActionManager::getInstance().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, NodeDestroyedByAnotherNodesActionRunsNoMore) {
    Node* killer = addNode();
    bool destroyed = false;
    Node* victim = core_test::Probe::create(&destroyed);
    scene->addChild(victim);
    // Counts calls from both the victim and the newcomer: 0 after the first frame shows that
    // neither ran, and 1 after the second that only the newcomer did.
    int victimCalls = 0;
    killer->runAction(CallFunc::create([&] {
        victim->removeFromParent();
        // A newcomer (perhaps at the victim's address) waits for the next frame.
        addNode()->runAction(CallFunc::create([&] { ++victimCalls; }));
    }));
    victim->runAction(RepeatForever::create(CallFunc::create([&] { ++victimCalls; })));
    // Without this, the pool could still hold a reference, and the victim would outlive its
    // removal in the middle of the frame's update instead of dying there.
    AutoreleasePool::getInstance().drain();  // only the scene holds the victim now
    frame(0.01);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(victimCalls, 0);
    frame(0.01);
    EXPECT_EQ(victimCalls, 1);
}

TEST_F(ActionTest, StoppingTheRunningActionFromItsOwnCallbackEndsIt) {
    Node* n = addNode();
    int after = 0;
    // In both the sequence and the spawn, the second call is due in the same step as the one that
    // stops everything. The container must notice this between its parts.
    n->runAction(Sequence::create(CallFuncN::create([](Node* self) { self->stopAllActions(); }),
                                  CallFunc::create([&] { ++after; })));
    n->runAction(Spawn::create(CallFuncN::create([](Node* self) { self->stopAllActions(); }),
                               CallFunc::create([&] { ++after; })));
    frame(0.01);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitForTheirNodeToRunAndPauseWithIt) {
    // Holds the node while it is outside the scene, before it enters and again when it is taken
    // off.
    RefPtr<Node> offstage(Node::create());
    offstage->runAction(MoveBy::create(0.2, {20, 0}));
    runFor(0.5, 0.1);
    EXPECT_EQ(offstage->getPosition(), Vec2(0, 0)) << "not running before it enters";
    scene->addChild(offstage.get());
    frame(0.1);
    // Only the time since entering counts: 0.1 of 0.2 s is half of the move, whatever passed
    // before.
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 10);

    offstage->pause();
    runFor(0.5, 0.1);
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 10);
    offstage->resume();

    // Taken off without cleanup, it keeps its actions for when it is back.
    offstage->removeFromParentAndCleanup(false);
    runFor(0.5, 0.1);
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 10);
    scene->addChild(offstage.get());
    // The remaining 0.1 s completes the move, so neither the pause nor the time off the scene used
    // any of it up.
    frame(0.1);
    EXPECT_EQ(offstage->getPosition(), Vec2(20, 0));
}

TEST_F(ActionTest, ActionRunsOnOneNodeAtATime) {
    Node* a = addNode();
    Node* b = addNode();
    // The reference keeps the move alive after it has finished on a, so that it can be started
    // again on b.
    RefPtr<MoveBy> move(MoveBy::create(0.2, {10, 0}));
    a->runAction(move.get());
    b->runAction(move.get());  // refused: it is running on a
    runFor(0.2, 0.1);
    EXPECT_EQ(a->getPosition(), Vec2(10, 0));
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    b->runAction(move.get());  // done on a, free again
    runFor(0.2, 0.1);
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
}

}  // namespace
