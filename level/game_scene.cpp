#include "level/game_scene.h"

GameScene* GameScene::createWithLevel(int level) {
    auto* scene = new GameScene();
    return engine::finishCreate(scene, scene->initWithLevel(level));
}

bool GameScene::initWithLevel(int level) {
    if (!Scene::init()) return false;
    _level = level;
    return true;
}
