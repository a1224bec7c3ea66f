// The order in which the scene graph reaches the renderer: global z passes,
// clipping brackets, and the message box drawn (and touched) above the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/clipping.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/app/message_box.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

// Logs each call; a solid rectangle is named by its red channel.
struct CallRecorder : Renderer {
    void beginFrame() override { calls.push_back("begin"); }
    void endFrame() override { calls.push_back("end"); }
    void drawSolidRect(const AffineTransform&, const Size&, const Color4B& c) override {
        calls.push_back(std::to_string(c.r));
    }
    // The threshold is logged as a whole percentage, cut off by the int conversion: 0.5 gives
    // "stencil 50" and 1 gives "stencil 100".
    void beginClipStencil(float threshold) override {
        calls.push_back("stencil " + std::to_string(int(threshold * 100)));
    }
    void beginClipContent(bool inverted) override { calls.push_back(inverted ? "content inverted" : "content"); }
    void endClip() override { calls.push_back("end clip"); }
    std::vector<std::string> calls;
};

// The id becomes the red channel, by which CallRecorder names a rectangle, so ids have to differ
// within one tree and fit in a byte. The parent keeps the node; the caller gets a borrowed
// pointer.
LayerColor* rect(uint8_t id, Node* parent, float globalZ = 0, int localZ = 0) {
    LayerColor* l = LayerColor::create({id, 0, 0, 255}, 10, 10);
    l->setGlobalZOrder(globalZ);
    parent->addChild(l, localZ);
    return l;
}

// Runs both halves of drawing by hand: visit draws nodes of global z 0 as it meets them and queues
// the rest, then drawDeferredNodes works through the queue. No frame is opened, so "begin" and
// "end" are absent from the result.
std::vector<std::string> drawn(Node* root) {
    CallRecorder r;
    root->visit(r, AffineTransform::IDENTITY);
    r.drawDeferredNodes();
    return r.calls;
}

using Calls = std::vector<std::string>;

}  // namespace

// No frame runs here to drain what the factories handed to the autorelease
// pool; without this, each test's nodes outlive it and leak at exit.
class DrawOrder : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
};

// The walk goes by local z, so 4 (local z -5) is queued first, then 1 is drawn, 2 and 6 are queued
// and 7 is drawn. The queue then runs by global z: 4 and 6 at 1, 2 with its child 3 at 2, and last
// 5 at 3, which was queued only while 4 was being drawn.
TEST_F(DrawOrder, GlobalZDrawsLaterPassesInOrderWithTheirSubtrees) {
    RefPtr<Node> root(Node::create());
    rect(1, root.get());
    LayerColor* high = rect(2, root.get(), 2);
    rect(3, high);  // global z 0 but inside a deferred subtree: drawn with it
    LayerColor* mid = rect(4, root.get(), 1, -5);
    rect(5, mid, 3);  // deferred again from inside a deferred subtree
    rect(6, root.get(), 1);  // tie with 4: scene-graph order (4 comes first, local z -5)
    rect(7, root.get());
    EXPECT_EQ(drawn(root.get()), (Calls{"1", "7", "4", "6", "2", "3", "5"}));
    // The next frame starts from scratch.
    EXPECT_EQ(drawn(root.get()), (Calls{"1", "7", "4", "6", "2", "3", "5"}));
}

// Rectangles 0 and 3 stand before and after the clip, so a bracket that opened too early or closed
// too late would show in the log. Without a stencil no bracket is opened at all: the content is
// drawn plainly, or left out when inverted.
TEST_F(DrawOrder, ClippingBracketsItsStencilAndContent) {
    struct Case {
        const char* what;
        bool withStencil, inverted, visible;
        Calls expected;
    };
    const Case cases[] = {
        {"plain", true, false, true, {"0", "stencil 50", "9", "content", "1", "2", "end clip", "3"}},
        {"inverted", true, true, true, {"0", "stencil 50", "9", "content inverted", "1", "2", "end clip", "3"}},
        {"no stencil shows all", false, false, true, {"0", "1", "2", "3"}},
        {"no stencil inverted hides all", false, true, true, {"0", "3"}},
        {"hidden", true, false, false, {"0", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> root(Node::create());
        rect(0, root.get());
        ClippingNode* clip = ClippingNode::create();
        if (c.withStencil) {
            // The stencil gets no parent. It is drawn through the clipping node, between "stencil"
            // and "content", which is why 9 appears once and not among the ordinary children.
            Node* stencil = Node::create();
            rect(9, stencil);
            clip->setStencil(stencil);
        }
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(0.5f);
        clip->setVisible(c.visible);
        root->addChild(clip);
        rect(1, clip);
        rect(2, clip);
        rect(3, root.get());
        EXPECT_EQ(drawn(root.get()), c.expected);
    }
}

// The threshold is left at its default, logged as 100. Rectangle 11 is a later child of the outer
// clip, so it has to come after the inner "end clip" and before the outer one.
TEST_F(DrawOrder, NestedClipsCloseInnerFirst) {
    RefPtr<Node> root(Node::create());
    Node* outerStencil = Node::create();
    rect(10, outerStencil);
    ClippingNode* outer = ClippingNode::create(outerStencil);
    root->addChild(outer);
    Node* innerStencil = Node::create();
    rect(20, innerStencil);
    ClippingNode* inner = ClippingNode::create(innerStencil);
    outer->addChild(inner);
    rect(21, inner);
    rect(11, outer);
    EXPECT_EQ(drawn(root.get()), (Calls{"stencil 100", "10", "content", "stencil 100", "20", "content", "21",
                                        "end clip", "11", "end clip"}));
}

// Puts a message box over a scene that counts the touches reaching it, so a touch swallowed by the
// box shows up as a count that stays the same.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().setSearchPaths({TIDEPOOL_SOURCE_DATA_DIR});
        Director::getInstance().reset();
        Scene* scene = Scene::create();
        auto* listener = EventListenerTouchOneByOne::create();
        // Counting on Began alone makes each tap count once, although tap() sends two phases.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++_gameTouches;
            return true;
        };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, scene);
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoop(1.0 / 60);
        setMessageBoxObserver([this](const std::string& title, const std::string& text) {
            _shown.push_back(title + "|" + text);
        });
    }
    void TearDown() override {
        // The observer's lambda captures this fixture, so it is taken off before anything else; a
        // box shown after the fixture is gone would otherwise write into freed memory.
        setMessageBoxObserver(nullptr);
        closeMessageBoxes();
        Director::getInstance().reset();
        EventDispatcher::getInstance().removeAllEventListeners();
    }
    // A whole tap: the same Touch object carries both phases, held by the RefPtr until the second
    // has been dispatched.
    void tap(Vec2 at) {
        RefPtr<Touch> touch(Touch::create(1, at));
        EventDispatcher::getInstance().dispatchTouch(EventTouch::Phase::Began, touch.get());
        EventDispatcher::getInstance().dispatchTouch(EventTouch::Phase::Ended, touch.get());
    }
    // The box hangs from the director's overlay, not from the running scene, so the button is
    // looked up there. If it is missing, the expectation fails and an empty rectangle is used, so
    // the test goes on without a null dereference.
    Vec2 okButtonCentre() {
        Node* ok = Director::getInstance().getOverlay()->findDescendantByName("MessageBoxOK");
        EXPECT_TRUE(ok);
        Rect box = ok ? ok->getWorldBoundingBox() : Rect();
        return {box.getMidX(), box.getMidY()};
    }
    int _gameTouches = 0;
    std::vector<std::string> _shown;
};

// The game's count goes 1, 1, 1, 2: the tap before the box arrives, the one beside the box and the
// one on OK do not, and the one after closing arrives again. The observer joins title and text
// with "|", so an empty title leaves a leading bar.
TEST_F(MessageBoxTest, IsModalUntilOkAndTellsTheObserver) {
    tap({10, 10});
    EXPECT_EQ(_gameTouches, 1);

    showMessageBox("", "金币不足");
    EXPECT_EQ(_shown, (std::vector<std::string>{"|金币不足"}));
    EXPECT_TRUE(isMessageBoxShown());
    tap({10, 10});  // beside the box: swallowed, the box stays
    EXPECT_EQ(_gameTouches, 1);
    EXPECT_TRUE(isMessageBoxShown());

    tap(okButtonCentre());
    EXPECT_EQ(_gameTouches, 1);
    EXPECT_FALSE(isMessageBoxShown());
    tap({10, 10});
    EXPECT_EQ(_gameTouches, 2);
}

TEST_F(MessageBoxTest, IsDrawnAboveTheGameIncludingItsGlobalZ) {
    // Within one tree a global z of 100 would put this rectangle after everything of a lower z;
    // the overlay has to come later all the same.
    LayerColor* game = rect(1, Director::getInstance().getRunningScene(), 100);
    ASSERT_TRUE(game);
    showMessageBox("Title", "Text");
    CallRecorder r;
    Director::getInstance().setRenderer(&r);
    Director::getInstance().drawScene();
    // The recorder is a local, so the director must let go of it before the test returns. Doing
    // this ahead of the assertion below covers its early return too.
    Director::getInstance().setRenderer(nullptr);
    // The game's rectangle (global z 100) comes before everything of the box.
    ASSERT_GE(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0], "begin");
    EXPECT_EQ(r.calls[1], "1");
    EXPECT_EQ(r.calls.back(), "end");
}
