#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/actions_instant.h"
#include "tests/unit/core_fixture.h"

using namespace engine;
using core_test::CoreTest;
using core_test::firstFrameReaching;

namespace {

// The last length is longer than the 0.1 s and 0.2 s intervals used below, so a frame that holds
// more than one period is covered too.
constexpr double FRAME_LENGTHS[] = {1.0 / 60, 1.0 / 30, 0.05, 0.25};

class SchedulerTest : public CoreTest {};
class SchedulerTiming : public CoreTest, public ::testing::WithParamInterface<double> {};

// One call of a timer: the frame it came in and the time its callback was given.
struct Fire {
    int frame;
    float passed;
};

// The board's settle poll (0.2 s), the hint (once after 5/3 s) and a
// limited repeat after a delay, on one clock.
TEST_P(SchedulerTiming, TimersFireOnTheFrameTheirTimeIsReached) {
    double dt = GetParam();
    Node* n = addNode();
    std::vector<Fire> poll, hint, limited;
    n->schedule([&](float passed) { poll.push_back({frames, passed}); }, 0.2f, "poll");
    n->scheduleOnce([&](float passed) { hint.push_back({frames, passed}); }, 5.0f / 3, "hint");
    // The arguments after the callback are interval, repeats and delay: the first call comes at
    // 0.5 s and two repeats follow at 0.6 s and 0.7 s.
    n->schedule([&](float passed) { limited.push_back({frames, passed}); }, 0.1f, 2, 0.5f, "limited");
    runFor(2.0, dt);

    // Frames of 0.25 s hold more than one 0.2 s period now and then: the
    // poll then fires twice in one frame, keeping its count.
    ASSERT_EQ(poll.size(), 10u);
    // The expected frame is worked out from k times 0.2 and not from the call before, so an error
    // that adds up would show. With frames of 0.25 s, polls 4 and 5 are due at 0.8 s and 1.0 s and
    // both fall in frame 4.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(poll[k - 1].frame, firstFrameReaching(0.2 * k, dt)) << "poll " << k;
        EXPECT_FLOAT_EQ(poll[k - 1].passed, 0.2f);
    }
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(hint[0].frame, firstFrameReaching(5.0 / 3, dt));
    EXPECT_FALSE(n->isScheduled("hint"));

    const double limitedAt[] = {0.5, 0.6, 0.7};
    ASSERT_EQ(limited.size(), 3u) << "the first call and two repeats";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(limited[k].frame, firstFrameReaching(limitedAt[k], dt));
    EXPECT_FLOAT_EQ(limited[0].passed, 0.5f) << "the first call receives its delay";
    EXPECT_FALSE(n->isScheduled("limited"));
}

// A timer made during a frame (here by an action's callback, as the board's
// pieces do) counts from that frame: its delay is not shortened by the frame
// it was made in.
TEST_P(SchedulerTiming, TimerMadeDuringAFrameCountsFromThatFrame) {
    double dt = GetParam();
    Node* n = addNode();
    int madeAt = -1, firedAt = -1;
    // The action runs in frame 1. With frames of 0.25 s the timer is then due four frames later,
    // in frame 5; counting the frame it was made in would bring it to frame 4.
    n->runAction(engine::CallFunc::create([&] {
        madeAt = frames;
        n->scheduleOnce([&](float) { firedAt = frames; }, 1.0f, "later");
    }));
    runFor(2.0, dt);
    ASSERT_EQ(madeAt, 1);
    EXPECT_EQ(firedAt, madeAt + firstFrameReaching(1.0, dt));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, SchedulerTiming, ::testing::ValuesIn(FRAME_LENGTHS));

TEST_F(SchedulerTest, EveryFrameTimerFiresOncePerFrameFromTheEndOfItsDelay) {
    Node* n = addNode();
    std::vector<int> calls;
    // An interval of 0 means every frame. The delay of 0.1 s is reached in the second frame of
    // 0.05 s, which already fires.
    n->schedule([&](float) { calls.push_back(frames); }, 0, REPEAT_FOREVER, 0.1f, "tick");
    for (int i = 0; i < 4; ++i) frame(0.05);
    EXPECT_EQ(calls, (std::vector<int>{2, 3, 4}));
}

TEST_F(SchedulerTest, ShortIntervalFiresSeveralTimesInALongFrame) {
    Node* n = addNode();
    std::vector<float> passed;
    n->schedule([&](float p) { passed.push_back(p); }, 0.05f, "fast");
    frame(0.25);
    ASSERT_EQ(passed.size(), 5u);
    // Each call receives the interval, not the length of the frame: five times 0.05 and not once
    // 0.25.
    for (float p : passed) EXPECT_FLOAT_EQ(p, 0.05f);
}

TEST_F(SchedulerTest, LivesClockDoesNotDriftOverAnHour) {
    Node* n = addNode();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 1.0f, "clock");
    // Stops one frame short of the hour, so the last tick must come exactly on the frame that
    // follows. Rounding errors gathered over 216000 frames would make it early or late.
    for (int i = 0; i < 3600 * 60 - 1; ++i) frame(1.0 / 60);
    EXPECT_EQ(ticks, 3599);
    frame(1.0 / 60);
    EXPECT_EQ(ticks, 3600);
}

TEST_F(SchedulerTest, PausedTimersKeepTheirProgressAndWaitForTheNodeToRun) {
    // The node has no parent yet, so this reference keeps it alive while frames run.
    RefPtr<Node> n(Node::create());
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.3f, "t");
    runFor(1.0, 0.1);
    EXPECT_EQ(calls, 0) << "not before the node runs";
    scene->addChild(n.get());
    runFor(0.2, 0.1);
    n->pause();
    runFor(1.0, 0.1);
    EXPECT_EQ(calls, 0);
    n->resume();
    frame(0.1);
    EXPECT_EQ(calls, 1) << "0.2 s before the pause and 0.1 s after";
    // Without a parent the node no longer runs, so its timer stays silent even though it was not
    // cleaned up.
    n->removeFromParentAndCleanup(false);
    runFor(1.0, 0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndOthers) {
    Node* n = addNode();
    std::vector<std::string> log;
    n->schedule([&](float) {
        log.push_back("self");
        n->unschedule("self");
    }, 0.05f, "self");
    // Removes "second" before its turn in the same frame, so that one never fires. The timer "new"
    // is added while the timers are being run and has to wait for the next frame.
    n->schedule([&](float) {
        log.push_back("first");
        n->unschedule("second");
        n->schedule([&](float) { log.push_back("new"); }, 0, "new");
    }, 0, "first");
    n->schedule([&](float) { log.push_back("second"); }, 0, "second");
    frame(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "first"})) << "one call although five periods passed";
    frame(0.25);
    // In the second frame "first" schedules "new" once more; the key is already running, so it
    // still fires only once.
    EXPECT_EQ(log, (std::vector<std::string>{"self", "first", "first", "new"}));
}

TEST_F(SchedulerTest, CleanupAndDestructionStopEverything) {
    Node* parent = addNode();
    Node* child = addNode(parent);
    int calls = 0;
    child->schedule([&](float) { ++calls; }, 0, "t");
    parent->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
    frame(0.1);
    EXPECT_EQ(calls, 1);
    // Only the parent is removed, yet the child's timer must stop with it, and the parent's
    // pending call at 0.5 s must not come.
    parent->removeFromParent();
    AutoreleasePool::getInstance().drain();
    runFor(1.0, 0.1);
    EXPECT_EQ(calls, 1);

    // Destroyed without cleanup: its destructor still drops its timers.
    bool destroyed = false;
    Node* probe = core_test::Probe::create(&destroyed);
    scene->addChild(probe);
    probe->schedule([&](float) { ++calls; }, 0, "t");
    probe->removeFromParentAndCleanup(false);
    // The scene has let go of the probe, so draining the pool drops the last reference and
    // destroys it.
    AutoreleasePool::getInstance().drain();
    ASSERT_TRUE(destroyed);
    runFor(0.5, 0.1);
    EXPECT_EQ(calls, 1);
}

class Updater : public Node {
public:
    static Updater* create(std::vector<std::string>* log, std::string label) {
        auto* u = new Updater();
        u->_log = log;
        u->_label = std::move(label);
        return finishCreate(u, u->init());
    }
    // The label is logged before the hook runs, so the log keeps the order of the calls whatever
    // the hook schedules.
    void update(float) override {
        _log->push_back(_label);
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    std::vector<std::string>* _log = nullptr;
    std::string _label;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalAndNewOnesWaitAFrame) {
    std::vector<std::string> log;
    Updater* a = Updater::create(&log, "a");
    Updater* b = Updater::create(&log, "b");
    Updater* early = Updater::create(&log, "early");
    Updater* late = Updater::create(&log, "late");
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(early), static_cast<Node*>(late)})
        scene->addChild(n);
    a->scheduleUpdate();
    b->scheduleUpdate();
    // Joining during the pass must neither skip nor repeat the others.
    bool joined = false;
    // The hook runs in each update of "a", so the flag limits the joining to the first frame.
    // Priority -1 puts "early" ahead of the nodes already there, while "late" lines up behind "b".
    a->onUpdate = [&] {
        if (joined) return;
        joined = true;
        Scheduler::getInstance().scheduleUpdate(early, -1, false);
        late->scheduleUpdate();
    };
    frame(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    frame(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "a", "b", "late"}));
    log.clear();
    // Unscheduling and pausing are checked together: neither "a" nor "b" may be updated any more.
    a->unscheduleUpdate();
    b->pause();
    frame(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
}

TEST_F(SchedulerTest, SchedulingARunningKeyAgainOnlyChangesItsInterval) {
    Node* n = addNode();
    int first = 0, second = 0;
    n->schedule([&](float) { ++first; }, 0.5f, "poll");
    // The key is already taken, so the new callback is dropped and the first one goes on at 0.1 s,
    // which makes ten calls in one second.
    n->schedule([&](float) { ++second; }, 0.1f, "poll");
    runFor(1.0, 0.1);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 0);
}

}  // namespace

// A faster time scale runs the steps of normal speed, several a frame: a
// timeline of timers ends the same, with the game's clock and step count
// moved by every step, and the scale set in a frame counts from the next.
TEST_F(SchedulerTest, TimeScaleRunsTheSameStepsSeveralAFrame) {
    // Returns the steps, counted from the start of the run, on which the timer fired, so that runs
    // at different scales can be compared directly.
    auto timeline = [&](int scale) {
        Node* n = addNode();
        std::vector<int> steps;
        auto& director = Director::getInstance();
        unsigned long long start = director.getFrameCount();
        n->schedule([&steps, &director, start](float) { steps.push_back(int(director.getFrameCount() - start)); },
                    0.1f, 5, 0.05f, "tick");
        director.setTimeScale(scale);
        for (int i = 0; i < 60; ++i) frame(1.0 / 60);
        director.setTimeScale(1);
        // The callback refers to the local steps, so the node and its timer have to go before the
        // lambda returns.
        n->removeFromParent();
        return steps;
    };
    std::vector<int> normal = timeline(1);
    unsigned long long extraBefore = Director::getInstance().getExtraSteps();
    std::vector<int> fast = timeline(4);
    EXPECT_EQ(fast, normal);
    // The first call at 0.05 s and five repeats end at 0.55 s, well within the second that sixty
    // frames give at normal speed.
    EXPECT_EQ(normal.size(), 6u);
    // At scale 4 each of the sixty frames runs three steps beyond its own.
    EXPECT_EQ(Director::getInstance().getExtraSteps() - extraBefore, 60u * 3);
    Director::getInstance().setTimeScale(0);
    EXPECT_EQ(Director::getInstance().getTimeScale(), 1);
}

// A scale lowered by a step ends the frame's steps after that one: what
// follows (a result screen's own animation) runs at its own pace from the
// next frame; a higher one set in a frame waits for the next.
TEST_F(SchedulerTest, TimeScaleLoweredInAFrameEndsItsSteps) {
    auto& director = Director::getInstance();
    Node* n = addNode();
    int steps = 0;
    n->schedule([&](float) {
        ++steps;
        if (steps == 3) director.setTimeScale(1);
        if (steps == 10) director.setTimeScale(5);
    }, 0, "count");
    director.setTimeScale(8);
    frame(1.0 / 60);
    EXPECT_EQ(steps, 3);
    for (int i = 0; i < 7; ++i) frame(1.0 / 60);
    EXPECT_EQ(steps, 10);
    frame(1.0 / 60);
    EXPECT_EQ(steps, 15);
    director.setTimeScale(1);
}
