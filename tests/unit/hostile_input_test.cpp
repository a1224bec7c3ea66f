// Files a modder, a damaged download or a bad disk could hand the game: each
// is refused before the work it would cause, with one line that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/limits.h"
#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite_frame.h"
#include "profile/level_map_data.h"
#include "shell/intro_scene.h"
#include "shell_fixture.h"

namespace {

// Puts inside between depth opening and depth closing brackets, so the text nests depth levels
// plus whatever inside adds. The default 1 keeps the innermost array valid JSON, so a refusal
// comes from the depth alone.
std::string nested(int depth, const std::string& inside = "1") {
    return std::string(size_t(depth), '[') + inside + std::string(size_t(depth), ']');
}

class HostileInputTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The sink captures this, so TearDown has to remove it before the fixture is destroyed, or
        // a later log line would be written to a dead vector.
        engine::setLogSink([this](const std::string& line) { _log.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        LevelMapData::purge();
        ShellTest::TearDown();
    }
    std::vector<std::string> _log;
};

TEST(JsonLimits, NestingIsMeasuredBeforeParsing) {
    std::string error;
    EXPECT_TRUE(engine::parseJson(nested(engine::MAX_JSON_DEPTH)));
    EXPECT_FALSE(engine::parseJson(nested(engine::MAX_JSON_DEPTH + 1), &error));
    EXPECT_EQ(error, "nested more than 256 levels deep");
    // Brackets inside strings, escaped quotes among them, are text.
    std::string deepText = "\"\\\"" + std::string(1000, '[') + "\"";
    // The object and the outer array make two levels. The text starts with an escaped quote, so a
    // scan that took it for the end of the string would count the 1000 brackets after it.
    EXPECT_TRUE(engine::parseJson("{\"a\": [" + deepText + "]}")) << error;
    // A document that nests far deeper is refused as quickly.
    EXPECT_FALSE(engine::parseJson(nested(2000000), &error));
}

TEST_F(HostileInputTest, FilesTooLargeOrNotFilesAreNotRead) {
    std::filesystem::path big = _folder / "data" / "big.json";
    std::ofstream(big) << "{}";
    // Growing the file sets its size without writing 32 MiB of content: 33554432 + 1 gives the
    // 33554433 bytes named in the message.
    std::filesystem::resize_file(big, engine::MAX_DATA_FILE_BYTES + 1);
    std::string error;
    EXPECT_FALSE(engine::readWholeFile(big.string(), &error));
    EXPECT_EQ(error, "33554433 bytes, more than the 32 MiB a data file may have");
    EXPECT_FALSE(engine::readWholeFile(_folder.string(), &error));
    EXPECT_EQ(error, "it is a folder");
    // Through the search path it is said once for the run.
    EXPECT_FALSE(engine::FileUtils::getInstance().getStringFromFile("big.json"));
    EXPECT_FALSE(engine::FileUtils::getInstance().getStringFromFile("big.json"));
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_NE(_log[0].find("big.json not read: 33554433 bytes"), std::string::npos) << _log[0];
}

TEST_F(HostileInputTest, MapDataSaysOnceWhatItSkips) {
    std::string many = "[15";
    for (int i = 0; i < 200000; ++i) many += ", \"x\"";
    many += "]";
    // The second case nests past the limit, so the whole file is refused and the 15 in front is
    // lost too, while the other cases lose the bad values alone. In the third the quoted value is
    // cut after 40 characters: the bracket, the quote and 38 letters.
    struct Case {
        std::string file;
        std::vector<int> bossLevels;
        std::string line;
    } cases[] = {
        {"{\"bosslvs_coin\": [100], \"bosslvs\": " + many + "}", {15},
         "map/mapdata.json: \"bosslvs\": skipped 200000 value(s) that are not levels (the first: \"x\")"},
        {"{\"max_lv\": 30, \"bosslvs\": [15, " + nested(50000) + "]}", {},
         "map/mapdata.json cannot be read (nested more than 256 levels deep): the map has no levels"},
        {"{\"bosslvs_coin\": [100], \"bosslvs\": [15, [\"" + std::string(100, 'a') + "\"]]}", {15},
         "map/mapdata.json: \"bosslvs\": skipped 1 value(s) that are not levels (the first: [\"" + std::string(38, 'a') +
             "...)"},
    };
    for (const Case& c : cases) {
        _log.clear();
        // Without the purge getInstance would go on serving the map data of the case before.
        LevelMapData::purge();
        writeData(LevelMapData::FILE_NAME, c.file);
        EXPECT_EQ(LevelMapData::getInstance()->getBossLevels(), c.bossLevels);
        ASSERT_EQ(_log.size(), 1u) << c.line;
        EXPECT_EQ(_log[0], c.line);
    }
}

// Names in data files never lead out of the data folders, and a sheet named
// many times is loaded once.
TEST_F(HostileInputTest, ResourcePathsStayInTheDataAndLoadOnce) {
    std::filesystem::create_directories(_folder / "outside");
    // The file exists beside the data folder, so the empty path further down comes from refusing
    // the name and not from a missing file.
    std::ofstream(_folder / "outside" / "secret.plist") << "<plist/>";
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "\"sheets/a\", ";
    writeData("respath.json", "{\"path\": [" + many + "\"../outside/secret\", \"/etc/passwd\", \"sheets/b\"]}");
    ResPath* paths = ResPath::getInstance();
    ASSERT_NE(paths, nullptr);
    // The file lists 10000 + 3 names. The two refused ones leave no gap, so sheets/b, listed at
    // index 10002, is found at 10000; the count is still 10003.
    EXPECT_EQ(paths->getPathCount(), 10003);
    EXPECT_EQ(paths->getPathByIdx(10000), "sheets/b");
    EXPECT_EQ(paths->getPathByIdx(10001), "temp");
    EXPECT_EQ(_log.size(), 2u);
    EXPECT_NE(_log[0].find("\"../outside/secret\" leaves the data folders"), std::string::npos) << _log[0];
    // Whatever names it, a ".." part is not followed.
    EXPECT_TRUE(engine::FileUtils::getInstance().fullPathForFilename("../outside/secret.plist").empty());
    EXPECT_FALSE(engine::FileUtils::isDataName("/etc/passwd"));
    EXPECT_TRUE(engine::FileUtils::isDataName("sheets/a.plist"));
    _log.clear();
    IntroScene::loadSharedSpriteSheets(paths->getPathCount());
    int loads = 0;
    // Searching back from position 0 matches at the start of the line alone, so this counts the
    // lines that begin with the sheet's name.
    for (const std::string& line : _log) loads += line.rfind("sprite sheet sheets/a.plist", 0) == 0;
    EXPECT_EQ(loads, 1);
    EXPECT_LT(_log.size(), 10u);
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

// A picture that claims to be huge is refused from its header, before the
// decoder allocates for it; the shipped kinds' headers read true.
TEST(PictureLimits, TheHeaderIsCheckedBeforeDecoding) {
    auto bytesOf = [](const std::string& path) { return engine::readWholeFile(path).value_or(""); };
    std::string png = bytesOf(TIDEPOOL_TEST_DATA_DIR "/render/sheet.png");
    std::string jpeg = bytesOf(TIDEPOOL_TEST_DATA_DIR "/render/photo.jpg");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    for (const std::string& good : {png, jpeg}) {
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::decodeImage(good, image, &error)) << error;
        auto header = engine::readPictureHeader(good);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, image.width);
        EXPECT_EQ(header->height, image.height);
    }
    // Works on a copy, so png and jpeg stay intact for the next case. Both formats store sizes
    // high byte first: FF DC is 255 x 256 + 220 = 65500.
    auto withSize = [](std::string bytes, size_t at, std::initializer_list<uint8_t> size) {
        for (uint8_t b : size) bytes[at++] = char(b);
        return bytes;
    };
    // FF C0 opens the frame header of a baseline JPEG, FF C2 that of a progressive one. Two bytes
    // of length and one of precision follow the marker, so the height and width start at sof + 5.
    size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos) sof = jpeg.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    // In a PNG the width starts at byte 16, after 8 bytes of signature, 4 of chunk length and 4 of
    // chunk type. Twenty bytes hold the width without the height, so that file does not pass as a
    // PNG; with 30 bytes off the end the header is whole and the picture counts as cut short.
    struct Case {
        std::string bytes;
        std::string error;
    } cases[] = {
        {withSize(png, 16, {0, 0, 0xFF, 0xDC, 0, 0, 0xFF, 0xDC}), "picture of 65500x65500 is larger than 4096 a side"},
        {withSize(png, 16, {0, 0, 0, 0, 0, 0, 0, 8}), "picture of 0x8 has no pixels"},
        {withSize(jpeg, sof + 5, {0xFF, 0xDC, 0xFF, 0xDC}), "picture of 65500x65500 is larger than 4096 a side"},
        {png.substr(0, 20), "not a PNG or JPEG picture"},
        {png.substr(0, png.size() - 30), "PNG picture cut short"},
        {"BM" + png, "not a PNG or JPEG picture"},
        {jpeg.substr(0, sof), "not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        engine::Image image;
        std::string error;
        EXPECT_FALSE(engine::decodeImage(c.bytes, image, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(image.pixels.empty());
    }
}

}  // namespace
