#pragma once
// The end codes of a level, one set for the board and the display. The
// display orders an end with "event_gameover" and its code; the board walks a
// won ending through the codes in order and reports the last one with
// "event_gameover_done", from which the display judges the result
// (hud::levelResult).
namespace level_end {

// No end ordered: the level is being played.
inline constexpr int PLAYING = 0;
// The display has ordered the victory: the specials left on the board go off.
inline constexpr int SPECIALS = 1;
// The moves left turn into bubbles that each crush a plain piece.
inline constexpr int CONVERT = 2;
// The specials the conversion made go off.
inline constexpr int CLEAN_UP = 3;
// The ending has played out.
inline constexpr int FINISHED = 4;
// The level stopped without an ending: out of moves or out of time.
inline constexpr int STOPPED = 5;

}  // namespace level_end
