#pragma once
// The level scene. A minimal stand-in: it knows its level, so that the scene
// chain runs end to end until the level scene itself is built here.
#include "engine/scene.h"

class GameScene : public engine::Scene {
public:
    static GameScene* createWithLevel(int level);

    int getLevel() const { return _level; }

private:
    bool initWithLevel(int level);

    int _level = 0;
};
