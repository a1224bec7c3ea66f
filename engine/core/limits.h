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

// A tile map's size. The world map places nodes all the way up its pixel
// height (decorations climb both edges), so the height in pixels is what
// costs; the shipped map is 15 x 642 tiles of 32 pixels, 20,544 pixels tall.
inline constexpr int MAX_TILE_MAP_TILES = 16384;       // tiles across or down
inline constexpr int MAX_TILE_PIXELS = 1024;           // a tile's width or height
inline constexpr double MAX_TILE_MAP_PIXELS = 131072;  // the map's width or height in pixels

// A particle effect: how many particles it keeps alive, how big one may
// grow (in points, its size plus its variance, at the start or the end) and
// the most area all of them may cover at once (count x largest size
// squared): what a frame of drawing the effect can cost. The shipped effects
// keep at most 60 particles of at most 34 points, 46,240 square points.
inline constexpr int MAX_PARTICLES_PER_EFFECT = 1000;
inline constexpr float MAX_PARTICLE_SIZE = 256;
inline constexpr double MAX_PARTICLE_AREA = 480.0 * 800 / 4;  // a quarter of the screen

// A layout: the widgets it may hold, and the most area they may cover when
// it is drawn, in screens of 480 x 800 points (each widget at its size and
// its scale down the tree, one bigger than the screen counted as the
// screen). The shipped layouts hold at most 74 widgets covering 4 screens.
inline constexpr size_t MAX_LAYOUT_WIDGETS = 1024;
inline constexpr double MAX_LAYOUT_SCREENS = 32;

// The decoded length of a sound effect, which is held whole in memory (music
// is streamed as it plays, never decoded whole). The shipped effects last
// under 2 s.
inline constexpr double MAX_EFFECT_SECONDS = 5;

// The most keys a damaged profile's table may give back; a player's profile
// holds a few hundred.
inline constexpr size_t MAX_PROFILE_ENTRIES = 100000;

}  // namespace engine
