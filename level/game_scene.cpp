#include "level/game_scene.h"

#include "board/game_layer.h"

GameScene* GameScene::createWithLevel(int level) {
    auto* scene = new GameScene();
    return engine::finishCreate(scene, scene->initWithLevel(level));
}

bool GameScene::initWithLevel(int level) {
    if (!Scene::init()) return false;
    _level = level;
    // The board of the loaded level; the head-up display and the rest of the
    // level scene stack around it.
    GameLayer* board = GameLayer::create();
    if (!board) return false;
    addChild(board);
    return true;
}
