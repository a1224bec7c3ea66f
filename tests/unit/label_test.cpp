// Labels and pictures from untrusted sizes and text: content sizes follow
// the box or the text, and absurd input is bounded instead of crashing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include <unistd.h>

#include "engine/core/files.h"
#include "engine/render/image_io.h"
#include "engine/render/label.h"
#include "engine/render/label_atlas.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {
// Gives each test a fresh count of missing resources and clears the shared texture cache
// afterwards, so the tests do not depend on their order.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test pictures come first in the list, the game's own data second.
        FileUtils::getInstance().setSearchPaths({TIDEPOOL_TEST_DATA_DIR "/render", TIDEPOOL_SOURCE_DATA_DIR});
        resetMissingResources();
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        // The create() functions hand out autoreleased objects, so draining the pool lets go of
        // what the test made without an explicit release.
        AutoreleasePool::getInstance().drain();
    }
};
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Each side of the size is judged on its own: a box of 60 x 0 keeps its width of 60 and takes its
// height from the wrapped text. Bad bytes and absurd font sizes must still give a label with a
// positive size.
TEST_F(LabelTest, ContentSizeFollowsTheBoxOrTheText) {
    struct Case {
        const char* what;
        std::string text;
        float fontSize;
        Size box;
        // Expected: a box side given is kept; otherwise the text's (> 0) or 0.
        bool widthFromText, heightFromText;
    };
    const Case cases[] = {
        {"empty", "", 20, {0, 0}, false, false},
        {"sized to text", "Tidepool", 20, {0, 0}, true, true},
        {"fixed box", "Tidepool", 20, {100, 50}, false, false},
        {"width only grows in height", "a long line that must wrap in a narrow box", 20, {60, 0}, false, true},
        {"word longer than the box", "Supercalifragilistic", 20, {30, 0}, false, true},
        {"CJK", "金币不足", 20, {0, 0}, true, true},
        {"malformed UTF-8", std::string("ok\xff\xfe\xc3", 5), 20, {0, 0}, true, true},
        {"font size not a number", "x", NOT_A_NUMBER, {0, 0}, true, true},
        {"huge font size", "x", 1e9f, {0, 0}, true, true},
        {"huge box", "x", 20, {1e9f, 1e9f}, false, false},
        {"box not a number", "x", 20, {NOT_A_NUMBER, 10}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* l = Label::createWithSystemFont(c.text, "arial", c.fontSize, c.box);
        ASSERT_TRUE(l);
        Size s = l->getContentSize();
        if (c.widthFromText) {
            EXPECT_GT(s.width, 0);
        } else if (!std::isnan(c.box.width)) {
            // A box side that is not a number is not compared, since NaN equals nothing, itself
            // included; that row still checks its height of 10.
            EXPECT_EQ(s.width, c.box.width);
        }
        if (c.heightFromText) {
            EXPECT_GT(s.height, 0);
        } else {
            EXPECT_EQ(s.height, c.box.height);
        }
    }
    // Strange sizes and text must not be counted as missing resources, and the font itself has to
    // be found.
    EXPECT_EQ(getMissingResourceCount(), 0u);
}

TEST_F(LabelTest, WrappedTextIsTallerThanOneLine) {
    Label* one = Label::createWithSystemFont("word", "arial", 20, {60, 0});
    Label* many = Label::createWithSystemFont("word word word word", "arial", 20, {60, 0});
    // The bound is three lines for four words, not an exact height, because the line breaks depend
    // on the font's measurements.
    EXPECT_GE(many->getContentSize().height, 3 * one->getContentSize().height);
    // Setting shorter text must lay the label out again and shrink it, not keep the old height.
    many->setString("word");
    EXPECT_EQ(many->getContentSize(), one->getContentSize());
}

TEST_F(LabelTest, CharacterMapLabelIsGlyphsWideAndKeepsItsTextWithoutAPicture) {
    LabelAtlas* shown = LabelAtlas::create("123", "digits.png", 8, 12, '0');
    EXPECT_EQ(shown->getContentSize(), Size(24, 12));
    // In ASCII the characters ':' and ';' follow '9', so with '0' as the first glyph they are
    // numbers 10 and 11 in the picture. Four glyphs of 8 make the width of 32.
    shown->setString(":45;");
    EXPECT_EQ(shown->getContentSize(), Size(32, 12));
    EXPECT_EQ(shown->getShownText(), std::optional<std::string>(":45;"));

    // A missing picture still gives a label that knows its text and adds one to the count, whereas
    // a glyph width of 0 gives no label at all.
    LabelAtlas* blind = LabelAtlas::create("7", "number/none.png", 8, 12, '0');
    ASSERT_TRUE(blind);
    EXPECT_EQ(blind->getShownText(), std::optional<std::string>("7"));
    EXPECT_EQ(getMissingResourceCount(), 1u);
    EXPECT_EQ(LabelAtlas::create("7", "digits.png", 0, 12, '0'), nullptr);
}

TEST_F(LabelTest, OversizedPictureIsRefusedAsMissing) {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("tidepool_wide_" + std::to_string(::getpid()) + ".png");
    // Four bytes a pixel and a single row, so the picture breaks the limit in width only and stays
    // small in memory.
    std::vector<uint8_t> row(size_t(MAX_PICTURE_SIDE + 1) * 4, 255);
    std::string error;
    ASSERT_TRUE(savePNG(file.string(), row.data(), MAX_PICTURE_SIDE + 1, 1, &error)) << error;
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    Sprite* s = Sprite::create(file.string());
    // The sink refers to the local list of lines, so it must be taken away before the test can
    // return. The file is removed at this point too, ahead of the assertions that may leave early.
    setLogSink(nullptr);
    std::filesystem::remove(file);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->hasPicture());
    EXPECT_EQ(getMissingResourceCount(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("larger than"), std::string::npos) << lines[0];
}
