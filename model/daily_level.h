#pragma once
// The daily challenge's level (level 999), made by the game from the date:
// the same calendar day gives the same level file, byte for byte, on every
// machine, and a different day a different level. A timed level on a fixed
// starting board, with the board's shape, colours, frozen overlays and ice
// blocks drawn from the day. Pure functions: the level loader asks for
// today's file, tests ask for any day's.
#include <string>

#include "engine/core/json.h"

namespace daily {

// The level number the whole game treats as the daily challenge.
inline constexpr int LEVEL = 999;

// A calendar day as the number yyyymmdd (20261225 for 25 December 2026).
int dayNumber(int year, int month, int day);
// Today by the clock the game reads, in the local time zone.
int today();
// Seconds from the clock's now until the local midnight that opens the next
// day's challenge.
int secondsUntilTomorrow();

// The level file of `day`: JSON in the layout of the shipped levels.
std::string levelText(int day);

// Why a level document cannot be played as a daily challenge, "" when it
// can: a timed level whose starting pieces hold no line of three, whose
// board has a move to make and whose first score target a player can reach
// within its time.
std::string checkPlayable(const engine::Json& level);

// The first target of a daily level stays within what a player makes in
// its time: this many points a second, and the points of every frozen
// overlay on the board, which lines over them break. (The autoplayer makes
// about 150 a second without overlays.)
inline constexpr int REACHABLE_POINTS_PER_SECOND = 60;
inline constexpr int OVERLAY_POINTS = 1000;

}  // namespace daily
