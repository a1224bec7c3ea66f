/*
 * Holds the player's profile as typed getters and setters over one key-value store: a call turns
 * its arguments into a key, then reads with a fallback for a fresh profile or writes the new
 * value. Very little lives in the object itself, namely the WeChat binding flag and the lives paid
 * for the level in play, so replacing the object leaves the stored profile alone. Some setters
 * flush the store at once and others only set the value, leaving the flush to a later call or to
 * updateUserData. The sound question has to be registered before initUserData runs, because that
 * is where it is asked. Derived answers such as the lives limit, upgrade prices and abilities are
 * worked out from stored levels and the tables at the top.
 */
#include "profile/user_data.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <span>

#include "engine/store/store.h"

namespace {

// Looked up again on each call, so no reference to the store is kept here that could outlive it.
engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// Keys carrying a number are built from printf patterns ("guide_%d" with 12
// gives guide_12), exactly as stored by earlier versions of the game.
std::string keyOf(const char* pattern, int n) {
    // snprintf cuts a key that does not fit, and two cut keys could then become the same one. The
    // longest pattern, "activity_task_done_%d_%d", needs at most 42 characters with two full-width
    // ints, so 64 leaves room; check this again when adding a longer pattern.
    char key[64];
    std::snprintf(key, sizeof key, pattern, n);
    return key;
}

// The pattern must separate its two numbers, as "activity_task_done_%d_%d" does: without the
// underscore, 3 and 12 would build the same key as 31 and 2.
std::string keyOf(const char* pattern, int a, int b) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, a, b);
    return key;
}

// Adds in 64 bits and then clamps, because int overflow is undefined behaviour in C++. A balance
// of INT_MAX plus 1 stays at INT_MAX instead of turning negative.
int saturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Currency, lives and props.
constexpr const char* KEY_COIN = "coin";
constexpr const char* KEY_HP = "hp";
// One letter away from KEY_FIRST_PLAY ("is_first") but a separate flag: this one tells getHp
// whether the starting lives have been stored. Mixing them up would hand out the starting lives
// again or skip them.
constexpr const char* KEY_HP_FIRST = "is_firsts";
constexpr const char* KEY_HP_LIMIT = "hp_lmt";
constexpr const char* KEY_HP_PROP = "hp_prop_%d";
constexpr const char* KEY_FRAGMENT = "fragment_%d";
// Progress.
constexpr const char* KEY_CUR_LEVEL = "curLevel";
constexpr const char* KEY_LEVEL_GRADE = "assessment_lv_%d";
constexpr const char* KEY_TOTAL_STARS = "assessment";
constexpr const char* KEY_LEVEL_SCORE = "level_score";
constexpr const char* KEY_LEVEL_LOCK = "level_lock_%d";
constexpr const char* KEY_GUIDE = "guide_%d";
constexpr const char* KEY_POP_ENTER = "popEnter_%d";
constexpr const char* KEY_FIRST_PLAY = "is_first";
constexpr const char* KEY_RANDOM_PROP = "gamerandomprop";
constexpr const char* KEY_ADD_HP_BY_WIN = "setAddHpByWin";
constexpr const char* KEY_ADD_COIN_BY_WIN = "setAddCoinByWin";
constexpr const char* KEY_EXTRA_TIME = "ExtraTime";
constexpr const char* KEY_FUHUO_LEVEL = "FuhuoLevel";
constexpr const char* KEY_FUHUO_FAILED = "FuhuoFaildNum";
constexpr const char* KEY_SCENE_INDEX = "SceneIndex";
// Players.
constexpr const char* KEY_PLAYER_OPEN = "playerIsOpen%d";
constexpr const char* KEY_CAN_GET_HP = "isCanGetHp";
constexpr const char* KEY_CAN_GET_PROP = "isCanGetProp";
constexpr const char* KEY_LAST_GET_HP = "LastGetHpTime";
constexpr const char* KEY_LAST_GET_PROP = "LastGetPropTime";
constexpr const char* KEY_ACCOUNT_LEVEL = "userlv";
constexpr const char* KEY_ACCOUNT_LEVEL_FULL = "isUpGradeLvFull";
// Clock and sound.
constexpr const char* KEY_LAST_EXIT = "last_exit_time";
constexpr const char* KEY_AUDIO_ON = "audio_on_off";
constexpr const char* KEY_MUSIC_ON = "music_on_off";
constexpr const char* KEY_EFFECT_ON = "effect_on_off";
constexpr const char* KEY_MUSIC_VOLUME = "audio_bg_value";
constexpr const char* KEY_EFFECT_VOLUME = "audio_effect_value";
constexpr const char* KEY_LANGUAGE = "language";
// Daily challenge and event counters.
constexpr const char* KEY_DAILY_STARS = "dailyfightstars";
constexpr const char* KEY_DAILY_GRADE = "dailyfightgrade";
constexpr const char* KEY_DAILY_DAY = "dailyfightday";
constexpr const char* KEY_DAILY_CROWNS = "dailyfighthg";
constexpr const char* KEY_DAILY_REWARD = "dailyfightreward";
constexpr const char* KEY_DAILY_CUR_STARS = "dailyfightcurstars";
constexpr const char* KEY_ACTIVITY_SCORE = "activity_task_ScoreEnd";
constexpr const char* KEY_ACTIVITY_USE_PROP = "activity_task_UseProp";
constexpr const char* KEY_ACTIVITY_BUY_PROP = "activity_task_BuyProp";
constexpr const char* KEY_ACTIVITY_CONTINUE = "activity_task_Continue";
constexpr const char* KEY_ACTIVITY_TASK = "activity_task_%d";
constexpr const char* KEY_ACTIVITY_TASK_DONE = "activity_task_done_%d_%d";
// Account and one-shot flags.
constexpr const char* KEY_WEIXIN_BOUND = "bindWX";
constexpr const char* KEY_WX_NICKNAME = "wx_nickname";
constexpr const char* KEY_WX_HEAD_IMAGE = "wx_headimgurl";
constexpr const char* KEY_OPEN_ID = "openid";
constexpr const char* KEY_LOGIN_CODE = "code";
constexpr const char* KEY_USER_NAME = "userName";
constexpr const char* KEY_USER_UID = "userUID";
constexpr const char* KEY_REGISTER_STATE = "registerState";
constexpr const char* KEY_ACTION_LOG = "game_act_log_%d";
constexpr const char* KEY_FIRST_MAP_ENTRY = "UmEnterMap";
constexpr const char* KEY_DATA_VERSION = "data_version";
// Keys no flow of the game uses, kept so that old profiles stay meaningful.
constexpr const char* KEY_LOG_CONSECUTIVE = "LogConsecutive";
constexpr const char* KEY_LAST_LOGIN = "lastLoginTime";
constexpr const char* KEY_ASSESSMENT_IDX = "assessment_idx";
constexpr const char* KEY_BIG_GIFT = "big_gift_level_%d";
constexpr const char* KEY_BOSS_GIFT = "boss_gift_%d";
constexpr const char* KEY_NOVICE_GIFT = "novicegift";
constexpr const char* KEY_SHOW_REG_LAYER = "showRegLayerAtStart";
constexpr const char* KEY_SHOW_LV5_FIRST = "showlv5first";
constexpr const char* KEY_LV5_SCORE = "lv5score";
constexpr const char* KEY_FIRST_PLAY_GIFT = "isFirstPlayGift";
constexpr const char* KEY_IS_SHARE = "IsShare_%d";

constexpr int DEFAULT_LAST_LOGIN = 1421600000;
constexpr float DEFAULT_VOLUME = 0.5f;
constexpr int FIRST_PLAY_GIFT_HP = 15;
constexpr int MAX_DAILY_CROWNS = 3;
// A level lock has three states: 0, the fallback of getLevelLock, for a level that was never
// marked, then closed and opened. The numbers are in stored profiles, so they cannot be
// renumbered.
constexpr int LEVEL_LOCK_CLOSED = 1;
constexpr int LEVEL_LOCK_OPENED = 2;

// A prop has two separate counts under two keys, the lasting stock and the per-level one. Nothing
// here moves props from one to the other; callers decide which to use.
struct PropInfo {
    const char* permanentKey;
    const char* perLevelKey;
    int price;
};

// Indexed by PropKind.
constexpr std::array<PropInfo, 5> PROPS = {{
    {"prop_add", "prop_add_temp", 4000},
    {"prop_swap", "prop_swap_temp", 2000},
    {"prop_hammer", "prop_hammer_temp", 2000},
    {"prop_refresh", "prop_refresh_temp", 3000},
    {"prop_convert", "prop_convert_temp", 3000},
}};

// The index is not checked, so `kind` must be a real PropKind, and a new kind needs its row in
// PROPS at the same position.
const PropInfo& propInfo(PropKind kind) { return PROPS[static_cast<size_t>(kind)]; }

// The blue player costs 1000 coins per level up to level 9, then 10000 for
// every level from 10 up to its maximum of 30.
constexpr std::array<int, 29> bluePrices() {
    // Entry level - 1 holds the price of leaving that level: level 1 costs 1000, level 9 costs
    // 9000 (index 8), and levels 10 to 29 cost 10000 each. Level 30 has no entry, as there is
    // nothing above it to buy.
    std::array<int, 29> prices{};
    for (int level = 1; level <= 29; ++level) prices[size_t(level - 1)] = level <= 9 ? 1000 * level : 10000;
    return prices;
}

// The first upgrade of this player is free. A price of 0 from getPlayerUpGradeNeedCoinById
// therefore does not by itself mean that the maximum is reached.
constexpr std::array<int, 4> YELLOW_PRICES = {0, 2000, 5000, 10000};
constexpr std::array<int, 4> RED_PRICES = {3000, 6000, 9000, 12000};
constexpr std::array<int, 3> GREEN_PRICES = {5000, 10000, 20000};
constexpr std::array<int, 29> BLUE_PRICES = bluePrices();
constexpr std::array<int, 4> PINK_PRICES = {2000, 4000, 6000, 8000};
constexpr std::array<int, 4> PURPLE_PRICES = {5000, 8000, 12000, 20000};

// Abilities by level 1, 2, 3, ... of the players whose ability is not the level.
constexpr std::array<int, 5> YELLOW_ABILITY_ONE = {12, 6, 6, 4, 2};
// An ability table needs one entry more than the price table of its player: four prices make a
// maximum level of 5, hence five abilities. Adding a price without adding an ability would make
// abilityAt read past the end.
constexpr std::array<int, 5> YELLOW_ABILITY_TWO = {1, 1, 2, 3, 3};
constexpr std::array<int, 5> PURPLE_ABILITY = {24, 12, 8, 6, 4};

// The span only views a price array and copies nothing, so it has to point at arrays that live as
// long as the program, as those above do.
struct PlayerInfo {
    const char* levelKey;
    // The price of each level up, from level 1; the maximum level is one
    // past the last priced level, so the two can never disagree.
    std::span<const int> prices;
    // Red has 4 prices and so stops at level 5, green has 3 and stops at 4, blue has 29 and stops
    // at 30.
    int maxLevel() const { return int(prices.size()) + 1; }
};

// Indexed by player id - 1.
const std::array<PlayerInfo, UserData::PLAYER_COUNT> PLAYERS = {{
    {"userYellowlv", YELLOW_PRICES},
    {"userRedlv", RED_PRICES},
    {"userGreenlv", GREEN_PRICES},
    {"userBluelv", BLUE_PRICES},
    {"userPinklv", PINK_PRICES},
    {"userPurplelv", PURPLE_PRICES},
}};

bool isPlayerId(int id) { return id >= 1 && id <= UserData::PLAYER_COUNT; }
// Call it only after isPlayerId has accepted the id; an id of 0 would wrap to a huge index.
const PlayerInfo& playerInfo(int id) { return PLAYERS[size_t(id - 1)]; }

// An ability table read at a level already clamped to 1..maximum.
int abilityAt(std::span<const int> table, int level) { return table[size_t(level - 1)]; }

// Reads, adds with saturation and writes back, returning the stored sum. It does not flush, so
// callers that want the value written out at once do that themselves. `fallback` is the starting
// amount when the key is absent, which matters for lives, as they do not start at 0.
int addToInt(const std::string& key, int fallback, int delta) {
    int sum = saturatingAdd(store().getInt(key, fallback), delta);
    store().setInt(key, sum);
    return sum;
}

UserData* s_instance = nullptr;
// Kept outside the singleton, so the registered question survives purgeUserData and need not be
// set again for the next instance.
std::function<bool()> s_askSoundSwitch;

}  // namespace

UserData* UserData::getInstance() {
    if (!s_instance) s_instance = new UserData();
    return s_instance;
}

// Drops this file's reference and forgets the pointer, so the next getInstance builds a new
// object. The new one starts without the remembered lives payment, and its WeChat flag is read
// again only by initUserData.
void UserData::purgeUserData() {
    if (!s_instance) return;
    s_instance->release();
    s_instance = nullptr;
}

void UserData::initUserData() {
    // The platform's answer wins over whatever the player chose last run.
    bool voice = s_askSoundSwitch ? s_askSoundSwitch() : true;
    // One answer overwrites all three switches. With no question registered the answer is true, so
    // sound starts switched on.
    setAudioOnOff(voice);
    setEffectOnOff(voice);
    setMusicOnOff(voice);
    _weixinBound = store().getBool(KEY_WEIXIN_BOUND, false);
}

// Register before initUserData: a function set later is stored but not asked until initUserData
// runs again.
void UserData::setSoundSwitch(std::function<bool()> ask) { s_askSoundSwitch = std::move(ask); }

void UserData::updateUserData() { store().flush(); }

// Groups several writes into one step of the store and passes its result back. MTime relies on it
// to store the new exit time and the lives that time has earned together.
bool UserData::atomically(const std::function<void()>& writes) { return store().atomically(writes); }

bool UserData::checkSha1(const std::string&, const std::string&) { return true; }

void UserData::updateSha1(const std::string&, const std::string&) {}

int UserData::readGuardedInt(const std::string& key, int fallback) {
    int value = store().getInt(key, fallback);
    // The hook accepts everything; a digest added behind it must still let
    // profiles written without one read back unchanged.
    checkSha1(key, std::to_string(value));
    return value;
}

// Sets the value without flushing, so coins, prop stocks and player levels written through here
// wait for a later flush, unlike lives, which setHp and updateHp flush at once.
void UserData::writeGuardedInt(const std::string& key, int value) {
    store().setInt(key, value);
    updateSha1(key, std::to_string(value));
}

// --- coins and lives ------------------------------------------------------

int UserData::getCoin() { return readGuardedInt(KEY_COIN, 0); }

void UserData::saveCoin(int coins) { writeGuardedInt(KEY_COIN, coins); }

// A purchase passes a negative delta. The sum is not held at zero, so comparing the price with
// getCoin is up to the caller.
int UserData::updateCoin(int delta) {
    int sum = saturatingAdd(getCoin(), delta);
    saveCoin(sum);
    return sum;
}

int UserData::getHp() {
    int hp = store().getInt(KEY_HP, BASE_HP_LIMIT);
    // This getter also writes: on the first read of a profile it clears the flag and stores the
    // base number of lives, so the key exists from then on. Later calls only read.
    if (store().getBool(KEY_HP_FIRST, true)) {
        store().setBool(KEY_HP_FIRST, false);
        store().setInt(KEY_HP, BASE_HP_LIMIT);
    }
    return hp;
}

void UserData::setHp(int hp) {
    store().setInt(KEY_HP, hp);
    store().flush();
}

// Adds without looking at getHpLimit, so a reward can lift the lives above the limit: 28 lives and
// a delta of 5 give 33. MTime applies the limit only to the lives it refills itself.
int UserData::updateHp(int delta) {
    int sum = addToInt(KEY_HP, BASE_HP_LIMIT, delta);
    store().flush();
    return sum;
}

int UserData::refundLivesPaidForLevel() {
    int lives = _livesPaidForLevel;
    // Cleared before the lives are given back, so a second call finds 0, adds nothing and returns
    // 0. One payment can be refunded once at most.
    _livesPaidForLevel = 0;
    if (lives > 0) updateHp(lives);
    return lives;
}

// Worked out on each call, so opening or upgrading the pink player raises the limit with no
// further write. With the pink player open at level 3 and the first-play gift flag cleared, the
// limit is BASE_HP_LIMIT + 3 + 15. A closed pink player adds nothing, whatever its level.
int UserData::getHpLimit() {
    int limit = BASE_HP_LIMIT;
    if (getPlayerIsOpenById(PLAYER_PINK)) limit += getPinkPlayerLv();
    if (!isFirstPlayGift()) limit += FIRST_PLAY_GIFT_HP;
    return limit;
}

void UserData::setHpLimit(int limit) { writeGuardedInt(KEY_HP_LIMIT, limit); }

// Adds `n` to the count of this one id, starting from 0, and returns the new count; a negative `n`
// uses props up.
int UserData::updateHpProp(int id, int n) {
    int sum = addToInt(keyOf(KEY_HP_PROP, id), 0, n);
    store().flush();
    return sum;
}

int UserData::getFragmentNum(int id) { return store().getInt(keyOf(KEY_FRAGMENT, id), 0); }

void UserData::setFragmentNum(int id, int n) { store().setInt(keyOf(KEY_FRAGMENT, id), n); }

// --- props ----------------------------------------------------------------

int UserData::getPropStock(PropKind kind) { return readGuardedInt(propInfo(kind).permanentKey, 0); }

void UserData::setPropStock(PropKind kind, int n) { writeGuardedInt(propInfo(kind).permanentKey, n); }

int UserData::getPropTempStock(PropKind kind) { return readGuardedInt(propInfo(kind).perLevelKey, 0); }

void UserData::setPropTempStock(PropKind kind, int n) { writeGuardedInt(propInfo(kind).perLevelKey, n); }

int UserData::getPropPrice(PropKind kind) const { return propInfo(kind).price; }

// --- progress -------------------------------------------------------------

int UserData::getCurLevel() { return store().getInt(KEY_CUR_LEVEL, 1); }

// Moves on by exactly one level. It does not check which level was won, so replaying an old level
// must not lead here.
void UserData::curLevelUpdate() { store().setInt(KEY_CUR_LEVEL, saturatingAdd(getCurLevel(), 1)); }

int UserData::getAssessmentOfLevel(int level) { return store().getInt(keyOf(KEY_LEVEL_GRADE, level), 0); }

// Replaces the stored grade even when the old one was better, so callers compare first. The total
// returned by getAssessment stays as it was until assessmentUpdate is called.
void UserData::setAssessmentOfLevel(int level, int stars) {
    store().setInt(keyOf(KEY_LEVEL_GRADE, level), stars);
    store().flush();
}

int UserData::getAssessment() { return store().getInt(KEY_TOTAL_STARS, 0); }

void UserData::assessmentUpdate() {
    // Only levels with a stored grade can add anything, so the sum walks the
    // stored grade keys rather than every level up to "curLevel": a damaged
    // profile with a huge "curLevel" costs nothing.
    const int curLevel = getCurLevel();
    int total = 0;
    // Suppose "curLevel" is 3, levels 1 and 2 have grade 1, level 3 has grade -4 and level 9 has
    // grade 1. Level 9 is skipped as beyond "curLevel", -4 counts as 0, and the total becomes 2.
    for (const auto& entry : store().getAll()) {
        int level = 0;
        // Only keys the pattern itself would build count (no "_07", no tail).
        if (std::sscanf(entry.key.c_str(), KEY_LEVEL_GRADE, &level) != 1) continue;
        // Rebuilding the key and comparing it also ensures that a level is counted once:
        // "assessment_lv_07" parses as 7 but rebuilds as "assessment_lv_7", so only the latter
        // counts.
        if (keyOf(KEY_LEVEL_GRADE, level) != entry.key || level < 1 || level > curLevel) continue;
        // A damaged negative grade counts as never won rather than taking
        // stars away.
        total = saturatingAdd(total, std::clamp(getAssessmentOfLevel(level), 0, TOP_GRADE));
    }
    // Written after the walk is over, so the store does not change while its entries are being
    // read. The old total is replaced, not added to, and running this twice gives the same result.
    store().setInt(KEY_TOTAL_STARS, total);
}

int UserData::getUserScore() { return store().getInt(KEY_LEVEL_SCORE, 0); }

void UserData::setUserScore(int score) { store().setInt(KEY_LEVEL_SCORE, score); }

int UserData::getLevelLock(int level) { return store().getInt(keyOf(KEY_LEVEL_LOCK, level), 0); }

void UserData::setLevelLocked(int level) { store().setInt(keyOf(KEY_LEVEL_LOCK, level), LEVEL_LOCK_CLOSED); }

void UserData::setOpenLevelLocked(int level) { store().setInt(keyOf(KEY_LEVEL_LOCK, level), LEVEL_LOCK_OPENED); }

bool UserData::isGuideDone(int level) { return store().getBool(keyOf(KEY_GUIDE, level), false); }

void UserData::setGuideDone(int level) { store().setBool(keyOf(KEY_GUIDE, level), true); }

// The notice text is itself the key, with no prefix. It shares one namespace with the keys listed
// at the top, so a notice must not be named like one of them.
bool UserData::isNoticeSeen(const std::string& notice) { return store().getBool(notice, false); }

void UserData::setNoticeSeen(const std::string& notice) {
    store().setBool(notice, true);
    store().flush();
}

// The stored flag means "not yet entered": an absent key reads as true, and
// setFirstGoInGamePopEnter turns it off for that level alone.
bool UserData::isFirstGoInGamePopEnter(int level) { return store().getBool(keyOf(KEY_POP_ENTER, level), true); }

void UserData::setFirstGoInGamePopEnter(int level) {
    store().setBool(keyOf(KEY_POP_ENTER, level), false);
    store().flush();
}

bool UserData::isFirstPlay() { return store().getBool(KEY_FIRST_PLAY, true); }

void UserData::setFirstPlayFalse() { store().setBool(KEY_FIRST_PLAY, false); }

int UserData::getRandomProp() { return store().getInt(KEY_RANDOM_PROP, 0); }

void UserData::setRandomProp(int prop) { store().setInt(KEY_RANDOM_PROP, prop); }

int UserData::getAddHpByWin() { return store().getInt(KEY_ADD_HP_BY_WIN, 0); }

void UserData::setAddHpByWin(int hp) { store().setInt(KEY_ADD_HP_BY_WIN, hp); }

int UserData::getAddCoinByWin() { return store().getInt(KEY_ADD_COIN_BY_WIN, 0); }

void UserData::setAddCoinByWin(int coins) { store().setInt(KEY_ADD_COIN_BY_WIN, coins); }

int UserData::getExtraTime() { return store().getInt(KEY_EXTRA_TIME, 0); }

void UserData::setExtraTime(int moves) { store().setInt(KEY_EXTRA_TIME, moves); }

int UserData::getFuhuoLevel() { return store().getInt(KEY_FUHUO_LEVEL, 0); }

// Flushed at once, as is the failure count below, so both are handed on for saving without waiting
// for updateUserData.
void UserData::setFuhuoLevel(int level) {
    store().setInt(KEY_FUHUO_LEVEL, level);
    store().flush();
}

int UserData::getFuhuoFaildNum() { return store().getInt(KEY_FUHUO_FAILED, 0); }

void UserData::setFuhuoFaildNum(int n) {
    store().setInt(KEY_FUHUO_FAILED, n);
    store().flush();
}

std::string UserData::getSceneIndex() { return store().getString(KEY_SCENE_INDEX, "0"); }

void UserData::setSceneIndex(const std::string& index) {
    store().setString(KEY_SCENE_INDEX, index);
    store().flush();
}

// --- players --------------------------------------------------------------

bool UserData::getPlayerIsOpenById(int id) { return store().getBool(keyOf(KEY_PLAYER_OPEN, id), false); }

void UserData::setPlayerIsOpenById(int id, bool open) {
    // An open player stays open: later calls return here, even with `open` false. This also means
    // that opening the yellow or purple player again does not switch its collect flag back on
    // after it has been used.
    if (getPlayerIsOpenById(id)) return;
    if (id == PLAYER_YELLOW) setCanGetHp(true);
    if (id == PLAYER_PURPLE) setCanGetProp(true);
    store().setBool(keyOf(KEY_PLAYER_OPEN, id), open);
    store().flush();
}

int UserData::getPlayerLvById(int id) {
    // Level 0 marks an id that is no player; real players start at 1 even when nothing is stored,
    // and whether the player is open plays no part.
    if (!isPlayerId(id)) return 0;
    const PlayerInfo& player = playerInfo(id);
    // The lower bound guards the tables indexed by level against a damaged
    // profile; a profile the game wrote never holds a level below 1.
    return std::clamp(readGuardedInt(player.levelKey, 1), 1, player.maxLevel());
}

int UserData::getPlayerMaxLvById(int id) const { return isPlayerId(id) ? playerInfo(id).maxLevel() : 0; }

int UserData::getPlayerUpGradeNeedCoinById(int id) {
    if (!isPlayerId(id)) return 0;
    int level = getPlayerLvById(id);
    const PlayerInfo& player = playerInfo(id);
    // The price at level n is entry n - 1: red at level 2 pays 6000 to reach level 3. At the
    // maximum there is no entry to read, so the answer is 0, the same as for an unknown id.
    return level < player.maxLevel() ? player.prices[size_t(level - 1)] : 0;
}

// Raises the level by one and stops at the maximum, but takes no coins. The caller must read the
// price before this call, since afterwards getPlayerUpGradeNeedCoinById gives the price of the
// next step.
void UserData::upGradePlayerLvById(int id) {
    if (!isPlayerId(id)) return;
    const PlayerInfo& player = playerInfo(id);
    int level = store().getInt(player.levelKey, 1);
    if (level < player.maxLevel()) writeGuardedInt(player.levelKey, level + 1);
}

// The level is stored as given; the bounds are applied when getPlayerLvById reads it, so a level
// of 99 for red reads back as 5.
void UserData::setPlayerLvById(int id, int level) {
    if (isPlayerId(id)) writeGuardedInt(playerInfo(id).levelKey, level);
}

int UserData::getYellowPlayerAbilityNumberOne() { return abilityAt(YELLOW_ABILITY_ONE, getYellowPlayerLv()); }

int UserData::getYellowPlayerAbilityNumberTwo() { return abilityAt(YELLOW_ABILITY_TWO, getYellowPlayerLv()); }

std::string UserData::getBluePlayerAbilityNumberOne() { return std::to_string(getBluePlayerLv()) + "/"; }

std::string UserData::getBluePlayerAbilityNumberTwo() {
    // Shows the ability after the next upgrade, held at the maximum: level 12 gives "13/", while
    // both 29 and 30 give "30/".
    return std::to_string(std::min(getBluePlayerLv() + 1, getBluePlayerMaxLv())) + "/";
}

int UserData::getPurplePlayerAbilityNumber() { return abilityAt(PURPLE_ABILITY, getPurplePlayerLv()); }

int UserData::getAddCoinByPlayer() {
    int coins = 0;
    // The bonus is the sum of the levels of the open players. With yellow open at level 3, blue
    // open at level 10 and the others closed, it is 13 coins.
    for (int id = 1; id <= PLAYER_COUNT; ++id)
        if (getPlayerIsOpenById(id)) coins += getPlayerLvById(id);
    return coins;
}

bool UserData::isCanGetHp() { return store().getBool(KEY_CAN_GET_HP, false); }

void UserData::setCanGetHp(bool on) {
    store().setBool(KEY_CAN_GET_HP, on);
    store().flush();
}

bool UserData::isCanGetProp() { return store().getBool(KEY_CAN_GET_PROP, false); }

void UserData::setCanGetProp(bool on) {
    store().setBool(KEY_CAN_GET_PROP, on);
    store().flush();
}

int UserData::getLastGetHpTime() { return store().getInt(KEY_LAST_GET_HP, 0); }

void UserData::setLastGetHpTime(int second) {
    store().setInt(KEY_LAST_GET_HP, second);
    store().flush();
}

int UserData::getLastGetPropTime() { return store().getInt(KEY_LAST_GET_PROP, 0); }

void UserData::setLastGetPropTime(int second) {
    store().setInt(KEY_LAST_GET_PROP, second);
    store().flush();
}

int UserData::getPlayerLv() { return std::min(readGuardedInt(KEY_ACCOUNT_LEVEL, 1), MAX_ACCOUNT_LEVEL); }

// The account level is separate from the levels of the six players. Climbing to the maximum step
// by step does not set the flag read by isUpGradeLvFull; only upGradePlayerLvFull does.
void UserData::upGradePlayerLv() {
    int level = getPlayerLv();
    if (level < MAX_ACCOUNT_LEVEL) writeGuardedInt(KEY_ACCOUNT_LEVEL, level + 1);
}

void UserData::upGradePlayerLvFull() {
    writeGuardedInt(KEY_ACCOUNT_LEVEL, MAX_ACCOUNT_LEVEL);
    store().setBool(KEY_ACCOUNT_LEVEL_FULL, true);
}

bool UserData::isUpGradeLvFull() { return store().getBool(KEY_ACCOUNT_LEVEL_FULL, false); }

// --- clock and sound ------------------------------------------------------

int UserData::getLastExitTime() { return store().getInt(KEY_LAST_EXIT, 0); }

// MTime measures the time away from this second, so storing a new one uses up the time before it.
// It must go together with the lives that time has paid, or those are lost.
void UserData::setLastExitTime(int seconds) {
    store().setInt(KEY_LAST_EXIT, seconds);
    store().flush();
}

bool UserData::getAudioOnOff() { return store().getBool(KEY_AUDIO_ON, true); }

// The three switches are not flushed here, and initUserData overwrites them at its next run, so a
// choice made by the player holds only until then.
void UserData::setAudioOnOff(bool on) { store().setBool(KEY_AUDIO_ON, on); }

bool UserData::getMusicOnOff() { return store().getBool(KEY_MUSIC_ON, true); }

void UserData::setMusicOnOff(bool on) { store().setBool(KEY_MUSIC_ON, on); }

bool UserData::getEffectOnOff() { return store().getBool(KEY_EFFECT_ON, true); }

void UserData::setEffectOnOff(bool on) { store().setBool(KEY_EFFECT_ON, on); }

float UserData::getBGMusicValue() { return store().getFloat(KEY_MUSIC_VOLUME, DEFAULT_VOLUME); }

void UserData::setBGMuseicValue(float volume) {
    store().setFloat(KEY_MUSIC_VOLUME, volume);
    store().flush();
}

float UserData::getEffectValue() { return store().getFloat(KEY_EFFECT_VOLUME, DEFAULT_VOLUME); }

void UserData::setEffectValue(float volume) {
    store().setFloat(KEY_EFFECT_VOLUME, volume);
    store().flush();
}

std::string UserData::getLanguageChoice() { return store().getString(KEY_LANGUAGE, ""); }

void UserData::setLanguageChoice(const std::string& code) {
    store().setString(KEY_LANGUAGE, code);
    store().flush();
}

// --- daily challenge and event counters -----------------------------------

int UserData::getDailyFightStars() { return store().getInt(KEY_DAILY_STARS, 0); }

void UserData::updateDailyFightStars(int n) { addToInt(KEY_DAILY_STARS, 0, n); }

// Resets only the stars and the best grade. The last day, the crowns and the reward flag have
// their own setters and keep their values.
void UserData::purgeDailyFight() {
    store().setInt(KEY_DAILY_STARS, 0);
    store().setInt(KEY_DAILY_GRADE, 0);
}

int UserData::getDailyFightMaxGrade() { return store().getInt(KEY_DAILY_GRADE, 0); }

void UserData::setDailyFightMaxGrade(int grade) { store().setInt(KEY_DAILY_GRADE, grade); }

int UserData::getDailyFightLastDay() { return store().getInt(KEY_DAILY_DAY, 0); }

void UserData::setDailyFightLastDay(int day) { store().setInt(KEY_DAILY_DAY, day); }

int UserData::getDailyFightHuangGuan() { return store().getInt(KEY_DAILY_CROWNS, 0); }

void UserData::updateDaliyFightHuangGuan() {
    int crowns = getDailyFightHuangGuan();
    // Crowns stop at 3: a count of 2 becomes 3, and further calls write nothing.
    if (crowns < MAX_DAILY_CROWNS) store().setInt(KEY_DAILY_CROWNS, crowns + 1);
}

bool UserData::getDailyFightReward() { return store().getBool(KEY_DAILY_REWARD, false); }

void UserData::setDailyFightReward(bool due) { store().setBool(KEY_DAILY_REWARD, due); }

bool UserData::getDailyFightCurStars() { return store().getBool(KEY_DAILY_CUR_STARS, false); }

// Only whether there were stars is kept, not how many: 0 stores false and 3 stores true, which is
// why the getter returns a bool.
void UserData::setDailyFightCurStars(int n) { store().setBool(KEY_DAILY_CUR_STARS, n != 0); }

int UserData::getActivityScoreEnd() { return store().getInt(KEY_ACTIVITY_SCORE, 0); }

void UserData::setActivityScoreEnd(int score) {
    // Keeps the best score, so a lower one is dropped without a write. On a fresh profile the
    // score to beat is 0, which means a negative score is never stored.
    if (score < getActivityScoreEnd()) return;
    store().setInt(KEY_ACTIVITY_SCORE, score);
    store().flush();
}

int UserData::getActivityUseProp() { return store().getInt(KEY_ACTIVITY_USE_PROP, 0); }

void UserData::addActivityUseProp() {
    addToInt(KEY_ACTIVITY_USE_PROP, 0, 1);
    store().flush();
}

int UserData::getActivityBuyProp() { return store().getInt(KEY_ACTIVITY_BUY_PROP, 0); }

void UserData::addActivityBuyProp() {
    addToInt(KEY_ACTIVITY_BUY_PROP, 0, 1);
    store().flush();
}

int UserData::getActivityContinue() { return store().getInt(KEY_ACTIVITY_CONTINUE, 0); }

void UserData::addActivityContinue() {
    addToInt(KEY_ACTIVITY_CONTINUE, 0, 1);
    store().flush();
}

int UserData::getActivityTaskCur(int id) { return store().getInt(keyOf(KEY_ACTIVITY_TASK, id), 0); }

// Counts one step of progress without flushing, unlike the three event counters above. The done
// marks are kept apart under their own keys and are not set from here.
void UserData::activityTaskCurUpdate(int id) { addToInt(keyOf(KEY_ACTIVITY_TASK, id), 0, 1); }

bool UserData::isActivityTaskDone(int id, int step) {
    return store().getBool(keyOf(KEY_ACTIVITY_TASK_DONE, id, step), false);
}

void UserData::setActivityTaskDone(int id, int step, bool done) {
    store().setBool(keyOf(KEY_ACTIVITY_TASK_DONE, id, step), done);
}

// --- account and one-shot flags -------------------------------------------

void UserData::bindWeixin() {
    // Writes only when the stored flag is not yet set, but updates the copy in memory either way,
    // so the object is right even if initUserData has not read the flag.
    if (!store().getBool(KEY_WEIXIN_BOUND, false)) store().setBool(KEY_WEIXIN_BOUND, true);
    _weixinBound = true;
}

std::string UserData::getWXNickName() { return store().getString(KEY_WX_NICKNAME, " "); }

void UserData::setWXNickName(const std::string& name) {
    store().setString(KEY_WX_NICKNAME, name);
    store().flush();
}

std::string UserData::getWXHeadImgUrl() { return store().getString(KEY_WX_HEAD_IMAGE, ""); }

void UserData::setWXHeadImgUrl(const std::string& url) { store().setString(KEY_WX_HEAD_IMAGE, url); }

std::string UserData::getOpenId() { return store().getString(KEY_OPEN_ID, ""); }

void UserData::setOpenId(const std::string& id) { store().setString(KEY_OPEN_ID, id); }

std::string UserData::getCode() { return store().getString(KEY_LOGIN_CODE, ""); }

void UserData::setCode(const std::string& code) { store().setString(KEY_LOGIN_CODE, code); }

std::string UserData::getUserName() { return store().getString(KEY_USER_NAME, "name"); }

void UserData::setUserName(const std::string& name) { store().setString(KEY_USER_NAME, name); }

std::string UserData::getUserUID() { return store().getString(KEY_USER_UID, "0"); }

void UserData::setUserUID(const std::string& uid) { store().setString(KEY_USER_UID, uid); }

bool UserData::registerState() { return store().getBool(KEY_REGISTER_STATE, true); }

void UserData::registered() { store().setBool(KEY_REGISTER_STATE, true); }

bool UserData::gameActionLogState(int n) { return store().getBool(keyOf(KEY_ACTION_LOG, n), false); }

void UserData::gameActionLogDone(int n) { store().setBool(keyOf(KEY_ACTION_LOG, n), true); }

bool UserData::isUmEnterMap() { return store().getBool(KEY_FIRST_MAP_ENTRY, true); }

void UserData::setUmEnterMap(bool first) { store().setBool(KEY_FIRST_MAP_ENTRY, first); }

std::string UserData::getDataVersion() { return store().getString(KEY_DATA_VERSION, "0"); }

void UserData::setDataVersion(const std::string& version) { store().setString(KEY_DATA_VERSION, version); }

// --- keys kept for old profiles -------------------------------------------

int UserData::getLogConsecutive() { return readGuardedInt(KEY_LOG_CONSECUTIVE, 0); }

void UserData::setLogConsecutive(int days) { writeGuardedInt(KEY_LOG_CONSECUTIVE, days); }

int UserData::getLastLoginTime() { return store().getInt(KEY_LAST_LOGIN, DEFAULT_LAST_LOGIN); }

void UserData::setLastLoginTime(int second) { store().setInt(KEY_LAST_LOGIN, second); }

int UserData::getAssessmenIdx() { return store().getInt(KEY_ASSESSMENT_IDX, 0); }

// Takes no value because it moves the stored index on by one, starting from 0.
void UserData::setAssessmenIdx() { addToInt(KEY_ASSESSMENT_IDX, 0, 1); }

bool UserData::isBigGiftLevel(int level) { return store().getBool(keyOf(KEY_BIG_GIFT, level), false); }

void UserData::setBigGiftLevel(int level, bool given) { store().setBool(keyOf(KEY_BIG_GIFT, level), given); }

bool UserData::isBossGift(int level) { return store().getBool(keyOf(KEY_BOSS_GIFT, level), false); }

void UserData::setBossGift(int level, bool given) { store().setBool(keyOf(KEY_BOSS_GIFT, level), given); }

bool UserData::isNoviceGift() { return store().getBool(KEY_NOVICE_GIFT, false); }

void UserData::setNoviceGift(bool given) { store().setBool(KEY_NOVICE_GIFT, given); }

bool UserData::isShowRegLayerAtStart() { return store().getBool(KEY_SHOW_REG_LAYER, false); }

void UserData::setShowRegLayerAtStart(bool show) { store().setBool(KEY_SHOW_REG_LAYER, show); }

bool UserData::isShowLv5First() { return store().getBool(KEY_SHOW_LV5_FIRST, false); }

void UserData::setShowLv5First(bool show) { store().setBool(KEY_SHOW_LV5_FIRST, show); }

// The fallback here is 1 rather than the 0 used by the other scores, so an absent key cannot be
// told from a stored 1.
int UserData::getLv5Score() { return store().getInt(KEY_LV5_SCORE, 1); }

void UserData::setLv5Score(int score) { store().setInt(KEY_LV5_SCORE, score); }

bool UserData::isFirstPlayGift() { return store().getBool(KEY_FIRST_PLAY_GIFT, true); }

// Storing false raises the lives limit by FIRST_PLAY_GIFT_HP, since getHpLimit reads this flag.
// The fallback is true, so a fresh profile has the lower limit. Call MTime::updateHP afterwards if
// the lives clock should notice the new limit at once.
void UserData::setFirstPlayGift(bool first) { store().setBool(KEY_FIRST_PLAY_GIFT, first); }

int UserData::getIsShare(int id) { return store().getInt(keyOf(KEY_IS_SHARE, id), 0); }

void UserData::setIsShare(int id, int state) { store().setInt(keyOf(KEY_IS_SHARE, id), state); }
