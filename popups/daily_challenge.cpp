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
    int coins = p.getDailyFightMaxGrade() * COINS_PER_STAR;
    if (coins < 0) coins = 0;
    bool paid = p.atomically([&] {
        p.updateCoin(coins);
        p.setDailyFightReward(false);
    });
    return paid ? coins : 0;
}

std::string clockText(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string fillText(const std::string& key, const std::string& name, const std::string& value) {
    return ResString::getInstance()->getFilled(key, name, value);
}

}  // namespace daily_challenge
