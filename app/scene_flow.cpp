/*
 * Forwards scene requests to LevelScene and GameScene, so callers need neither class's header.
 */
#include "shell/scene_flow.h"

#include "level/game_scene.h"
#include "map/level_scene.h"

namespace scene_flow {

engine::Scene* createMap() { return LevelScene::create(); }

engine::Scene* createMap(int level, int addHp, int addCoin, int mode) {
    return LevelScene::create(level, addHp, addCoin, mode);
}

// Null if the scene can't be built; createFirstScene runs GameMap's initMap before this same call.
engine::Scene* createLevel(int level) { return GameScene::createWithLevel(level); }

}  // namespace scene_flow
