/*
 * Checks the TMX map reader on good and bad input: the values it reads, its change to a
 * bottom-left origin, the fallbacks of its property getters and the errors it gives. The fixture
 * points the file search at the test data folder and gathers log lines. Tests of good maps load a
 * file from there through TmxTiledMap::create, while the tests of refusals hand text straight to
 * parseTmx and look for the reason in its error string. Search paths and log sink outlive a test,
 * so the fixture puts them back after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/media/tmx.h"

using namespace engine;

namespace {

class TmxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the next line replaces the whole list, so that TearDown can restore it.
        _savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({TIDEPOOL_TEST_DATA_DIR});
        setLogSink([this](const std::string& line) { _log.push_back(line); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it must go before the fixture does.
        setLogSink(nullptr);
        FileUtils::getInstance().setSearchPaths(_savedPaths);
        // Releases what the test left in the autorelease pool, so nothing is carried into the next
        // test.
        AutoreleasePool::getInstance().drain();
    }
    std::vector<std::string> _savedPaths, _log;
};

TEST_F(TmxTest, ReadsSizesGroupsObjectsAndProperties) {
    RefPtr<TmxTiledMap> map(TmxTiledMap::create("tmx/small.tmx"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(15, 40));
    EXPECT_EQ(map->getTileSize(), Size(32, 20));
    // Tiles times tile size: 15 * 32 = 480 across and 40 * 20 = 800 down.
    EXPECT_EQ(map->getContentSize(), Size(480, 800));
    EXPECT_EQ(map->getInfo().properties.getString("title"), "sea");

    const TmxObjectGroup* maps = map->getObjectGroup("maps");
    ASSERT_NE(maps, nullptr);
    // ASSERT leaves the test here on a mismatch, which keeps the indexing below within bounds.
    ASSERT_EQ(maps->objects.size(), 3u);
    const TmxObject& node = maps->objects[0];
    EXPECT_EQ(node.id, 1);
    EXPECT_EQ(node.name, "node");
    EXPECT_EQ(node.type, "level");
    EXPECT_EQ(node.x, 100);
    EXPECT_EQ(node.height, 50);
    // The object's own name and position are apart from its properties of the same names.
    EXPECT_EQ(node.properties.getString("name"), "yun");
    EXPECT_EQ(node.properties.getFloat("x"), 120.5f);
    EXPECT_EQ(node.properties.getInt("y"), 310);
    EXPECT_EQ(node.properties.getInt("lv"), 7);
    EXPECT_TRUE(node.properties.getBool("flip_x"));
    EXPECT_EQ(maps->objects[1].type, "creature");
    EXPECT_EQ(maps->objects[1].gid, 3u);
    EXPECT_EQ(maps->objects[2].width, 0);

    // Groups nested in group layers are found by name too.
    const TmxObjectGroup* notes = map->getObjectGroup("notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->objects.at(0).properties.getString("text"), "two\nlines");
    EXPECT_EQ(map->getObjectGroup("absent"), nullptr);
}

TEST_F(TmxTest, ConvertsToABottomLeftOrigin) {
    RefPtr<TmxTiledMap> map(TmxTiledMap::create("tmx/small.tmx"));
    ASSERT_TRUE(map);
    // The y axis is flipped over the 800 point height: 0 at the map's top becomes 800, and 800
    // becomes 0, with x unchanged.
    EXPECT_EQ(map->toNodeSpace({10, 0}), Vec2(10, 800));
    EXPECT_EQ(map->toNodeSpace({10, 800}), Vec2(10, 0));
    const auto& objects = map->getObjectGroup("maps")->objects;
    // A shape hangs down from its top-left corner; a tile object stands on its bottom-left one.
    EXPECT_EQ(map->getObjectRect(objects[0]), Rect(100, 50, 64, 50));
    // The tile object's y is flipped alone, without taking off its height of 30, whereas the 50
    // high shape above also loses its height.
    EXPECT_EQ(map->getObjectRect(objects[1]), Rect(200, 700, 30, 30));
}

TEST_F(TmxTest, TypedGettersFallBackOnMissingOrBadValues) {
    TmxProperties p;
    p.set("int", "12");
    p.set("frac", "12.7");
    p.set("neg", "-3.5");
    p.set("word", "twelve");
    p.set("unit", "12px");
    p.set("huge", "1e30");
    p.set("zero", "0");
    struct Case { const char* key; int asInt; float asFloat; bool asBool; };
    // The fallback is -1 for numbers, so a -1 means the text was refused. Fractions are cut
    // towards zero, 12.7 to 12 and -3.5 to -3. Trailing text spoils the whole value, so "12px"
    // does not give 12. 1e30 fits a float but not an int, so getInt alone falls back.
    for (Case c : {Case{"int", 12, 12, false}, Case{"frac", 12, 12.7f, false}, Case{"neg", -3, -3.5f, false},
                   Case{"word", -1, -1, false}, Case{"unit", -1, -1, false}, Case{"huge", -1, 1e30f, false},
                   Case{"zero", 0, 0, false}, Case{"missing", -1, -1, false}}) {
        EXPECT_EQ(p.getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(p.getFloat(c.key, -1), c.asFloat) << c.key;
        EXPECT_EQ(p.getBool(c.key, false), c.asBool) << c.key;
    }
    p.set("yes", "true");
    p.set("one", "1");
    EXPECT_TRUE(p.getBool("yes"));
    EXPECT_TRUE(p.getBool("one"));
    // With the fallback turned to true, "word" gives true: text that is no boolean yields the
    // fallback rather than false.
    EXPECT_TRUE(p.getBool("word", true));
    EXPECT_EQ(p.getString("missing", "d"), "d");
}

TEST_F(TmxTest, MalformedMapsAreRejectedWithAReason) {
    // Left open on purpose: a case appends its contents and the closing tag.
    const std::string head = R"(<map width="15" height="40" tilewidth="32" tileheight="20">)";
    struct Case { const char* what; std::string text; const char* reason; };
    const Case cases[] = {
        {"not xml", "<map width=", "not XML"},
        {"empty", "", "not XML"},
        {"other root", R"(<tileset name="x"/>)", "no <map>"},
        {"no width", R"(<map height="40" tilewidth="32" tileheight="20"/>)", "width"},
        {"word width", R"(<map width="wide" height="40" tilewidth="32" tileheight="20"/>)", "width"},
        {"fraction", R"(<map width="15" height="40.5" tilewidth="32" tileheight="20"/>)", "height"},
        {"zero tile", R"(<map width="15" height="40" tilewidth="32" tileheight="0"/>)", "tileheight"},
        {"bad object", head + R"(<objectgroup name="maps"><object x="12px" y="1"/></objectgroup></map>)",
         "object x"},
        {"negative gid", head + R"(<objectgroup name="maps"><object gid="-1"/></objectgroup></map>)",
         "object gid"},
    };
    std::string objects, groups;
    // The <= makes one object more than the limit, 4097 for a limit of 4096.
    for (size_t i = 0; i <= TmxMapInfo::MAX_OBJECTS; ++i) objects += "<object/>";
    // Each pass wraps the string so far in one more group, so the depth ends at MAX_GROUP_DEPTH +
    // 2.
    for (int i = 0; i <= TmxMapInfo::MAX_GROUP_DEPTH + 1; ++i) groups = "<group>" + groups + "</group>";
    // Sides are bounded singly and also as tiles times tile size. 16384 rows of 1024 pass both
    // single limits, yet make 16777216 pixels and are refused.
    const Case limits[] = {
        {"too many objects", head + "<objectgroup>" + objects + "</objectgroup></map>", "more than 4096 objects"},
        {"groups too deep", head + groups + "</map>", "nested more than 16 deep"},
        // The world map climbs the map's whole height: a billion rows would
        // place decorations for hours.
        {"too many rows", R"(<map width="15" height="1000000000" tilewidth="32" tileheight="32"/>)",
         "height 1000000000 is more than 16384"},
        {"too tall a tile", R"(<map width="15" height="642" tilewidth="32" tileheight="1000000"/>)",
         "tileheight 1000000 is more than 1024"},
        {"too tall in pixels", R"(<map width="15" height="16384" tilewidth="32" tileheight="1024"/>)",
         "16777216 pixels across or down, more than 131072"},
        {"too wide in pixels", R"(<map width="16384" height="10" tilewidth="1024" tileheight="32"/>)",
         "more than 131072"},
    };
    for (const Case& c : limits) {
        std::string error;
        EXPECT_FALSE(parseTmx(c.text, &error)) << c.what;
        // The reason is searched for as a part of the message, so the wording around it may change
        // freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseTmx(c.text, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // The bare head parses once closed, which shows that the cases built on it fail by what they
    // add.
    EXPECT_TRUE(parseTmx(head + "</map>"));
    // 4096 * 32 = 131072, exactly the pixel limit, so the bound itself is allowed.
    EXPECT_TRUE(parseTmx(R"(<map width="15" height="4096" tilewidth="32" tileheight="32"/>)")) << "at the bound";
}

TEST_F(TmxTest, BadFilesGiveNullAndOneLine) {
    // The count is kept outside the fixture, so it is cleared here before use and again at the end
    // for later tests.
    resetMissingResources();
    EXPECT_EQ(TmxTiledMap::create("tmx/absent.tmx"), nullptr);
    EXPECT_EQ(getMissingResourceCount(), 1u);
    EXPECT_EQ(TmxTiledMap::create("audio/broken.wav"), nullptr);
    // One line for two failures: the absent file is counted as missing without a log line, and the
    // file that exists but is no map is logged by name.
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_NE(_log[0].find("audio/broken.wav"), std::string::npos);
    resetMissingResources();
}

}  // namespace
