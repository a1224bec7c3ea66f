/*
 * Writes a win into the profile and returns the reward and the score to show. The changes run
 * inside one atomically call, in an order that matters: a newly opened player comes first, then
 * the reward, then the grade and progress. The amounts come from the rules in victory_rules.
 */
#include "level/win_record.h"

#include "profile/level_map_data.h"
#include "profile/m_time.h"
#include "profile/user_data.h"
#include "tutorial/game_guide_data.h"

namespace victory {

namespace {

void openCompanionPlayer(UserData& profile, int level) {
    int player = playerToOpen(level, [&profile](int id) { return profile.getPlayerIsOpenById(id); });
    if (player == PLAYER_NONE) return;
    profile.setPlayerIsOpenById(player, true);
    int second = MTime::getInstance()->getClockSecond();
    // These two players have a timestamp in the profile, which is set to the moment they open.
    if (player == PLAYER_YELLOW) profile.setLastGetHpTime(second);
    if (player == PLAYER_PURPLE) profile.setLastGetPropTime(second);
}

// A boss level pays its coins of the map data once, on its first win; the
// profile's boss-gift mark keeps a replay, or a win without stars that
// leaves the grade at 0, from paying them again.
int bossCoins(UserData& profile, int level) {
    LevelMapData& map = *LevelMapData::getInstance();
    if (!map.isBossLv(level) || profile.isBossGift(level)) return 0;
    // Marked in the same atomic group that adds the coins, so the mark and the payment are stored
    // together.
    profile.setBossGift(level, true);
    return map.getBossLvCoin(level);
}

}  // namespace

WinRecord recordWin(int level, int stars) {
    UserData& profile = *UserData::getInstance();
    // Read before the group overwrites it: both the reward and the comparison below need the old
    // grade.
    int previousBest = profile.getAssessmentOfLevel(level);
    WinRecord record;
    profile.atomically([&] {
        // Goes first so that a player opened by this very win already counts in the coins and the
        // score below.
        openCompanionPlayer(profile, level);
        int greenAbility = profile.getPlayerIsOpenById(PLAYER_GREEN) ? profile.getGreenPlayerAbilityNumber() : 0;
        record.reward = rewardFor(previousBest, stars, greenAbility, profile.getAddCoinByPlayer());
        record.reward.coins += bossCoins(profile, level);
        record.score = scoreWithBonus(profile.getUserScore(), profile.getPlayerIsOpenById(PLAYER_BLUE),
                                      profile.getBluePlayerAbilityNumber());
        profile.setActivityScoreEnd(record.score);
        if (record.reward.coins > 0) profile.updateCoin(record.reward.coins);
        if (record.reward.lives != 0) profile.updateHp(record.reward.lives);
        if (GameGuideData::getInstance()->isGuideLevel(level) && !profile.isGuideDone(level))
            profile.setGuideDone(level);
        // A worse replay never lowers the stored grade.
        if (previousBest < stars) profile.setAssessmentOfLevel(level, stars);
        profile.assessmentUpdate();
        // Replaying an earlier level does not move the current one.
        if (level == profile.getCurLevel()) profile.curLevelUpdate();
    });
    // Called after the group, when the new lives are already in the profile.
    if (record.reward.lives != 0) MTime::getInstance()->updateHP();
    return record;
}

}  // namespace victory
