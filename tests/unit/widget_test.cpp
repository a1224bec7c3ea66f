// Widgets on their own: who claims a touch, the phases it reports, the looks,
// and the scroll, page and table views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/table_view.h"
#include "tests/unit/ui_fixture.h"

using namespace engine;
using ui_test::FRAME;
using ui_test::UiTest;

namespace {

using Phase = Widget::TouchEventType;
using Log = std::vector<std::string>;

// The switch has no default label; the return after it covers a value outside the four phases.
const char* nameOf(Phase phase) {
    switch (phase) {
        case Phase::Began: return "began";
        case Phase::Moved: return "moved";
        case Phase::Ended: return "ended";
        case Phase::Cancelled: return "cancelled";
    }
    return "";
}

class WidgetTest : public UiTest {
protected:
    // A 40 x 20 button centred at `at` that logs its phases as "label:phase".
    Button* button(Vec2 at, const std::string& label, Node* parent = nullptr) {
        Button* b = Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png");
        b->setPosition(at);
        // The label is copied into the listener because it must outlast this call. The log belongs
        // to the fixture, so buttons sharing a test write to one list and their order can be
        // compared.
        b->addTouchEventListener([this, label](Ref*, Phase phase) { log.push_back(label + ":" + nameOf(phase)); });
        (parent ? parent : scene)->addChild(b);
        return b;
    }
    // Hands over the log and leaves it empty, so an expectation covers just what happened since
    // the last take().
    Log take() { return std::exchange(log, {}); }
    Log log;
};

// --- buttons --------------------------------------------------------------------

TEST_F(WidgetTest, ButtonReportsThePhasesOfEachTouchPath) {
    // The button covers x 80..120, y 90..110.
    struct Step {
        char kind;  // d(own), m(ove), u(p)
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log expected;
    };
    // Both ends of the button's box count as inside. Once pressed, the button goes on reporting
    // moves outside its box, and where the finger lifts decides between ended and cancelled. A
    // press outside is never claimed, so lifting inside reports nothing.
    const Case cases[] = {
        {"tap inside", {{'d', {100, 100}}, {'u', {100, 100}}}, {"b:began", "b:ended"}},
        {"on the edge", {{'d', {80, 90}}, {'u', {120, 110}}}, {"b:began", "b:ended"}},
        {"slid off and lifted outside",
         {{'d', {100, 100}}, {'m', {200, 100}}, {'u', {200, 100}}},
         {"b:began", "b:moved", "b:cancelled"}},
        {"slid off and back",
         {{'d', {100, 100}}, {'m', {200, 100}}, {'m', {105, 95}}, {'u', {105, 95}}},
         {"b:began", "b:moved", "b:moved", "b:ended"}},
        {"pressed outside, lifted inside", {{'d', {130, 100}}, {'u', {100, 100}}}, {}},
    };
    // One button serves all the cases, so a highlight left over from one would carry into the
    // next; the check at the end of the loop guards that.
    Button* b = button({100, 100}, "b");
    for (const Case& c : cases) {
        for (const Step& s : c.steps) {
            if (s.kind == 'd') down(s.at);
            if (s.kind == 'm') move(s.at);
            if (s.kind == 'u') up(s.at);
        }
        EXPECT_EQ(take(), c.expected) << c.name;
        EXPECT_FALSE(b->isHighlighted()) << c.name;
    }
}

TEST_F(WidgetTest, PressedButtonShowsItsPressedLookWhileTheFingerIsOnIt) {
    Button* b = button({100, 100}, "b");
    EXPECT_EQ(b->getContentSize(), Size(40, 20));  // the normal picture's
    EXPECT_EQ(b->getShownFrameName(), "btn_normal.png");
    down({100, 100});
    EXPECT_EQ(b->getShownFrameName(), "btn_pressed.png");
    // The look follows the finger, not the claim: off the button the normal picture returns
    // although the touch is still held.
    move({200, 100});
    EXPECT_EQ(b->getShownFrameName(), "btn_normal.png");
    up({200, 100});
    b->setEnabled(false);
    EXPECT_EQ(b->getShownFrameName(), "btn_disabled.png");
    b->setEnabled(true);
    // Turning brightness off gives the disabled picture even on an enabled button.
    b->setBright(false);
    EXPECT_EQ(b->getShownFrameName(), "btn_disabled.png");
}

TEST_F(WidgetTest, CallbackSeesTheButtonAndItsUserValue) {
    Button* b = button({100, 100}, "b");
    b->setUserValue(2);
    std::vector<int> seen;
    b->addTouchEventListener([&](Ref* sender, Phase phase) {
        // A tap reports two phases, so keeping only Ended records one value for each. The user
        // value is read when the callback runs, which is why the second tap sees 1.
        if (phase == Phase::Ended && sender == b) seen.push_back(static_cast<Node*>(sender)->getUserValue());
    });
    tap({100, 100});
    b->setUserValue(1);
    tap({100, 100});
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
}

TEST_F(WidgetTest, OnlyAnEnabledVisibleTouchableWidgetOnStageClaims) {
    struct Case {
        const char* name;
        // Runs after the button has been added to its panel and before the tap, so a case can
        // change either of them.
        std::function<void(Button*, Panel*)> prepare;
        Vec2 at;
        bool claims;
    };
    const Case cases[] = {
        {"as made", [](Button*, Panel*) {}, {100, 100}, true},
        {"disabled", [](Button* b, Panel*) { b->setEnabled(false); }, {100, 100}, false},
        {"touch off", [](Button* b, Panel*) { b->setTouchEnabled(false); }, {100, 100}, false},
        {"touch off and on", [](Button* b, Panel*) { b->setTouchEnabled(false); b->setTouchEnabled(true); },
         {100, 100}, true},
        {"hidden", [](Button* b, Panel*) { b->setVisible(false); }, {100, 100}, false},
        {"parent hidden", [](Button*, Panel* p) { p->setVisible(false); }, {100, 100}, false},
        {"off stage", [](Button* b, Panel*) { b->removeFromParentAndCleanup(false); }, {100, 100}, false},
        {"removed and added again",
         [](Button* b, Panel* p) {
             // Removing the button drops its parent's reference; this one keeps it alive until it
             // is added again.
             RefPtr<Button> keep(b);
             b->removeFromParent();
             p->addChild(b);
         },
         {100, 100}, true},
        // The clipping panel covers x 0..110: the button's right end sticks out.
        {"inside a clipping parent", [](Button*, Panel* p) { p->setClippingEnabled(true); }, {105, 100}, true},
        {"clipped away", [](Button*, Panel* p) { p->setClippingEnabled(true); }, {115, 100}, false},
        {"not clipping", [](Button*, Panel*) {}, {115, 100}, true},
    };
    for (const Case& c : cases) {
        Panel* panel = Panel::create();
        // The panel ends at x 110 and the button at 120. A tap at 115 is thus on the button but
        // outside the panel, and it counts only while the panel does not clip.
        panel->setContentSize({110, 200});
        scene->addChild(panel);
        Button* b = button({100, 100}, "b", panel);
        c.prepare(b, panel);
        tap(c.at);
        Log expected = c.claims ? Log{"b:began", "b:ended"} : Log{};
        EXPECT_EQ(take(), expected) << c.name;
        // Left in the scene, this case's button would lie under the same point as the next one and
        // could take its tap.
        panel->removeFromParent();
    }
}

TEST_F(WidgetTest, TopMostWidgetTakesTheTouchUnlessItLetsItThrough) {
    Button* under = button({100, 100}, "under");
    button({110, 100}, "over");
    // The buttons cover x 80..120 and 90..130, so 105 lies on both. At equal z-order the one added
    // later is on top.
    tap({105, 100});
    EXPECT_EQ(take(), (Log{"over:began", "over:ended"}));
    under->setLocalZOrder(1);
    tap({105, 100});
    EXPECT_EQ(take(), (Log{"under:began", "under:ended"}));
    // Still on top, this button now hears the touch first and lets it pass. A phase reaches both
    // buttons before the next one starts.
    under->setSwallowTouches(false);
    tap({105, 100});
    EXPECT_EQ(take(), (Log{"under:began", "over:began", "under:ended", "over:ended"}));
}

TEST_F(WidgetTest, HitTestFollowsTheWidgetsPlaceOnScreen) {
    Node* turned = Node::create();
    turned->setPosition(240, 400);
    turned->setRotation(90);  // clockwise: local +x points down the screen
    turned->setScale(2);
    scene->addChild(turned);
    button({50, 0}, "b", turned);  // 80 x 40 on screen, centred at (240, 300)
    // Turned and doubled, the button covers x 220..260 and y 260..340. The point (255, 335) is
    // inside that upright box but would miss one that was scaled without being turned.
    tap({240 + 15, 300 + 35});
    EXPECT_EQ(take(), (Log{"b:began", "b:ended"}));
    // The reverse check: (275, 300) would lie inside an unturned 80-wide box, and misses the
    // turned one.
    tap({240 + 35, 300});
    EXPECT_EQ(take(), Log{});
}

TEST_F(WidgetTest, PressedZoomGrowsOnlyThePicture) {
    Button* b = button({100, 100}, "b");
    b->setPressedActionEnabled(true);
    b->setScale(0.7f);
    down({100, 100});
    // Two frames are 0.033 s, so the zoom is still growing; the third brings it to 0.05 s and the
    // full size.
    runFrames(2);
    EXPECT_LT(b->getPictureZoom(), 1 + Button::DEFAULT_ZOOM_SCALE);
    runFrames(1);  // 0.05 s
    EXPECT_FLOAT_EQ(b->getPictureZoom(), 1 + Button::DEFAULT_ZOOM_SCALE);
    // The zoom is kept apart from the node's scale, so a scale set by a layout survives a press.
    EXPECT_FLOAT_EQ(b->getScale(), 0.7f);
    up({100, 100});
    runFrames(3);
    EXPECT_FLOAT_EQ(b->getPictureZoom(), 1);
}

// --- check boxes -------------------------------------------------------------------

TEST_F(WidgetTest, CheckBoxTurnsOverOnTouchesThatEndOnIt) {
    CheckBox* box = CheckBox::create("check_off.png", "check_on.png");
    box->setPosition(100, 100);
    scene->addChild(box);
    box->addEventListener([this](Ref*, CheckBox::EventType e) {
        log.push_back(e == CheckBox::EventType::Selected ? "selected" : "unselected");
    });
    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(box->getShownFrameName(), "check_on.png");
    // The second tap turns the box off again. The slide that follows changes nothing, and
    // setSelected then selects it silently, so the log holds two entries although the box ends up
    // selected.
    tap({100, 100});
    down({100, 100});
    move({200, 100});
    up({200, 100});  // slid off: no change
    box->setSelected(true);  // from code: no event
    EXPECT_EQ(take(), (Log{"selected", "unselected"}));
    EXPECT_TRUE(box->isSelected());
}

// --- loading bars ------------------------------------------------------------------

class QuadRecorder : public Renderer {
public:
    // The frame and solid rectangle calls do nothing; the recorder is there for the textured quads
    // alone.
    void beginFrame() override {}
    void endFrame() override {}
    void drawSolidRect(const AffineTransform&, const Size&, const Color4B&) override {}
    void drawQuads(Texture2D*, const Quad* quads, size_t count, ShaderState, BlendMode) override {
        // The quads are copied, since the pointer belongs to the caller. `this->` is needed
        // because the parameter hides the member.
        this->quads.insert(this->quads.end(), quads, quads + count);
    }
    std::vector<Quad> quads;
};

TEST_F(WidgetTest, LoadingBarShowsItsShareFromItsSide) {
    struct Case {
        float percent;
        LoadingBar::Direction direction;
        float fromX, toX;  // on screen; the bar spans 100..150
        bool drawn;
    };
    // The bar is 50 points wide, so 40 percent is 20 points: 100..120 from the left, 130..150 from
    // the right. Percentages are kept within 0 to 100, and an empty bar draws no quad at all.
    const Case cases[] = {
        {40, LoadingBar::Direction::Left, 100, 120, true},
        {40, LoadingBar::Direction::Right, 130, 150, true},
        {100, LoadingBar::Direction::Left, 100, 150, true},
        {150, LoadingBar::Direction::Left, 100, 150, true},  // kept at 100
        {0, LoadingBar::Direction::Left, 0, 0, false},
        {-5, LoadingBar::Direction::Right, 0, 0, false},
    };
    for (const Case& c : cases) {
        LoadingBar* bar = LoadingBar::create("bar.png", PictureSource::Frame, c.percent);
        bar->setDirection(c.direction);
        // With the anchor in the corner, the position is the bar's left edge and the expected x
        // values can be read off directly.
        bar->setAnchorPoint({0, 0});
        bar->setPosition(100, 200);
        QuadRecorder recorder;
        bar->visit(recorder, AffineTransform::IDENTITY);
        // The count must hold before the first quad is used below.
        ASSERT_EQ(recorder.quads.size(), c.drawn ? 1u : 0u) << c.percent;
        if (!c.drawn) continue;
        const Quad& q = recorder.quads[0];
        EXPECT_FLOAT_EQ(q.bl.position.x, c.fromX) << c.percent;
        EXPECT_FLOAT_EQ(q.br.position.x, c.toX) << c.percent;
        // The picture is cut, not squeezed: texture width in step with screen width.
        float texelsPerPoint = (q.br.texCoord.x - q.bl.texCoord.x) / (q.br.position.x - q.bl.position.x);
        // The picture is 50 texels wide in a texture of width 128, so a point takes 1/128, about
        // 0.0078, at every percentage. Squeezing the whole picture into 20 points would give about
        // 0.0195.
        EXPECT_NEAR(texelsPerPoint, 50.f / 128 / 50, 1e-6) << c.percent;
    }
}

// --- scroll views ------------------------------------------------------------------

class ScrollTest : public WidgetTest {
protected:
    // A 100 x 100 vertical view at (0, 0) onto 100 x 300 of content.
    ScrollView* makeView() {
        ScrollView* v = ScrollView::create();
        v->setContentSize({100, 100});
        // With 300 points of content in a view of 100, the offset's y runs from -200, where the
        // top shows, to 0, where the bottom shows.
        v->setInnerContainerSize({100, 300});
        v->addEventListener([this](Ref*, ScrollView::EventType e) { events.push_back(e); });
        scene->addChild(v);
        return v;
    }
    int count(ScrollView::EventType e) const { return int(std::count(events.begin(), events.end(), e)); }
    std::vector<ScrollView::EventType> events;
};

TEST_F(ScrollTest, FreshViewShowsTheTopAndDragsMoveItOnceTheyAreDrags) {
    ScrollView* v = makeView();
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -200));
    drag({50, 20}, {50, 28});  // under DRAG_START_DISTANCE
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -200));
    // drag() leaves the finger down, so this move continues the same touch. From the press at 20
    // to 70 is 50 points, and -200 + 50 = -150: the first 8 points are made up once the drag
    // starts.
    move({50, 70});
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -150));  // the whole way from the press
    move({90, 70});  // sideways does nothing in a vertical view
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -150));
    up({90, 70});
    EXPECT_GT(count(ScrollView::EventType::Scrolling), 0);
}

TEST_F(ScrollTest, WithoutBounceTheContentStopsAtItsEdge) {
    ScrollView* v = makeView();
    v->setContentOffset({0, -20});
    // The finger travels 80 points with just 20 left to the edge, so the rest is dropped.
    drag({50, 10}, {50, 90});
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
    up({50, 90});
    // Time for a glide or spring to show itself; without bounce the offset must not move after the
    // release.
    runFrames(40);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
    // The drag goes on pushing against the edge for several frames, but arriving there is reported
    // once.
    EXPECT_EQ(count(ScrollView::EventType::ScrollToBottom), 1);
}

TEST_F(ScrollTest, WithBounceAnOverscrollFollowsAtHalfSpeedAndSpringsBack) {
    ScrollView* v = makeView();
    v->setBounceEnabled(true);
    v->setContentOffset({0, -20});
    down({50, 10});
    // A frame passes between press and move, so the movement takes up time as a real one would.
    frame(FRAME);
    move({50, 50});  // 20 to the edge, 20 past it at half speed
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 10));
    // Held still, so the release does not glide.
    runFrames(12);
    up({50, 50});
    EXPECT_EQ(count(ScrollView::EventType::BounceBottom), 1);
    // 17 frames are 0.283 s, just short of the 0.3 s spring, so the content must still be past its
    // edge. The next frame has to land exactly on 0.
    runFrames(17);
    EXPECT_GT(v->getContentOffset().y, 0);
    runFrames(1);  // 0.3 s
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(count(ScrollView::EventType::AutoscrollEnded), 1);
}

TEST_F(ScrollTest, QuickReleaseGlidesOnWithinTheRange) {
    ScrollView* v = makeView();
    drag({50, 10}, {50, 60});  // 600 points a second
    up({50, 60});
    // The offset at the moment of release, so that the growth checked below can come from the
    // glide alone.
    float released = v->getContentOffset().y;
    runFrames(6);
    EXPECT_GT(v->getContentOffset().y, released);
    runFrames(30);
    EXPECT_EQ(count(ScrollView::EventType::AutoscrollEnded), 1);
    EXPECT_LE(v->getContentOffset().y, 0);
    // Clamping changes nothing, which means the glide ended inside the range.
    EXPECT_EQ(v->getContentOffset(), v->clampOffset(v->getContentOffset()));
}

TEST_F(ScrollTest, AnimatedOffsetChangeTakesItsDurationExactly) {
    ScrollView* v = makeView();
    v->setContentOffsetInDuration({0, -100}, 0.5f);
    EXPECT_TRUE(v->isAutoScrolling());
    // 29 of the 30 frames that make 0.5 s: the offset has not arrived and no end has been
    // reported.
    runFrames(29);
    EXPECT_LT(v->getContentOffset().y, -100);
    EXPECT_EQ(count(ScrollView::EventType::AutoscrollEnded), 0);
    // Counted before the last frame, so it covers the 29 frames on the way, at least one report
    // for each.
    int scrolledBefore = count(ScrollView::EventType::Scrolling);
    runFrames(1);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -100));
    EXPECT_EQ(count(ScrollView::EventType::AutoscrollEnded), 1);
    EXPECT_GT(scrolledBefore, 28);  // reported every frame
    EXPECT_FALSE(v->isAutoScrolling());
    // The target of 500 is cut to the bottom edge at 0, and 12 frames are the 0.2 s asked for.
    v->scrollToOffset({0, 500}, 0.2f, true);  // kept within the range
    runFrames(12);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollTest, DragThatBeginsOnAButtonInsideCancelsTheButton) {
    ScrollView* v = makeView();
    Button* b = button({50, 150}, "b");
    scene->removeChild(b);
    // The helper put the button straight into the scene. The view's addChild hands it on to the
    // inner container, so it scrolls with the content.
    v->addChild(b);  // into the content: on screen at (50, 150 - 200)
    ASSERT_EQ(b->getParent(), v->getInnerContainer());
    v->setContentOffset({0, -100});  // the button now at (50, 50)
    tap({50, 50});
    EXPECT_EQ(take(), (Log{"b:began", "b:ended"}));
    drag({50, 50}, {50, 80});
    // No "moved" appears: the first step of 10 points is already enough for the view to take over
    // the touch and cancel the button.
    EXPECT_EQ(take(), (Log{"b:began", "b:cancelled"}));
    // The content follows the whole 30 points, -100 + 30 = -70, though the press was on the
    // button.
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -70));
    up({50, 80});
    EXPECT_EQ(take(), Log{});
}

TEST_F(ScrollTest, TouchWhoseButtonVanishedDoesNotBlockTheView) {
    ScrollView* v = makeView();
    Button* b = button({50, 250}, "b");  // on screen at (50, 50)
    scene->removeChild(b);
    v->addChild(b);
    down({50, 50});
    b->removeFromParent();  // its claim goes with it: the view never hears the end
    up({50, 50});
    drag({50, 10}, {50, 40});
    // The new drag moves the content by its full 30 points, so nothing of the lost touch still
    // holds the view.
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -170));
}

// --- page views --------------------------------------------------------------------

class PageTest : public WidgetTest {
protected:
    // Three 200 x 100 pages at (0, 0); the first holds a button.
    PageView* makePages() {
        PageView* p = PageView::create();
        p->setContentSize({200, 100});
        for (int i = 0; i < 3; ++i) p->addPage(Panel::create());
        button({100, 50}, "b", p->getPage(0));
        // Notes the page that is current when the event arrives, so `turns` shows both how often
        // the view reported and where it stood.
        p->addEventListener([this, p](Ref*, PageView::EventType) {
            turns.push_back(p->getCurrentPageIndex());
        });
        scene->addChild(p);
        return p;
    }
    // Drags by dx in steps of `step` points a frame and lets go.
    void swipe(float fromX, float dx, float step) {
        down({fromX, 50});
        float x = fromX;
        // Comparing floats for equality is sound here: min and max end on the very value the loop
        // tests for. From 150 by -30 in steps of 10, x is 140, 130, then exactly 120.
        while (x != fromX + dx) {
            x = dx > 0 ? std::min(x + step, fromX + dx) : std::max(x - step, fromX + dx);
            // The frame comes before the move, so `step` points take 1/60 s: a step of 2 is 120
            // points a second and a step of 10 is 600.
            frame(FRAME);
            move({x, 50});
        }
        up({x, 50});
    }
    std::vector<int> turns;
};

TEST_F(PageTest, SwipesTurnToTheNeighbourOrSpringBack) {
    struct Case {
        const char* name;
        int startPage;
        float dx, step;
        int page;
    };
    // Distance or speed can turn the page: 80 points do it slowly, 30 only when quick. Outside the
    // first and last page there is nowhere to go, so those swipes spring back.
    const Case cases[] = {
        {"long slow swipe", 0, -80, 2, 1},
        {"short slow swipe", 0, -30, 2, 0},
        {"short quick swipe", 0, -30, 10, 1},
        {"back", 1, 80, 2, 0},
        {"past the first page", 0, 80, 2, 0},
        {"past the last page", 2, -80, 2, 2},
    };
    for (const Case& c : cases) {
        PageView* p = makePages();
        p->setCurrentPageIndex(c.startPage);
        // Drops what the earlier cases recorded.
        turns.clear();
        // The press at x 150 is clear of the button on the first page, which covers 80..120.
        swipe(150, c.dx, c.step);
        // 17 frames are just short of the 0.3 s turn, so nothing may be reported yet. A swipe that
        // springs back takes the same time and also reports its page.
        runFrames(17);
        EXPECT_TRUE(turns.empty()) << c.name;
        runFrames(1);  // PAGE_TURN_DURATION after the release
        EXPECT_EQ(turns, std::vector<int>{c.page}) << c.name;
        EXPECT_EQ(p->getContentOffset(), Vec2(-200.f * c.page, 0)) << c.name;
        p->removeFromParent();
    }
}

TEST_F(PageTest, ScrollToPageTurnsWithinThePages) {
    PageView* p = makePages();
    p->scrollToPage(2);
    runFrames(18);
    p->scrollToPage(7);
    runFrames(18);
    // Page 7 is cut to the last page, 2. The view is there already but still reports the end of
    // the turn, hence the second entry.
    EXPECT_EQ(turns, (std::vector<int>{2, 2}));
    p->setCurrentPageIndex(1);  // at once, unreported
    EXPECT_EQ(p->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns.size(), 2u);
}

TEST_F(PageTest, SwipeThatBeginsOnAButtonTurnsThePage) {
    PageView* p = makePages();
    // The press lands on the button. As in the scroll view, the first step of 10 points takes the
    // touch from it, so it hears no "moved".
    swipe(100, -80, 10);
    EXPECT_EQ(take(), (Log{"b:began", "b:cancelled"}));
    runFrames(18);
    EXPECT_EQ(p->getCurrentPageIndex(), 1);
}

// --- table views -------------------------------------------------------------------

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return {100, 20}; }
    int numberOfCellsInTableView(TableView*) override { return 100; }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        // Asks for a used cell first and makes one only when the free list is empty, so `made`
        // counts the cells that really exist.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        asked.push_back(idx);
        return cell;
    }
    // The source sets no index on its cells, so the one read here comes from the table.
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    int made = 0;
    std::vector<int> asked, touched;
};

TEST_F(WidgetTest, TableViewHoldsOnlyTheCellsInViewAndReusesThem) {
    Rows rows;
    TableView* table = TableView::create(&rows, {100, 50});
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    table->setDelegate(&rows);
    scene->addChild(table);
    // Creating the table laid it out once already; only the requests made by reloadData are of
    // interest.
    rows.asked.clear();
    table->reloadData();  // the cells of the first layout come back from the free list
    // Top down: cell 0 at the top of the 2000-point column, in view.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -1950));
    // The view is 50 points high and a cell 20, so cells 0 and 1 show whole and cell 2 in half.
    EXPECT_EQ(rows.asked, (std::vector<int>{0, 1, 2}));
    // Positions count from the bottom of the column: 2000 - 20 = 1980 for the first cell.
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 1980));
    // Scrolls 400 points in steps of 10. At each stop the 50-point view touches three cells, so
    // one that leaves can serve the one that enters, and `made` stays at 3.
    for (int step = 1; step <= 40; ++step) table->setContentOffset({0, -1950.f + 10 * step});
    // Cells 20..22 show now: 400 to 450 points from the top.
    EXPECT_EQ(table->getUsedCellCount(), 3u);
    EXPECT_NE(table->cellAtIndex(20), nullptr);
    EXPECT_NE(table->cellAtIndex(22), nullptr);
    EXPECT_EQ(rows.made, 3);
    // Cell 21 lies 420 to 440 points from the top and the view starts at 400, so the cell is
    // wholly visible and its centre is at y 20 on screen.
    tap(centreOf(table->cellAtIndex(21)));
    EXPECT_EQ(rows.touched, std::vector<int>{21});
    // The scene keeps the table until TearDown, while `rows` ends with this function, so the table
    // must let go of its delegate first.
    table->setDelegate(nullptr);
}

}  // namespace
