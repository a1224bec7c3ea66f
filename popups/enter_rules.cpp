/*
 * Answers the entry popup's questions from fixed tables and a little arithmetic, keeping no state
 * between calls. A draw is looked up in rising bands and the result goes through correctedBonus,
 * so a drawn bonus and a stored one follow the same shift. Unknown bonus values and task types end
 * in a fallback picture instead of an error.
 */
#include "popups/enter_rules.h"

#include <cmath>
#include <limits>

namespace enter_rules {

namespace {

// Draws up to `upTo` (inclusive) give `bonus`; bands in rising order.
struct Band {
    int upTo;
    int bonus;
};
constexpr Band BANDS[] = {{10, 13}, {20, 12}, {35, 7}, {47, 8}, {57, 9}, {65, 10}, {70, 11}, {85, 1}, {95, 2}};
constexpr int TOP_BAND_BONUS = 3;

// Indexed by the bonus value, so it needs one entry for each value from BONUS_NONE to LAST_BONUS,
// in that order.
constexpr const char* BONUS_PICTURES[] = {
    "UI_Suiji_bg.png",      "UI_Suiji_2bu.png",      "UI_Suiji_3bu.png",      "UI_Suiji_5bu.png",
    "UI_Suiji_5miao.png",   "UI_Suiji_8miao.png",    "UI_Suiji_10miao.png",   "UI_Suiji_5fenshu.png",
    "UI_Suiji_9fenshu.png", "UI_Suiji_10fenshu.png", "UI_Suiji_12fenshu.png", "UI_Suiji_15fenshu.png",
    "UI_Suiji_huaban.png",  "UI_Suiji_kai2texiao.png"};

struct TaskIcon {
    int type;
    const char* icon;
};
constexpr TaskIcon TASK_ICONS[] = {
    {3, "star_yellow.png"}, {4, "star_pink.png"},  {5, "star_red.png"},   {6, "star_green.png"},
    {7, "star_blue.png"},   {8, "star_purple.png"}, {9, "star_key.png"},  {11, "star_ice.png"},
    {12, "star_ice2.png"},  {19, "star_all.png"},  {23, "task_special.png"}, {96, "zac_cell.png"},
    {97, "zac_cell.png"},   {98, "zac_cell.png"}};
constexpr const char* OTHER_TASK_ICON = "star_pink.png";

bool isMoveBonus(int v) { return v >= FIRST_MOVE_BONUS && v <= LAST_MOVE_BONUS; }
bool isTimeBonus(int v) { return v >= FIRST_TIME_BONUS && v <= LAST_TIME_BONUS; }

}  // namespace

int bonusForDraw(int draw, bool timed) {
    int bonus = TOP_BAND_BONUS;
    for (const Band& band : BANDS) {
        // The first band that reaches the draw wins: 36 passes 35 and stops at 47, giving 8. A
        // draw of 96 passes them all and keeps 3, which a timed level turns into 6.
        if (draw <= band.upTo) {
            bonus = band.bonus;
            break;
        }
    }
    return correctedBonus(bonus, timed);
}

int correctedBonus(int value, bool timed) {
    if (timed && isMoveBonus(value)) return value + TIME_BONUS_SHIFT;
    if (!timed && isTimeBonus(value)) return value - TIME_BONUS_SHIFT;
    return value;
}

const char* bonusPicture(int value) {
    if (value < BONUS_NONE || value > LAST_BONUS) return BONUS_PICTURES[BONUS_NONE];
    return BONUS_PICTURES[value];
}

const char* taskIcon(int type) {
    if (type == TASK_WITHOUT_ICON) return nullptr;
    for (const TaskIcon& entry : TASK_ICONS)
        if (entry.type == type) return entry.icon;
    return OTHER_TASK_ICON;
}

int priceOf(int price, float factor) {
    double cost = std::floor(double(price) * double(factor));
    // Written as a negated test so that a NaN cost gives 0 too; the next check keeps the cast
    // within int's range.
    if (!(cost > 0)) return 0;
    if (cost >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(cost);
}

}  // namespace enter_rules
