#pragma once
// The entry popup's and the shop's rules as pure functions: what a random
// draw gives, how a stored bonus is matched to the level's kind, the goal
// icon of a task, and what a price comes to.
namespace enter_rules {

// Random pre-level bonus values (0 none).
constexpr int BONUS_NONE = 0;
constexpr int FIRST_MOVE_BONUS = 1;
constexpr int LAST_MOVE_BONUS = 3;
constexpr int FIRST_TIME_BONUS = 4;
constexpr int LAST_TIME_BONUS = 6;
constexpr int LAST_BONUS = 13;
// A time bonus is the move bonus of the same rank plus this.
constexpr int TIME_BONUS_SHIFT = 3;
// The task type whose goal slot stays empty.
constexpr int TASK_WITHOUT_ICON = 33;

// The bonus of a draw (0..99; values above count as the top band). Move
// bonuses on a move level become the matching time bonuses on a timed one.
int bonusForDraw(int draw, bool timed);
// A stored bonus matched to the level it is shown on: a move bonus on a
// timed level becomes the time bonus of its rank, and the reverse.
int correctedBonus(int value, bool timed);
// The picture of a bonus; the empty bonus picture for unknown values.
const char* bonusPicture(int value);
// The goal icon of a task type; null for a task shown without one.
const char* taskIcon(int type);
// What a price comes to under a factor: its whole part, never below 0.
int priceOf(int price, float factor);

}  // namespace enter_rules
