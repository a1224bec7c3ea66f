// A TMX tile map such as the world map's "LvMaps.tmx", with the
// properties the map reads from each object.
#include "engine/media/tmx.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::dataFolder();
    std::string error;
    std::optional<engine::TmxMapInfo> map = engine::parseTmx(fuzz::text(data, size), &error);
    if (!map) return 0;
    for (const engine::TmxObjectGroup& group : map->objectGroups)
        for (const engine::TmxObject& object : group.objects) {
            (void)object.properties.getInt("lv");
            (void)object.properties.getFloat("x");
            (void)object.properties.getBool("boss");
            (void)object.properties.getString("name");
        }
    (void)map->getObjectGroup("maps");
    return 0;
}
