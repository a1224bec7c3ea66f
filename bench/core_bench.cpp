// Per-frame cost of the engine core: running actions and dispatching custom
// events to a board's worth of listeners.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60;

// A running scene for the length of one benchmark.
class Stage {
public:
    Stage() {
        Director::getInstance().reset();
        _scene = Scene::create();
        Director::getInstance().runWithScene(_scene);
        Director::getInstance().mainLoop(0);
    }
    ~Stage() {
        Director::getInstance().reset();
        ActionManager::getInstance().removeAllActions();
        Scheduler::getInstance().unscheduleAll();
        EventDispatcher::getInstance().removeAllEventListeners();
        AutoreleasePool::getInstance().drain();
    }
    Node* addNode() {
        Node* n = Node::create();
        _scene->addChild(n);
        return n;
    }

private:
    Scene* _scene;
};

// What a board in play runs: pieces falling in eased steps with a report at
// each end, bobbing decorations, spinning specials and fading effects; four
// actions on each of 250 nodes, all of them looping so that the count holds.
void BM_ActionsPerFrame(benchmark::State& state) {
    Stage stage;
    int reports = 0;
    for (int i = 0; i < 250; ++i) {
        Node* n = stage.addNode();
        n->runAction(RepeatForever::create(Sequence::create(
            EaseIn::create(MoveBy::create(0.12, {0, -52}), 2), CallFunc::create([&] { ++reports; }),
            EaseOut::create(MoveBy::create(0.12, {0, 52}), 2))));
        n->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.01 * (i % 7)), EaseOut::create(MoveBy::create(0.66, {0, 5}), 1),
            EaseOut::create(MoveBy::create(0.66, {0, -5}), 1))));
        n->runAction(RepeatForever::create(RotateBy::create(5, -120)));
        n->runAction(RepeatForever::create(Sequence::create(
            Spawn::create(FadeTo::create(0.3, 100), EaseBackOut::create(ScaleTo::create(0.3, 1.2f))),
            Spawn::create(FadeTo::create(0.3, 255), ScaleTo::create(0.3, 1)))));
    }
    for (auto _ : state) ActionManager::getInstance().update(FRAME);
    state.counters["actions"] = double(ActionManager::getInstance().getNumberOfRunningActions());
    benchmark::DoNotOptimize(reports);
}
BENCHMARK(BM_ActionsPerFrame);

// Short-lived effects: each frame 20 nodes get a one-shot sequence that ends
// by removing its node, next to the board's 1,000 looping actions.
void BM_ActionsWithShortLivedEffects(benchmark::State& state) {
    Stage stage;
    for (int i = 0; i < 1000; ++i)
        stage.addNode()->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5, {1, 0}), MoveBy::create(0.5, {-1, 0}))));
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i)
            stage.addNode()->runAction(Sequence::create(
                FadeIn::create(0.05), DelayTime::create(0.1), FadeOut::create(0.05), RemoveSelf::create()));
        Director::getInstance().mainLoop(FRAME);
    }
}
BENCHMARK(BM_ActionsWithShortLivedEffects);

const char* const EVENTS[] = {"event_cell_crush_done", "event_cell_move_done", "event_score_update"};

// 100 nodes (pieces and panels) with a listener for each of three events,
// plus the display's fixed-priority listeners; 10,000 events a run.
void dispatchEvents(benchmark::State& state, bool changeSceneEachFrame) {
    Stage stage;
    EventDispatcher& dispatcher = EventDispatcher::getInstance();
    long heard = 0;
    std::vector<Node*> nodes;
    for (int i = 0; i < 100; ++i) {
        Node* n = stage.addNode();
        nodes.push_back(n);
        for (const char* name : EVENTS)
            dispatcher.addEventListenerWithSceneGraphPriority(
                EventListenerCustom::create(name, [&](EventCustom* e) { heard += e->getIntValue(); }), n);
    }
    for (const char* name : EVENTS) dispatcher.addCustomEventListener(name, [&](EventCustom*) { ++heard; });
    int score = 10;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // A frame's worth of events between changes of the scene graph.
            if (changeSceneEachFrame && i % 100 == 0) nodes[size_t(i / 100)]->setLocalZOrder(i % 3);
            dispatcher.dispatchCustomEvent(EVENTS[i % 3], &score);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    benchmark::DoNotOptimize(heard);
}

void BM_Dispatch10kCustomEvents(benchmark::State& state) { dispatchEvents(state, false); }
void BM_Dispatch10kCustomEventsWithSceneChanges(benchmark::State& state) { dispatchEvents(state, true); }
BENCHMARK(BM_Dispatch10kCustomEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dispatch10kCustomEventsWithSceneChanges)->Unit(benchmark::kMillisecond);

}  // namespace
