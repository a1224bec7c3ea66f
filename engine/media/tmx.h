#pragma once
// Tile maps made in the Tiled editor (.tmx): the map's size, its tile size and
// its object groups. Tile layers are not read; the game places its own nodes
// from the objects.
//
// Tiled measures y downward from the top of the map; every position here is
// as written in the file, and TmxTiledMap::toNodeSpace turns one into our
// bottom-left origin.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine {

// Custom properties as written; the typed getters fall back when a value is
// missing or does not parse as the type asked for.
class TmxProperties {
public:
    void set(const std::string& key, const std::string& value) { _values[key] = value; }
    bool has(const std::string& key) const { return _values.count(key) != 0; }
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // Integers; a number with a fraction is cut toward zero ("12.7" -> 12).
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    // "true"/"false" or "1"/"0".
    bool getBool(const std::string& key, bool fallback = false) const;
    const std::map<std::string, std::string>& getAll() const { return _values; }

private:
    std::map<std::string, std::string> _values;
};

struct TmxObject {
    int id = 0;
    std::string name, type;
    // The object's top-left corner (bottom-left for tile objects) in map
    // pixels, y downward; width and height are 0 for points.
    float x = 0, y = 0, width = 0, height = 0;
    // The tile shown by a tile object, 0 for shapes and points.
    unsigned gid = 0;
    TmxProperties properties;
};

struct TmxObjectGroup {
    std::string name;
    TmxProperties properties;
    std::vector<TmxObject> objects;
};

struct TmxMapInfo {
    // Objects a map may hold in all its groups. Each one becomes nodes of
    // the scene; the world map of a few hundred levels holds as many.
    static constexpr size_t MAX_OBJECTS = 4096;
    // Group layers nested inside one another.
    static constexpr int MAX_GROUP_DEPTH = 16;

    int width = 0, height = 0;          // in tiles
    int tileWidth = 0, tileHeight = 0;  // in pixels
    TmxProperties properties;
    std::vector<TmxObjectGroup> objectGroups;

    const TmxObjectGroup* getObjectGroup(const std::string& name) const;
    float getPixelHeight() const { return float(height) * float(tileHeight); }
};

// Parses TMX text; nullopt with the reason in `error` when it is not a map.
std::optional<TmxMapInfo> parseTmx(const std::string& text, std::string* error = nullptr);

// A tile map in the scene graph: a node of the map's pixel size that draws
// nothing itself and hands out its objects.
class TmxTiledMap : public Node {
public:
    // Null (with a log line) when the file is missing or malformed.
    static TmxTiledMap* create(const std::string& file);

    const TmxMapInfo& getInfo() const { return _info; }
    // In tiles.
    Size getMapSize() const { return {float(_info.width), float(_info.height)}; }
    Size getTileSize() const { return {float(_info.tileWidth), float(_info.tileHeight)}; }
    // Null when the map has no group of that name.
    const TmxObjectGroup* getObjectGroup(const std::string& name) const { return _info.getObjectGroup(name); }

    // A point of the map's pixels (y downward) in this node's space (y upward).
    Vec2 toNodeSpace(Vec2 tmxPoint) const { return {tmxPoint.x, _info.getPixelHeight() - tmxPoint.y}; }
    // An object's rectangle in this node's space, origin at its bottom left.
    Rect getObjectRect(const TmxObject& object) const;

private:
    bool initWithInfo(TmxMapInfo info);
    TmxMapInfo _info;
};

}  // namespace engine
