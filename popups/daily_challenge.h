#pragma once
// The daily challenge's rules: today's level 999 (model/daily_level.h) may be
// started once per calendar day of the clock the game reads, through the
// level entry popup; its result pays its coins at once (a reward an older
// game left marked as due is paid when the map next shows its door,
// map/daily_challenge_door.h).
#include <string>

namespace daily_challenge {

// Coins paid for every star of a daily challenge.
inline constexpr int COINS_PER_STAR = 200;
inline constexpr int STARS = 3;

// Today's challenge has been started (its result may not be in yet).
bool playedToday();
// Whether today's challenge may start; when it may not, the player is told
// so and when the next one opens.
bool mayStart();
// Today's challenge starts now: the day is recorded and its grade is 0
// until it ends.
void markStarted();
// Pays a due daily reward; the coins paid, 0 when none was due.
int payDueReward();

// The challenge of `day` (yyyymmdd) by name and date, as its entry popup and
// its result title it: "DAILY CHALLENGE 2027-01-03".
std::string titleText(int day);

// Records today's result (its grade against the level's targets) and pays
// its coins at once: the coins paid.
int recordResult(int grade);

// "05:12:03" for seconds before the next day.
std::string clockText(int seconds);
// A text of strings.json with "{name}" replaced by `value`.
std::string fillText(const std::string& key, const std::string& name, const std::string& value);

}  // namespace daily_challenge
