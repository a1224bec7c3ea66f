// The base layer and the popup base: which layout a name loads, lookups and
// wiring, the modal claim, the enter and exit animations to the frame, the
// close button's guard and the removal sequence with the profile save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/particles.h"
#include "engine/store/store.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "tests/unit/ui_fixture.h"
#include "ui/base_layer.h"
#include "ui/pop_base_layer.h"

using namespace engine;
using ui_test::UiTest;

namespace {

using Enter = PopLayerEnterActionType;
using Exit = PopLayerExitActionType;
using Journal = std::vector<std::string>;
constexpr Color4B DIM{0, 0, 0, 125};

// Gives the tests a bare layer: create hands the layout name straight to init, with the same
// half-transparent black that popups get here by default.
class ProbeLayer : public BaseLayer {
public:
    static ProbeLayer* create(const std::string& name) {
        auto* l = new ProbeLayer();
        return finishCreate(l, l->init(name, DIM));
    }
};

// A popup that writes down its removal steps.
class ProbePopup : public PopBaseLayer {
public:
    static ProbePopup* create(const std::string& name, Enter enter, Exit exit, bool popNow, Journal* journal,
                              Color4B color = DIM) {
        auto* p = new ProbePopup();
        // Set before init because the overrides below write through this pointer without a null
        // check. The journal must outlive the popup, which is why it is a member of the fixture.
        p->_journal = journal;
        return finishCreate(p, p->init(name, enter, exit, popNow, color));
    }
    // Writes its step down before the hook runs, so whatever the hook causes lands later in the
    // journal.
    void beforeRemove() override {
        _journal->push_back("beforeRemove");
        if (whenBeforeRemove) whenBeforeRemove();
    }
    void removePopLayer() override {
        // The parent tells whether the popup is still on stage. A removal that comes after it has
        // left is written differently, so comparing the journal with "remove" catches a late call
        // as well as a double one.
        _journal->push_back(getParent() ? "remove" : "remove while off stage");
        PopBaseLayer::removePopLayer();
    }
    void onExit() override {
        _journal->push_back("exit");
        // The hook runs before the base class's onExit, so it sees the state as the popup leaves
        // and before the base does its own part.
        if (whenExit) whenExit();
        PopBaseLayer::onExit();
    }
    std::function<void()> whenBeforeRemove, whenExit;

private:
    Journal* _journal = nullptr;
};

// Gives each test a stage and an open profile store of its own. The store is needed even by tests
// that never look at it, because closing a popup saves the profile.
class PopupTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Process id and test name together keep tests that run side by side in different
        // processes out of each other's folder, as in
        // "tidepool-popup-4711-PopupIsModalButItsOwnButtonsWork".
        _folder = std::filesystem::temp_directory_path() /
                  ("tidepool-popup-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an aborted run is cleared before
        // the store opens a file in it.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // store.
        ASSERT_TRUE(KeyValueStore::getInstance().open(profilePath()));
    }
    // The stage and the shared objects go while the store is still open, then the store closes,
    // and only then is the folder with its file deleted.
    void TearDown() override {
        UiTest::TearDown();
        Audio::purge();
        UserData::purgeUserData();
        KeyValueStore::getInstance().close();
        std::filesystem::remove_all(_folder);
    }
    std::string profilePath() const { return (_folder / "profile.db").string(); }

    // The scene holds the popup, so the returned pointer is good only until the popup leaves. A
    // test that looks at it after that must keep a RefPtr of its own.
    ProbePopup* open(const std::string& name, Enter enter, Exit exit, bool popNow = true) {
        ProbePopup* p = ProbePopup::create(name, enter, exit, popNow, &journal);
        scene->addChild(p);
        return p;
    }
    // Frames until the popup has left the scene (at most `limit`).
    int framesUntilRemoved(PopBaseLayer* popup, int limit) {
        // The removal happens inside frame(), and getParent is asked right after it; without this
        // reference the popup could be gone by then.
        RefPtr<PopBaseLayer> keep(popup);
        // Counting starts at 1, so a popup that leaves during the very next frame answers 1. One
        // that is still there after `limit` frames answers -1, which no expected count equals.
        for (int n = 1; n <= limit; ++n) {
            frame(ui_test::FRAME);
            if (!popup->getParent()) return n;
        }
        return -1;
    }
    // Asked anew for each tap, because the button moves with the popup during an animation.
    Vec2 closeButtonCentre(BaseLayer* layer) { return centreOf(layer->widget(PopBaseLayer::CLOSE_BUTTON)); }

    Journal journal;
    std::filesystem::path _folder;
};

// --- the base layer ---------------------------------------------------------------

TEST_F(PopupTest, NameChoosesTheLayoutFileAndItsTimeline) {
    struct Case {
        const char* name;
        const char* layoutName;
        bool root, timeline;
    };
    // The ending ".csb", in upper or lower case, selects the "csb/" folder and brings a timeline;
    // a name without it is looked up as "ui/UI_<name>.ExportJson" and has none. An unreadable file
    // still yields a layer, only without a root.
    const Case cases[] = {
        {"plain.csb", "csb/plain.csb", true, true},
        {"upper.CSB", "csb/upper.CSB", true, true},
        {"mixed.cSb", "csb/mixed.cSb", true, true},
        {"plain", "plain", true, false},  // ui/UI_plain.ExportJson
        {"none.csb", "csb/none.csb", false, false},
        {"none", "none", false, false},
    };
    for (const Case& c : cases) {
        ProbeLayer* layer = ProbeLayer::create(c.name);
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_EQ(layer->getLayoutName(), c.layoutName) << c.name;
        EXPECT_EQ(bool(layer->getRoot()), c.root) << c.name;
        EXPECT_EQ(layer->isTimelineFlag(), c.timeline) << c.name;
        EXPECT_EQ(bool(layer->getTimeline()), c.timeline) << c.name;
        if (c.timeline) {
            EXPECT_EQ(layer->getTimeline()->getTarget(), layer->getRoot()) << c.name;  // running on it
        }
        if (c.root) {
            EXPECT_EQ(layer->getRoot()->getParent(), layer) << c.name;
        }
    }
    // One line for each unreadable file: the failure is reported, but not repeated.
    EXPECT_EQ(logLinesWith("csb/none.csb cannot be read").size(), 1u);
    EXPECT_EQ(logLinesWith("ui/UI_none.ExportJson cannot be read").size(), 1u);
}

TEST_F(PopupTest, LookupsAreTypedAndRegisteringWiresWhatExists) {
    ProbeLayer* layer = ProbeLayer::create("sample.csb");
    scene->addChild(layer);
    EXPECT_NE(layer->widgetTextAtlas("AtlasLabel_coins"), nullptr);
    EXPECT_NE(layer->widgetCheckBox("CheckBox_sound"), nullptr);
    EXPECT_NE(layer->widgetImage("Image_bg"), nullptr);
    EXPECT_NE(layer->widgetLoadingBar("LoadingBar_jindu"), nullptr);
    EXPECT_NE(layer->widgetPageView("PageView_1"), nullptr);
    EXPECT_EQ(layer->widgetImage("Button_ok"), nullptr);  // a button, not a picture
    EXPECT_EQ(layer->widgetButton("Button_none"), nullptr);
    // Nothing has been registered yet, so these two settings show that the layer wires its buttons
    // when it loads the layout.
    Button* guanbi = layer->widgetButton(PopBaseLayer::CLOSE_BUTTON);
    EXPECT_TRUE(guanbi->isTouchEnabled());
    EXPECT_TRUE(guanbi->isPressedActionEnabled());

    Journal calls;
    layer->registerButton("Button_ok", [&](Ref* sender, Widget::TouchEventType type) {
        // The handler hears every phase of a touch; taking only Ended makes one tap one entry.
        if (type == Widget::TouchEventType::Ended) calls.push_back(static_cast<Node*>(sender)->getName());
    });
    // Registering a name the layout lacks must be harmless, and its "none" must not turn up in the
    // journal.
    layer->registerButton("Button_none", [&](Ref*, Widget::TouchEventType) { calls.push_back("none"); });
    layer->registerCheckBox("CheckBox_sound", [&](Ref*, CheckBox::EventType type) {
        calls.push_back(type == CheckBox::EventType::Selected ? "selected" : "unselected");
    });
    int events = 0;
    layer->registerCustomEvent("event_probe", [&](EventCustom*) { ++events; });
    tap(centreOf(layer->widget("Button_ok")));
    tap(centreOf(layer->widget("CheckBox_sound")));
    EventDispatcher::getInstance().dispatchCustomEvent("event_probe");
    // The check box starts out selected in the layout, so a single tap reports "unselected".
    EXPECT_EQ(calls, (Journal{"Button_ok", "unselected"}));
    EXPECT_EQ(events, 1);
    layer->removeFromParent();
    EventDispatcher::getInstance().dispatchCustomEvent("event_probe");
    EXPECT_EQ(events, 1);  // the listener went with the layer
}

// Without a root there is nothing to animate, yet the exit keeps its timing: RiseOut still takes
// 30 frames and the removal steps come in the usual order.
TEST_F(PopupTest, LayoutThatCannotBeReadLeavesAPopupThatStillCloses) {
    ProbePopup* popup = open("none.csb", Enter::DropIn, Exit::RiseOut);
    EXPECT_EQ(popup->getRoot(), nullptr);
    EXPECT_EQ(popup->widgetButton(PopBaseLayer::CLOSE_BUTTON), nullptr);
    popup->setCloseEnable(false);  // no close button: nothing happens
    popup->close();
    EXPECT_EQ(framesUntilRemoved(popup, 60), 30);
    EXPECT_EQ(journal, (Journal{"beforeRemove", "remove", "exit"}));
}

// --- popups -----------------------------------------------------------------------

TEST_F(PopupTest, PopupIsModalButItsOwnButtonsWork) {
    Journal taps;
    Button* under = Button::create("btn_normal.png");
    under->setPosition(60, 100);  // outside every widget of the popup
    // Listens for Began rather than Ended, so that even the start of a touch reaching the button
    // beneath the popup would be noticed.
    under->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::Began) taps.push_back("under");
    });
    scene->addChild(under);
    ProbePopup* popup = open("plain.csb", Enter::None, Exit::None);
    popup->registerButton("Button_ok", [&](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::Began) taps.push_back("ok");
    });
    tap({60, 100});
    tap(centreOf(popup->widget("Button_ok")));
    EXPECT_EQ(taps, (Journal{"ok"}));
    // While closing is disabled, a tap on the close button must have no effect even 60 frames
    // later. Once enabled again the same tap works, and with Exit::None the popup is gone one
    // frame after it.
    popup->setCloseEnable(false);
    tap(closeButtonCentre(popup));
    runFrames(60);
    EXPECT_TRUE(popup->getParent());
    popup->setCloseEnable(true);
    tap(closeButtonCentre(popup));
    EXPECT_EQ(framesUntilRemoved(popup, 5), 1);
}

TEST_F(PopupTest, PressingTheCloseButtonTwiceClosesAndRemovesOnce) {
    ProbePopup* popup = open("plain.csb", Enter::None, Exit::RiseOut);
    Node* guanbi = popup->widget(PopBaseLayer::CLOSE_BUTTON);
    Vec2 at = closeButtonCentre(popup);
    tap(at);
    EXPECT_TRUE(popup->isClosing());
    runFrames(3);
    tap(closeButtonCentre(popup));  // the button has moved up a little with the popup
    tap(at);
    runFrames(6);
    EXPECT_GT(guanbi->getScale(), 1);  // the pulse of the first press
    // The 3 and 6 frames already run count towards the exit, so 30 - 9 = 21 remain. If either
    // later tap had restarted the exit, the count would be higher.
    EXPECT_EQ(framesUntilRemoved(popup, 60), 30 - 9);
    // Time for a second removal to show, had the extra taps scheduled one. From here only the
    // journal is read, since the popup may no longer exist.
    runFrames(60);
    EXPECT_EQ(journal, (Journal{"beforeRemove", "remove", "exit"}));
}

TEST_F(PopupTest, ClosingSavesTheProfileAfterBeforeRemoveAndJustBeforeRemoval) {
    // A write lands in the store's write-ahead log; the save (a checkpoint)
    // copies it into the main file. So the main file tells whether the save
    // has happened yet.
    auto mainFileHolds = [this](const std::string& text) {
        // Searches the raw bytes of the main file instead of asking the store, which would answer
        // from its log too. This works only with a key that nothing else writes.
        std::ifstream in(profilePath(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.find(text) != std::string::npos;
    };
    const std::string key = "probe_key_written_by_beforeRemove";
    ProbePopup* popup = open("plain.csb", Enter::DropIn, Exit::ShrinkToCentre);
    Journal seen;
    popup->whenBeforeRemove = [&] {
        KeyValueStore::getInstance().setInt(key, 7);
        seen.push_back(mainFileHolds(key) ? "saved" : "not saved");
    };
    popup->whenExit = [&] { seen.push_back(mainFileHolds(key) ? "saved" : "not saved"); };
    // Lets the entrance of 18 frames finish, so that the 6 frames counted below belong to the exit
    // alone.
    runFrames(30);
    popup->close();
    EXPECT_EQ(framesUntilRemoved(popup, 60), 6);
    EXPECT_EQ(journal, (Journal{"beforeRemove", "remove", "exit"}));
    // The key is absent from the main file during beforeRemove and present in onExit, so the save
    // lies between the two. A value written in beforeRemove is therefore still saved by this
    // closing.
    EXPECT_EQ(seen, (Journal{"not saved", "saved"}));
}

TEST_F(PopupTest, EachEnterTypeWaitsThenComesInForItsDuration) {
    struct State {
        Vec2 position;
        float scale;
        uint8_t opacity;
        Vec2 anchor;
    };
    // `waiting` is the root before startPop, `start` the root right after it, and `rest` the root
    // after `frames` frames. The two differ for GrowToScreen, which jumps from the corner to the
    // middle, and for DropAndPop, whose scale drops from 0.2 to 0.
    struct Case {
        Enter type;
        State waiting, start;
        int frames;
        State rest;
    };
    const Vec2 corner{0, 0}, middle{0.5f, 0.5f};
    const Case cases[] = {
        {Enter::DropIn, {{0, 1000}, 1, 255, corner}, {{0, 1000}, 1, 255, corner}, 18, {{0, 0}, 1, 255, corner}},
        {Enter::DropInFading, {{0, 1000}, 1, 0, corner}, {{0, 1000}, 1, 0, corner}, 18, {{0, 0}, 1, 255, corner}},
        {Enter::ZoomFromCorner, {{-360, -600}, 3, 255, corner}, {{-360, -600}, 3, 255, corner}, 18,
         {{0, 0}, 1, 255, corner}},
        {Enter::GrowToScreen, {{0, 0}, 0, 255, corner}, {{240, 400}, 0, 255, corner}, 6, {{0, 0}, 1, 255, corner}},
        {Enter::GrowFromLeftButton, {{43, 497}, 0, 255, middle}, {{43, 497}, 0, 255, middle}, 12,
         {{240, 400}, 1, 255, middle}},
        {Enter::GrowFromRightButton, {{439.72f, 487.64f}, 0, 255, middle}, {{439.72f, 487.64f}, 0, 255, middle}, 12,
         {{240, 400}, 1, 255, middle}},
        {Enter::PopInPlace, {{240, 400}, 0, 255, middle}, {{240, 400}, 0, 255, middle}, 30,
         {{240, 400}, 1, 255, middle}},
        {Enter::DropAndPop, {{240, 490}, 0.2f, 255, middle}, {{240, 490}, 0, 255, middle}, 48,
         {{240, 400}, 1, 255, middle}},
    };
    auto expectState = [](Widget* root, const State& s, const std::string& what) {
        EXPECT_NEAR(root->getPositionX(), s.position.x, 1e-3) << what;
        EXPECT_NEAR(root->getPositionY(), s.position.y, 1e-3) << what;
        EXPECT_NEAR(root->getScale(), s.scale, 1e-5) << what;
        EXPECT_EQ(root->getOpacity(), s.opacity) << what;
        EXPECT_EQ(root->getAnchorPoint(), s.anchor) << what;
    };
    for (const Case& c : cases) {
        std::string name = "enter type " + std::to_string(int(c.type));
        // popNow is false, so the popup stays in its waiting state until startPop; otherwise that
        // state could not be observed.
        ProbePopup* popup = open("plain.csb", c.type, Exit::None, false);
        Widget* root = popup->getRoot();
        runFrames(5);
        expectState(root, c.waiting, name + " waiting");
        EXPECT_EQ(popup->getOpacity(), 0) << name;
        popup->startPop();
        expectState(root, c.start, name + " at the start");
        runFrames(c.frames - 1);
        // Checked one frame early, so that an entrance shorter than `frames` fails here and a
        // longer one fails at the check for rest.
        EXPECT_NE(root->getNumberOfRunningActions(), 1u) << name << ": still entering";
        runFrames(1);
        expectState(root, c.rest, name + " at rest");
        EXPECT_EQ(root->getNumberOfRunningActions(), 1u) << name;  // the timeline alone
        // The backdrop takes 30 frames in all, whatever the entrance. After an entrance of 18
        // frames 12 are still to run; after one of 48 the difference is negative and none are run.
        runFrames(30 - c.frames > 0 ? 30 - c.frames : 0);
        EXPECT_EQ(popup->getOpacity(), 125) << name << ": the backdrop after 0.5 s";
        popup->removeFromParent();
    }
}

TEST_F(PopupTest, EachExitTypeLeavesForItsDurationThenGoes) {
    // `frames` and `position` depend on the entrance as well as the exit. ShrinkToLeftButton after
    // DropIn shrinks in place in 6 frames, while ShrinkInPlace after GrowFromRightButton returns
    // to that button in 12.
    struct Case {
        Exit type;
        Enter enter;
        int frames;
        Vec2 position;  // of the root when beforeRemove runs
        float scale;
    };
    const Case cases[] = {
        {Exit::None, Enter::DropIn, 1, {0, 0}, 1},
        {Exit::RiseOut, Enter::DropIn, 30, {0, 1000}, 1},
        {Exit::RiseOutFading, Enter::DropIn, 30, {0, 1000}, 1},
        {Exit::ZoomToCorner, Enter::DropIn, 18, {-360, -600}, 3},
        {Exit::ShrinkToCentre, Enter::DropIn, 6, {240, 400}, 0},
        {Exit::ShrinkToLeftButton, Enter::GrowFromLeftButton, 12, {43, 497}, 0},
        {Exit::ShrinkToRightButton, Enter::GrowFromRightButton, 12, {439.72f, 487.64f}, 0},
        {Exit::ShrinkInPlace, Enter::DropIn, 6, {0, 0}, 0},
        {Exit::ShrinkToLeftButton, Enter::DropIn, 6, {0, 0}, 0},  // back the way it came: in place
        {Exit::ShrinkInPlace, Enter::GrowFromRightButton, 12, {439.72f, 487.64f}, 0},
    };
    for (const Case& c : cases) {
        std::string name = "exit type " + std::to_string(int(c.type)) + " after enter type " +
                           std::to_string(int(c.enter));
        // The cases share the fixture's journal, so each one starts it afresh.
        journal.clear();
        ProbePopup* popup = open("plain.csb", c.enter, c.type);
        // Longer than the slowest entrance, 48 frames, so that each exit starts from rest.
        runFrames(60);
        Vec2 position;
        // No case expects a scale of -1, so a beforeRemove that never ran cannot pass unnoticed.
        float scale = -1;
        // The last moment at which the animated root can be read through the popup: after the
        // removal the test holds no reference to it.
        popup->whenBeforeRemove = [&] {
            position = popup->getRoot()->getPosition();
            scale = popup->getRoot()->getScale();
        };
        popup->close();
        // Checked before any frame has run: the backdrop disappears at once on closing and does
        // not fade with the exit.
        EXPECT_EQ(popup->getOpacity(), 0) << name;
        EXPECT_EQ(framesUntilRemoved(popup, 120), c.frames) << name;
        EXPECT_NEAR(position.x, c.position.x, 1e-3) << name;
        EXPECT_NEAR(position.y, c.position.y, 1e-3) << name;
        EXPECT_NEAR(scale, c.scale, 1e-5) << name;
        EXPECT_EQ(journal, (Journal{"beforeRemove", "remove", "exit"})) << name;
    }
}

TEST_F(PopupTest, EnterTypeNoneKeepsTheBackdropTransparentThroughout) {
    ProbePopup* popup = open("plain.csb", Enter::None, Exit::RiseOutFading);
    // The second loop runs past the removal and goes on asking for the opacity, so the popup must
    // stay alive until the test ends.
    RefPtr<ProbePopup> keep(popup);
    popup->startPop();
    for (int n = 0; n < 60; ++n) {
        frame(ui_test::FRAME);
        // Asked after every frame, because a backdrop that flashed up for a moment would be missed
        // by a check at the end.
        ASSERT_EQ(popup->getOpacity(), 0) << n;
    }
    popup->close();
    for (int n = 0; n < 40; ++n) {
        frame(ui_test::FRAME);
        ASSERT_EQ(popup->getOpacity(), 0) << n;
    }
    EXPECT_FALSE(popup->getParent());
}

TEST_F(PopupTest, TimelineEnterAndExitOverrideTheTypesAndPopNow) {
    // The types and the false popNow are chosen to be overruled: the layout brings its own enter
    // and exit animations, so the popup starts at once, without startPop.
    ProbePopup* popup = open("animated.csb", Enter::DropIn, Exit::RiseOut, false);
    Widget* root = popup->getRoot();
    // Held by reference because its position is compared once more after the popup has left the
    // scene.
    RefPtr<Widget> bg = popup->widget("Image_bg");
    EXPECT_TRUE(popup->isTimelineFlag());
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));  // not waiting above the screen
    EXPECT_EQ(popup->getTimeline()->getAnimationName(), PopBaseLayer::ENTER_ANIMATION);
    EXPECT_EQ(bg->getPosition(), Vec2(240, 1200));
    bool particles = false;
    for (Node* child : popup->getChildren()) particles = particles || dynamic_cast<ParticleBatchNode*>(child);
    EXPECT_TRUE(particles);
    // Enough for both things checked next: the picture's slide from 1200 to 400 and the backdrop's
    // half second.
    runFrames(30);
    EXPECT_EQ(bg->getPosition(), Vec2(240, 400));
    EXPECT_EQ(popup->getOpacity(), 125);
    tap(closeButtonCentre(popup));
    EXPECT_EQ(popup->getOpacity(), 0);
    EXPECT_EQ(popup->getTimeline()->getAnimationName(), PopBaseLayer::EXIT_ANIMATION);
    // Keeps the timeline past the removal; otherwise there would be nothing left to ask whether
    // its animations were dropped.
    RefPtr<Timeline> timeline = popup->getTimeline();
    // The layout's exit animation sets the length, 0.8333333 * 60 = 50 frames, where RiseOut would
    // have taken 30.
    EXPECT_EQ(framesUntilRemoved(popup, 120), 50);  // 0.8333333 s
    EXPECT_EQ(bg->getPosition(), Vec2(240, -400));
    // Leaving the screen drops the popup's own animations and the loader's caches.
    EXPECT_FALSE(timeline->hasAnimation(PopBaseLayer::ENTER_ANIMATION));
    EXPECT_FALSE(timeline->hasAnimation(PopBaseLayer::EXIT_ANIMATION));
    EXPECT_EQ(LayoutLoader::getInstance()->getCachedFileCount(), 0u);
}

TEST_F(PopupTest, ClosingDirectlyAlsoEndsTheCloseButton) {
    ProbePopup* popup = open("plain.csb", Enter::None, Exit::RiseOut);
    // Closes without the button, so the guard cannot rest on the button's own press. The tap two
    // frames later falls in the middle of the exit and must add no second round of removal steps.
    popup->close();
    runFrames(2);
    tap(closeButtonCentre(popup));
    EXPECT_GT(framesUntilRemoved(popup, 60), 0);
    EXPECT_EQ(journal, (Journal{"beforeRemove", "remove", "exit"}));
}

}  // namespace
