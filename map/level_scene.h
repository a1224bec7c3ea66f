#pragma once
// The world map's scene. Bottom to top: the map, its menu (coins, lives,
// the countdown, the shop and the settings), the reward bubbles, and the
// touch shield that hosts the map's tutorial and blocks the map while it
// plays the return from a level.
#include "engine/core/scene.h"

class LevelMap;
class LevelMenuLayer;
class LevelOverstory;
class PopShield;

class LevelScene : public engine::Scene {
public:
    static constexpr int SHIELD_Z = 2;
    // The bubbles float over the map and under the menu, whose own popups
    // (the shop of its lives button) are its children: nothing of the sea
    // may cover a popup.
    static constexpr int MAP_Z = 0;
    static constexpr int BUBBLES_Z = 0;
    static constexpr int MENU_Z = 1;

    // The plain map (mode 0), centred on the furthest level reached.
    static LevelScene* create();
    // The map after a level (mode 1): `level` is the level just played,
    // `addHp` and `addCoin` the lives and coins won, to animate.
    static LevelScene* create(int level, int addHp, int addCoin, int mode);
    ~LevelScene() override;

    // The menu animates its counters and the map flies the rewards to them.
    void addLevelMenuGoldAndHp();
    void onExit() override;

    int getFocusLevel() const { return _level; }
    int getAddHp() const { return _addHp; }
    int getAddCoin() const { return _addCoin; }
    int getMode() const { return _mode; }
    LevelMap* getMap() const { return _map; }
    LevelMenuLayer* getMenu() const { return _menu; }
    LevelOverstory* getBubbles() const { return _bubbles; }
    PopShield* getShield() const { return _shield; }

private:
    LevelScene() = default;
    bool initWithLevel(int level, int addHp, int addCoin, int mode);

    int _level = 0;
    int _addHp = 0;
    int _addCoin = 0;
    int _mode = 0;
    LevelMap* _map = nullptr;
    LevelMenuLayer* _menu = nullptr;
    LevelOverstory* _bubbles = nullptr;
    // Retained by the scene as well as parented, as the tutorials expect.
    PopShield* _shield = nullptr;
};
