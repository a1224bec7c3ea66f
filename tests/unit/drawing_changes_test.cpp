// The director records a frame only when something it draws changed since
// the frame drawn last; otherwise it repeats that frame. A change that is
// missed leaves a stale picture, a change to the same value costs a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/transition.h"
#include "engine/render/clipping.h"
#include "engine/render/label.h"
#include "engine/render/label_atlas.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"
#include "tests/unit/ui_fixture.h"

using namespace engine;

namespace {

// Counts the frames recorded and those repeated; it holds its last frame
// unless told otherwise.
class FrameCounter : public Renderer {
public:
    // A frame is counted when its recording begins. What is drawn into it does not matter here, so
    // the drawing calls do nothing.
    void beginFrame() override { ++recorded; }
    void endFrame() override {}
    void drawSolidRect(const AffineTransform&, const Size&, const Color4B&) override {}
    // With holdsFrame off the counter acts like a renderer that has lost its last picture, which
    // forces a recording even though the scene is unchanged.
    bool canRepeatFrame() const override { return holdsFrame; }
    void repeatFrame() override { ++repeated; }
    int recorded = 0, repeated = 0;
    bool holdsFrame = true;
};

// One of everything a frame draws, each in the running scene.
struct Stage {
    // The sprite is a child of node and the rest hang directly under the scene, so a change to
    // node shows in the picture through the sprite.
    Node* node;
    Sprite* sprite;
    LayerColor* colour;
    Label* label;
    LabelAtlas* digits;
    ClippingNode* clip;
    ParticleSystem* sparks;
    Button* button;
    CheckBox* check;
    LoadingBar* bar;
    Panel* panel;
    ImageView* image;
    Text* text;
};

// SetUp puts up the whole stage and ends on a repeated frame. Each test thus starts from a picture
// at rest, and the next frame recorded is owed to the test's own change.
class DrawingChangesTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Director::getInstance().setRenderer(&counter);
        s.node = addNode();
        s.sprite = Sprite::createWithSpriteFrameName("panel.png");
        s.node->addChild(s.sprite);
        // The same-value test sets this colour again, as it does the label's "one", the digits'
        // "12" and the bar's 50; a new value here has to be changed there too.
        s.colour = LayerColor::create({10, 20, 30, 255}, 40, 40);
        scene->addChild(s.colour);
        s.label = Label::createWithSystemFont("one", "arial", 20);
        scene->addChild(s.label);
        s.digits = LabelAtlas::create("12", "digits.png", 10, 16, '0');
        scene->addChild(s.digits);
        s.clip = ClippingNode::create(Node::create());
        scene->addChild(s.clip);
        ParticleConfig sparks;
        // Without an end but with a rate of 0 the system stays in the scene and emits nothing, so
        // the stage can come to rest. The "particles emitting" case then only has to raise the
        // rate.
        sparks.duration = ParticleConfig::DURATION_INFINITY;
        sparks.emissionRate = 0;
        s.sparks = ParticleSystem::createWithConfig(sparks, s.sprite->getSpriteFrame());
        scene->addChild(s.sparks);
        s.button = Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png");
        scene->addChild(s.button);
        s.check = CheckBox::create("check_off.png", "check_on.png");
        scene->addChild(s.check);
        s.bar = LoadingBar::create("bar.png", PictureSource::Frame, 50);
        scene->addChild(s.bar);
        s.panel = Panel::create();
        scene->addChild(s.panel);
        s.image = ImageView::create("close.png");
        scene->addChild(s.image);
        s.text = Text::create("text", "arial", 20);
        scene->addChild(s.text);
        settle();
    }
    void TearDown() override {
        // The director outlives the fixture, and the counter is a member of the fixture, so the
        // director has to let go of it here.
        Director::getInstance().setRenderer(nullptr);
        UiTest::TearDown();
    }
    // One frame updated and drawn; true when it was recorded.
    bool drawFrame() {
        // The count is taken before the update, so a recording made in either of the two calls
        // below is noticed.
        int before = counter.recorded;
        frame(ui_test::FRAME);
        Director::getInstance().drawScene();
        return counter.recorded > before;
    }
    // Frames until one is repeated (a label lays its text out in the frame
    // that first draws it, which has the next frame recorded too).
    void settle() {
        // i rises only after a recorded frame: up to three of them are passed over, and the first
        // repeated one ends the loop. The check then wants the following frame repeated as well.
        for (int i = 0; i < 3 && drawFrame();) ++i;
        ASSERT_FALSE(drawFrame()) << "an unchanged scene is not repeated";
    }

    FrameCounter counter;
    Stage s{};
};

}  // namespace

TEST_F(DrawingChangesTest, EveryChangeToWhatIsDrawnHasTheNextFrameRecorded) {
    struct Case {
        const char* what;
        // The stage is handed in when the change is made, so a case works on the nodes of the
        // stage just rebuilt for it.
        std::function<void(Stage&)> change;
        // It goes on changing (an action, emitting particles, a fade).
        bool keepsChanging = false;
    };
    const Case cases[] = {
        {"moved", [](Stage& s) { s.node->setPosition(3, 4); }},
        {"scaled", [](Stage& s) { s.node->setScale(2); }},
        {"turned", [](Stage& s) { s.node->setRotation(90); }},
        {"anchored", [](Stage& s) { s.sprite->setAnchorPoint({0, 0}); }},
        {"resized", [](Stage& s) { s.colour->setContentSize({50, 60}); }},
        {"hidden", [](Stage& s) { s.sprite->setVisible(false); }},
        {"faded through its parent", [](Stage& s) { s.node->setOpacity(100); }},
        {"tinted", [](Stage& s) { s.colour->setColor({1, 2, 3}); }},
        {"tinted through a cascading parent",
         [](Stage& s) {
             // Cascading is switched on first so that the node's colour reaches the sprite below
             // it.
             s.node->setCascadeColorEnabled(true);
             s.node->setColor({200, 0, 0});
         }},
        {"reordered", [](Stage& s) { s.colour->setLocalZOrder(5); }},
        {"given a global z", [](Stage& s) { s.colour->setGlobalZOrder(2); }},
        {"pixel aligned", [](Stage& s) { s.node->setPixelAligned(true); }},
        {"child added", [](Stage& s) { s.node->addChild(Sprite::createWithSpriteFrameName("close.png")); }},
        {"child removed", [](Stage& s) { s.sprite->removeFromParent(); }},
        {"all children removed", [](Stage& s) { s.node->removeAllChildren(); }},
        {"sprite frame", [](Stage& s) { s.sprite->setSpriteFrame("close.png"); }},
        {"sprite picture missing", [](Stage& s) { s.sprite->setSpriteFrame("no_such_frame.png"); }},
        {"sprite flipped", [](Stage& s) { s.sprite->setFlippedX(true); }},
        {"sprite greyed", [](Stage& s) { s.sprite->setGrey(true); }},
        {"sprite blend", [](Stage& s) { s.sprite->setBlendMode(BlendMode::ADDITIVE); }},
        {"label text of the same size", [](Stage& s) { s.label->setString("two"); }},
        {"label colour", [](Stage& s) { s.label->setTextColor({255, 0, 0, 255}); }},
        {"label alignment", [](Stage& s) { s.label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP); }},
        {"digits of the same length", [](Stage& s) { s.digits->setString("34"); }},
        {"clip inverted", [](Stage& s) { s.clip->setInverted(true); }},
        {"clip threshold", [](Stage& s) { s.clip->setAlphaThreshold(0.5f); }},
        {"clip stencil", [](Stage& s) { s.clip->setStencil(nullptr); }},
        {"particles emitting", [](Stage& s) { s.sparks->setEmissionRate(60); }, true},
        {"button disabled", [](Stage& s) { s.button->setEnabled(false); }},
        {"button dimmed", [](Stage& s) { s.button->setBright(false); }},
        {"button picture", [](Stage& s) { s.button->loadTextureNormal("close.png"); }},
        {"box checked", [](Stage& s) { s.check->setSelected(true); }},
        {"bar filled", [](Stage& s) { s.bar->setPercent(80); }},
        {"bar turned", [](Stage& s) { s.bar->setDirection(LoadingBar::Direction::Right); }},
        {"panel colour", [](Stage& s) { s.panel->setBackgroundColor({1, 2, 3, 4}); }},
        {"panel clipping", [](Stage& s) { s.panel->setClippingEnabled(true); }},
        {"image picture", [](Stage& s) { s.image->loadTexture("panel.png"); }},
        {"text string", [](Stage& s) { s.text->setString("txet"); }},
        {"text colour", [](Stage& s) { s.text->setTextColor({0, 255, 0, 255}); }},
        {"an action running", [](Stage& s) { s.node->runAction(MoveBy::create(1, {10, 0})); }, true},
        {"a scene replaced", [](Stage&) { Director::getInstance().replaceScene(Scene::create()); }},
        {"a fade to another scene", [](Stage&) { Director::getInstance().replaceSceneWithFade(Scene::create(), 1); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some changes, such as a removed sprite or a replaced scene, cannot be taken back, so
        // each case gets a new stage. gtest has already run SetUp before the first case and runs
        // TearDown after the last, so going down and then up keeps the two paired.
        TearDown();
        SetUp();
        c.change(s);
        EXPECT_TRUE(drawFrame());
        // Tells a single change from a lasting one: "moved" is recorded once and then repeated,
        // while "an action running" must be recorded a second time.
        EXPECT_EQ(drawFrame(), c.keepsChanging);
    }
}

TEST_F(DrawingChangesTest, ChangesToTheSameValueAndToWhatIsNotDrawnRepeatTheFrame) {
    // The last three entries touch a name, a tag and a timer, none of which is drawn; the others
    // set a value the stage already has.
    const std::function<void()> changes[] = {
        [&] { s.node->setPosition(s.node->getPosition()); },
        [&] { s.node->setScale(1); },
        [&] { s.node->setRotation(0); },
        [&] { s.node->setOpacity(255); },
        [&] { s.colour->setColor({10, 20, 30}); },
        [&] { s.sprite->setVisible(true); },
        [&] { s.sprite->setSpriteFrame(s.sprite->getSpriteFrame()); },
        [&] { s.label->setString("one"); },
        [&] { s.digits->setString("12"); },
        [&] { s.bar->setPercent(50); },
        [&] { s.check->setSelected(false); },
        [&] { s.node->setName("renamed"); },
        [&] { s.node->setTag(7); },
        [&] { s.node->scheduleOnce([](float) {}, 0, "nothing"); },
    };
    // All changes are made before one frame is drawn, so a single one wrongly taken for a change
    // to the picture is enough to fail the test.
    for (const auto& change : changes) change();
    EXPECT_FALSE(drawFrame());
}

TEST_F(DrawingChangesTest, AFrameIsRecordedWhenTheRendererNoLongerHoldsTheLastOne) {
    // Nothing on the stage changes in this test; the renderer's answer alone decides between
    // recording and repeating.
    counter.holdsFrame = false;
    EXPECT_TRUE(drawFrame());
    counter.holdsFrame = true;
    EXPECT_FALSE(drawFrame());
    // Another renderer holds none of this scene's frames.
    FrameCounter other;
    Director::getInstance().setRenderer(&other);
    // Only drawing is asked for, without an update, so the scene cannot be the cause: the first
    // frame is recorded because the renderer is new, and the second is repeated from it.
    Director::getInstance().drawScene();
    EXPECT_EQ(other.recorded, 1);
    Director::getInstance().drawScene();
    EXPECT_EQ(other.repeated, 1);
    // other is a local variable, so the director must be given the counter back before the test
    // returns.
    Director::getInstance().setRenderer(&counter);
}

TEST_F(DrawingChangesTest, APacedBobIsRecordedOnlyOnTheFramesItMoves) {
    s.node->runAction(Paced::forever(MoveBy::create(1, {4, 0})));
    int recorded = 0;
    // The paced action moves its node on one frame in every EVERY_FRAMES. Four such rounds hold
    // four moves, and the frames between them must be repeated; drawFrame's true adds 1 to the
    // sum.
    for (int i = 0; i < 4 * int(Paced::EVERY_FRAMES); ++i) recorded += drawFrame();
    EXPECT_EQ(recorded, 4);
}
