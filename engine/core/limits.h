#pragma once
// Bounds on what a data file may ask of the engine. Every file the game
// loads can come from a modder, a damaged download or a bad disk, so each
// reader checks its input against these before it does any work that grows
// with it, and names the bound when it refuses a file. Readers with a bound
// of their own (pictures, layouts, particles, tile maps) keep it beside
// their reader.
#include <cstddef>

namespace engine {

// The largest file read whole through the search path. The shipped data's
// largest file (a font) is about 5 MiB.
inline constexpr size_t MAX_DATA_FILE_BYTES = size_t(32) << 20;
// The deepest nesting of arrays and objects a JSON file may have: copying,
// comparing or printing a document recurses once a level. Shipped layouts
// nest about 13 levels; a layout's widgets may nest LayoutLoader::MAX_DEPTH
// deep, two levels of JSON each, and the loader itself says what it leaves
// out below that.
inline constexpr int MAX_JSON_DEPTH = 256;

// The most keys a damaged profile's table may give back; a player's profile
// holds a few hundred.
inline constexpr size_t MAX_PROFILE_ENTRIES = 100000;

}  // namespace engine
