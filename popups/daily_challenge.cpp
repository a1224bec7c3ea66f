/*
 * Applies the once-a-day rule and pays out coins, keeping all its state in the user profile.
 * mayStart compares the recorded day with today, markStarted records it, and recordResult stores
 * the grade and pays. Changes that belong together run inside atomically, and a payment is
 * reported as 0 coins when that returns false.
 */
#include "popups/daily_challenge.h"

#include <cstdio>

#include "engine/app/message_box.h"
#include "engine/core/log.h"
#include "model/daily_level.h"
#include "profile/user_data.h"
#include "shell/res_string.h"

namespace daily_challenge {

namespace {

UserData& profile() { return *UserData::getInstance(); }

}  // namespace

bool playedToday() { return profile().getDailyFightLastDay() == daily::today(); }

bool mayStart() {
    if (!playedToday()) return true;
    engine::log("daily challenge: already played on %d", daily::today());
    engine::showMessageBox("", fillText("daily_played", "time", clockText(daily::secondsUntilTomorrow())));
    return false;
}

void markStarted() {
    UserData& p = profile();
    p.atomically([&] {
        p.setDailyFightLastDay(daily::today());
        p.setDailyFightMaxGrade(0);
    });
}

int payDueReward() {
    UserData& p = profile();
    if (!p.getDailyFightReward()) return 0;
    // A grade of 2 comes to 400 coins; a negative one pays nothing, yet the due mark is still
    // cleared.
    int coins = p.getDailyFightMaxGrade() * COINS_PER_STAR;
    if (coins < 0) coins = 0;
    bool paid = p.atomically([&] {
        p.updateCoin(coins);
        p.setDailyFightReward(false);
    });
    return paid ? coins : 0;
}

std::string titleText(int day) {
    char date[16];
    // 20270103 splits into 2027, 1 and 3.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", day / 10000 % 10000, day / 100 % 100, day % 100);
    return fillText("daily_title", "date", date);
}

int recordResult(int grade) {
    UserData& p = profile();
    int coins = grade > 0 ? grade * COINS_PER_STAR : 0;
    bool paid = p.atomically([&] {
        p.updateDailyFightStars(grade);
        p.setDailyFightMaxGrade(grade);
        // Cleared along with the payment, so payDueReward does not pay this result again.
        p.setDailyFightReward(false);
        if (coins > 0) p.updateCoin(coins);
    });
    return paid ? coins : 0;
}

std::string clockText(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[16];
    // Hours wrap at 100 to keep two digits.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string fillText(const std::string& key, const std::string& name, const std::string& value) {
    return ResString::getInstance()->getFilled(key, name, value);
}

}  // namespace daily_challenge
