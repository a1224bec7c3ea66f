// Sprite sheets and the frames read from them: bad sheets are refused with
// one log line and add nothing; a frame that no sheet has is reported by name
// and its sprite draws nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "engine/render/animation.h"
#include "engine/core/files.h"
#include "engine/render/image_io.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/core/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Gives each test its own folder holding a copy of sheet.png, and collects log lines in _log. The
// frame and texture caches are singletons that outlive a test, so both SetUp and TearDown empty
// the frames: a sheet left loaded would upset the counts and lookups that the tests check.
class SpriteSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("tidepool_sheets_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        // The copy lets tests write sheets beside the picture and read its bytes from _dir to make
        // further files.
        std::filesystem::copy_file(TIDEPOOL_TEST_DATA_DIR "/render/sheet.png", _dir / "sheet.png");
        // Two places are searched: sheet.plist, photo.jpg and tile.png are not written into _dir,
        // so they are found through the second entry.
        FileUtils::getInstance().setSearchPaths({_dir.string(), TIDEPOOL_TEST_DATA_DIR "/render"});
        SpriteFrameCache::getInstance().removeSpriteFrames();
        resetMissingResources();
        setLogSink([this](const std::string& line) { _log.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this, so it must be taken out before the fixture is destroyed.
        setLogSink(nullptr);
        // An ASSERT that fails returns from the test body at once, so a test's own closing lines
        // may not run; the variant folder is therefore reset here as well.
        FileUtils::getInstance().setVariantFolder("");
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::getInstance().drain();
        std::filesystem::remove_all(_dir);
    }
    // The stream is a temporary that ends with the statement, which flushes and closes the file,
    // so it can be loaded on the next line. It creates no folders: a name such as "zh/words.plist"
    // needs the zh folder to be there already.
    void write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }

    std::filesystem::path _dir;
    std::vector<std::string> _log;
};

// Pastes both parts in as raw XML without escaping or checking, which lets the tests pass broken
// content through the same helper.
std::string sheetWith(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

// The picture named here is 64 x 64 texels, the bound against which the rects in the tests are
// judged.
const std::string GOOD_META =
    "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>";

// The rect is free text, so a malformed one can be given. What is in extra lands inside the
// frame's own dict, where rotated, offset and sourceSize belong.
std::string frame(const std::string& name, const std::string& rect, const std::string& extra = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string>" + extra + "</dict>";
}

// Records what reaches the renderer.
struct QuadRecorder : Renderer {
    void beginFrame() override {}
    void endFrame() override {}
    void drawSolidRect(const AffineTransform&, const Size&, const Color4B&) override {}
    // Copies the quads, since the array belongs to the caller, and ignores texture, shader state
    // and blend mode. An empty list after a draw means that no quad was sent.
    void drawQuads(Texture2D*, const Quad* q, size_t n, ShaderState, BlendMode) override {
        quads.insert(quads.end(), q, q + n);
    }
    std::vector<Quad> quads;
};

}  // namespace

TEST_F(SpriteSheetTest, MalformedSheetsAreRefusedWithOneLineAndAddNothing) {
    struct Case {
        const char* what;
        std::string text;
    };
    std::string deep;
    // The tags are opened and not closed, so a parser reading from the front meets 200 levels of
    // nesting before it comes to the mismatched end tag.
    for (int i = 0; i < 200; ++i) deep += "<array>";
    // Each case breaks one thing. The rect at x 60 with width 8 ends at 68, past the 64 texels.
    // The rotated 20 x 8 frame at y 50 stands 20 high in the sheet and ends at 70; unturned it
    // would end at 58 and fit, so it is refused only if the bounds check swaps the sides. 1e999 is
    // too large for a double.
    const Case cases[] = {
        {"not XML", "this is not a plist <dict"},
        {"root not a plist", "<?xml version=\"1.0\"?><dict></dict>"},
        {"root not a dict", "<plist><array></array></plist>"},
        {"no frames", "<plist><dict><key>metadata</key><dict>" + GOOD_META + "</dict></dict></plist>"},
        {"key without value", "<plist><dict><key>frames</key></dict></plist>"},
        {"bad rect", sheetWith(frame("a.png", "{{0,0},{8}}"), GOOD_META)},
        {"rect with text", sheetWith(frame("a.png", "{{0,0},{8,x}}"), GOOD_META)},
        {"infinite number", sheetWith(frame("a.png", "{{0,0},{1e999,8}}"), GOOD_META)},
        {"empty rect", sheetWith(frame("a.png", "{{0,0},{0,8}}"), GOOD_META)},
        {"negative origin", sheetWith(frame("a.png", "{{-4,0},{8,8}}"), GOOD_META)},
        {"outside the picture", sheetWith(frame("a.png", "{{60,0},{8,8}}"), GOOD_META)},
        {"rotated outside the picture",
         sheetWith(frame("a.png", "{{0,50},{20,8}}", "<key>rotated</key><true/>"), GOOD_META)},
        {"bad offset", sheetWith(frame("a.png", "{{0,0},{8,8}}", "<key>offset</key><string>{1}</string>"), GOOD_META)},
        {"bad number element", sheetWith(frame("a.png", "{{0,0},{8,8}}"),
                                         "<key>format</key><integer>two</integer>")},
        {"unknown format", sheetWith(frame("a.png", "{{0,0},{8,8}}"),
                                     "<key>format</key><integer>3</integer><key>textureFileName</key>"
                                     "<string>sheet.png</string>")},
        {"no picture named", sheetWith(frame("a.png", "{{0,0},{8,8}}"), "<key>format</key><integer>2</integer>")},
        {"picture missing", sheetWith(frame("a.png", "{{0,0},{8,8}}"),
                                      "<key>textureFileName</key><string>nowhere.png</string>")},
        {"nested too deeply", "<plist>" + deep + "</plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the single line counted below is this case's own.
        _log.clear();
        write("bad.plist", c.text);
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("bad.plist"));
        EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u);
        // An ASSERT, because the next line reads _log[0], which must not happen on an empty log.
        ASSERT_EQ(_log.size(), 1u);
        EXPECT_NE(_log[0].find("bad.plist"), std::string::npos) << _log[0];
    }
}

TEST_F(SpriteSheetTest, GoodSheetGivesFramesWithTheirGeometry) {
    write("good.plist", sheetWith(frame("turned.png", "{{0,0},{20,12}}",
                                        "<key>rotated</key><true/><key>offset</key><string>{3,-2}</string>"
                                        "<key>sourceSize</key><string>{30,20}</string>"),
                                  GOOD_META));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("good.plist"));
    EXPECT_TRUE(_log.empty());
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName("turned.png");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isRotated());
    // The rect keeps the upright width and height, 20 x 12, although the frame takes up 12 x 20
    // texels in the sheet.
    EXPECT_EQ(f->getRect(), Rect(0, 0, 20, 12));
    EXPECT_EQ(f->getOffset(), Vec2(3, -2));
    EXPECT_EQ(f->getOriginalSize(), Size(30, 20));

    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    // The content size is the source size before trimming, so the trimmed 20 x 12 does not show in
    // the layout.
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    QuadRecorder r;
    // Drawn with the identity transform, so the recorded positions are in the sprite's own
    // coordinates.
    s->draw(r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.quads.size(), 1u);
    // 20 x 12 trimmed inside 30 x 20, moved by the offset: x from 5 + 3, y from 4 - 2.
    EXPECT_EQ(r.quads[0].bl.position, Vec2(8, 2));
    // The far corner is the near one plus the trimmed size: 8 + 20 and 2 + 12.
    EXPECT_EQ(r.quads[0].tr.position, Vec2(28, 14));
    // Stored turned clockwise in a 12 x 20 box: the picture's top-left texel is the box's top-right.
    EXPECT_FLOAT_EQ(r.quads[0].tl.texCoord.x, 12.f / 64);
    EXPECT_FLOAT_EQ(r.quads[0].tl.texCoord.y, 0);
    // The picture's bottom-right corner lies at the bottom left of the turned box: x is 0 and y is
    // 20 of 64, counted from the top.
    EXPECT_FLOAT_EQ(r.quads[0].br.texCoord.x, 0);
    EXPECT_FLOAT_EQ(r.quads[0].br.texCoord.y, 20.f / 64);

    SpriteFrameCache::getInstance().removeSpriteFramesFromFile("good.plist");
    // A lookup in the cache answers null for an unknown name, whereas creating a sprite by such a
    // name still gives a sprite, as the next test shows.
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_EQ(s->getSpriteFrame()->getName(), "turned.png");  // the sprite keeps its frame
}

TEST_F(SpriteSheetTest, MissingFramesAndPicturesAreReportedByNameAndDrawNothing) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    struct Case {
        const char* name;
        // A function rather than a ready sprite, so that the sprite is made only after the count
        // is reset and the capture of stderr has begun.
        std::function<Sprite*()> make;
    };
    const Case cases[] = {
        {"no_such_frame.png", [] { return Sprite::createWithSpriteFrameName("no_such_frame.png"); }},
        {"no_such_picture.png", [] { return Sprite::create("no_such_picture.png"); }},
        {"later_missing.png", [] {
             Sprite* s = Sprite::createWithSpriteFrameName("white.png");
             // The sprite has a good frame first: after the failed change it must draw nothing,
             // not go on showing white.png.
             s->setSpriteFrame("later_missing.png");
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMissingResources();
        ::testing::internal::CaptureStderr();
        Sprite* s = c.make();
        // Ends the capture before the first assertion, so a failing ASSERT cannot leave stderr
        // captured for later tests.
        std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(s);
        EXPECT_EQ(getMissingResourceCount(), 1u);
        EXPECT_EQ(err, std::string("missing resource: ") + c.name + "\n");
        // The name asked for is still given as the shown one, although there is no picture behind
        // it.
        EXPECT_EQ(s->getShownFrameName(), std::optional<std::string>(c.name));
        QuadRecorder r;
        s->draw(r, AffineTransform::IDENTITY);
        EXPECT_TRUE(r.quads.empty());
    }
}

TEST_F(SpriteSheetTest, FrameAnimationFromStemStopsAtTheFirstMissingIndexAndPlaysInTime) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    Animation* a = Animation::createFromFrameStem("sanxiao", 0.03f);
    ASSERT_EQ(a->getFrames().size(), 3u);
    // Running out of indices after at least one frame is the normal end of a stem and is not
    // reported as missing.
    EXPECT_EQ(getMissingResourceCount(), 0u);

    Sprite* s = Sprite::createWithSpriteFrameName("white.png");
    Animate* play = Animate::create(a);
    // The action is started and stepped by hand, without a scheduler, so the test sets the exact
    // time of each step.
    play->startWithTarget(s);
    // Steps of a 60 Hz frame (at 1/60, 2/60, ...): each picture shows from
    // the start of its 0.03 s slot; the last stays, and the 0.09 s are up on
    // the sixth step.
    const char* expected[] = {"sanxiao_0.png", "sanxiao_1.png", "sanxiao_1.png", "sanxiao_2.png",
                              "sanxiao_2.png", "sanxiao_2.png"};
    // With 0.03 s slots, step 1 at 0.017 s is in slot 0, steps 2 and 3 at 0.033 and 0.05 s in slot
    // 1, and steps 4 and 5 at 0.067 and 0.083 s in slot 2. Step 6 reaches 0.1 s, past the 0.09 s
    // total. The check before each step makes sure that the action is not done any earlier.
    for (const char* name : expected) {
        EXPECT_FALSE(play->isDone());
        play->step(1.0 / 60);
        EXPECT_EQ(s->getShownFrameName(), std::optional<std::string>(name));
    }
    EXPECT_TRUE(play->isDone());

    // Here even index 0 is missing, so the animation is empty and that one name is reported.
    EXPECT_TRUE(Animation::createFromFrameStem("nothing_here", 0.1f)->getFrames().empty());
    EXPECT_EQ(getMissingResourceCount(), 1u);  // "nothing_here_0.png"
}

TEST(Plist, BraceExpressions) {
    struct Case {
        const char* text;
        bool ok;
        Rect rect;
    };
    // Spaces, signs and fractions are accepted. The braces must match exactly, with nothing left
    // over: one too few, one too many, a third number or no braces at all is refused, as are nan
    // and empty text.
    const Case cases[] = {
        {"{{1,2},{3,4}}", true, {1, 2, 3, 4}},
        {"{{ 1.5 , -2 }, { 3 , 4 }}", true, {1.5f, -2, 3, 4}},
        {"{{1,2},{3,4}", false, {}},
        {"{{1,2},{3,4}}}", false, {}},
        {"{{1,2},{3,4,5}}", false, {}},
        {"1,2,3,4", false, {}},
        {"{{1,2},{3,nan}}", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rect r;
        EXPECT_EQ(parsePlistRect(c.text, r), c.ok);
        // Nothing is checked about r after a refusal, so its content should not be relied on then.
        if (c.ok) {
            EXPECT_EQ(r, c.rect);
        }
    }
}

TEST_F(SpriteSheetTest, PicturesDecodeFromPngAndJpeg) {
    struct Case {
        const char* file;
        bool ok;
        int width, height;
        int x, y;           // a pixel to look at, from the top left
        Color4B expected;   // within a JPEG's error
    };
    // The two points in photo.jpg lie near its left and right ends, red and blue, so mirrored rows
    // or swapped colour channels would show. sheet.plist exists but is no picture, so loading it
    // must fail with an error that names it.
    const Case cases[] = {
        {"sheet.png", true, 64, 64, 33, 1, {255, 0, 0, 255}},
        {"sheet.png", true, 64, 64, 46, 14, {255, 255, 255, 255}},
        {"photo.jpg", true, 16, 8, 2, 4, {220, 30, 20, 255}},
        {"photo.jpg", true, 16, 8, 13, 4, {20, 30, 220, 255}},
        {"sheet.plist", false, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Image image;
        std::string error;
        ASSERT_EQ(loadImage(c.file, image, &error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.file), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // Pixels are four bytes each, row by row from the top: in the 64 wide sheet, x 33 and y 1
        // give (1 * 64 + 33) * 4 = 388.
        const uint8_t* p = &image.pixels[(size_t(c.y) * size_t(image.width) + size_t(c.x)) * 4];
        const uint8_t want[4] = {c.expected.r, c.expected.g, c.expected.b, c.expected.a};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], want[k], 12) << "channel " << k;
    }
    Sprite* photo = Sprite::create("photo.jpg");
    EXPECT_EQ(photo->getContentSize(), Size(16, 8));
    EXPECT_EQ(photo->getShownFrameName(), std::optional<std::string>("photo.jpg"));
    // A JPEG has no alpha channel, so its texture must count as opaque.
    EXPECT_TRUE(photo->getTexture()->isOpaque());
}

TEST_F(SpriteSheetTest, ALaterSheetTakesOverANameAndUnloadingKeepsItsFrames) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    write("first.plist", sheetWith(frame("shared.png", "{{0,0},{8,8}}") + frame("first_only.png", "{{8,0},{8,8}}"),
                                   GOOD_META));
    write("second.plist", sheetWith(frame("shared.png", "{{16,0},{4,4}}"), GOOD_META));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("first.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("second.plist"));
    // Unloading the first sheet may remove only names that are still its own: shared.png now
    // belongs to the second sheet and stays, while first_only.png goes.
    cache.removeSpriteFramesFromFile("first.plist");
    ASSERT_TRUE(cache.getSpriteFrameByName("shared.png"));
    EXPECT_EQ(cache.getSpriteFrameByName("shared.png")->getRect(), Rect(16, 0, 4, 4));
    EXPECT_EQ(cache.getSpriteFrameByName("first_only.png"), nullptr);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("first.plist"));

    // Frames nothing holds go; their sheet then loads again in full.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("first.plist"));
    RefPtr<Sprite> holder(Sprite::createWithSpriteFrameName("shared.png"));
    // The pool must be drained first, or objects still waiting in it could keep frames in use; the
    // RefPtr carries the sprite, and with it its frame, through the drain.
    AutoreleasePool::getInstance().drain();
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrameByName("shared.png"), holder->getSpriteFrame());
    EXPECT_EQ(cache.getSpriteFrameByName("first_only.png"), nullptr);
    // Having lost one of its frames, the sheet no longer counts as loaded. If it did, the next add
    // could skip the file and first_only.png would stay missing.
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("first.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("first.plist"));
    EXPECT_TRUE(cache.getSpriteFrameByName("first_only.png"));
}

TEST_F(SpriteSheetTest, APictureIsDecodedOnlyWhenItsPixelsAreNeeded) {
    // A sheet gives its frames and sizes from the header alone.
    write("lazy.plist", sheetWith(frame("a.png", "{{0,0},{8,8}}"), GOOD_META));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("lazy.plist"));
    Texture2D* sheet = TextureCache::getInstance().getTextureForKey("sheet.png");
    ASSERT_TRUE(sheet);
    // Has to be checked before getPixels, which decodes on its first call; asking for the width
    // does not need the pixels.
    EXPECT_FALSE(sheet->isDecoded());
    EXPECT_EQ(sheet->getPixelsWide(), 64);
    EXPECT_EQ(sheet->getPixels().size(), size_t(64 * 64 * 4));
    EXPECT_TRUE(sheet->isDecoded());

    // A picture whose header is sound but whose data is not opens, then
    // decodes to nothing, reported once by name.
    std::ifstream in(_dir / "sheet.png", std::ios::binary);
    // The extra parentheses round the first argument keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep the size
    // readable but cut off the picture data.
    bytes.resize(40);
    write("cut.png", bytes);
    Texture2D* cut = TextureCache::getInstance().addImage("cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(getMissingResourceCount(), 0u);
    EXPECT_TRUE(cut->getPixels().empty());
    // Asked a second time on purpose: the failure must be remembered, so that the count below
    // stays at one.
    EXPECT_TRUE(cut->getPixels().empty());
    EXPECT_EQ(getMissingResourceCount(), 1u);
}

TEST_F(SpriteSheetTest, PicturesDecodedTogetherMatchThoseDecodedAloneAndABadOneIsReportedOnce) {
    // The same picture under three names and a cut one, decoded side by side.
    std::ifstream in(_dir / "sheet.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write("second.png", bytes);
    write("third.png", bytes);
    write("cut.png", bytes.substr(0, 40));
    TextureCache& cache = TextureCache::getInstance();
    // second.png is asked for twice, so decodeTogether must also cope with a name that comes up
    // more than once in its list.
    std::vector<RefPtr<Texture2D>> together{cache.addImage("second.png"), cache.addImage("cut.png"),
                                            cache.addImage("third.png"), cache.addImage("second.png")};
    for (const RefPtr<Texture2D>& t : together) ASSERT_TRUE(t);
    Texture2D::decodeTogether(together);
    // The cut picture counts as decoded too: the flag says that decoding has been tried, not that
    // there are pixels.
    for (const RefPtr<Texture2D>& t : together) EXPECT_TRUE(t->isDecoded());
    EXPECT_EQ(getMissingResourceCount(), 1u);
    EXPECT_TRUE(together[1]->getPixels().empty());

    Texture2D* alone = cache.addImage("sheet.png");
    ASSERT_TRUE(alone);
    const std::vector<uint8_t>& expected = alone->getPixels();
    ASSERT_EQ(expected.size(), size_t(64 * 64 * 4));
    EXPECT_EQ(together[0]->getPixels(), expected);
    EXPECT_EQ(together[2]->getPixels(), expected);
    EXPECT_EQ(together[0]->isOpaque(), alone->isOpaque());
    Texture2D::TexelRect all{0, 0, 64, 64};
    // Opacity and the opaque core must agree as well as the pixels, whichever way the picture was
    // decoded. The four edges are tied together to compare them at once.
    Texture2D::TexelRect a = together[2]->opaqueCore(all), b = alone->opaqueCore(all);
    EXPECT_EQ(std::tie(a.x0, a.y0, a.x1, a.y1), std::tie(b.x0, b.y0, b.x1, b.y1));
}

TEST_F(SpriteSheetTest, AVariantFolderIsLookedAtFirstAndWhatWasLoadedIsReadAgainFromIt) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    FileUtils& files = FileUtils::getInstance();
    // Three situations are set up: words.plist exists in both places with different rects,
    // plain.plist only in the test's folder, and tile.png has a copy in zh with the same bytes as
    // the one found without a variant.
    std::filesystem::create_directories(_dir / "zh");
    std::filesystem::copy_file(TIDEPOOL_TEST_DATA_DIR "/render/tile.png", _dir / "zh" / "tile.png");
    write("words.plist", sheetWith(frame("word.png", "{{0,0},{8,8}}"), GOOD_META));
    write("zh/words.plist", sheetWith(frame("word.png", "{{0,0},{12,6}}"), GOOD_META));
    write("plain.plist", sheetWith(frame("plain.png", "{{0,0},{4,4}}"), GOOD_META));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("words.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("plain.plist"));
    Texture2D* tile = TextureCache::getInstance().addImage("tile.png");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->getPixelsWide(), 32);
    RefPtr<Sprite> before(Sprite::createWithSpriteFrameName("word.png"));
    // Kept as a bare pointer to compare identity later: the same object shows that the sheet was
    // not read again.
    SpriteFrame* plain = cache.getSpriteFrameByName("plain.png");

    files.setVariantFolder("zh");
    EXPECT_EQ(files.fullPathForFilename("words.plist"), (_dir / "zh" / "words.plist").string());
    // A file without its own in the variant folder is the folder's.
    EXPECT_EQ(files.fullPathForFilename("plain.plist"), (_dir / "plain.plist").string());
    // Textures go first, so that a sheet read again afterwards cannot pick up a picture cached
    // from the old place.
    TextureCache::getInstance().removeTexturesFoundElsewhere();
    cache.reloadSheetsFoundElsewhere();
    EXPECT_EQ(cache.getSpriteFrameByName("word.png")->getRect(), Rect(0, 0, 12, 6));
    EXPECT_EQ(cache.getSpriteFrameByName("plain.png"), plain) << "a sheet found where it was is not read again";
    // Dropped although the copy in zh has the same content: what counts is where the name is now
    // found.
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("tile.png"), nullptr);
    // What a sprite shows already stays as it was.
    EXPECT_EQ(before->getSpriteFrame()->getRect(), Rect(0, 0, 8, 8));

    // Going back works the same way: words.plist is again found outside zh, so its frame returns
    // to 8 x 8.
    files.setVariantFolder("");
    cache.reloadSheetsFoundElsewhere();
    EXPECT_EQ(cache.getSpriteFrameByName("word.png")->getRect(), Rect(0, 0, 8, 8));
}
