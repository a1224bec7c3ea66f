/*
 * Drives the event dispatcher with custom events, touches and keys, and the director with scene
 * changes, and compares the calls that follow with an expected list. Listeners and test scenes add
 * short labels to one shared log; take() hands it over and leaves it empty, so a check covers only
 * what happened since the last take(). The director tests extend the same fixture with a renderer
 * that keeps just the colours drawn. They move time on with frame(), because a scene replacement
 * takes effect in a frame and not at the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/core/transition.h"
#include "tests/unit/core_fixture.h"

using namespace engine;
using core_test::CoreTest;

namespace {

// The listen helpers return the registered listener, so that a test can swap its callback or
// remove it later. Their callbacks write to `log` through `this`, so they must not run after the
// fixture is gone.
class DispatcherTest : public CoreTest {
protected:
    EventDispatcher& dispatcher = EventDispatcher::getInstance();

    // A custom listener bound to `node` that logs `label`.
    EventListenerCustom* listen(Node* node, const std::string& event, const std::string& label) {
        auto* l = EventListenerCustom::create(event, [this, label](EventCustom*) { log.push_back(label); });
        dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    EventListenerCustom* listenFixed(int priority, const std::string& event, const std::string& label) {
        auto* l = EventListenerCustom::create(event, [this, label](EventCustom*) { log.push_back(label); });
        dispatcher.addEventListenerWithFixedPriority(l, priority);
        return l;
    }
    // `claim` is what onTouchBegan answers: only after true do the moved and ended calls follow.
    // `swallow` keeps a claimed touch from the listeners that come later in the order.
    EventListenerTouchOneByOne* listenTouch(Node* node, const std::string& label, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, label, claim](Touch*, Event*) {
            log.push_back(label + ":began");
            return claim;
        };
        l->onTouchMoved = [this, label](Touch*, Event*) { log.push_back(label + ":moved"); };
        l->onTouchEnded = [this, label](Touch*, Event*) { log.push_back(label + ":ended"); };
        dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // One Touch object goes through all three phases, because a claim made at began is tied to
    // that touch. With the default argument it starts at (10, 10) and moves to (15, 10).
    void tap(Vec2 at = {10, 10}) {
        RefPtr<Touch> touch(Touch::create(1, at));
        dispatcher.dispatchTouch(EventTouch::Phase::Began, touch.get());
        touch->moveTo(at + Vec2(5, 0));
        dispatcher.dispatchTouch(EventTouch::Phase::Moved, touch.get());
        dispatcher.dispatchTouch(EventTouch::Phase::Ended, touch.get());
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// --- custom events ------------------------------------------------------------

TEST_F(DispatcherTest, CustomEventCarriesItsPayloadKind) {
    Node* sender = addNode();
    int moves = 17;
    EventCustom::Payload kind{};
    Node* object = nullptr;
    Scene* wrongType = nullptr;
    int value = -1;
    int* pointer = nullptr;
    std::vector<std::string> observed;
    dispatcher.setCustomEventObserver([&](const EventCustom& e) { observed.push_back(e.getEventName()); });
    // Replaces the callback that listen() set, so the event fills the local variables and nothing
    // goes to the log.
    listen(sender, "event_probe", "probe")->onEvent = [&](EventCustom* e) {
        // `observed` is cleared before each send, so a size of 1 here means the observer has
        // already run; had it come after the listeners, the size would be 0.
        EXPECT_EQ(observed.size(), 1u) << "the observer hears the event before the listeners";
        kind = e->getPayload();
        object = e->getUserObjectAs<Node>();
        // The sender is no Scene, so asking for one must give null and not a pointer of the wrong
        // type.
        wrongType = e->getUserObjectAs<Scene>();
        value = e->getIntValue();
        pointer = e->getIntPointer();
    };
    struct Case {
        const char* name;
        std::function<void()> send;
        EventCustom::Payload kind;
        Node* object;
        int value;
        int* pointer;
    };
    // An int pointer also answers getIntValue() with the number it points to, 17 from `moves`. An
    // event sent by value has no pointer to give: -3 and null.
    const Case cases[] = {
        {"none", [&] { dispatcher.dispatchCustomEvent("event_probe"); }, EventCustom::Payload::None, nullptr, 0, nullptr},
        {"object", [&] { dispatcher.dispatchCustomEvent("event_probe", static_cast<Ref*>(sender)); },
         EventCustom::Payload::Object, sender, 0, nullptr},
        {"int pointer", [&] { dispatcher.dispatchCustomEvent("event_probe", &moves); },
         EventCustom::Payload::IntPointer, nullptr, 17, &moves},
        {"int value", [&] { dispatcher.dispatchCustomEventValue("event_probe", -3); },
         EventCustom::Payload::IntValue, nullptr, -3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        observed.clear();
        c.send();
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(object, c.object);
        EXPECT_EQ(wrongType, nullptr);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pointer, c.pointer);
    }
    // The dispatcher outlives this test and the observer holds `observed` by reference, so it has
    // to be taken off before that vector goes away.
    dispatcher.setCustomEventObserver(nullptr);
}

TEST_F(DispatcherTest, ListenersAreCalledInPriorityOrder) {
    Node* layer = addNode();
    Node* below = addNode(layer);
    // A negative z puts the child under its own parent, so `layer` is called before `below`.
    below->setLocalZOrder(-1);
    Node* first = addNode(layer);
    Node* second = addNode(layer);  // same z, arrived later: above `first`
    Node* top = addNode(layer);
    top->setLocalZOrder(2);
    Node* higherLayer = addNode();
    // Registered in a scrambled order on purpose.
    listenFixed(3, "e", "fixed+3");
    listen(first, "e", "first");
    listen(layer, "e", "layer");
    listenFixed(-1, "e", "fixed-1");
    listen(top, "e", "top");
    listenFixed(1, "e", "fixed+1");
    listen(below, "e", "below");
    listen(second, "e", "second");
    listen(higherLayer, "e", "higherLayer");
    listenFixed(-5, "e", "fixed-5");
    // A second listener on the same node: the two are called in the order they were added.
    listen(top, "e", "top again");
    // No priority is given here; the call lands after fixed+1, which was added earlier, and before
    // fixed+3.
    dispatcher.addCustomEventListener("e", [this](EventCustom*) { log.push_back("custom"); });

    dispatcher.dispatchCustomEvent("e");
    // Fixed priorities below zero come first in rising order, then the scene graph from the
    // topmost node down, then the fixed priorities above zero.
    EXPECT_EQ(take(), (Log{"fixed-5", "fixed-1", "higherLayer", "top", "top again", "second", "first",
                           "layer", "below", "fixed+1", "custom", "fixed+3"}));

    // Reordering the scene graph reorders its listeners.
    first->setLocalZOrder(5);
    dispatcher.dispatchCustomEvent("e");
    // Index 3 follows fixed-5, fixed-1 and higherLayer, the place `top` had before; z 5 now beats
    // its 2.
    EXPECT_EQ(take()[3], "first") << "now above every other node of its layer";
}

TEST_F(DispatcherTest, StopPropagationEndsTheDispatch) {
    Node* n = addNode();
    listen(n, "e", "a")->onEvent = [this](EventCustom* e) {
        log.push_back("a");
        e->stopPropagation();
    };
    // Priority 1 comes after the scene graph listeners, so "b" is still waiting when "a" stops the
    // event.
    listenFixed(1, "e", "b");
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), Log{"a"});
}

// --- touches and keys -----------------------------------------------------------

TEST_F(DispatcherTest, ClaimedTouchGoesToItsClaimersAndSwallowingHidesIt) {
    Node* bottom = addNode();
    Node* middle = addNode();
    Node* top = addNode();
    listenTouch(bottom, "bottom", true, false);
    listenTouch(middle, "middle", true, false);
    auto* topListener = listenTouch(top, "top", false, false);
    tap();
    // Nobody swallows, so began reaches all three from the top down. `top` answered false and
    // hears nothing more, while the two claimers get moved and ended in the same order.
    EXPECT_EQ(take(), (Log{"top:began", "middle:began", "bottom:began", "middle:moved", "bottom:moved",
                           "middle:ended", "bottom:ended"}));

    // The popup's shield: claims and swallows.
    dispatcher.removeEventListener(topListener);
    // The shield sits on the same node as the listener just removed. As it claims and swallows,
    // the two below do not even hear began.
    listenTouch(top, "shield", true, true);
    tap();
    EXPECT_EQ(take(), (Log{"shield:began", "shield:moved", "shield:ended"}));
}

TEST_F(DispatcherTest, ClaimerRemovedMidTouchGetsNoMore) {
    Node* n = addNode();
    auto* l = listenTouch(n, "n", true, true);
    RefPtr<Touch> touch(Touch::create(1, {0, 0}));
    dispatcher.dispatchTouch(EventTouch::Phase::Began, touch.get());
    dispatcher.removeEventListener(l);
    // The claim was lost with the removal. Registering the same listener again does not bring it
    // back, so moved and ended stay out of the log.
    dispatcher.addEventListenerWithSceneGraphPriority(l, n);  // back, but the touch is not its
    dispatcher.dispatchTouch(EventTouch::Phase::Moved, touch.get());
    dispatcher.dispatchTouch(EventTouch::Phase::Ended, touch.get());
    EXPECT_EQ(take(), Log{"n:began"});
}

TEST_F(DispatcherTest, BackKeyReachesKeyboardListeners) {
    Node* n = addNode();
    std::vector<std::pair<KeyCode, bool>> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back({k, true}); };
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back({k, false}); };
    dispatcher.addEventListenerWithSceneGraphPriority(l, n);
    dispatcher.dispatchKey(KeyCode::Back, true);
    dispatcher.dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(keys, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::Back, true}, {KeyCode::Back, false}}));
}

// --- listeners live and die with their node -----------------------------------

TEST_F(DispatcherTest, ListenerIsActiveOnlyWhileItsNodeRunsUnpaused) {
    // The test keeps its own reference, because the node starts off the scene and is later taken
    // out and put back.
    RefPtr<Node> n(Node::create());
    listen(n.get(), "e", "n");
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), Log{}) << "not before the node enters";
    scene->addChild(n.get());
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), Log{"n"});
    n->pause();
    dispatcher.dispatchCustomEvent("e");
    // A listener added to a paused node starts out paused as well; the single resume() below wakes
    // both.
    listen(n.get(), "e", "added while paused");
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), Log{});
    n->resume();
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Log{"n", "added while paused"}));
    // Without cleanup the listeners stay registered and are only inactive while the node is off
    // the scene, so adding it again is enough to hear them.
    n->removeFromParentAndCleanup(false);
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), Log{}) << "off the stage";
    scene->addChild(n.get());
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Log{"n", "added while paused"})) << "kept without cleanup";
}

TEST_F(DispatcherTest, CleanupAndDestructionDropTheListeners) {
    // Later counts are compared with this one, so listeners registered earlier do not matter.
    size_t before = dispatcher.getListenerCount();
    Node* parent = addNode();
    Node* child = addNode(parent);
    auto* l = listen(child, "e", "child");
    listen(parent, "e", "parent");
    EXPECT_EQ(dispatcher.getListenerCount(), before + 2);
    // The default removal cleans up the whole subtree: the child's listener goes with the
    // parent's, and its node pointer is cleared so that it cannot dangle.
    parent->removeFromParent();
    EXPECT_EQ(dispatcher.getListenerCount(), before);
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(l->getSceneGraphNode(), nullptr);

    bool destroyed = false;
    Node* probe = core_test::Probe::create(&destroyed);
    scene->addChild(probe);
    listen(probe, "e", "probe");
    probe->removeFromParentAndCleanup(false);
    // Removal without cleanup keeps the listener, so it is the node's destruction that must drop
    // it. The drain gives up the reference left over from create(), which was the last one.
    AutoreleasePool::getInstance().drain();
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(dispatcher.getListenerCount(), before);
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), Log{});
}

TEST_F(DispatcherTest, ListenersChangedDuringADispatch) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // Call order: c, b, a (top-most first).
    EventListenerCustom* onA = listen(a, "e", "a");
    listen(b, "e", "b");
    EventListenerCustom* onC = listen(c, "e", "c");
    onC->onEvent = [&](EventCustom*) {
        log.push_back("c");
        dispatcher.removeEventListener(onA);      // later in this walk: not called
        dispatcher.removeEventListener(onC);      // itself
        listenFixed(-1, "e", "new");              // from the next dispatch on
    };
    dispatcher.dispatchCustomEvent("e");
    // `a` was still to come in this walk and is skipped, while `b` is reached although the list
    // changed under the walk.
    EXPECT_EQ(take(), (Log{"c", "b"}));
    dispatcher.dispatchCustomEvent("e");
    // Only `b` and the new listener are left, and priority -1 goes before the scene graph.
    EXPECT_EQ(take(), (Log{"new", "b"}));
}

TEST_F(DispatcherTest, ListenerMayDestroyItsOwnNodeAndNestDispatches) {
    Node* other = addNode();
    bool destroyed = false;
    Node* probe = core_test::Probe::create(&destroyed);
    scene->addChild(probe);  // above `other`
    // Without this drain the pool's reference would keep the probe alive after its removal, and
    // `destroyed` would still be false at the end.
    AutoreleasePool::getInstance().drain();  // only the scene holds it
    listen(other, "e", "other");
    auto* first = listen(probe, "e", "probe");
    listen(probe, "e", "probe later");
    first->onEvent = [&, probe](EventCustom*) {
        log.push_back("probe");
        dispatcher.dispatchCustomEvent("nested");
        // Drops the scene's reference and, through the cleanup, both listeners of the probe, so
        // "probe later" is not called though it was next in line.
        probe->removeFromParent();
        // Still alive until the callback returns.
        log.push_back(destroyed ? "destroyed too early" : "alive");
    };
    listen(other, "nested", "nested");
    dispatcher.dispatchCustomEvent("e");
    // No drain comes between the dispatch and this check: the node must be gone by the time the
    // dispatch returns, and not before its callback did.
    EXPECT_TRUE(destroyed);
    // The nested event is handled in full inside the first callback, and the outer walk still goes
    // on to `other` afterwards.
    EXPECT_EQ(take(), (Log{"probe", "nested", "alive", "other"}));
}

TEST_F(DispatcherTest, RemovingEveryListenerDuringADispatchIsSafe) {
    Node* n = addNode();
    listen(n, "e", "a")->onEvent = [&](EventCustom*) {
        log.push_back("a");
        // Clears the list while it is being walked: "b" is dropped before its turn, and the second
        // dispatch finds nobody.
        dispatcher.removeAllEventListeners();
    };
    listenFixed(1, "e", "b");
    dispatcher.dispatchCustomEvent("e");
    dispatcher.dispatchCustomEvent("e");
    EXPECT_EQ(take(), Log{"a"});
    EXPECT_EQ(dispatcher.getListenerCount(), 0u);
}

// --- the director's scene changes -------------------------------------------------

// Records what a frame draws: the solid colours, in order.
class RecordingRenderer : public Renderer {
public:
    // Starts the list anew, so `rects` holds one frame's colours and not a sum over several.
    void beginFrame() override { rects.clear(); }
    void endFrame() override {}
    // Place and size are ignored; the tests look only at the number, order and colour of the
    // rectangles.
    void drawSolidRect(const AffineTransform&, const Size&, const Color4B& color) override { rects.push_back(color); }
    std::vector<Color4B> rects;
};

// A scene showing one colour, with a touch listener and a timer.
class ColourScene : public Scene {
public:
    // The log and the `destroyed` flag are borrowed pointers, the flag being written in the
    // destructor, so both must outlive the scene. The fields are filled before initWith() sets up
    // the callbacks that use them.
    static ColourScene* create(Color3B colour, std::vector<std::string>* log, const std::string& name,
                               bool* destroyed = nullptr) {
        auto* s = new ColourScene();
        s->_log = log;
        s->_label = name;
        s->_destroyed = destroyed;
        return finishCreate(s, s->initWith(colour));
    }
    ~ColourScene() override {
        if (_destroyed) *_destroyed = true;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(_label + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        // On a plain replacement this comes straight after "enter"; with a fade it comes only when
        // the fade has ended.
        _log->push_back(_label + ":ready");
    }
    void onExit() override {
        Scene::onExit();
        _log->push_back(_label + ":exit");
    }
    int ticks = 0;

private:
    bool initWith(Color3B colour) {
        if (!Scene::init()) return false;
        // The layer is opaque, so a frame showing only this scene draws exactly one rectangle, in
        // the scene's colour.
        addChild(LayerColor::create({colour, 255}));
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            _log->push_back(_label + ":touch");
            // The touch is logged but not claimed, so a tap leaves one entry per scene that hears
            // it.
            return false;
        };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, this);
        // An interval of 0 runs the timer every frame; `ticks` above zero therefore shows that the
        // scene is being updated.
        schedule([this](float) { ++ticks; }, 0, "tick");
        return true;
    }
    std::vector<std::string>* _log = nullptr;
    std::string _label;
    bool* _destroyed = nullptr;
};

class DirectorTest : public DispatcherTest {
protected:
    void SetUp() override {
        DispatcherTest::SetUp();
        Director::getInstance().setRenderer(&renderer);
        first = ColourScene::create(Color3B::RED, &log, "first", &firstDestroyed);
        Director::getInstance().replaceScene(first);
        // The replacement waits for a frame, so this one brings `first` on. The take() after it
        // throws away the scene's enter and ready entries, and each test starts with an empty log.
        frame(0.1);
        take();
    }
    void TearDown() override {
        // The renderer is a member of this fixture and the director lives on, so the pointer must
        // be cleared before the member is destroyed.
        Director::getInstance().setRenderer(nullptr);
        DispatcherTest::TearDown();
    }
    // The colours the last frame drew, in drawing order.
    std::vector<Color4B> drawn() const { return renderer.rects; }

    RecordingRenderer renderer;
    ColourScene* first = nullptr;
    bool firstDestroyed = false;
};

TEST_F(DirectorTest, ReplaceSceneSwapsOnTheNextFrameAndCleansTheOldOne) {
    auto* second = ColourScene::create(Color3B::BLUE, &log, "second");
    Director::getInstance().replaceScene(second);
    EXPECT_EQ(Director::getInstance().getRunningScene(), first) << "not before the next frame";
    frame(0.1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), second);
    // The old scene leaves before the new one enters, and with no fade the new one is ready at
    // once.
    EXPECT_EQ(take(), (Log{"first:exit", "second:enter", "second:ready"}));
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(drawn(), (std::vector<Color4B>{{Color3B::BLUE, 255}}));
    tap();
    EXPECT_EQ(take(), Log{"second:touch"});
}

TEST_F(DirectorTest, FadeGoesThroughBlackWithInputBlockedAndCleansTheOldScene) {
    auto* second = ColourScene::create(Color3B::BLUE, &log, "second");
    Node* panel = Director::getInstance().getOverlay();
    // Neither claims nor swallows, so the same tap can show whether the scene below hears it too.
    listenTouch(panel, "overlay", false, false);
    Director::getInstance().replaceSceneWithFade(second, 1.0f);
    // Steps of 0.25 have no rounding error in binary, so four of them meet the fade's length of
    // 1.0 exactly, and the second ends on the half-way point.
    frame(0.25);
    EXPECT_TRUE(Director::getInstance().isInTransition());
    EXPECT_EQ(take(), Log{"second:enter"}) << "the new scene runs under the black from the start";
    // A quarter through: the old scene under half-black.
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0], Color4B(Color3B::RED, 255));
    // The black rises from 0 to 255 over the first half of the fade: 0.25 of 0.5 seconds gives
    // 127.5, rounded to 128.
    EXPECT_EQ(drawn()[1], Color4B(0, 0, 0, 128));
    tap();
    EXPECT_EQ(take(), Log{"overlay:began"}) << "only the overlay takes input during the fade";

    frame(0.25);  // half-way: fully black, the old scene ends
    EXPECT_EQ(take(), Log{"first:exit"});
    AutoreleasePool::getInstance().drain();
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(drawn().back(), Color4B(0, 0, 0, 255));

    frame(0.25);
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0], Color4B(Color3B::BLUE, 255));
    // The mirror of the first quarter: the black is half gone again, this time over the new scene.
    EXPECT_EQ(drawn()[1], Color4B(0, 0, 0, 128));
    EXPECT_GT(second->ticks, 0);

    frame(0.25);
    EXPECT_FALSE(Director::getInstance().isInTransition());
    EXPECT_EQ(Director::getInstance().getRunningScene(), second);
    // The new scene entered with the first frame of the fade, but is told that it is ready only
    // now.
    EXPECT_EQ(take(), Log{"second:ready"});
    tap();
    EXPECT_EQ(take(), (Log{"overlay:began", "second:touch"}));
    frame(0.1);
    EXPECT_EQ(drawn(), (std::vector<Color4B>{{Color3B::BLUE, 255}}));
}

TEST_F(DirectorTest, SceneChangeDuringAFadeEndsEveryScene) {
    bool secondDestroyed = false;
    auto* second = ColourScene::create(Color3B::BLUE, &log, "second", &secondDestroyed);
    Director::getInstance().replaceSceneWithFade(second, 1.0f);
    frame(0.25);
    auto* third = ColourScene::create(Color3B::GREEN, &log, "third");
    Director::getInstance().replaceSceneWithFade(third, 1.0f);
    frame(0.25);
    // The new fade goes on from what the first one was bringing in.
    EXPECT_EQ(take(), (Log{"second:enter", "first:exit", "third:enter"}));
    EXPECT_EQ(drawn().front(), Color4B(Color3B::BLUE, 255));
    // The new fade has already had 0.25 of its 1.0 seconds, so these four frames pass its half-way
    // point, where `second` exits, and its end.
    runFor(1.0, 0.25);
    EXPECT_EQ(take(), (Log{"second:exit", "third:ready"}));
    EXPECT_EQ(Director::getInstance().getRunningScene(), third);
    AutoreleasePool::getInstance().drain();
    EXPECT_TRUE(firstDestroyed);
    EXPECT_TRUE(secondDestroyed);

    // A plain replacement in the middle of a fade ends both its scenes.
    auto* fourth = ColourScene::create(Color3B::BLUE, &log, "fourth");
    Director::getInstance().replaceSceneWithFade(fourth, 1.0f);
    frame(0.25);
    Director::getInstance().replaceScene(ColourScene::create(Color3B::RED, &log, "fifth"));
    frame(0.25);
    Log changes = take();
    // The order of these five entries is not part of the check, so both sides are in alphabetical
    // order.
    std::sort(changes.begin(), changes.end());
    // `third` was going out and `fourth` coming in, so both exit. `fourth` has no ready entry,
    // while `fifth` gets its own at once, as in any plain replacement.
    EXPECT_EQ(changes, (Log{"fifth:enter", "fifth:ready", "fourth:enter", "fourth:exit", "third:exit"}));
    EXPECT_FALSE(Director::getInstance().isInTransition());
    tap();
    EXPECT_EQ(take(), Log{"fifth:touch"});
}

}  // namespace
