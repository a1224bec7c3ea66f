// A sample popup drawn headless with the game's UI pictures, half-way in and
// at rest, compared with reviewed pictures under tests/data/golden/. Set
// TIDEPOOL_UPDATE_GOLDEN=1 to write them anew (then look at them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/gl_renderer.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite.h"
#include "engine/app/window.h"
#include "tests/unit/ui_fixture.h"
#include "ui/pop_base_layer.h"

using namespace engine;

namespace {

// The largest difference allowed in one colour channel: 6 passes, 7 counts as different.
constexpr int CHANNEL_TOLERANCE = 6;
const std::string GOLDEN_DIR = TIDEPOOL_TEST_DATA_DIR "/golden/";

// The smallest popup that can be drawn: it adds nothing to PopBaseLayer but a layout, the drop and
// shrink actions and a black backdrop of alpha 125.
class SamplePopup : public PopBaseLayer {
public:
    static SamplePopup* create() {
        auto* p = new SamplePopup();
        return finishCreate(p, p->init("sample_popup.csb", PopLayerEnterActionType::DropAndPop,
                                       PopLayerExitActionType::ShrinkInPlace, true, {0, 0, 0, 125}));
    }
};

class UiRenderTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        _window = Window::create(true, &error);
        ASSERT_TRUE(_window) << error;
        // The sheet is found through the source data folder that UiTest::SetUp put on the search
        // path. The missing count is cleared last, so it covers the test body alone.
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/ui.plist"));
        resetMissingResources();
    }
    void TearDown() override {
        // The base class empties the texture caches, so it runs while the window and its renderer
        // still exist.
        UiTest::TearDown();
        _window.reset();
    }
    // Draws the scene once and reads it back. Deferred nodes go after the visit but inside the
    // frame, and the pixels are read once the frame has ended. The read is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    Image drawFrame() {
        Renderer& r = _window->getRenderer();
        r.beginFrame();
        scene->visit(r, AffineTransform::IDENTITY);
        r.drawDeferredNodes();
        r.endFrame();
        Image frame;
        frame.width = _window->getGLRenderer().getWidth();
        frame.height = _window->getGLRenderer().getHeight();
        EXPECT_TRUE(_window->getGLRenderer().readPixels(frame.pixels));
        return frame;
    }
    // "" when every channel is within the tolerance, else where it is not.
    static std::string compare(const Image& got, const Image& want) {
        // Equal sizes are required before the loop, which uses one index for both pictures.
        if (got.width != want.width || got.height != want.height) return "the sizes differ";
        size_t off = 0, first = got.pixels.size();
        for (size_t i = 0; i < got.pixels.size(); ++i)
            if (std::abs(int(got.pixels[i]) - int(want.pixels[i])) > CHANNEL_TOLERANCE) {
                ++off;
                first = std::min(first, i);
            }
        if (off == 0) return "";
        // Four channels make a pixel. In a picture 480 wide, channel 1930 belongs to pixel 482,
        // reported as (2, 1).
        size_t pixel = first / 4;
        return std::to_string(off) + " channels differ, the first at (" + std::to_string(pixel % size_t(got.width)) +
               ", " + std::to_string(pixel / size_t(got.width)) + ") from the top left";
    }
    void expectGolden(const std::string& name) {
        Image frame = drawFrame();
        std::string path = GOLDEN_DIR + name + ".png";
        std::string error;
        // Being set is enough, whatever the value. The picture just written is then loaded and
        // compared like any other.
        if (std::getenv("TIDEPOOL_UPDATE_GOLDEN")) {
            ASSERT_TRUE(savePNG(path, frame.pixels.data(), frame.width, frame.height, &error)) << error;
        }
        Image golden;
        ASSERT_TRUE(loadImage(path, golden, &error)) << error;
        EXPECT_EQ(compare(frame, golden), "") << name;
    }

    std::unique_ptr<Window> _window;
};

TEST_F(UiRenderTest, SamplePopupEnteringAndAtRest) {
    Sprite* background = Sprite::create("ui/game_bg.jpg");
    background->setPosition(240, 400);
    scene->addChild(background);
    SamplePopup* popup = SamplePopup::create();
    scene->addChild(popup);
    runFrames(12);  // 0.2 s: half-way through the drop, the backdrop fading in
    expectGolden("popup_entering");
    // 60 frames in all, one second after the popup was added.
    runFrames(48);
    expectGolden("popup_rest");
    // A picture that could not be found would also be absent from a newly written golden file, so
    // the comparison alone might not show it.
    EXPECT_EQ(getMissingResourceCount(), 0u);
}

}  // namespace
