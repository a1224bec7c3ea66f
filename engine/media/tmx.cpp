/*
 * Turns the XML text of a Tiled map into a TmxMapInfo and wraps the result in a node.
 * TmxTiledMap::create reads the file and hands its text to parseTmx, which walks the XML with a
 * single Reader: first the map's sizes, then its properties, then its layers, gathering object
 * groups into one flat list. The Reader holds the first error and the running object count for the
 * whole parse, and parseTmx judges success by that error alone. Positions stay as the file gives
 * them until getObjectRect flips them.
 */
#include "engine/media/tmx.h"

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/core/files.h"
#include "engine/core/limits.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Strict: the whole text must be one finite number (tinyxml2's own readers
// accept trailing garbage such as "12px").
bool parseNumber(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtod reports overflow through errno and leaves it alone on success, so a stale error would
    // otherwise fail a good number. "1e999" is refused this way.
    errno = 0;
    double v = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The range is checked while the value is still a double, because converting one that does not fit
// an int is undefined. "3000000000" is refused rather than wrapped.
bool parseInt(const char* text, int& out) {
    double v;
    if (!parseNumber(text, v) || v < double(INT_MIN) || v > double(INT_MAX)) return false;
    out = int(v);
    return true;
}

struct Reader {
    std::string error;
    size_t objects = 0;

    // Keeps the first reason and drops later ones. It returns false so that a caller can record
    // the error and give up in one statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // An optional numeric attribute: absent keeps `out`, present must parse.
    template <class T>
    bool number(const tinyxml2::XMLElement* e, const char* name, T& out) {
        const char* text = e->Attribute(name);
        if (!text) return true;
        double v;
        if (!parseNumber(text, v)) return fail(std::string("bad ") + e->Name() + " " + name + " \"" + text + "\"");
        // Whole-number fields are range-checked before the cast, which then cuts any fraction. For
        // the unsigned gid "-1" is refused, while 3221225473 passes although it would not fit an
        // int.
        if constexpr (std::is_integral_v<T>) {
            if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
                return fail(std::string("bad ") + e->Name() + " " + name + " \"" + text + "\"");
        }
        out = T(v);
        return true;
    }

    static std::string text(const tinyxml2::XMLElement* e, const char* name) {
        const char* t = e->Attribute(name);
        return t ? t : "";
    }

    // A repeated name overwrites the earlier value, a property without a name is skipped, and one
    // with neither attribute nor text is stored as an empty string, so has() still finds it.
    void properties(const tinyxml2::XMLElement* owner, TmxProperties& out) {
        const tinyxml2::XMLElement* list = owner->FirstChildElement("properties");
        if (!list) return;
        for (auto* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
            const char* name = p->Attribute("name");
            if (!name) continue;
            // Multi-line strings are written as the element's text instead.
            const char* value = p->Attribute("value");
            if (!value) value = p->GetText();
            out.set(name, value ? value : "");
        }
    }

    bool object(const tinyxml2::XMLElement* e, TmxObject& o) {
        o.name = text(e, "name");
        // Tiled 1.9 renamed an object's "type" to "class".
        o.type = e->Attribute("type") ? text(e, "type") : text(e, "class");
        properties(e, o.properties);
        return number(e, "id", o.id) && number(e, "x", o.x) && number(e, "y", o.y) &&
               number(e, "width", o.width) && number(e, "height", o.height) && number(e, "gid", o.gid);
    }

    bool objectGroup(const tinyxml2::XMLElement* e, TmxMapInfo& map) {
        TmxObjectGroup group;
        group.name = text(e, "name");
        properties(e, group.properties);
        for (auto* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            // The count runs over the whole map, not this group: object 4096 is accepted and the
            // next one ends the parse, however they are spread.
            if (++objects > TmxMapInfo::MAX_OBJECTS)
                return fail("more than " + std::to_string(TmxMapInfo::MAX_OBJECTS) + " objects");
            group.objects.emplace_back();
            if (!object(o, group.objects.back())) return false;
        }
        map.objectGroups.push_back(std::move(group));
        return true;
    }

    // Object groups may sit inside group layers, down to MAX_GROUP_DEPTH.
    bool layers(const tinyxml2::XMLElement* parent, TmxMapInfo& map, int depth = 0) {
        // The map element itself is depth 0, so sixteen nested group layers pass and a seventeenth
        // is refused. This also bounds the recursion.
        if (depth > TmxMapInfo::MAX_GROUP_DEPTH)
            return fail("group layers nested more than " + std::to_string(TmxMapInfo::MAX_GROUP_DEPTH) + " deep");
        for (auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::strcmp(e->Name(), "objectgroup") == 0) {
                if (!objectGroup(e, map)) return false;
            } else if (std::strcmp(e->Name(), "group") == 0) {
                if (!layers(e, map, depth + 1)) return false;
            }
        }
        return true;
    }

    bool map(const tinyxml2::XMLElement* e, TmxMapInfo& map) {
        const char* keys[] = {"width", "height", "tilewidth", "tileheight"};
        int* fields[] = {&map.width, &map.height, &map.tileWidth, &map.tileHeight};
        const int bounds[] = {MAX_TILE_MAP_TILES, MAX_TILE_MAP_TILES, MAX_TILE_PIXELS, MAX_TILE_PIXELS};
        for (size_t i = 0; i < 4; ++i) {
            const char* t = e->Attribute(keys[i]);
            double v;
            if (!parseNumber(t, v) || v != std::floor(v) || v < 1 || v > double(INT_MAX))
                return fail(std::string("map ") + keys[i] + " must be a positive whole number, not \"" +
                            (t ? t : "") + "\"");
            if (v > bounds[i])
                return fail(std::string("map ") + keys[i] + " " + t + " is more than " +
                            std::to_string(bounds[i]));
            *fields[i] = int(v);
        }
        // The products are formed in double, so they cannot overflow an int before they are
        // compared.
        for (double pixels : {double(map.width) * map.tileWidth, double(map.height) * map.tileHeight})
            if (pixels > MAX_TILE_MAP_PIXELS)
                return fail("the map is " + std::to_string(int64_t(pixels)) + " pixels across or down, more than " +
                            std::to_string(int64_t(MAX_TILE_MAP_PIXELS)));
        properties(e, map.properties);
        return layers(e, map);
    }
};

}  // namespace

std::string TmxProperties::getString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    return it == _values.end() ? fallback : it->second;
}

int TmxProperties::getInt(const std::string& key, int fallback) const {
    auto it = _values.find(key);
    int v;
    return it != _values.end() && parseInt(it->second.c_str(), v) ? v : fallback;
}

float TmxProperties::getFloat(const std::string& key, float fallback) const {
    auto it = _values.find(key);
    double v;
    return it != _values.end() && parseNumber(it->second.c_str(), v) ? float(v) : fallback;
}

// The match is exact: "TRUE" or "yes" gives the fallback, not true.
bool TmxProperties::getBool(const std::string& key, bool fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return fallback;
}

// The first group in document order wins when names repeat. The pointer leads into objectGroups,
// so it lasts only as long as that list stays unchanged.
const TmxObjectGroup* TmxMapInfo::getObjectGroup(const std::string& name) const {
    for (const auto& g : objectGroups)
        if (g.name == name) return &g;
    return nullptr;
}

std::optional<TmxMapInfo> parseTmx(const std::string& text, std::string* error) {
    tinyxml2::XMLDocument doc;
    Reader reader;
    TmxMapInfo info;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        reader.fail(std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error"));
    } else if (const tinyxml2::XMLElement* root = doc.RootElement(); !root || std::strcmp(root->Name(), "map") != 0) {
        reader.fail("no <map> element");
    } else {
        reader.map(root, info);
    }
    if (!reader.error.empty()) {
        if (error) *error = reader.error;
        return std::nullopt;
    }
    return info;
}

// Finds the object's lower edge in file coordinates, then flips it. On a map 320 pixels high, a
// shape with y 32 and height 16 has its lower edge at 48, so the rectangle starts at 320 - 48 =
// 272. A tile object with y 48 gives the same 272.
Rect TmxTiledMap::getObjectRect(const TmxObject& o) const {
    // Tiled anchors tile objects at their bottom-left corner, others at their top-left.
    float bottom = o.gid ? o.y : o.y + o.height;
    return {toNodeSpace({o.x, bottom}), Size(o.width, o.height)};
}

TmxTiledMap* TmxTiledMap::create(const std::string& file) {
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        reportMissingResource(file);
        return nullptr;
    }
    std::string error;
    std::optional<TmxMapInfo> info = parseTmx(*text, &error);
    if (!info) {
        log("tile map %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    auto* map = new TmxTiledMap();
    return finishCreate(map, map->initWithInfo(std::move(*info)));
}

bool TmxTiledMap::initWithInfo(TmxMapInfo info) {
    // Stored before the size is set, because getPixelHeight reads _info.
    _info = std::move(info);
    setContentSize({float(_info.width) * float(_info.tileWidth), _info.getPixelHeight()});
    return true;
}

}  // namespace engine
