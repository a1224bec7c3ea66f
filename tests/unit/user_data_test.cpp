/*
 * Checks the player's profile against the key-value store beneath it. Tests change one side and
 * read the other: they set values through profile() and look up the raw key in store(), or plant a
 * raw key and call the getter, so key names and stored types are part of what is held fixed. Both
 * come from the shared shell fixture. Where a stored flag is looked up directly, the fallback
 * passed is the opposite of the expected answer, so a key that was never written fails the check.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

using UserDataTest = ShellTest;

// One labelled check in a table. Flags and string comparisons are turned into 0 or 1, so that they
// fit the same int column as the counts.
struct Read {
    const char* what;
    std::function<int()> read;
    int expected;
};

// The getters run here, in table order, and not when the table is built. That matters because a
// getter may write its default to the store.
void expectReads(const std::vector<Read>& reads) {
    for (const Read& r : reads) EXPECT_EQ(r.read(), r.expected) << r.what;
}

TEST_F(UserDataTest, FreshProfileReadsItsDefaults) {
    UserData& p = profile();
    std::vector<Read> reads = {
        {"lives", [&] { return p.getHp(); }, 30},
        {"coins", [&] { return p.getCoin(); }, 0},
        {"furthest level", [&] { return p.getCurLevel(); }, 1},
        {"total stars", [&] { return p.getAssessment(); }, 0},
        {"lives limit", [&] { return p.getHpLimit(); }, 30},
        {"music on", [&] { return int(p.getMusicOnOff()); }, 1},
        {"effects on", [&] { return int(p.getEffectOnOff()); }, 1},
        {"scene index", [&] { return int(p.getSceneIndex() == "0"); }, 1},
        {"nickname is one blank", [&] { return int(p.getWXNickName() == " "); }, 1},
        {"level-started flag", [&] { return int(p.isLevelStarted()); }, 0},
    };
    // The kind is captured by value: the lambdas run after the loop has ended, when a reference to
    // it would dangle.
    for (PropKind kind : {PropKind::Add, PropKind::Swap, PropKind::Hammer, PropKind::Refresh, PropKind::Convert}) {
        reads.push_back({"permanent prop", [&p, kind] { return p.getPropStock(kind); }, 0});
        reads.push_back({"per-level prop", [&p, kind] { return p.getPropTempStock(kind); }, 0});
    }
    for (int id = 1; id <= UserData::PLAYER_COUNT; ++id) {
        // The label names the expected state: 0 means the player is not open.
        reads.push_back({"player locked", [&p, id] { return int(p.getPlayerIsOpenById(id)); }, 0});
        reads.push_back({"player level", [&p, id] { return p.getPlayerLvById(id); }, 1});
    }
    expectReads(reads);
    EXPECT_FLOAT_EQ(p.getBGMusicValue(), 0.5f);
    EXPECT_FLOAT_EQ(p.getEffectValue(), 0.5f);
    // The first read of the lives stored them, so the clock finds them.
    EXPECT_EQ(store().getInt("hp", -1), 30);
    EXPECT_FALSE(store().getBool("is_firsts", true));
}

TEST_F(UserDataTest, CountersAddWithoutCapsAndSaturateInsteadOfOverflowing) {
    UserData& p = profile();
    // This read puts the starting 30 in the store, and the update below then adds to it: 30 + 5 =
    // 35, past the fresh limit of 30.
    p.getHp();
    EXPECT_EQ(p.updateHp(5), 35);
    EXPECT_EQ(store().getInt("hp", 0), 35);
    // There is no floor either: 0 - 10 stays at -10.
    EXPECT_EQ(p.updateCoin(-10), -10);
    p.saveCoin(INT_MAX - 1);
    // INT_MAX - 1 plus INT_MAX does not fit an int, and signed overflow is undefined in C++, so
    // the sum must stop at INT_MAX.
    EXPECT_EQ(p.updateCoin(INT_MAX), INT_MAX);
    EXPECT_EQ(p.updateHpProp(5), 1);
    // The second argument is added to the count, 1 + 3 = 4; the 5 takes no part in the sum.
    EXPECT_EQ(p.updateHpProp(5, 3), 4);
    store().setInt("curLevel", INT_MAX);
    p.curLevelUpdate();
    EXPECT_EQ(p.getCurLevel(), INT_MAX);
}

TEST_F(UserDataTest, TotalStarsCountGradesUpToTheFurthestLevelCappedAtFour) {
    struct Case {
        const char* what;
        std::vector<int> grades;  // levels 1, 2, ...
        int curLevel;
        int expected;
    };
    // Grades are held to 0..4 before they are summed: {6, 1} gives 4 + 1 = 5 and {-5, 2} gives 0 +
    // 2 = 2. The third row stops after level 2, so 3 + 3 = 6.
    const Case cases[] = {
        {"3, 4 and never won", {3, 4, 0}, 3, 7},
        {"a stored grade of 6 counts as 4", {6, 1}, 2, 5},
        {"levels past the furthest one do not count", {3, 3, 3}, 2, 6},
        {"a damaged negative grade counts as 0", {-5, 2}, 2, 2},
    };
    for (const Case& c : cases) {
        // Empties the store so that grades from an earlier row cannot add to this one.
        for (const auto& entry : store().getAll()) store().removeKey(entry.key);
        for (size_t i = 0; i < c.grades.size(); ++i) profile().setAssessmentOfLevel(int(i) + 1, c.grades[i]);
        store().setInt("curLevel", c.curLevel);
        // Keys that only look like grades are not grades.
        store().setInt("assessment_lv_01", 4);
        // Neither "01" nor "1x" is a level number as the profile writes it; counting either would
        // raise the total by up to 4.
        store().setInt("assessment_lv_1x", 4);
        // The total is worked out here; getAssessment then reports it, so the order matters.
        profile().assessmentUpdate();
        EXPECT_EQ(profile().getAssessment(), c.expected) << c.what;
    }
}

TEST_F(UserDataTest, PlayerPricesAndAbilitiesFollowTheLevel) {
    UserData& p = profile();
    struct Case {
        int id, level;
        int price;
        int readLevel;
    };
    // Blue pays 1000 times its level up to 10000 at level 10, then the same up to level 29, and 0
    // at its maximum of 30. Levels out of range read back at the nearest end, 31 as 30 and -5 as
    // 1, and are priced as such. Id 7 is no player and reads 0 for both.
    const Case cases[] = {
        {PLAYER_BLUE, 1, 1000, 1},     {PLAYER_BLUE, 9, 9000, 9},      {PLAYER_BLUE, 10, 10000, 10},
        {PLAYER_BLUE, 29, 10000, 29},  {PLAYER_BLUE, 30, 0, 30},       {PLAYER_BLUE, 31, 0, 30},
        {PLAYER_GREEN, 3, 20000, 3},   {PLAYER_GREEN, 4, 0, 4},        {PLAYER_YELLOW, 1, 0, 1},
        {PLAYER_YELLOW, 2, 2000, 2},   {PLAYER_PURPLE, 4, 20000, 4},   {PLAYER_RED, 1, 3000, 1},
        {PLAYER_PINK, 4, 8000, 4},     {PLAYER_BLUE, -5, 1000, 1},     {7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        p.setPlayerLvById(c.id, c.level);
        EXPECT_EQ(p.getPlayerUpGradeNeedCoinById(c.id), c.price) << "player " << c.id << " at " << c.level;
        EXPECT_EQ(p.getPlayerLvById(c.id), c.readLevel) << "player " << c.id << " at " << c.level;
    }
    EXPECT_EQ(p.getPlayerMaxLvById(PLAYER_BLUE), 30);
    EXPECT_EQ(p.getPlayerMaxLvById(PLAYER_GREEN), 4);

    p.setPlayerLvById(PLAYER_BLUE, 30);
    EXPECT_EQ(p.getBluePlayerAbilityNumberOne(), "30/");
    EXPECT_EQ(p.getBluePlayerAbilityNumberTwo(), "30/");
    p.setPlayerLvById(PLAYER_BLUE, 12);
    // The second number is one above the level, 12 + 1 = 13, but at level 30 it stays at 30, as
    // checked above.
    EXPECT_EQ(p.getBluePlayerAbilityNumberTwo(), "13/");
    p.setPlayerLvById(PLAYER_YELLOW, 5);
    EXPECT_EQ(p.getYellowPlayerAbilityNumberOne(), 2);
    EXPECT_EQ(p.getYellowPlayerAbilityNumberTwo(), 3);
    p.setPlayerLvById(PLAYER_PURPLE, 2);
    EXPECT_EQ(p.getPurplePlayerAbilityNumber(), 12);
}

TEST_F(UserDataTest, UpgradesStopAtTheMaximum) {
    UserData& p = profile();
    p.setPlayerLvById(PLAYER_GREEN, 3);
    p.upGradeGreenPlayerLv();
    EXPECT_EQ(p.getGreenPlayerLv(), 4);
    // A second upgrade at the maximum leaves the level at 4, in the getter and in the store.
    p.upGradeGreenPlayerLv();
    EXPECT_EQ(p.getGreenPlayerLv(), 4);
    EXPECT_EQ(store().getInt("userGreenlv", 0), 4);

    // Starts one below the maximum, so the first upgrade reaches 30 and the second has no effect.
    store().setInt("userlv", 29);
    p.upGradePlayerLv();
    p.upGradePlayerLv();
    EXPECT_EQ(p.getPlayerLv(), 30);
    // Five calls, yet the count stops at 3.
    for (int i = 0; i < 5; ++i) p.updateDaliyFightHuangGuan();
    EXPECT_EQ(p.getDailyFightHuangGuan(), 3);
}

TEST_F(UserDataTest, OpeningAPlayerIsOneShot) {
    UserData& p = profile();
    p.setPlayerIsOpenById(PLAYER_YELLOW, true);
    EXPECT_TRUE(p.getPlayerIsOpenById(PLAYER_YELLOW));
    EXPECT_TRUE(p.isCanGetHp());
    // Clears the flag that the first opening raised, so that the second opening would show if it
    // raised it again.
    p.setCanGetHp(false);
    p.setPlayerIsOpenById(PLAYER_YELLOW, true);
    EXPECT_FALSE(p.isCanGetHp()) << "opening an open player changes nothing";
    p.setPlayerIsOpenById(PLAYER_PURPLE, true);
    EXPECT_TRUE(p.isCanGetProp());
}

TEST_F(UserDataTest, LivesLimitGrowsWithThePinkPlayerAndTheSpentGift) {
    UserData& p = profile();
    p.setPlayerLvById(PLAYER_PINK, 4);
    EXPECT_EQ(p.getHpLimit(), 30) << "pink locked";
    p.setPlayerIsOpenById(PLAYER_PINK, true);
    // An open pink player adds its level, 30 + 4 = 34; while locked, the same level added nothing.
    EXPECT_EQ(p.getHpLimit(), 34);
    p.setFirstPlayGift(false);
    // Setting the gift flag to false adds 15 more, 34 + 15 = 49.
    EXPECT_EQ(p.getHpLimit(), 49);
    p.setPlayerIsOpenById(PLAYER_GREEN, true);
    p.setPlayerLvById(PLAYER_GREEN, 2);
    EXPECT_EQ(p.getAddCoinByPlayer(), 6);
}

TEST_F(UserDataTest, LaunchStoresTheJavaSideSoundAnswerOverThePlayersSwitch) {
    profile().setMusicOnOff(false);
    EXPECT_FALSE(store().getBool("music_on_off", true));
    // Planted beforehand to show that initUserData leaves this key alone while it overwrites the
    // sound switches.
    store().setBool("bindWX", true);
    // No Java side here: the answer is its default, sound on.
    profile().initUserData();
    EXPECT_TRUE(store().getBool("music_on_off", false));
    EXPECT_TRUE(store().getBool("effect_on_off", false));
    EXPECT_TRUE(store().getBool("audio_on_off", false));
    EXPECT_TRUE(profile().bindWeixinState());
}

TEST_F(UserDataTest, LaunchAsksThePlatformsSoundSwitchThroughTheShellsHook) {
    for (bool answer : {false, true}) {
        // Counts the calls: one answer must serve the three stored switches, without asking again
        // for each.
        int asked = 0;
        UserData::setSoundSwitch([&] {
            ++asked;
            return answer;
        });
        profile().initUserData();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(store().getBool("music_on_off", !answer), answer);
        EXPECT_EQ(store().getBool("effect_on_off", !answer), answer);
        EXPECT_EQ(store().getBool("audio_on_off", !answer), answer);
    }
    // The hook is set on the class and refers to locals of the loop above, so it must be removed
    // before a later launch calls it.
    UserData::setSoundSwitch(nullptr);
}

TEST_F(UserDataTest, GuardedKeysWrittenWithoutADigestReadBackUnchanged) {
    struct Case {
        const char* key;
        std::function<int()> read;
    };
    UserData& p = profile();
    const Case cases[] = {
        {"coin", [&] { return p.getCoin(); }},
        {"prop_hammer", [&] { return p.getPropHammer(); }},
        {"prop_convert_temp", [&] { return p.getPropConvertTemp(); }},
        {"LogConsecutive", [&] { return p.getLogConsecutive(); }},
        {"userlv", [&] { return p.getPlayerLv(); }},
        {"userRedlv", [&] { return p.getRedPlayerLv(); }},
    };
    for (const Case& c : cases) {
        // Written straight to the store, past the profile's own setters, so the getter meets a
        // bare value and must still return it.
        store().setInt(c.key, 3);
        EXPECT_EQ(c.read(), 3) << c.key;
    }
}

}  // namespace
