#pragma once
// The score of the level being played, 0 while no display exists. The
// level's display keeps it (GameMenuLayer::ms_score is this value); the board
// reads it to place its score pop-ups and for its dump, without knowing the
// display.
namespace level_score {

inline int current = 0;

}  // namespace level_score
