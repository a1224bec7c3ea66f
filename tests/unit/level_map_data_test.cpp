/*
 * Checks how the level list is read from JSON and how it answers questions about boss levels,
 * gates and coins, including for damaged input. Most cases go through load(), which drops the
 * shared instance, writes a new file and lets the next access read it; without the purge the
 * earlier data would still answer. The last test reads the shipped list instead and compares it
 * with the shipped tile map, so that the two cannot drift apart unnoticed.
 */
#include <set>
#include <string>

#include "engine/core/files.h"
#include "engine/media/tmx.h"
#include "profile/level_map_data.h"
#include "shell_fixture.h"

namespace {

class LevelMapDataTest : public ShellTest {
protected:
    void TearDown() override {
        LevelMapData::purge();
        ShellTest::TearDown();
    }
    // The returned reference belongs to the current instance. The next call purges that instance,
    // so a reference from an earlier call must not be used after it.
    LevelMapData& load(const std::string& json) {
        LevelMapData::purge();
        writeData(LevelMapData::FILE_NAME, json);
        return *LevelMapData::getInstance();
    }
};

TEST_F(LevelMapDataTest, BossOrderAndCoins) {
    LevelMapData& data = load(R"({"max_lv": 60, "bosslvs": [15, 30, 45], "bosslvs_coin": [100, 200, 300],
                                   "wuyaBosslvs": [30], "locklvs": [16]})");
    // "near" gives the first boss above the level, so 15 leads to 30 and not to itself. "next"
    // answers only for a boss level, so 16 gives 0. Past the last boss both give 0. For coins,
    // level 7 is no boss and gets 100, the value paired with boss 15.
    struct Case {
        const char* what;
        int level, answer;
    };
    const Case cases[] = {
        {"near", 15, 30}, {"near", 45, 0}, {"near", 0, 15},  {"next", 30, 45},   {"next", 45, 0},
        {"next", 16, 0},  {"coin", 30, 200}, {"coin", 7, 100}, {"coin", 45, 300},
    };
    for (const Case& c : cases) {
        std::string what = c.what;
        int answer = what == "near" ? data.nearBossLv(c.level)
                     : what == "next" ? data.nextBossLv(c.level)
                                      : data.getBossLvCoin(c.level);
        EXPECT_EQ(answer, c.answer) << what << " " << c.level;
    }
    EXPECT_EQ(data.getMaxLevel(), 60);
    EXPECT_TRUE(data.isBossLv(45));
    EXPECT_FALSE(data.isBossLv(16));
    EXPECT_TRUE(data.isWuyaBossLv(30));
    EXPECT_FALSE(data.isShuiguanBossLv(30));
    EXPECT_TRUE(data.isLockLv(16));
}

// The coins of play: combos of 2, 3 and more, and a coin bubble; a member
// that is missing or wrong keeps the defaults (1, 3, 5 and 1).
TEST_F(LevelMapDataTest, CoinsOfCombosAndBubbles) {
    // The two members fall back separately, but the combo list is taken whole or not at all: with
    // two entries, or one negative, all three amounts return to the defaults. Zero is a valid
    // bubble amount, while -4 is not.
    struct Case {
        const char* file;
        int two, three, many, bubble;
    };
    const Case cases[] = {
        {R"({"combo_coins": [30, 90, 150], "bubble_coins": 100})", 30, 90, 150, 100},
        {R"({})", 1, 3, 5, 1},
        {R"({"combo_coins": [30, 90], "bubble_coins": -4})", 1, 3, 5, 1},
        {R"({"combo_coins": [30, -1, 150], "bubble_coins": "many"})", 1, 3, 5, 1},
        {R"({"combo_coins": 7, "bubble_coins": 0})", 1, 3, 5, 0},
    };
    for (const Case& c : cases) {
        LevelMapData& data = load(c.file);
        EXPECT_EQ(data.getComboCoins(1), 0) << c.file;
        EXPECT_EQ(data.getComboCoins(2), c.two) << c.file;
        EXPECT_EQ(data.getComboCoins(3), c.three) << c.file;
        EXPECT_EQ(data.getComboCoins(4), c.many) << c.file;
        EXPECT_EQ(data.getComboCoins(12), c.many) << c.file;
        EXPECT_EQ(data.getBubbleCoins(), c.bubble) << c.file;
    }
}

TEST_F(LevelMapDataTest, BadFilesGiveAMapWithoutLevels) {
    // The empty entry has to stay first, as it stands for no file at all and the later entries
    // write one. In the last entry the numbers are too large for an int or not whole, so none of
    // them is kept.
    const char* files[] = {
        "",                                   // missing
        "{\"max_lv\": ",                      // cut
        "[1, 2]",                             // not an object
        R"({"max_lv": "ten", "bosslvs": 15})",  // members of the wrong type
        R"({"max_lv": 9999999999, "bosslvs": [1.5, "2", null, 99999999999]})",
    };
    for (const char* file : files) {
        LevelMapData::purge();
        if (*file) writeData(LevelMapData::FILE_NAME, file);
        LevelMapData& data = *LevelMapData::getInstance();
        EXPECT_EQ(data.getMaxLevel(), 0) << file;
        EXPECT_TRUE(data.getBossLevels().empty()) << file;
        EXPECT_EQ(data.getBossLvCoin(1), 0) << file;
        EXPECT_EQ(data.nextBossLv(1), 0) << file;
    }
    // Good elements beside bad ones are kept, in file order.
    LevelMapData& data = load(R"({"bosslvs": [20, "x", 10], "bosslvs_coin": [5]})");
    EXPECT_EQ(data.getBossLevels(), (std::vector<int>{20, 10}));
    // Coins are paired with bosses by position. Level 10 comes after 20, and the list holds a
    // value for the first boss only.
    EXPECT_EQ(data.getBossLvCoin(10), 0) << "no coin value for the second boss";
}

// The shipped tile map is what tools/map/build_lvmaps.py makes of the shipped
// level list: one node per level, boss nodes exactly on boss levels, a gate
// marker on every gate level, climbing the map in level order.
TEST_F(LevelMapDataTest, ShippedMapPlacesEveryShippedLevel) {
    // Only the shipped folder is searched, so no file written by a test can stand in for the list
    // or the map.
    engine::FileUtils::getInstance().setSearchPaths({engine::FileUtils::findShippedDataFolder()});
    LevelMapData::purge();  // read the shipped list, not one an earlier test left
    LevelMapData& data = *LevelMapData::getInstance();
    ASSERT_GT(data.getMaxLevel(), 0);
    auto text = engine::FileUtils::getInstance().getStringFromFile("LvMaps.tmx");
    ASSERT_TRUE(text);
    std::string error;
    auto map = engine::parseTmx(*text, &error);
    ASSERT_TRUE(map) << error;
    const engine::TmxObjectGroup* group = map->getObjectGroup("maps");
    ASSERT_NE(group, nullptr);
    std::set<int> nodes, gates;
    // Starts below zero so that the first node may stand at height 0.
    float lastY = -1;
    for (const engine::TmxObject& object : group->objects) {
        std::string name = object.properties.getString("name");
        int level = object.properties.getInt("lv");
        float x = object.properties.getFloat("x"), y = object.properties.getFloat("y");
        // Gate markers share the group with the level nodes but are collected apart, so they take
        // no part in the checks of height and uniqueness.
        if (name == "suo") {
            gates.insert(level);
            continue;
        }
        ASSERT_TRUE(name == "yun" || name == "boss") << name;
        EXPECT_EQ(name == "boss", data.isBossLv(level)) << "level " << level;
        EXPECT_TRUE(nodes.insert(level).second) << "level " << level << " twice";
        // Compared with the node before it in file order, so two nodes at the same height fail as
        // well.
        EXPECT_GT(y, lastY) << "level " << level << " is not above the one before";
        lastY = y;
        EXPECT_GE(x, 0);
        // With x as the left edge, 376 is the largest value that passes.
        EXPECT_LE(x + 104, 480) << "level " << level << " leaves the screen";
    }
    // Together with the two checks below, this leaves no gaps: as many different levels as the
    // highest number, starting at 1 and ending at that number, must be all of them.
    EXPECT_EQ(int(nodes.size()), data.getMaxLevel()) << "run tools/map/build_lvmaps.py after changing the level list";
    EXPECT_EQ(*nodes.begin(), 1);
    EXPECT_EQ(*nodes.rbegin(), data.getMaxLevel());
    // Comparing sets ignores the order of the gate list and of the markers.
    EXPECT_EQ(gates, std::set<int>(data.getLockLevels().begin(), data.getLockLevels().end()));
    // The heights only rise, so lastY now holds the top node, and the map must reach at least 560
    // above it.
    EXPECT_GE(map->getPixelHeight(), lastY + 560) << "the last level can be scrolled to the focus line";
}

}  // namespace
