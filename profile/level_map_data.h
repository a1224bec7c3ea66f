#pragma once
// What the world map knows about its levels: the last level, the boss levels
// by kind, the star-gate levels and the coins of each boss level, read once
// from "map/mapdata.json"; and the coins of play: those a combo banner pays
// ("combo_coins": for combos of 2, 3, and 4 or more) and those a coin bubble
// on the map holds ("bubble_coins").
//
// Every member of the file is optional. A missing or unreadable file, a
// member of the wrong type or an array element that is not a whole number is
// logged and left out, so the answers fall back to "no such level" (last
// level 0, empty lists) instead of failing.
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/ref.h"

class LevelMapData : public engine::Ref {
public:
    static constexpr const char* FILE_NAME = "map/mapdata.json";

    // Creates the data and reads the file on first use.
    static LevelMapData* getInstance();
    static void purge();

    int getMaxLevel() const { return _maxLevel; }
    bool isBossLv(int level) const;
    bool isBoshiBossLv(int level) const;
    bool isShuiguanBossLv(int level) const;
    bool isWuyaBossLv(int level) const;
    bool isLockLv(int level) const;
    // The first boss level above `level`; 0 when none.
    int nearBossLv(int level) const;
    // The boss level after `level` in map order; 0 when `level` is not a boss
    // level or is the last one.
    int nextBossLv(int level) const;
    // The coins of a boss level (its last listing when listed twice); the
    // first entry for any other level; 0 when the list is too short.
    int getBossLvCoin(int level) const;

    // The coins a combo of `combo` moves' cascades pays (2, 3, or 4 and
    // more); 0 below 2. Without the member: 1, 3, 5.
    int getComboCoins(int combo) const;
    // The coins of a coin bubble on the map; without the member, 1.
    int getBubbleCoins() const { return _bubbleCoins; }

    const std::vector<int>& getBossLevels() const { return _bossLevels; }
    const std::vector<int>& getLockLevels() const { return _lockLevels; }

private:
    LevelMapData() = default;
    void readFile();
    void readFrom(const engine::Json& root);
    void readCoins(const engine::Json& root);

    int _maxLevel = 0;
    std::vector<int> _bossLevels;
    std::vector<int> _boshiLevels;
    std::vector<int> _shuiguanLevels;
    std::vector<int> _wuyaLevels;
    std::vector<int> _lockLevels;
    std::vector<int> _bossCoins;
    std::vector<int> _comboCoins{1, 3, 5};
    int _bubbleCoins = 1;
};
