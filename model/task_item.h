#pragma once
// What a level's task counts: the "item" of a task in the level file. Most
// are the tile code of what they count. The board reads them to weigh its
// hints, the level file to find the key target, and the display to count
// and show the tasks.
namespace task_item {

// The score: reach the third target.
inline constexpr int SCORE = 1;
// Pieces of colour 1 to 6: items 3 to 8.
inline constexpr int FIRST_COLOUR = 3;
inline constexpr int KEY = 9;
inline constexpr int ICE = 11;
// Frozen squares cleared.
inline constexpr int OVERLAY = 12;
// Gift pieces of colour 1 to 6.
inline constexpr int FIRST_GIFT = 13;
inline constexpr int LAST_GIFT = 18;
// Shown like the pink task but never counted by the display.
inline constexpr int UNCOUNTED = 19;
// Special pieces crushed.
inline constexpr int SPECIAL = 23;
// Taps closed.
inline constexpr int TAP = 24;
// Zacs brought home.
inline constexpr int FIRST_ZAC = 96;
inline constexpr int LAST_ZAC = 98;

}  // namespace task_item
