/*
 * Computes a win's grade, reward, report code, shown score and star positions from plain numbers,
 * without keeping any state.
 */
#include "level/victory_rules.h"

#include <cstdlib>

namespace victory {

namespace {

constexpr int USAGE_LOW = 8131;
constexpr int USAGE_TWO = 8132;
constexpr int USAGE_HIGH = 8133;
constexpr int SCREEN_WIDTH = 480;
constexpr int SCREEN_MIDDLE = 240;
constexpr int BUBBLE_DIP = 5;

}  // namespace

int shownGrade(int stars) {
    if (stars > TOP_GRADE) return 1;
    return stars < 0 ? 0 : stars;
}

// The new grade matters just for a first win. With a previous best of 3 or more the base is zero.
Reward baseReward(int previousBest, int stars) {
    switch (previousBest) {
        case 0:
            if (stars == 1) return {2, 0};
            if (stars == 2) return {2, 2};
            return {5, 5};
        case 1: return {3, 5};
        case 2: return {3, 3};
        default: return {0, 0};
    }
}

Reward rewardFor(int previousBest, int stars, int greenAbility, int playerCoinBonus) {
    Reward base = baseReward(previousBest, stars);
    // The ability multiplies the base coins but not the bonus or the lives: ability 2, base 5 and
    // bonus 3 give 3 x 5 + 3 = 18.
    return {(greenAbility + 1) * base.coins + playerCoinBonus, base.lives};
}

int usageCodeFor(int stars) {
    if (stars <= 1) return USAGE_LOW;
    return stars == 2 ? USAGE_TWO : USAGE_HIGH;
}

int scoreWithBonus(int score, bool blueOpen, int blueAbility) {
    if (!blueOpen) return score;
    double s = double(score);
    return int(s + s * double(blueAbility) / 100.0);
}

int starPlaces(int stars) { return stars > STAR_PLACES ? stars : STAR_PLACES; }

Point2 starBubblePosition(int i, int stars, int y0) {
    // Multiplied before the integer division to keep precision. Three stars stand at x 120, 240
    // and 360, the outer two 120 / 5 = 24 below y0.
    int x = i * SCREEN_WIDTH / (stars + 1);
    int y = y0 - std::abs(SCREEN_MIDDLE - x) / BUBBLE_DIP;
    return {float(x), float(y)};
}

}  // namespace victory
