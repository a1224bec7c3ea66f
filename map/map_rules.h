#pragma once
// The world map's small rules, apart from its pictures: where the stars of a
// grade sit under a node, where the map scrolls to, what counts as a tap on
// a node, and how the menu writes the lives and the countdown.
#include <string>

#include "engine/core/geometry.h"

namespace map_rules {

// The map scrolls so that the node it centres on stands this high on screen.
inline constexpr float FOCUS_Y = 220;
inline constexpr float SCREEN_HEIGHT = 800;
inline constexpr float SCREEN_WIDTH = 480;
// A touch that moved the map more than this is a drag, not a tap.
inline constexpr float TAP_SLOP = 20;

struct StarPlace {
    engine::Vec2 position;
    float scale = 1;
};

// Star i (1 to grade) of a best grade of 1 to 4, on an arc under the node:
// the middle stars lower and larger, the outer ones higher and smaller.
StarPlace starOnArc(int i, int grade);
// The small star picture of a grade: bronze, silver, then gold for 3 and 4.
const char* smallStarFrame(int grade);
// The scroll view's inner offset that puts map height `targetY` on the focus
// line, kept inside the scrollable range.
float scrollOffsetFor(float targetY, float scrollHeight);
// A touch on a node counts as a tap when the map moved no more than the slop
// between its start and its end, and never further while it lasted.
bool isTap(float startOffset, float endOffset, int largestDrag);

// The side decorations climbing the map on both edges.
enum class Side { Left, Right };
// Where decoration i of a side stands: the right side climbs 1.2 times as
// far apart as the left, so the two never line up.
float decorationY(Side side, int i);
// How many a side has on a map `top` points tall: at least sixteen (a short
// map), and on up a tall one, so that no stretch of the journey is bare sea.
// The map's height is bounded by its reader (MAX_TILE_MAP_PIXELS), and so is
// this count.
int decorationCount(Side side, float top);

// "MM/SS" of the countdown (the atlas font draws "/" as the separator), or
// "00/00" once the lives are at the limit.
std::string countdownText(int lives, int limit, int minutes, int seconds);
// "lives/limit".
std::string livesText(int lives, int limit);

}  // namespace map_rules
