#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/files.h"
#include "engine/core/json.h"

namespace {

// Every level the map data counts loads, and its codes make a playable
// board: known codes only, portals in pairs, key tasks with a key exit, a
// Zac home counted by the first task; a mode level carries what its mode
// needs (a clock and a target score, a boss's hit points). A boss level is
// won by its boss, a time level by its score, the others by their tasks.
TEST(ShippedLevels, EveryLevelOfTheMapLoadsAndHoldsTogether) {
    auto saved = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().setSearchPaths({engine::FileUtils::findShippedDataFolder()});
    auto mapData = engine::readJsonFile("map/mapdata.json");
    ASSERT_TRUE(mapData);
    int last = engine::jsonInt(*mapData, "max_lv", 0);
    EXPECT_GE(last, 10);
    for (int level = 1; level <= last; ++level) {
        GameMap::purgeGameMap();
        GameMap* map = GameMap::getInstance();
        ASSERT_TRUE(map->initMap(1, level)) << map->getLoadError();
        if (map->isTimerMode()) {
            EXPECT_GT(map->getTimeLimit(), 0) << level;
            EXPECT_GT(map->getTimeModeScore(), 0) << level;
        } else {
            EXPECT_GT(map->getMoveLimit(), 0) << level;
        }
        if (map->isBossMode()) {
            EXPECT_GT(map->getBossHp(), 0) << level;
        }
        if (map->getGameMode() == 0) {
            EXPECT_GT(map->getTaskCount(), 0) << level;
        }
        for (int i = 1; i < 3; ++i) EXPECT_GT(map->getScoreTargets(i), map->getScoreTargets(i - 1)) << level;
        bool keyExit = false;
        int zacHomes = 0;
        for (int x = 0; x < 9; ++x) {
            keyExit |= map->getTileMapValue(x, 0) == tile::LOCK || map->getExtraBottomValue(x) == tile::LOCK;
            for (int y = 0; y < 9; ++y) {
                CoordType v = map->getTileMapValue(x, y);
                if (tile::isPortalEntrance(v)) {
                    Coord exit(map->getCoordByValue(v + 1));
                    EXPECT_EQ(map->getTileMapValue(exit.x, exit.y), v + 1) << "level " << level << " portal " << v;
                }
                if (v == tile::ZAC_HOME_BLOCK || v == tile::ZAC_HOME_PLUS) {
                    // The display counts the zacs left in the first task.
                    ++zacHomes;
                    auto [item, quantity] = map->getTask(0);
                    EXPECT_EQ(item, v) << "level " << level << ": the Zac task comes first";
                    EXPECT_EQ(quantity, v == tile::ZAC_HOME_BLOCK ? 4 : 5) << "level " << level;
                }
                bool known = v <= 48 || (v >= 96 && v <= 499) || tile::isHole(v) || v > tile::GIFT_BASE;
                EXPECT_TRUE(known) << "level " << level << " code " << v;
            }
        }
        EXPECT_LE(zacHomes, 1) << "level " << level << ": one Zac home a board";
        if (map->getKeyTarget() > 0) {
            EXPECT_TRUE(keyExit) << level;
        }
    }
    GameMap::purgeGameMap();
    engine::FileUtils::getInstance().setSearchPaths(saved);
}

}  // namespace
