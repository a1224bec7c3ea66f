/*
 * Turns the numbers of a running level into what the screen shows and how the level ends: points
 * gained, bar fill, grades, task hits, victory, pictures and positions. A score becomes a bar
 * percent in barTargetPercent, barStep moves the shown percent towards it, and awardGrades turns
 * that percent back into a score through barScoreAt before it hands out grades. The functions keep
 * no state between calls; awardGrades alone writes to an argument, the caller's Grades, so the
 * same object must be passed for the whole level.
 */
#include "model/hud_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace hud {

namespace {

// Colour pictures by colour 1..6, the order of the task items 3..8.
constexpr std::array<const char*, 6> COLOUR_PICTURES = {
    "star_yellow.png", "star_pink.png", "star_red.png", "star_green.png", "star_blue.png", "star_purple.png",
};
constexpr std::array<const char*, 6> GIFT_PICTURES = {
    "star_yellow_gift.png", "star_pink_gift.png",  "star_red_gift.png",
    "star_green_gift.png",  "star_blue_gift.png", "star_purple_gift.png",
};
constexpr const char* KEY_PICTURE = "star_key.png";
constexpr const char* GRADE_STAR_PICTURE = "UI_GamePlay_pingjiaxingxing.png";
constexpr std::array<int, 10> STORY_LEVELS = {9, 16, 23, 31, 39, 48, 61, 69, 89, 100};
// The bar's arc: its middle at x 240 stands 50 points high and it sinks a
// tenth of a point per point away from there.
constexpr float ARC_TOP = 50;
constexpr float ARC_MIDDLE = 240;
constexpr float ARC_SLOPE = 10;
constexpr int SLOT_PITCH = 80;
constexpr double PI = 3.14159265358979323846;

}  // namespace

int accountBonusPercent(int accountLevel) {
    // A profile is untrusted: a level outside 1..30 counts as the nearest.
    int level = std::clamp(accountLevel, 1, TOP_ACCOUNT_LEVEL);
    // Level 1 gives 0 percent and each level one more, but the top level gives its full number: 29
    // gives 28, 30 gives 30.
    return level == TOP_ACCOUNT_LEVEL ? TOP_ACCOUNT_LEVEL : level - 1;
}

int scoreGain(int points, float bonusFactor, int accountLevel) {
    // The factor is a whole percent; in float, 25 x 0.12 would round down
    // to 2.
    long long percent = std::llround(double(bonusFactor) * 100.0);
    int bonus = int((long long)points * percent / 100);
    // Each bonus is taken from the bare points and rounded down by itself: 25 points with factor
    // 0.12 at account level 5 give 25 + 3 + 1 = 29.
    int account = int((long long)points * accountBonusPercent(accountLevel) / 100);
    return points + bonus + account;
}

int barTargetPercent(int score, int thirdTarget) {
    // Also keeps the division below from a zero target.
    if (thirdTarget <= 0) return BAR_FULL;
    double percent = double(score) / double(thirdTarget) * 100.0 * (THIRD_TARGET_PERCENT / 100.0);
    return percent >= BAR_FULL ? BAR_FULL : int(percent);
}

long long barScoreAt(int thirdTarget, int percent) {
    // Widened before multiplying, so a large target cannot overflow an int.
    return (long long)thirdTarget * percent / THIRD_TARGET_PERCENT;
}

BarStep barStep(int shownPercent, int targetPercent) {
    int next = shownPercent + 1;
    // The bar comes to rest one percent past the target, or at BAR_FULL. barTargetPercent rounds
    // down, so without that extra step barScoreAt could stay just under a score already earned and
    // hold back its star.
    if (next > targetPercent + 1 || next > BAR_FULL) return {true, shownPercent};
    return {false, next};
}

Point2 barTipPosition(int percent, float barWidth) {
    float x = float(percent) * barWidth / float(BAR_FULL);
    int away = std::abs(int(x - ARC_MIDDLE));
    // The height moves in whole points: at x 105 the tip is 135 away, sinks 13 and stands at 37,
    // where a star mark would stand at 36.5.
    return {x, ARC_TOP - float(int(float(away) / ARC_SLOPE))};
}

Point2 starMarkPosition(float parentWidth, int target, int thirdTarget, float minX) {
    float x = thirdTarget > 0 ? parentWidth * (THIRD_TARGET_PERCENT / 100.0f) * float(target) / float(thirdTarget) : 0;
    // Clamped before the height is worked out, so that a mark pushed right still lies on the arc.
    x = std::max(x, minX);
    return {x, ARC_TOP - std::fabs(x - ARC_MIDDLE) / ARC_SLOPE};
}

std::vector<int> awardGrades(Grades& grades, int score, int percent) {
    std::vector<int> awarded;
    long long shown = barScoreAt(grades.targets[STAR_COUNT - 1], percent);
    for (int i = 0; i < STAR_COUNT; ++i) {
        int target = grades.targets[size_t(i)];
        // A star needs both the real score and the bar as drawn to reach its target, so it lights
        // up when the bar gets there. One call may award several.
        if (grades.reached[size_t(i)] || target > shown || target > score) continue;
        grades.reached[size_t(i)] = true;
        grades.grade = i + 1;
        awarded.push_back(i);
    }
    // The last grade lies beyond the third target, so it waits for a full bar and then goes by the
    // score alone.
    if (percent == BAR_FULL && !grades.reached[STAR_COUNT] && grades.targets[STAR_COUNT] <= score) {
        grades.reached[STAR_COUNT] = true;
        grades.grade = GRADE_COUNT;
        awarded.push_back(STAR_COUNT);
    }
    return awarded;
}

bool ordersVictory(int endCode, int firstTarget, int movesLeft, int score, bool hasScoreTask) {
    if (endCode != level_end::PLAYING) return false;
    long long reach = (long long)movesLeft * POINTS_PER_MOVE_LEFT + score;
    // Strictly less: a reach that just equals the first target is not enough. A score task passes
    // whatever the score.
    return firstTarget < reach || hasScoreTask;
}

Result levelResult(const EndState& end) {
    bool won = false;
    if (end.endCode == level_end::STOPPED)
        won = (end.allTasksDone || end.timeMode) && end.starOne && end.level != daily::LEVEL;
    else if (end.endCode == level_end::FINISHED)
        won = !end.hasScoreTask || end.starOne;
    else
        return Result::None;
    return won ? Result::Victory : Result::Defeat;
}

int comboSound(int combo) { return std::min(combo, 5) - 1; }

ComboBanner comboBanner(int combo, bool bitSet) {
    if (combo == 2) return bitSet ? ComboBanner{"combo_bang.png", 34} : ComboBanner{"combo_z.png", 38};
    if (combo == 3) return bitSet ? ComboBanner{"combo_fcz.png", 35} : ComboBanner{"combo_nb.png", 37};
    // Every combo but 2 and 3 lands here, 1 included.
    return {"combo_fcwm.png", 36};
}

TaskHit taskForCrush(const std::vector<Task>& tasks, const CellForm& piece) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        int item = tasks[i].item;
        bool special = item == task_item::SPECIAL && piece.crushType != CrushNormal;
        bool gift = item >= task_item::FIRST_GIFT && item <= task_item::LAST_GIFT && piece.type == TypeGift &&
                    int(piece.color) == item - (task_item::FIRST_GIFT - 1);
        bool ice = item == task_item::ICE && piece.type == TypeIce;
        if (special || gift || ice) return {int(i), true, ""};
        // Colour items run two above the colour: colour 3 matches item 5. A key task accepts any
        // piece that gets this far, which ends the search; only a key gets a picture to fly.
        if (item != int(piece.color) + (task_item::FIRST_COLOUR - 1) && item != task_item::KEY) continue;
        TaskHit hit{int(i), false, ""};
        // A finished task still claims the piece, but nothing flies to it.
        if (tasks[i].remaining <= 0) return hit;
        if (item == task_item::KEY) {
            if (piece.type == TypeKey) hit.flight = KEY_PICTURE;
        } else {
            hit.flight = colourPicture(piece.color);
        }
        return hit;
    }
    return {};
}

bool allTasksDone(const std::vector<Task>& tasks) {
    // all_of is true for an empty list, hence the separate test: no tasks does not count as done.
    return !tasks.empty() && std::all_of(tasks.begin(), tasks.end(), [](const Task& t) { return t.remaining < 1; });
}

bool hasScoreTask(const std::vector<Task>& tasks) {
    return std::any_of(tasks.begin(), tasks.end(), [](const Task& t) { return t.item == task_item::SCORE; });
}

std::string colourPicture(CellColor color) {
    int c = int(color);
    return c >= 1 && c <= 6 ? COLOUR_PICTURES[size_t(c - 1)] : "";
}

std::string taskPicture(int item) {
    if (item >= task_item::FIRST_COLOUR && item < task_item::FIRST_COLOUR + 6) return COLOUR_PICTURES[size_t(item - task_item::FIRST_COLOUR)];
    if (item >= task_item::FIRST_GIFT && item <= task_item::LAST_GIFT) return GIFT_PICTURES[size_t(item - task_item::FIRST_GIFT)];
    if (item >= task_item::FIRST_ZAC && item <= task_item::LAST_ZAC) return "zac_cell.png";
    switch (item) {
    case task_item::SCORE: return GRADE_STAR_PICTURE;
    case task_item::KEY: return KEY_PICTURE;
    case task_item::ICE: return "star_ice.png";
    case task_item::OVERLAY: return "star_ice2.png";
    case task_item::UNCOUNTED: return "star_pink.png";
    case task_item::SPECIAL: return "task_special.png";
    case task_item::TAP: return "tap_on.png";
    default: return "";
    }
}

int bannerSlotX(int index, int count) {
    // Centres the row, with index from 0: three slots stand at the middle and 80 to either side.
    return (BANNER_WIDTH - SLOT_PITCH * (count - 1)) / 2 + SLOT_PITCH * index;
}

int popupSlotX(int k, int count) {
    // Here k counts from 1, and the centred row is shifted 30 to the left.
    return ((1 - count) * SLOT_PITCH + POPUP_SLOTS_WIDTH) / 2 - 30 + SLOT_PITCH * (k - 1);
}

std::string storyPicture(int level) {
    // Tested first, so a level with its own picture below must also be in STORY_LEVELS.
    if (std::find(STORY_LEVELS.begin(), STORY_LEVELS.end(), level) == STORY_LEVELS.end()) return "";
    if (level == 48) return "Image_wuya";
    if (level == 31) return "Image_shuiguan";
    return "Image_boshi";
}

BonusEffect bonusEffect(RandomProp bonus) {
    // Indexed by the enum's value, so the rows must follow the order of RandomProp.
    constexpr BonusEffect EFFECTS[] = {{},       {2, 0}, {3, 0}, {5, 0},  {5, 0},  {8, 0},
                                       {10, 0},  {0, 5}, {0, 9}, {0, 10}, {0, 12}, {0, 15}};
    if (bonus < 0 || size_t(bonus) >= std::size(EFFECTS)) return {};
    return EFFECTS[size_t(bonus)];
}

float flightAngle(float r) {
    float a = r * 60;
    // Keeps the angle at least 30 degrees from zero: r 0.5 gives 60, r 0 gives -30.
    return a > 0 ? a + 30 : a - 30;
}

Point2 rotateAbout(Point2 p, Point2 pivot, float degrees) {
    double rad = double(degrees) * PI / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    double dx = p.x - pivot.x, dy = p.y - pivot.y;
    // A positive angle turns the x axis towards the y axis: (1, 0) about the origin by 90 becomes
    // (0, 1).
    return {float(pivot.x + dx * c - dy * s), float(pivot.y + dx * s + dy * c)};
}

}  // namespace hud
