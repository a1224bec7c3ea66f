/*
 * Holds the map's level lists and coin values, read from one JSON file when the instance is first
 * asked for. readFile loads the file, readFrom checks and stores each member, and the queries
 * below only search the stored lists. Bad input is logged and passed over, so an unreadable file
 * leaves the object usable with its initial values.
 */
#include "profile/level_map_data.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/log.h"

namespace {

LevelMapData* s_instance = nullptr;

bool contains(const std::vector<int>& list, int level) {
    return std::find(list.begin(), list.end(), level) != list.end();
}

// Accepts only integers that fit an int, so the later get<int> cannot cut a value short. Unsigned
// values are tested as unsigned first: one above the long long range would otherwise wrap to a
// negative number and might pass.
bool isLevelNumber(const engine::Json& value) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) return value.get<unsigned long long>() <= INT32_MAX;
    long long n = value.get<long long>();
    return n >= INT32_MIN && n <= INT32_MAX;
}

// A value as the log shows it: short, whatever the file holds.
std::string preview(const engine::Json& value) {
    constexpr size_t PREVIEW_LENGTH = 40;
    std::string text = value.dump();
    return text.size() <= PREVIEW_LENGTH ? text : text.substr(0, PREVIEW_LENGTH) + "...";
}

// The whole numbers of an array member, in file order; anything else in it
// is skipped, and said once for the member.
std::vector<int> readLevels(const engine::Json& root, const char* member) {
    std::vector<int> levels;
    auto it = root.find(member);
    if (it == root.end()) return levels;
    if (!it->is_array()) {
        engine::log("%s: \"%s\" is not an array; ignored", LevelMapData::FILE_NAME, member);
        return levels;
    }
    size_t skipped = 0;
    const engine::Json* first = nullptr;
    for (const engine::Json& element : *it) {
        if (isLevelNumber(element)) {
            // Negative numbers and duplicates are kept; a caller that cannot take them must check
            // for itself, as readCoins does.
            levels.push_back(element.get<int>());
        } else if (skipped++ == 0) {
            // Points into the caller's JSON, which outlives this call, so nothing is copied unless
            // the log needs it.
            first = &element;
        }
    }
    if (first)
        engine::log("%s: \"%s\": skipped %zu value(s) that are not levels (the first: %s)",
                    LevelMapData::FILE_NAME, member, skipped, preview(*first).c_str());
    return levels;
}

}  // namespace

LevelMapData* LevelMapData::getInstance() {
    if (!s_instance) {
        s_instance = new LevelMapData();
        s_instance->readFile();
    }
    return s_instance;
}

// The pointer is cleared before the release, so it never refers to a released object. The next
// getInstance reads the file anew.
void LevelMapData::purge() {
    if (!s_instance) return;
    LevelMapData* data = s_instance;
    s_instance = nullptr;
    data->release();
}

void LevelMapData::readFile() {
    std::string error;
    std::optional<engine::Json> root = engine::readJsonFile(FILE_NAME, &error);
    if (!root) {
        engine::log("%s cannot be read (%s): the map has no levels", FILE_NAME, error.c_str());
        return;
    }
    readFrom(*root);
}

void LevelMapData::readFrom(const engine::Json& root) {
    if (!root.is_object()) {
        engine::log("%s is not an object: the map has no levels", FILE_NAME);
        return;
    }
    auto maxLevel = root.find("max_lv");
    if (maxLevel != root.end()) {
        if (isLevelNumber(*maxLevel))
            _maxLevel = maxLevel->get<int>();
        else
            engine::log("%s: \"max_lv\" is %s, not a level; the map has no last level", FILE_NAME,
                        preview(*maxLevel).c_str());
    }
    _bossLevels = readLevels(root, "bosslvs");
    _boshiLevels = readLevels(root, "boshiBosslvs");
    _shuiguanLevels = readLevels(root, "shuiguanBosslvs");
    _wuyaLevels = readLevels(root, "wuyaBosslvs");
    _lockLevels = readLevels(root, "locklvs");
    _bossCoins = readLevels(root, "bosslvs_coin");
    // Coin values pair with boss levels by position, the third value with the third boss level. A
    // shorter coin list is reported but still used.
    if (_bossCoins.size() < _bossLevels.size())
        engine::log("%s: %zu boss levels but %zu coin values; the others give 0 coins", FILE_NAME,
                    _bossLevels.size(), _bossCoins.size());
    readCoins(root);
}

// The combo values are taken whole or not at all. Since readLevels drops what is not a number, [1,
// "x", 3] arrives as two values and is refused, as is a list with a negative one. Missing members
// change nothing and are not logged.
void LevelMapData::readCoins(const engine::Json& root) {
    constexpr size_t COMBO_KINDS = 3;
    if (root.contains("combo_coins")) {
        std::vector<int> combo = readLevels(root, "combo_coins");
        bool whole = combo.size() == COMBO_KINDS && std::all_of(combo.begin(), combo.end(), [](int c) { return c >= 0; });
        if (whole)
            _comboCoins = combo;
        else
            engine::log("%s: \"combo_coins\" needs %zu whole numbers of 0 or more; the combos pay 1, 3 and 5", FILE_NAME,
                        COMBO_KINDS);
    }
    auto bubble = root.find("bubble_coins");
    if (bubble == root.end()) return;
    if (isLevelNumber(*bubble) && bubble->get<int>() >= 0)
        _bubbleCoins = bubble->get<int>();
    else
        engine::log("%s: \"bubble_coins\" is %s, not a whole number of 0 or more; a coin bubble holds 1", FILE_NAME,
                    preview(*bubble).c_str());
}

// Combos of 2, 3 and 4 use entries 0, 1 and 2, and longer ones count as 4: a combo of 7 gives
// min(7, 4) - 2 = 2. The list must hold three values, which readCoins ensures for those from the
// file.
int LevelMapData::getComboCoins(int combo) const {
    if (combo < 2) return 0;
    return _comboCoins[size_t(std::min(combo, 4) - 2)];
}

bool LevelMapData::isBossLv(int level) const { return contains(_bossLevels, level); }
bool LevelMapData::isBoshiBossLv(int level) const { return contains(_boshiLevels, level); }
bool LevelMapData::isShuiguanBossLv(int level) const { return contains(_shuiguanLevels, level); }
bool LevelMapData::isWuyaBossLv(int level) const { return contains(_wuyaLevels, level); }
bool LevelMapData::isLockLv(int level) const { return contains(_lockLevels, level); }

// Takes the first match in file order, which is the nearest boss only if the file lists them in
// ascending order. With bosses 10, 20 and 30, level 15 gives 20 and level 30 gives 0, meaning
// none.
int LevelMapData::nearBossLv(int level) const {
    for (int boss : _bossLevels)
        if (boss > level) return boss;
    return 0;
}

// Unlike nearBossLv, the level must itself be a boss level: with 10, 20 and 30, level 10 gives 20,
// while 15 and the last one, 30, give 0.
int LevelMapData::nextBossLv(int level) const {
    auto it = std::find(_bossLevels.begin(), _bossLevels.end(), level);
    if (it == _bossLevels.end() || it + 1 == _bossLevels.end()) return 0;
    return *(it + 1);
}

int LevelMapData::getBossLvCoin(int level) const {
    size_t index = 0;
    for (size_t i = 0; i < _bossLevels.size(); ++i)
        if (_bossLevels[i] == level) index = i;
    // A boss level beyond the end of the coin list gives 0.
    return index < _bossCoins.size() ? _bossCoins[index] : 0;
}
