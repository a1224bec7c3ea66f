#pragma once
// The scenes every road of the game leads to, the world map and a level, as
// the screens beneath them ask for them. Those screens (the loading, intro and
// end scenes, the level's popups, the entry popup) name no scene above them:
// the application, which knows them all, makes them (app/scene_flow.cpp).
namespace engine {
class Scene;
}

namespace scene_flow {

// The world map (LevelScene) as the player left it.
engine::Scene* createMap();
// The world map centred on `level`, counting up `addHp` lives and `addCoin`
// coins just won, opened in `mode` (LevelScene::create).
engine::Scene* createMap(int level, int addHp, int addCoin, int mode);
// The level scene of `level` (GameScene); null when it cannot be built.
engine::Scene* createLevel(int level);

}  // namespace scene_flow
