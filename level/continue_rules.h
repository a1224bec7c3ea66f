#pragma once
// Going on after a lost level: what the defeat screen offers and what it
// costs. A level lost because its moves or its seconds ran out may go on,
// with a few more of them, for coins; each use in one attempt costs more
// than the one before.
#include <array>

namespace continue_offer {

inline constexpr int EXTRA_MOVES = 5;
inline constexpr int EXTRA_SECONDS = 15;
// The price of the first, second, third use within one attempt; every
// later use costs the last.
inline constexpr std::array<int, 3> PRICES = {500, 1000, 2000};

// The coins of the use after `usesSoFar` uses in this attempt.
int price(int usesSoFar);
// What a use gives: seconds in a time level, else moves.
int amount(bool timeMode);

// How the level was lost, as the display knows it.
struct Loss {
    // The moves or seconds left when it ended.
    int movesLeft = 0;
    bool bombMode = false;
    // The daily challenge is played once, whatever its end.
    bool dailyChallenge = false;
};
// True when the loss may go on: the moves (or seconds) ran out, in a level
// that is not a bomb level nor the daily challenge. A balloon escaping with
// moves still left ends the level for good.
bool mayContinue(const Loss& loss);

}  // namespace continue_offer
