#pragma once
// How fast a won level's ending runs, in game steps a frame, by the time
// the player has watched it: normal speed while the specials go off, then
// twice as fast at every stage up to a top speed, and at a deadline (or at
// once after a touch) the rest in a rush of many steps a frame. The steps
// are the same as at normal speed, so the ending leaves the same score,
// stars and rewards; only the frames drawn between them are fewer.

namespace ending {

// Normal speed for this long after the end.
inline constexpr float CALM_SECONDS = 1.5f;
// Then the speed doubles at the end of every stage this long.
inline constexpr float STAGE_SECONDS = 0.75f;
inline constexpr int TOP_SCALE = 32;
// Seconds after the end at which whatever is left runs in the rush.
inline constexpr float DEADLINE_SECONDS = 6.5f;
// Steps a frame of the rush: ten seconds of game a frame.
inline constexpr int RUSH_SCALE = 600;

// Steps a frame `watched` seconds of frames after the end; `touched` once
// the player has touched the screen since.
int stepsPerFrame(float watched, bool touched);

}  // namespace ending
