/*
 * Works out star places, the scroll offset, the tap test, the menu texts and the side decorations
 * purely from the arguments, keeping no state.
 */
#include "map/map_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace map_rules {

namespace {
constexpr int MIN_DECORATIONS_PER_SIDE = 16;
constexpr float DECORATION_SPACING = 200;
constexpr float RIGHT_SPACING_FACTOR = 1.2f;
constexpr float DECORATION_BASE = 170;
// The arc spans the 80 points under a node, centred on its middle.
constexpr float ARC_WIDTH = 80;
constexpr float ARC_MIDDLE = 40;
constexpr float ARC_X_SHIFT = -4;
constexpr float ARC_Y_SHIFT = -6;
constexpr float ARC_RISE = 1.0f / 3;
constexpr float ARC_SHRINK = 0.75f;
}  // namespace

// Star 2 of 3 has x = 40 and d = 0, so it sits at (36, -6) in full size; star 1 has x = 20 and d =
// 20, so it sits near (16, 0.67) at scale 0.8125.
StarPlace starOnArc(int i, int grade) {
    float x = ARC_WIDTH * float(i) / float(grade + 1);
    float d = std::fabs(ARC_MIDDLE - x);
    return {{x + ARC_X_SHIFT, d * ARC_RISE + ARC_Y_SHIFT}, 1 - ARC_SHRINK * d / ARC_WIDTH};
}

const char* smallStarFrame(int grade) {
    if (grade == 1) return "lv_map_pjstar_1.png";
    if (grade == 2) return "lv_map_pjstar_2.png";
    return "lv_map_pjstar_3.png";
}

float scrollOffsetFor(float targetY, float scrollHeight) {
    // The min with 0 keeps the lower bound from passing the upper one on a map shorter than the
    // screen, as std::clamp requires. A height of 2000 gives -1200, and a target at 1000 then
    // scrolls to -780.
    float lowest = std::min(0.0f, SCREEN_HEIGHT - scrollHeight);
    return std::clamp(FOCUS_Y - targetY, lowest, 0.0f);
}

bool isTap(float startOffset, float endOffset, int largestDrag) {
    return std::fabs(startOffset - endOffset) <= TAP_SLOP && float(largestDrag) <= TAP_SLOP;
}

std::string countdownText(int lives, int limit, int minutes, int seconds) {
    if (lives >= limit) return "00/00";
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d", minutes, seconds);
    return text;
}

std::string livesText(int lives, int limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", lives, limit);
    return text;
}

float decorationY(Side side, int i) {
    float spacing = side == Side::Left ? DECORATION_SPACING : DECORATION_SPACING * RIGHT_SPACING_FACTOR;
    return 2 * (spacing * float(i) + DECORATION_BASE);
}

int decorationCount(Side side, float top) {
    // With a top of 7000 the left side gets 17: number 16 stands at 6740, number 17 would stand at
    // 7140.
    int count = MIN_DECORATIONS_PER_SIDE;
    while (decorationY(side, count) < top) ++count;
    return count;
}

}  // namespace map_rules
