// A level file "map/episode%dlevel%d.txt", read as the game reads it, and
// every square's code decoded as board set-up decodes it.
#include "model/game_map.h"
#include "model/tile_code.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeInput(GameMap::levelFileName(1, 1), data, size);
    GameMap::purgeGameMap();
    GameMap* map = GameMap::getInstance();
    if (map->initMap(1, 1)) {
        for (int x = 0; x < GameMap::COLUMNS; ++x)
            for (int y = -1; y <= GameMap::ROWS + 1; ++y) {
                CoordType code = map->getTileMapValue(x, y);
                (void)tile::decodeStartPiece(code);
                (void)map->getCoordByValue(code);
            }
        for (int i = 0; i < GameMap::MAX_TASKS; ++i) (void)map->getTask(i);
    }
    GameMap::purgeGameMap();
    return 0;
}
