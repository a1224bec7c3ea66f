// The map data "map/mapdata.json" and every question the map asks of it.
#include "fuzz_support.h"
#include "profile/level_map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeInput(LevelMapData::FILE_NAME, data, size);
    LevelMapData::purge();
    const LevelMapData* map = LevelMapData::getInstance();
    for (int level : {-1, 0, 1, 15, map->getMaxLevel(), map->getMaxLevel() + 1}) {
        (void)map->isBossLv(level);
        (void)map->nearBossLv(level);
        (void)map->nextBossLv(level);
        (void)map->getBossLvCoin(level);
        (void)map->isLockLv(level);
    }
    LevelMapData::purge();
    return 0;
}
