#pragma once
// The player's profile: the single door to everything the game remembers
// between runs.
//
// Nothing is cached: every accessor reads or writes one key of the engine's
// persisted store at the moment it is called, so a value written anywhere is
// seen by the next read everywhere and nothing needs saving on exit. The only
// in-memory state is the WeChat-bound copy and the level-started flag.
//
// Counters are plain 32-bit integers without range checks (callers check
// affordability before spending); sums saturate at the int limits instead of
// overflowing, so a tampered profile cannot make arithmetic undefined.
#include <functional>
#include <string>

#include "engine/core/ref.h"

// The five stocked props; each has a permanent and a per-level stock.
enum class PropKind { Add, Swap, Hammer, Refresh, Convert };

// The six companion players, each tied to a piece colour.
enum PlayerId {
    PLAYER_YELLOW = 1,
    PLAYER_RED = 2,
    PLAYER_GREEN = 3,
    PLAYER_BLUE = 4,
    PLAYER_PINK = 5,
    PLAYER_PURPLE = 6,
};

class UserData : public engine::Ref {
public:
    static constexpr int PLAYER_COUNT = 6;
    // Lives of a fresh profile, and the base of the lives limit.
    static constexpr int BASE_HP_LIMIT = 30;
    // The highest star grade a level counts towards the total.
    static constexpr int TOP_GRADE = 4;
    // The account level's cap.
    static constexpr int MAX_ACCOUNT_LEVEL = 30;

    static UserData* getInstance();
    static void purgeUserData();

    // Once at launch: stores the platform's sound answer over the three
    // sound switches and copies the WeChat-bound flag.
    void initUserData();
    // How the profile asks the platform whether sound is on (the Java side's
    // switch); the shell sets it at start-up. Unset, sound is on.
    static void setSoundSwitch(std::function<bool()> ask);
    void updateUserData();
    // Runs `writes` (calls of this object's setters) as one group of the
    // store: after a crash either all of them are in the profile or none.
    // False when the group could not be committed.
    bool atomically(const std::function<void()>& writes);

    // --- coins and lives --------------------------------------------------
    int getCoin();
    void saveCoin(int coins);
    int updateCoin(int delta);
    // Reads the lives; on the first call of a fresh install it also stores
    // 30 lives and clears "is_firsts" (returning the value it read).
    int getHp();
    void setHp(int hp);
    // No upper limit: the refill clock caps its own additions.
    int updateHp(int delta);
    // 30, plus the pink player's level when it is open, plus 15 once the
    // first-play gift is gone. Computed on every call.
    int getHpLimit();
    void setHpLimit(int limit);
    int updateHpProp(int id, int n);
    int updateHpProp(int id) { return updateHpProp(id, 1); }
    int getFragmentNum(int id);
    void setFragmentNum(int id, int n);

    // --- props ------------------------------------------------------------
    int getPropStock(PropKind kind);
    void setPropStock(PropKind kind, int n);
    int getPropTempStock(PropKind kind);
    void setPropTempStock(PropKind kind, int n);
    int getPropPrice(PropKind kind) const;

    int getPropAdd() { return getPropStock(PropKind::Add); }
    int getPropSwap() { return getPropStock(PropKind::Swap); }
    int getPropHammer() { return getPropStock(PropKind::Hammer); }
    int getPropRefresh() { return getPropStock(PropKind::Refresh); }
    int getPropConvert() { return getPropStock(PropKind::Convert); }
    void setPropAdd(int n) { setPropStock(PropKind::Add, n); }
    void setPropSwap(int n) { setPropStock(PropKind::Swap, n); }
    void setPropHammer(int n) { setPropStock(PropKind::Hammer, n); }
    void setPropRefresh(int n) { setPropStock(PropKind::Refresh, n); }
    void setPropConvert(int n) { setPropStock(PropKind::Convert, n); }
    int getPropAddTemp() { return getPropTempStock(PropKind::Add); }
    int getPropSwapTemp() { return getPropTempStock(PropKind::Swap); }
    int getPropHammerTemp() { return getPropTempStock(PropKind::Hammer); }
    int getPropRefreshTemp() { return getPropTempStock(PropKind::Refresh); }
    int getPropConvertTemp() { return getPropTempStock(PropKind::Convert); }
    void setPropAddTemp(int n) { setPropTempStock(PropKind::Add, n); }
    void setPropSwapTemp(int n) { setPropTempStock(PropKind::Swap, n); }
    void setPropHammerTemp(int n) { setPropTempStock(PropKind::Hammer, n); }
    void setPropRefreshTemp(int n) { setPropTempStock(PropKind::Refresh, n); }
    void setPropConvertTemp(int n) { setPropTempStock(PropKind::Convert, n); }
    int getPropAddPrice() const { return getPropPrice(PropKind::Add); }
    int getPropSwapPrice() const { return getPropPrice(PropKind::Swap); }
    int getPropHammerPrice() const { return getPropPrice(PropKind::Hammer); }
    int getPropRefreshPrice() const { return getPropPrice(PropKind::Refresh); }
    int getPropConvertPrice() const { return getPropPrice(PropKind::Convert); }

    // --- progress ---------------------------------------------------------
    // The furthest level reached: the highest level that may be played.
    int getCurLevel();
    void curLevelUpdate();
    // Best star grade of a level: 0 never won, 1 to 3 stars, 4 the top grade.
    int getAssessmentOfLevel(int level);
    void setAssessmentOfLevel(int level, int stars);
    // Total stars as last recomputed by assessmentUpdate.
    int getAssessment();
    // Sums min(best grade, 4) over levels 1 to the furthest level reached.
    void assessmentUpdate();
    int getUserScore();
    void setUserScore(int score);
    // 1 = closed by a star gate; 0 (never set) and 2 (opened) = open.
    int getLevelLock(int level);
    void setLevelLocked(int level);
    void setOpenLevelLocked(int level);
    bool isGuideDone(int level);
    void setGuideDone(int level);
    // A first-time notice ("notice_grey" and the like, the key of its text)
    // has been shown to this player; stored at once.
    bool isNoticeSeen(const std::string& notice);
    void setNoticeSeen(const std::string& notice);
    bool isFirstGoInGamePopEnter(int level);
    void setFirstGoInGamePopEnter(int level);
    bool isFirstPlay();
    void setFirstPlayFalse();
    // The random pre-level bonus, 0 none and 1..13.
    int getRandomProp();
    void setRandomProp(int prop);
    int getAddHpByWin();
    void setAddHpByWin(int hp);
    int getAddCoinByWin();
    void setAddCoinByWin(int coins);
    int getExtraTime();
    void setExtraTime(int moves);
    int getFuhuoLevel();
    void setFuhuoLevel(int level);
    int getFuhuoFaildNum();
    void setFuhuoFaildNum(int n);
    std::string getSceneIndex();
    void setSceneIndex(const std::string& index);

    // In memory only: the level scene clears it, the task popup sets it and
    // the board lets ice and overlays break only while it is set.
    bool isLevelStarted() const { return _levelStarted; }
    void setLevelStarted(bool started) { _levelStarted = started; }
    // In memory only: the lives the entry popup took for the level being
    // played, given back when the level ends through no fault of the
    // player's (a board that can never move). 0 when none were taken (a
    // level started from the command line).
    void setLivesPaidForLevel(int lives) { _livesPaidForLevel = lives; }
    // Gives the lives paid back, once; returns how many.
    int refundLivesPaidForLevel();

    // --- players ----------------------------------------------------------
    bool getPlayerIsOpenById(int id);
    // Does nothing for a player already open.
    void setPlayerIsOpenById(int id, bool open);
    // Read with default 1 and clamped to 1..maximum; 0 for an unknown id.
    int getPlayerLvById(int id);
    int getPlayerMaxLvById(int id) const;
    // The coins for the next level; 0 at the maximum or for an unknown id.
    int getPlayerUpGradeNeedCoinById(int id);
    void upGradePlayerLvById(int id);
    void setPlayerLvById(int id, int level);

    int getYellowPlayerLv() { return getPlayerLvById(PLAYER_YELLOW); }
    int getRedPlayerLv() { return getPlayerLvById(PLAYER_RED); }
    int getGreenPlayerLv() { return getPlayerLvById(PLAYER_GREEN); }
    int getBluePlayerLv() { return getPlayerLvById(PLAYER_BLUE); }
    int getPinkPlayerLv() { return getPlayerLvById(PLAYER_PINK); }
    int getPurplePlayerLv() { return getPlayerLvById(PLAYER_PURPLE); }
    int getYellowPlayerMaxLv() const { return getPlayerMaxLvById(PLAYER_YELLOW); }
    int getRedPlayerMaxLv() const { return getPlayerMaxLvById(PLAYER_RED); }
    int getGreenPlayerMaxLv() const { return getPlayerMaxLvById(PLAYER_GREEN); }
    int getBluePlayerMaxLv() const { return getPlayerMaxLvById(PLAYER_BLUE); }
    int getPinkPlayerMaxLv() const { return getPlayerMaxLvById(PLAYER_PINK); }
    int getPurplePlayerMaxLv() const { return getPlayerMaxLvById(PLAYER_PURPLE); }
    int getYellowPlayerUpGradeNeedCoin() { return getPlayerUpGradeNeedCoinById(PLAYER_YELLOW); }
    int getRedPlayerUpGradeNeedCoin() { return getPlayerUpGradeNeedCoinById(PLAYER_RED); }
    int getGreenPlayerUpGradeNeedCoin() { return getPlayerUpGradeNeedCoinById(PLAYER_GREEN); }
    int getBluePlayerUpGradeNeedCoin() { return getPlayerUpGradeNeedCoinById(PLAYER_BLUE); }
    int getPinkPlayerUpGradeNeedCoin() { return getPlayerUpGradeNeedCoinById(PLAYER_PINK); }
    int getPurplePlayerUpGradeNeedCoin() { return getPlayerUpGradeNeedCoinById(PLAYER_PURPLE); }
    void upGradeYellowPlayerLv() { upGradePlayerLvById(PLAYER_YELLOW); }
    void upGradeRedPlayerLv() { upGradePlayerLvById(PLAYER_RED); }
    void upGradeGreenPlayerLv() { upGradePlayerLvById(PLAYER_GREEN); }
    void upGradeBluePlayerLv() { upGradePlayerLvById(PLAYER_BLUE); }
    void upGradePinkPlayerLv() { upGradePlayerLvById(PLAYER_PINK); }
    void upGradePurplePlayerLv() { upGradePlayerLvById(PLAYER_PURPLE); }

    int getYellowPlayerAbilityNumberOne();
    int getYellowPlayerAbilityNumberTwo();
    int getRedPlayerAbilityNumber() { return getRedPlayerLv(); }
    int getGreenPlayerAbilityNumber() { return getGreenPlayerLv(); }
    int getBluePlayerAbilityNumber() { return getBluePlayerLv(); }
    // "%d/" of the level, and of the next level capped at the maximum.
    std::string getBluePlayerAbilityNumberOne();
    std::string getBluePlayerAbilityNumberTwo();
    int getPinkPlayerAbilityNumber() { return getPinkPlayerLv(); }
    int getPurplePlayerAbilityNumber();
    // The levels of all open players summed: extra coins on each victory.
    int getAddCoinByPlayer();

    bool isCanGetHp();
    void setCanGetHp(bool on);
    bool isCanGetProp();
    void setCanGetProp(bool on);
    int getLastGetHpTime();
    void setLastGetHpTime(int second);
    int getLastGetPropTime();
    void setLastGetPropTime(int second);

    // The account level, 1 to 30.
    int getPlayerLv();
    void upGradePlayerLv();
    void upGradePlayerLvFull();
    bool isUpGradeLvFull();

    // --- clock and sound --------------------------------------------------
    int getLastExitTime();
    void setLastExitTime(int seconds);
    bool getAudioOnOff();
    void setAudioOnOff(bool on);
    bool getMusicOnOff();
    void setMusicOnOff(bool on);
    bool getEffectOnOff();
    void setEffectOnOff(bool on);
    float getBGMusicValue();
    void setBGMuseicValue(float volume);
    float getEffectValue();
    void setEffectValue(float volume);
    // The language the player chose ("en", "zh"); empty when they never
    // chose one and the system's locale decides.
    std::string getLanguageChoice();
    void setLanguageChoice(const std::string& code);

    // --- daily challenge and event counters -------------------------------
    int getDailyFightStars();
    void updateDailyFightStars(int n);
    void purgeDailyFight();
    int getDailyFightMaxGrade();
    void setDailyFightMaxGrade(int grade);
    int getDailyFightLastDay();
    void setDailyFightLastDay(int day);
    int getDailyFightHuangGuan();
    // Adds one crown while there are 2 or fewer, so it stops at 3.
    void updateDaliyFightHuangGuan();
    bool getDailyFightReward();
    void setDailyFightReward(bool due);
    bool getDailyFightCurStars();
    void setDailyFightCurStars(int n);
    int getActivityScoreEnd();
    // Keeps the best: stores n only when it is not below the stored value.
    void setActivityScoreEnd(int score);
    int getActivityUseProp();
    void addActivityUseProp();
    int getActivityBuyProp();
    void addActivityBuyProp();
    // Times a lost level was bought on (the defeat screen's continue).
    int getActivityContinue();
    void addActivityContinue();
    int getActivityTaskCur(int id);
    void activityTaskCurUpdate(int id);
    bool isActivityTaskDone(int id, int step);
    void setActivityTaskDone(int id, int step, bool done);

    // --- account and one-shot flags ---------------------------------------
    void bindWeixin();
    bool bindWeixinState() const { return _weixinBound; }
    std::string getWXNickName();
    void setWXNickName(const std::string& name);
    std::string getWXHeadImgUrl();
    void setWXHeadImgUrl(const std::string& url);
    std::string getOpenId();
    void setOpenId(const std::string& id);
    std::string getCode();
    void setCode(const std::string& code);
    std::string getUserName();
    void setUserName(const std::string& name);
    std::string getUserUID();
    void setUserUID(const std::string& uid);
    bool registerState();
    void registered();
    bool gameActionLogState(int n);
    void gameActionLogDone(int n);
    // True until the world map has been entered once.
    bool isUmEnterMap();
    void setUmEnterMap(bool first);
    std::string getDataVersion();
    void setDataVersion(const std::string& version);

    // Kept for the keys they own; no flow of the game calls them.
    int getLogConsecutive();
    void setLogConsecutive(int days);
    int getLastLoginTime();
    void setLastLoginTime(int second);
    int getAssessmenIdx();
    void setAssessmenIdx();
    bool isBigGiftLevel(int level);
    void setBigGiftLevel(int level, bool given);
    bool isBossGift(int level);
    void setBossGift(int level, bool given);
    bool isNoviceGift();
    void setNoviceGift(bool given);
    bool isShowRegLayerAtStart();
    void setShowRegLayerAtStart(bool show);
    bool isShowLv5First();
    void setShowLv5First(bool show);
    int getLv5Score();
    void setLv5Score(int score);
    bool isFirstPlayGift();
    void setFirstPlayGift(bool first);
    int getIsShare(int id);
    void setIsShare(int id, int state);

    // --- guard hooks ------------------------------------------------------
    // Every read of a guarded key is checked and every write recorded here.
    // They accept every value and keep nothing, so profiles stay readable
    // whether or not they were ever written with a digest.
    bool checkSha1(const std::string& key, const std::string& value);
    void updateSha1(const std::string& key, const std::string& value);

private:
    UserData() = default;

    int readGuardedInt(const std::string& key, int fallback);
    void writeGuardedInt(const std::string& key, int value);

    bool _weixinBound = false;
    bool _levelStarted = false;
    int _livesPaidForLevel = 0;
};
