#pragma once
// The level's rules as the head-up display keeps them, as plain functions
// over plain values: the score with its bonuses, the bar and the star grades
// it awards as it passes their marks, the tasks a crushed piece counts for,
// when the display orders the victory sequence and how it judges the end,
// the combo banners and their coins, and where the task slots stand. The
// display (GameMenuLayer) and the task popup call them; tests call them
// without a scene.
#include <array>
#include <string>
#include <vector>

#include "model/level_end.h"
#include "model/task_item.h"
#include "model/types.h"
#include "model/daily_level.h"

namespace hud {

// --- score -------------------------------------------------------------------

// The account level from which the bonus is the whole level, not one less.
inline constexpr int TOP_ACCOUNT_LEVEL = 30;

// The percent of every score event that the account level adds: none at
// level 1, one less than the level below the top, the level at the top.
int accountBonusPercent(int accountLevel);

// What one "event_score_update" of `points` adds to the score: the points,
// the pre-level bonus share (factor 0 when none is active) and the account
// bonus, each share rounded toward zero on its own.
int scoreGain(int points, float bonusFactor, int accountLevel);

// --- the bar and the grades -----------------------------------------------------

inline constexpr int BAR_FULL = 100;
// The third target fills this much of the bar; the rest leads to the
// fourth grade.
inline constexpr int THIRD_TARGET_PERCENT = 80;
inline constexpr int GRADE_COUNT = 4;
// The star grades shown as marks on the bar (the fourth has its own mark).
inline constexpr int STAR_COUNT = 3;

// The percent the bar climbs toward for a score. A level whose third target
// is not positive has nothing to climb toward: its bar is full at once.
int barTargetPercent(int score, int thirdTarget);

// The score the bar stands for at `percent`.
long long barScoreAt(int thirdTarget, int percent);

// One frame of the bar's climb: the next percent, or stop. The bar ends one
// step past its target (the last step still checks the grades), and never
// climbs past full, so that it rests once it is full.
struct BarStep {
    bool stop = false;
    int percent = 0;
};
BarStep barStep(int shownPercent, int targetPercent);

// The tip of the bar on its arc at `percent` of a bar `barWidth` wide, in
// the bar's space.
Point2 barTipPosition(int percent, float barWidth);

// Where a grade's mark stands on the arc, in a parent `parentWidth` wide.
// A mark never stands left of `minX`, so that a first target close to 0
// keeps its whole star on the screen.
Point2 starMarkPosition(float parentWidth, int target, int thirdTarget, float minX = 0);

struct Grades {
    std::array<int, GRADE_COUNT> targets{};
    std::array<bool, GRADE_COUNT> reached{};
    // The highest grade awarded, 0..4.
    int grade = 0;
};

// The grades that the bar awards as it stands at `percent` with the score at
// `score`, in the order they are awarded (0..2 the stars, 3 the fourth
// grade); each is marked reached and raises the grade. A star needs both the
// bar and the score at its target; the fourth grade a bar exactly full.
std::vector<int> awardGrades(Grades& grades, int score, int percent);

// --- the end of the level ---------------------------------------------------

// Points a move left is worth toward the first target when the display
// judges whether the level can still reach it.
inline constexpr int POINTS_PER_MOVE_LEFT = 1500;

// Whether the display orders the victory sequence now that every task is
// done: only while playing, and only when the first target is within reach
// of the moves left (or the level asks for the score itself).
bool ordersVictory(int endCode, int firstTarget, int movesLeft, int score, bool hasScoreTask);

enum class Result { None, Victory, Defeat };

struct EndState {
    int endCode = level_end::PLAYING;
    bool allTasksDone = false;
    bool timeMode = false;
    bool starOne = false;
    bool hasScoreTask = false;
    int level = 0;
};
Result levelResult(const EndState& end);

// --- combos ---------------------------------------------------------------------

inline constexpr int MIN_COMBO = 2;

// The coins a combo pays are the map data's (LevelMapData::getComboCoins).
struct ComboBanner {
    std::string picture;
    int sound = 0;
};
// The sound every combo of two or more asks for first.
int comboSound(int combo);
// The banner of a combo of two or more; `bitSet` is the coin toss that picks
// one of the two banners of a short combo.
ComboBanner comboBanner(int combo, bool bitSet);

// --- tasks ----------------------------------------------------------------------

inline constexpr int TASK_SLOTS = 4;
// Task items: model/task_item.h.

struct Task {
    int item = 0;
    int remaining = 0;
    constexpr bool operator==(const Task&) const = default;
};

// What a crushed piece does to the tasks. The walk goes from the first task:
// a special, a gift of the task's colour or an ice block counts at once for
// the first task asking for it; otherwise the walk stops at the first task
// for the piece's colour or for keys (so, with keys first, no colour task
// behind them counts), and the piece flies there when it can count.
struct TaskHit {
    int index = -1;  // -1: no task
    bool immediate = false;
    // The picture that flies to the task (a colour or a key), "" for none:
    // a finished task, or a key task reached by a piece that is not a key.
    std::string flight;
};
TaskHit taskForCrush(const std::vector<Task>& tasks, const CellForm& piece);

// True when the level has tasks and none has anything left.
bool allTasksDone(const std::vector<Task>& tasks);
bool hasScoreTask(const std::vector<Task>& tasks);

// The picture of a task item in the banner and in the task popup; items
// without one of their own borrow what they count (a gift of the colour)
// or the grade star (the score task). "" for an unknown item.
std::string taskPicture(int item);
// The picture of a piece colour 1..6; "" otherwise.
std::string colourPicture(CellColor color);

// The width the display's banner centres its slots in, and the popup's.
inline constexpr int BANNER_WIDTH = 480;
inline constexpr int POPUP_SLOTS_WIDTH = 400;
// The x of task slot `index` (0-based) of `count` in the display's banner.
int bannerSlotX(int index, int count);
// The x of task slot `k` (1-based) of `count` in the task popup.
int popupSlotX(int k, int count);

// --- the task popup ------------------------------------------------------------

// Story levels show a character instead of the task list: the name of the
// character's picture in the popup's layout, "" for other levels.
std::string storyPicture(int level);

// The name of the nth of a layout's numbered widgets ("Button_beikebg" and 2
// give "Button_beikebg2"); the layouts count from 1.
inline std::string numbered(const std::string& stem, int n) { return stem + std::to_string(n); }

// --- the pre-level bonus ---------------------------------------------------------

// What a pre-level bonus does in the display: moves (seconds in time mode,
// which share the counter) or a percent added to every later score event.
// Bonuses the display does not apply do neither.
struct BonusEffect {
    int moves = 0;
    int scorePercent = 0;
};
BonusEffect bonusEffect(RandomProp bonus);

// --- flights ---------------------------------------------------------------------

// The bend of a flight's path from a random r in -1..1: at least 30 degrees
// either way.
float flightAngle(float r);
// `p` turned counter-clockwise by `degrees` about `pivot`.
Point2 rotateAbout(Point2 p, Point2 pivot, float degrees);

}  // namespace hud
