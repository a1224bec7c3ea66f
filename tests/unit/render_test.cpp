// Drawing, checked on real frames: small scenes are drawn headless and
// compared with reviewed pictures under tests/data/golden/. Set
// TIDEPOOL_UPDATE_GOLDEN=1 to write the pictures anew (then look at them).
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <tuple>

#include "engine/render/clipping.h"
#include "engine/core/director.h"
#include "engine/core/files.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/image_io.h"
#include "engine/render/label.h"
#include "engine/render/label_atlas.h"
#include "engine/render/prepared_picture.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/render/still_layer.h"
#include "engine/app/window.h"

using namespace engine;

namespace {

constexpr int CHANNEL_TOLERANCE = 6;
const std::string GOLDEN_DIR = TIDEPOOL_TEST_DATA_DIR "/golden/";

void useRenderData() {
    FileUtils::getInstance().setSearchPaths({TIDEPOOL_TEST_DATA_DIR "/render", TIDEPOOL_SOURCE_DATA_DIR});
}

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        useRenderData();
        std::string error;
        s_window = Window::create(true, &error);
        ASSERT_TRUE(s_window) << error;
    }
    static void TearDownTestSuite() {
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        s_window.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(s_window);
        useRenderData();
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
        resetMissingResources();
    }
    void TearDown() override { AutoreleasePool::getInstance().drain(); }

    // Draws `root` as a whole frame and returns it, top row first.
    Image drawFrame(Node* root) {
        Renderer& r = s_window->getRenderer();
        r.beginFrame();
        root->visit(r, AffineTransform::IDENTITY);
        r.drawDeferredNodes();
        r.endFrame();
        Image frame;
        frame.width = s_window->getGLRenderer().getWidth();
        frame.height = s_window->getGLRenderer().getHeight();
        EXPECT_TRUE(s_window->getGLRenderer().readPixels(frame.pixels));
        return frame;
    }

    static std::unique_ptr<Window> s_window;
};
std::unique_ptr<Window> RenderTest::s_window;

Sprite* spriteAt(const std::string& frame, float x, float y, Node* parent) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

// --- the scenes ---------------------------------------------------------------

void sceneSprites(Node* root) {
    // Rotated frame in every mirror, scaled and turned, and a trimmed frame
    // whose offset must place it off-centre in its source box.
    spriteAt("arrow.png", 60, 740, root)->setScale(3);
    Sprite* fx = spriteAt("arrow.png", 180, 740, root);
    fx->setScale(3);
    fx->setFlippedX(true);
    Sprite* fy = spriteAt("arrow.png", 300, 740, root);
    fy->setScale(3);
    fy->setFlippedY(true);
    Sprite* turned = spriteAt("arrow.png", 420, 740, root);
    turned->setScale(3);
    turned->setRotation(90);
    Sprite* tilted = spriteAt("squares.png", 120, 600, root);
    tilted->setScale(4, 2);
    tilted->setRotation(30);
    Sprite* corner = spriteAt("squares.png", 300, 560, root);
    corner->setAnchorPoint({0, 0});
    corner->setScale(4);
    LayerColor* box = LayerColor::create({60, 60, 60, 255}, 80, 80);
    box->setPosition(40, 400);
    root->addChild(box);
    Sprite* trimmed = spriteAt("trimmed.png", 40, 40, box);  // box centre
    trimmed->setScale(4);
    Sprite* picture = Sprite::create("tile.png");
    picture->setPosition(300, 420);
    picture->setScale(3);
    root->addChild(picture);
}

void sceneOpacity(Node* root) {
    // A parent's opacity passes to its children (cascade), colour does not
    // unless asked; a tint multiplies the picture.
    LayerColor* backdrop = LayerColor::create({0, 0, 160, 255}, 480, 400);
    root->addChild(backdrop);
    Node* half = Node::create();
    half->setOpacity(128);
    root->addChild(half);
    spriteAt("squares.png", 100, 600, half)->setScale(6);
    Sprite* quarter = spriteAt("squares.png", 240, 600, half);
    quarter->setScale(6);
    quarter->setOpacity(128);
    Sprite* tinted = spriteAt("white.png", 380, 600, root);
    tinted->setScale(10);
    tinted->setColor({255, 128, 0});
    Sprite* parentTint = spriteAt("white.png", 100, 250, root);
    parentTint->setScale(10);
    parentTint->setColor({0, 255, 0});
    parentTint->setCascadeColorEnabled(true);
    spriteAt("white.png", 4, 4, parentTint)->setColor({255, 0, 255});  // green times magenta: black
    Sprite* additive = spriteAt("disc.png", 300, 250, root);
    additive->setScale(5);
    additive->setColor({255, 0, 0});
    additive->setBlendMode(BlendMode::ADDITIVE);
    // Global z: drawn last although added first.
    LayerColor* top = LayerColor::create({255, 255, 255, 255}, 60, 60);
    top->setPosition(210, 570);
    top->setGlobalZOrder(5);
    root->addChild(top, -10);
}

void sceneGrey(Node* root) {
    Sprite* normal = spriteAt("squares.png", 140, 400, root);
    normal->setScale(8);
    Sprite* grey = spriteAt("squares.png", 340, 400, root);
    grey->setScale(8);
    grey->setGrey(true);
    Sprite* fadedGrey = spriteAt("arrow.png", 240, 200, root);
    fadedGrey->setScale(6);
    fadedGrey->setGrey(true);
    fadedGrey->setOpacity(128);
}

void sceneLabel(Node* root) {
    Label* plain = Label::createWithSystemFont("Tidepool 123", "arial", 32);
    plain->setPosition(240, 760);
    root->addChild(plain);
    Label* marker = Label::createWithSystemFont("Level 7", "Marker Felt", 28);
    marker->setPosition(240, 710);
    marker->setTextColor({255, 220, 0, 255});
    root->addChild(marker);
    Label* cjk = Label::createWithSystemFont("金币不足", "arial", 30);
    cjk->setPosition(240, 650);
    root->addChild(cjk);
    struct Boxed {
        TextHAlignment h;
        TextVAlignment v;
        float y;
    };
    for (const Boxed& b : {Boxed{TextHAlignment::LEFT, TextVAlignment::TOP, 480},
                           Boxed{TextHAlignment::CENTER, TextVAlignment::CENTER, 320},
                           Boxed{TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 160}}) {
        LayerColor* frame = LayerColor::create({50, 50, 90, 255}, 400, 130);
        frame->setPosition(40, b.y - 65);
        root->addChild(frame);
        Label* wrapped = Label::createWithSystemFont("A tip that is far too long for one line of the box wraps onto the next lines", "arial", 20,
                                                     {400, 130}, b.h, b.v);
        wrapped->setPosition(240, b.y);
        root->addChild(wrapped);
    }
}

void sceneLabelAtlas(Node* root) {
    LabelAtlas* score = LabelAtlas::create(":0123456789", "digits.png", 8, 12, '0');
    score->setPosition(20, 700);
    score->setScale(4);
    root->addChild(score);
    LabelAtlas* faded = LabelAtlas::create("907", "digits.png", 8, 12, '0');
    faded->setPosition(20, 500);
    faded->setScale(6);
    faded->setOpacity(100);
    root->addChild(faded);
    faded->setString("4x2");  // 'x' is outside the map: a blank of one glyph
}

void sceneClipping(Node* root) {
    // Left: content shows only inside a disc (threshold 0.5 cuts the soft
    // edge); right: inverted, a veil with two holes; bottom: a clip nested in
    // a clip shows only where both allow.
    Sprite* disc = Sprite::createWithSpriteFrameName("disc.png");
    disc->setScale(6);
    disc->setPosition(120, 600);
    ClippingNode* inside = ClippingNode::create(disc);
    inside->setAlphaThreshold(0.5f);
    root->addChild(inside);
    Sprite* squares = spriteAt("squares.png", 120, 600, inside);
    squares->setScale(10);

    Node* holes = Node::create();
    LayerColor* rectHole = LayerColor::create({255, 255, 255, 255}, 60, 40);
    rectHole->setPosition(300, 640);
    holes->addChild(rectHole);
    Sprite* discHole = spriteAt("disc.png", 400, 560, holes);
    discHole->setScale(3);
    ClippingNode* veil = ClippingNode::create(holes);
    veil->setInverted(true);
    veil->setAlphaThreshold(0.5f);
    root->addChild(veil);
    LayerColor* dark = LayerColor::create({200, 0, 0, 190}, 240, 200);
    dark->setPosition(240, 500);
    veil->addChild(dark);

    LayerColor* wide = LayerColor::create({255, 255, 255, 255}, 300, 100);
    wide->setPosition(90, 150);
    ClippingNode* outer = ClippingNode::create(wide);
    root->addChild(outer);
    LayerColor* tall = LayerColor::create({255, 255, 255, 255}, 100, 300);
    tall->setPosition(190, 50);
    ClippingNode* inner = ClippingNode::create(tall);
    outer->addChild(inner);
    LayerColor* fill = LayerColor::create({0, 200, 255, 255}, 480, 400);
    inner->addChild(fill);
    // Drawn after the inner clip ends: clipped by the outer one only.
    LayerColor* after = LayerColor::create({255, 255, 0, 255}, 40, 400);
    after->setPosition(100, 0);
    outer->addChild(after);
}

struct GoldenCase {
    const char* name;
    std::function<void(Node*)> build;
};

// Largest per-channel difference, and where.
std::string compareFrames(const Image& got, const Image& want, int tolerance) {
    if (got.width != want.width || got.height != want.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + " vs " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    int worst = 0;
    size_t worstAt = 0, bad = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) {
        int d = std::abs(int(got.pixels[i]) - int(want.pixels[i]));
        if (d > tolerance) ++bad;
        if (d > worst) worst = d, worstAt = i / 4;
    }
    if (bad == 0) return "";
    return std::to_string(bad) + " channels off, worst " + std::to_string(worst) + " at (" +
           std::to_string(worstAt % size_t(got.width)) + ", " + std::to_string(worstAt / size_t(got.width)) +
           ") from the top left";
}

}  // namespace

TEST_F(RenderTest, ScenesMatchTheirGoldenPictures) {
    const GoldenCase cases[] = {
        {"sprites", sceneSprites},   {"opacity", sceneOpacity},         {"grey", sceneGrey},
        {"label", sceneLabel},       {"label_atlas", sceneLabelAtlas},  {"clipping", sceneClipping},
    };
    bool update = std::getenv("TIDEPOOL_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root(Node::create());
        c.build(root.get());
        Image frame = drawFrame(root.get());
        std::string path = GOLDEN_DIR + c.name + ".png";
        if (update) {
            std::string error;
            ASSERT_TRUE(savePNG(path, frame.pixels.data(), frame.width, frame.height, &error)) << error;
            continue;
        }
        Image golden;
        std::string error;
        ASSERT_TRUE(loadImage(path, golden, &error)) << error;
        EXPECT_EQ(compareFrames(frame, golden, CHANNEL_TOLERANCE), "");
        EXPECT_EQ(getMissingResourceCount(), 0u);
    }
}

TEST_F(RenderTest, UnscaledSpritesOnWholePixelsShowTheirTexelsExactly) {
    // The frame "squares.png" (16 x 16 at (32, 0) of the sheet), drawn
    // upright at scale 1 with its lower-left corner on pixel (100, 100),
    // must land texel for texel, mirrored when flipped.
    Image sheet;
    std::string error;
    ASSERT_TRUE(loadImage("sheet.png", sheet, &error)) << error;
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "upright");
        RefPtr<Node> root(Node::create());
        Sprite* s = spriteAt("squares.png", 100, 100, root.get());
        s->setAnchorPoint({0, 0});
        s->setFlippedX(flipped);
        Image frame = drawFrame(root.get());
        int mismatches = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int sx = 32 + (flipped ? 15 - x : x);
                const uint8_t* want = &sheet.pixels[(size_t(y) * 64 + size_t(sx)) * 4];
                // Frame rows run from the top: design y 115 is row 800 - 116.
                const uint8_t* got = &frame.pixels[(size_t(800 - 116 + y) * 480 + size_t(100 + x)) * 4];
                for (int k = 0; k < 3; ++k) mismatches += got[k] != want[k];
            }
        EXPECT_EQ(mismatches, 0);
    }
}

namespace {

// A busy scene of every kind of drawing, and what moves in it from one
// frame to the next: a sprite turns and moves, another fades, a label's
// text changes.
struct MovingScene {
    RefPtr<Node> root{Node::create()};
    Sprite* moving = nullptr;
    Sprite* fading = nullptr;
    Label* label = nullptr;
    MovingScene() {
        sceneOpacity(root.get());
        sceneClipping(root.get());
        moving = spriteAt("arrow.png", 60, 300, root.get());
        fading = spriteAt("squares.png", 400, 120, root.get());
        label = Label::createWithSystemFont("step 0", "arial", 24);
        label->setPosition(240, 40);
        root->addChild(label);
    }
    void step() {
        moving->setPosition(67, 300);
        moving->setRotation(10);
        fading->setOpacity(215);
        label->setString("step 1");
    }
};

}  // namespace

TEST_F(RenderTest, AFrameDrawnOverTheLastRedrawsOnlyWhatChangedAndLooksTheSame) {
    GLRenderer& gl = s_window->getGLRenderer();
    MovingScene scene;
    drawFrame(scene.root.get());
    scene.step();
    Image incremental = drawFrame(scene.root.get());
    long redrawn = gl.getLastFramePixels();
    EXPECT_TRUE(gl.didLastFrameChange());
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn, long(gl.getWidth()) * gl.getHeight() / 2);

    gl.invalidate();
    Image whole = drawFrame(scene.root.get());
    EXPECT_EQ(gl.getLastFramePixels(), long(gl.getWidth()) * gl.getHeight());
    EXPECT_EQ(compareFrames(incremental, whole, 0), "");

    // The same frame again changes nothing and draws nothing.
    drawFrame(scene.root.get());
    EXPECT_FALSE(gl.didLastFrameChange());
    EXPECT_EQ(gl.getDrawCallCount(), 0u);
}

// What the window's framebuffer (0) holds, top row first.
Image screenPixels(int width, int height) {
    Image screen;
    screen.width = width;
    screen.height = height;
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> bottomUp(row * size_t(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    screen.pixels.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[size_t(height - 1 - y) * row], row, &screen.pixels[size_t(y) * row]);
    return screen;
}

TEST_F(RenderTest, TheScreenTakesOnlyWhatChangedSinceItsLastBlitAndShowsTheLatestFrame) {
    GLRenderer& gl = s_window->getGLRenderer();
    const int width = gl.getWidth(), height = gl.getHeight();
    const long whole = long(width) * height;
    MovingScene scene;
    gl.invalidate();
    drawFrame(scene.root.get());
    gl.blitToScreen(width, height);
    EXPECT_FALSE(gl.hasChangesSinceBlit());

    // Two frames drawn before one blit: the screen takes what both changed.
    scene.step();
    drawFrame(scene.root.get());
    scene.moving->setPosition(300, 700);
    Image latest = drawFrame(scene.root.get());
    ASSERT_TRUE(gl.hasChangesSinceBlit());
    std::vector<GLRenderer::ScreenRect> changed;
    gl.blitChangesToScreen(changed);
    long copied = 0;
    for (const GLRenderer::ScreenRect& r : changed) copied += long(r.width) * r.height;
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, whole / 2);
    EXPECT_EQ(compareFrames(screenPixels(width, height), latest, 0), "");

    // An unchanged frame leaves nothing to copy.
    drawFrame(scene.root.get());
    EXPECT_FALSE(gl.hasChangesSinceBlit());
    gl.blitChangesToScreen(changed);
    EXPECT_TRUE(changed.empty());
}

TEST_F(RenderTest, WhatAnOpaqueScreenHidesAndARectangularClipCostNoDrawing) {
    GLRenderer& gl = s_window->getGLRenderer();
    auto drawCalls = [&](Node* root) {
        gl.invalidate();
        drawFrame(root);
        return gl.getDrawCallCount();
    };
    // A full-screen opaque picture over other drawing: only it is drawn.
    RefPtr<Node> covered(Node::create());
    sceneSprites(covered.get());
    covered->addChild(LayerColor::create({10, 20, 30, 255}, 480, 800));
    EXPECT_EQ(drawCalls(covered.get()), 1u);

    // Rectangles that tile one rectangle clip by a scissor: no stencil pass,
    // only the content's batch.
    Node* tiles = Node::create();
    for (int i = 0; i < 4; ++i) {
        LayerColor* tile = LayerColor::create({255, 255, 255, 255}, 50, 200);
        tile->setPosition(100.f + 50.f * float(i), 100);
        tiles->addChild(tile);
    }
    RefPtr<Node> clipped(Node::create());
    ClippingNode* clip = ClippingNode::create(tiles);
    clipped->addChild(clip);
    clip->addChild(LayerColor::create({0, 200, 0, 255}, 480, 800));
    EXPECT_EQ(drawCalls(clipped.get()), 1u);
    Image frame = drawFrame(clipped.get());
    auto green = [&](int x, int yFromBottom) {
        return frame.pixels[(size_t(799 - yFromBottom) * 480 + size_t(x)) * 4 + 1] == 200;
    };
    EXPECT_TRUE(green(100, 100));
    EXPECT_TRUE(green(299, 299));
    EXPECT_FALSE(green(99, 150));
    EXPECT_FALSE(green(300, 150));
    EXPECT_FALSE(green(150, 300));
}

TEST_F(RenderTest, AClipWhoseShapeMovesShowsItsContentOnlyWhereTheShapeIsNow) {
    // Two bars a stencil shape (two rectangles do not make one), moved
    // apart: the stencil left where they were lies inside the new shape's
    // bounds and must not show the content there.
    GLRenderer& gl = s_window->getGLRenderer();
    Node* bars = Node::create();
    LayerColor* left = LayerColor::create({255, 255, 255, 255}, 40, 300);
    LayerColor* right = LayerColor::create({255, 255, 255, 255}, 40, 300);
    bars->addChild(left);
    bars->addChild(right);
    RefPtr<Node> root(Node::create());
    root->addChild(LayerColor::create({0, 0, 90, 255}, 480, 800));
    ClippingNode* clip = ClippingNode::create(bars);
    root->addChild(clip);
    clip->addChild(LayerColor::create({0, 200, 0, 255}, 480, 800));
    auto place = [&](float leftX, float rightX) {
        left->setPosition(leftX, 200);
        right->setPosition(rightX, 200);
    };
    place(200, 260);
    drawFrame(root.get());
    place(100, 340);
    Image incremental = drawFrame(root.get());
    gl.invalidate();
    Image whole = drawFrame(root.get());
    EXPECT_EQ(compareFrames(incremental, whole, 0), "");
    auto green = [&](int x, int yFromBottom) {
        return incremental.pixels[(size_t(799 - yFromBottom) * 480 + size_t(x)) * 4 + 1] == 200;
    };
    EXPECT_TRUE(green(120, 350));
    EXPECT_TRUE(green(360, 350));
    EXPECT_FALSE(green(220, 350));  // where the left bar was...
    EXPECT_FALSE(green(280, 350));  // and the right
    EXPECT_FALSE(green(120, 550));
}

TEST_F(RenderTest, QuadsOfTwoTexturesTakeTurnsInTwoDrawsUnlessTheyOverlap) {
    GLRenderer& gl = s_window->getGLRenderer();
    auto picture = [](float x, float y, Node* parent) {
        Sprite* s = Sprite::create("tile.png");
        s->setPosition(x, y);
        s->setScale(3);
        parent->addChild(s);
        return s;
    };
    // A sheet's sprite, then a picture, five times over, none touching: one
    // draw for each texture.
    RefPtr<Node> rows(Node::create());
    for (int i = 0; i < 5; ++i) {
        spriteAt("arrow.png", 50.f + 90.f * float(i), 600, rows.get())->setScale(3);
        picture(50.f + 90.f * float(i), 300, rows.get());
    }
    gl.invalidate();
    drawFrame(rows.get());
    EXPECT_EQ(gl.getDrawCallCount(), 2u);

    // A red square under a picture, then two more: the one the picture
    // covers stays above it, the one beside it may be drawn with the first.
    RefPtr<Node> stack(Node::create());
    auto red = [&](float x, float y) {
        LayerColor* square = LayerColor::create({255, 0, 0, 255}, 40, 40);
        square->setPosition(x, y);
        stack->addChild(square);
    };
    red(100, 100);
    picture(120, 120, stack.get());
    red(300, 100);
    red(110, 110);
    gl.invalidate();
    Image frame = drawFrame(stack.get());
    EXPECT_EQ(gl.getDrawCallCount(), 3u);
    auto isRed = [&](int x, int yFromBottom) {
        const uint8_t* p = &frame.pixels[(size_t(799 - yFromBottom) * 480 + size_t(x)) * 4];
        return p[0] == 255 && p[1] == 0 && p[2] == 0;
    };
    EXPECT_FALSE(isRed(105, 105));  // the picture over the first square
    EXPECT_TRUE(isRed(145, 145));   // the last square over the picture
    EXPECT_TRUE(isRed(310, 110));
}

TEST_F(RenderTest, WhatAPanelsOpaqueMiddleHidesIsNotDrawnAndChangesThereDamageNothing) {
    GLRenderer& gl = s_window->getGLRenderer();
    // A 200-texel panel: clear 12 texels in from every side, opaque within.
    constexpr int SIDE = 200, RIM = 12;
    std::vector<uint8_t> pixels(size_t(SIDE) * SIDE * 4);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            uint8_t* p = &pixels[(size_t(y) * SIDE + size_t(x)) * 4];
            bool inside = x >= RIM && y >= RIM && x < SIDE - RIM && y < SIDE - RIM;
            p[0] = 240, p[1] = 240, p[2] = 200, p[3] = inside ? 255 : 0;
        }
    RefPtr<Texture2D> texture(Texture2D::createWithPixels(pixels.data(), SIDE, SIDE));
    RefPtr<Node> root(Node::create());
    Sprite* under = spriteAt("arrow.png", 240, 400, root.get());   // wholly under the middle
    Sprite* edge = spriteAt("squares.png", 148, 400, root.get());  // partly under the clear rim
    Sprite* panel = Sprite::createWithTexture(texture.get());
    panel->setPosition(240, 400);
    root->addChild(panel);

    gl.invalidate();
    drawFrame(root.get());
    under->setRotation(30);
    drawFrame(root.get());
    EXPECT_FALSE(gl.didLastFrameChange());

    edge->setPositionY(420);
    Image incremental = drawFrame(root.get());
    EXPECT_TRUE(gl.didLastFrameChange());
    gl.invalidate();
    EXPECT_EQ(compareFrames(incremental, drawFrame(root.get()), 0), "");
    const uint8_t* rim = &incremental.pixels[(size_t(799 - 420) * 480 + 141) * 4];
    EXPECT_NE(rim[3] + rim[0] + rim[1] + rim[2], 0);  // the squares show through the rim
}

TEST_F(RenderTest, ADrawnPictureLetsItsPixelsGoAndReadsThemAgainWhenAsked) {
    RefPtr<Node> root(Node::create());
    Sprite* sprite = Sprite::create("tile.png");
    sprite->setPosition(100, 100);
    root->addChild(sprite);
    Texture2D* texture = sprite->getTexture();
    ASSERT_TRUE(texture);
    s_window->getGLRenderer().invalidate();
    Image first = drawFrame(root.get());
    EXPECT_FALSE(texture->isDecoded());
    unsigned serial = texture->getUploadSerial();

    // Read from the file again, the same pixels; the GL copy stays.
    ASSERT_EQ(texture->getPixels().size(), size_t(32 * 32 * 4));
    EXPECT_EQ(texture->getPixels()[2], 96);  // the tile's blue
    s_window->getGLRenderer().invalidate();
    EXPECT_EQ(compareFrames(drawFrame(root.get()), first, 0), "");
    EXPECT_EQ(texture->getUploadSerial(), serial);
}

// A picture with a prepared copy is drawn from the copy and looks exactly as
// when decoded. A copy that does not stand for the picture's own bytes is
// said once and the picture decoded instead.
TEST_F(RenderTest, APreparedCopyDrawsAsItsPictureAndABadOneGivesWayToThePicture) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("tidepool_prepared_" + std::to_string(::getpid()));
    fs::path copies = data / "copies";
    fs::create_directories(copies);
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto premultiplied = [](const std::string& bytes) {
        Image image;
        EXPECT_TRUE(decodeImage(bytes, image, nullptr));
        premultiplyPixels(image.pixels.data(), image.pixels.size() / 4, image.pixels.data());
        return image;
    };
    const std::string sheet = read(TIDEPOOL_TEST_DATA_DIR "/render/sheet.png");
    const std::string photo = read(TIDEPOOL_TEST_DATA_DIR "/render/photo.jpg");
    const Image sheetPixels = premultiplied(sheet);
    const std::string good = encodePreparedPicture(sheetPixels, sheet);
    Image turned = sheetPixels;  // the same number of pixels, the other way round
    turned.width = 32;
    turned.height = 128;
    std::string version = good;
    version[4] = 2;
    // A copy is what is drawn, pixels and all: here it says other pixels.
    Image painted = sheetPixels;
    for (size_t i = 0; i < painted.pixels.size(); i += 4) painted.pixels[i] = painted.pixels[i + 3];
    struct Case {
        const char* name;
        const char* decodedAs;  // the picture without a copy
        std::string copy;
        bool used;
    } cases[] = {
        {"good.png", "sheet.png", good, true},
        {"painted.png", "sheet.png", encodePreparedPicture(painted, sheet), true},
        {"photo_copy.jpg", "photo.jpg", encodePreparedPicture(premultiplied(photo), photo), true},
        {"other_bytes.png", "sheet.png", encodePreparedPicture(sheetPixels, sheet + " "), false},
        {"cut.png", "sheet.png", good.substr(0, good.size() - 1), false},
        {"longer.png", "sheet.png", good + "x", false},
        {"other_size.png", "sheet.png", encodePreparedPicture(turned, sheet), false},
        {"other_version.png", "sheet.png", version, false},
        {"not_a_copy.png", "sheet.png", "GIF89a", false},
    };
    for (const Case& c : cases) {
        std::ofstream(data / c.name, std::ios::binary) << (c.decodedAs == std::string("photo.jpg") ? photo : sheet);
        std::ofstream(copies / (c.name + std::string(PREPARED_SUFFIX)), std::ios::binary) << c.copy;
    }
    const PreparedFolders shipped = getPreparedFolders();
    setPreparedFolders({data.string() + "/", copies.string()});
    FileUtils::getInstance().setSearchPaths({data.string(), TIDEPOOL_TEST_DATA_DIR "/render"});
    std::vector<std::string> log;
    setLogSink([&](const std::string& line) { log.push_back(line); });

    auto drawn = [&](const char* file, Texture2D** texture) {
        RefPtr<Node> root(Node::create());
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(200, 300);
        sprite->setScale(2.5f);
        root->addChild(sprite);
        *texture = sprite->getTexture();
        return drawFrame(root.get());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Texture2D *texture = nullptr, *decoded = nullptr;
        Image frame = drawn(c.name, &texture);
        ASSERT_TRUE(texture);
        bool isPainted = c.name == std::string("painted.png");
        EXPECT_EQ(compareFrames(frame, drawn(c.decodedAs, &decoded), 0) != "", isPainted);
        EXPECT_EQ(texture->isOpaque(), decoded->isOpaque());
        Texture2D::TexelRect all{0, 0, texture->getPixelsWide(), texture->getPixelsHigh()};
        Texture2D::TexelRect a = texture->opaqueCore(all), b = decoded->opaqueCore(all);
        EXPECT_EQ(std::tie(a.x0, a.y0, a.x1, a.y1), std::tie(b.x0, b.y0, b.x1, b.y1));
        EXPECT_EQ(texture->getPixels(), isPainted ? painted.pixels : decoded->getPixels());
        size_t said = std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(c.name) != std::string::npos && line.find("prepared copy") != std::string::npos;
        });
        EXPECT_EQ(said, c.used ? 0u : 1u);
        // A copy read again (pixels asked for) is read from the copy.
        TextureCache::getInstance().removeTextureForKey(c.name);
    }
    // Read into memory before any drawing: the same pixels.
    Texture2D* fresh = TextureCache::getInstance().addImage("good.png");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getPixels(), sheetPixels.pixels);

    setLogSink(nullptr);
    setPreparedFolders(shipped);
    useRenderData();
    TextureCache::getInstance().removeUnusedTextures();
    fs::remove_all(data);
}

TEST_F(RenderTest, AStillLayerLooksLikeItsChildrenInOneDrawAndFollowsTheirChanges) {
    GLRenderer& gl = s_window->getGLRenderer();
    // The same overlapping pictures of two textures, in a still layer and
    // in a plain node.
    auto fill = [](Node* parent) {
        std::vector<Sprite*> sprites;
        for (int i = 0; i < 12; ++i) {
            sprites.push_back(spriteAt(i % 2 ? "arrow.png" : "squares.png", 60.f + 30.f * float(i), 400, parent));
            sprites.back()->setScale(2);
        }
        return sprites;
    };
    RefPtr<Node> still(Node::create());
    StillLayer* layer = StillLayer::create();
    still->addChild(layer);
    std::vector<Sprite*> kept = fill(layer);
    RefPtr<Node> plain(Node::create());
    std::vector<Sprite*> direct = fill(plain.get());

    gl.invalidate();
    Image expected = drawFrame(plain.get());
    gl.invalidate();
    EXPECT_EQ(compareFrames(drawFrame(still.get()), expected, 2), "");
    // Drawn again unchanged: its picture stands for it, one quad.
    gl.invalidate();
    EXPECT_EQ(compareFrames(drawFrame(still.get()), expected, 2), "");
    EXPECT_EQ(gl.getDrawCallCount(), 1u);

    // A child moved: the picture follows.
    kept[3]->setPosition(200, 500);
    direct[3]->setPosition(200, 500);
    gl.invalidate();
    expected = drawFrame(plain.get());
    gl.invalidate();
    EXPECT_EQ(compareFrames(drawFrame(still.get()), expected, 2), "");
}

TEST_F(RenderTest, BigOpaquePicturesOnWholePixelsShowTheirTexelsWhereverTheirClipLetsThem) {
    // An opaque picture bigger than a copy's set-up is worth, drawn one to
    // one in every mirror, partly off the screen, and clipped by a
    // rectangle (a scissor) or by two bars (a stencil): every pixel shows
    // its own texel where the clip lets it through, the backdrop elsewhere.
    constexpr int W = 160, H = 130;
    struct PixelBox {
        int x0, y0, x1, y1;
    };
    std::vector<uint8_t> texels(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &texels[(size_t(y) * W + size_t(x)) * 4];
            p[0] = uint8_t(x * 3), p[1] = uint8_t(y * 5), p[2] = uint8_t(x + 2 * y), p[3] = 255;
        }
    RefPtr<Texture2D> texture(Texture2D::createWithPixels(texels.data(), W, H));
    enum class Clip { NONE, RECTANGLE, BARS };
    struct Case {
        const char* name;
        bool flipX, flipY;
        int x, y;  // the lower-left corner, design points
        Clip clip;
    };
    const Case cases[] = {
        {"upright", false, false, 100, 200, Clip::NONE},
        {"mirrored across", true, false, 100, 200, Clip::NONE},
        {"mirrored up", false, true, 100, 200, Clip::NONE},
        {"turned half", true, true, 100, 200, Clip::NONE},
        {"off the top left", false, false, -40, 720, Clip::NONE},
        {"in a rectangle", true, false, 100, 200, Clip::RECTANGLE},
        {"in two bars", false, true, 100, 200, Clip::BARS},
    };
    const Color4B backdrop{0, 0, 90, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root(Node::create());
        root->addChild(LayerColor::create(backdrop, 480, 800));
        Node* parent = root.get();
        std::vector<PixelBox> open;  // where the clip lets the picture through
        if (c.clip != Clip::NONE) {
            Node* shape = Node::create();
            auto cut = [&](int x, int y, int w, int h) {
                LayerColor* part = LayerColor::create({255, 255, 255, 255}, float(w), float(h));
                part->setPosition(float(x), float(y));
                shape->addChild(part);
                open.push_back({x, y, x + w, y + h});
            };
            if (c.clip == Clip::RECTANGLE) {
                cut(c.x + 30, c.y + 20, 60, 40);
            } else {
                cut(c.x + 10, c.y, 20, 100);
                cut(c.x + 60, c.y, 20, 100);
            }
            ClippingNode* clip = ClippingNode::create(shape);
            root->addChild(clip);
            parent = clip;
        }
        Sprite* picture = Sprite::createWithTexture(texture.get());
        picture->setAnchorPoint({0, 0});
        picture->setPosition(float(c.x), float(c.y));
        picture->setFlippedX(c.flipX);
        picture->setFlippedY(c.flipY);
        parent->addChild(picture);
        s_window->getGLRenderer().invalidate();
        Image frame = drawFrame(root.get());

        int mismatches = 0;
        for (int row = 0; row < 800; ++row)
            for (int col = 0; col < 480; ++col) {
                int x = col, y = 799 - row;  // design pixel, from the bottom
                int tx = x - c.x, ty = c.y + H - 1 - y;  // texel, from the top
                bool inPicture = tx >= 0 && tx < W && ty >= 0 && ty < H;
                bool through = open.empty() || std::any_of(open.begin(), open.end(), [&](const PixelBox& b) {
                                   return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
                               });
                const uint8_t* got = &frame.pixels[(size_t(row) * 480 + size_t(col)) * 4];
                uint8_t want[4] = {backdrop.r, backdrop.g, backdrop.b, 255};
                if (inPicture && through) {
                    const uint8_t* t = &texels[(size_t(c.flipY ? H - 1 - ty : ty) * W + size_t(c.flipX ? W - 1 - tx : tx)) * 4];
                    std::copy(t, t + 4, want);
                }
                mismatches += !std::equal(want, want + 4, got);
            }
        EXPECT_EQ(mismatches, 0);
    }

    // Where a big picture fills a big redrawn area from its start, it is
    // copied there: a veil whose colour changes over it shows the same as a
    // frame drawn whole.
    constexpr int BIG = 300;
    std::vector<uint8_t> bigTexels(size_t(BIG) * BIG * 4);
    for (size_t i = 0; i < bigTexels.size(); ++i) bigTexels[i] = i % 4 == 3 ? 255 : uint8_t(i * 7 / 5);
    RefPtr<Texture2D> big(Texture2D::createWithPixels(bigTexels.data(), BIG, BIG));
    RefPtr<Node> root(Node::create());
    Sprite* picture = Sprite::createWithTexture(big.get());
    picture->setAnchorPoint({0, 0});
    picture->setPosition(100, 200);
    root->addChild(picture);
    LayerColor* veil = LayerColor::create({200, 0, 0, 120}, 270, 270);
    veil->setPosition(110, 210);
    root->addChild(veil);
    GLRenderer& gl = s_window->getGLRenderer();
    gl.invalidate();
    drawFrame(root.get());
    veil->setColor({0, 0, 200});
    Image incremental = drawFrame(root.get());
    EXPECT_EQ(gl.getLastFramePixels(), 270 * 270);
    gl.invalidate();
    EXPECT_EQ(compareFrames(incremental, drawFrame(root.get()), 0), "");
}
