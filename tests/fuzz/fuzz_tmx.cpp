// A TMX tile map such as the world map's "LvMaps.tmx", with the
// properties the map reads from each object and the decorations the map
// places up its whole height (a map too tall for them is refused).
#include "engine/media/tmx.h"
#include "fuzz_support.h"
#include "map/map_rules.h"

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
    for (map_rules::Side side : {map_rules::Side::Left, map_rules::Side::Right})
        (void)map_rules::decorationCount(side, map->getPixelHeight());
    return 0;
}
