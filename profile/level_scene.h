#pragma once
// The world map's scene. A minimal stand-in: it holds the level it is
// focused on and the won lives and coins it is to show, so that the scene
// chain runs end to end until the map itself is built here.
#include "engine/scene.h"

class LevelScene : public engine::Scene {
public:
    // The map at its default position (the furthest level reached).
    static LevelScene* create();
    // The map focused on `level`, showing `addHp` lives and `addCoin` coins won.
    static LevelScene* create(int level, int addHp, int addCoin, int mode);

    int getFocusLevel() const { return _level; }
    int getAddHp() const { return _addHp; }
    int getAddCoin() const { return _addCoin; }
    int getMode() const { return _mode; }

private:
    bool initWithLevel(int level, int addHp, int addCoin, int mode);

    int _level = 0;
    int _addHp = 0;
    int _addCoin = 0;
    int _mode = 0;
};
