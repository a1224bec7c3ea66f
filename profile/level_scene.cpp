/*
 * Builds the map scene in two steps: create allocates it and passes it, with initWithLevel's
 * result, to engine::finishCreate; the short form takes the profile's current level and no
 * winnings.
 */
#include "profile/level_scene.h"

#include "profile/user_data.h"

LevelScene* LevelScene::create() { return create(UserData::getInstance()->getCurLevel(), 0, 0, 0); }

LevelScene* LevelScene::create(int level, int addHp, int addCoin, int mode) {
    auto* scene = new LevelScene();
    return engine::finishCreate(scene, scene->initWithLevel(level, addHp, addCoin, mode));
}

bool LevelScene::initWithLevel(int level, int addHp, int addCoin, int mode) {
    if (!Scene::init()) return false;
    _level = level;
    _addHp = addHp;
    _addCoin = addCoin;
    _mode = mode;
    return true;
}
