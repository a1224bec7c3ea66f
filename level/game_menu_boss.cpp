// The boss mode in the display: no task is counted, the boss's death orders
// the victory sequence, and running out of moves first loses the level (the
// board then ends it with its stopped code, and no task is done). The task
// popup and the banner show the level's one goal instead of tasks: the
// boss's portrait, with its hit points in the popup.
#include "model/game_map.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "level/pop_layer_task.h"

using namespace engine;

namespace {

constexpr const char* BOSS_PORTRAIT = "UI_MB_boshi.png";
constexpr float BANNER_SCALE = 0.6f;
constexpr float POPUP_SCALE = 0.8f;
// The portrait rocks gently, as a creature waiting for the player.
constexpr float ROCK_ANGLE = 6;
constexpr float ROCK_TIME = 0.8f;

Sprite* rockingBoss(float scale) {
    Sprite* boss = Sprite::createWithSpriteFrameName(BOSS_PORTRAIT);
    boss->setScale(scale);
    boss->setRotation(-ROCK_ANGLE);
    boss->runAction(Paced::forever(
        Sequence::create(EaseInOut::create(RotateBy::create(ROCK_TIME, 2 * ROCK_ANGLE), 2),
                         EaseInOut::create(RotateBy::create(ROCK_TIME, -2 * ROCK_ANGLE), 2))));
    return boss;
}

}  // namespace

void GameMenuLayer::addBossBanner() { addGoalBanner(rockingBoss(BANNER_SCALE)); }

void PopLayerTask::bossGoal() { singleGoal(rockingBoss(POPUP_SCALE), GameMap::getInstance()->getBossHp()); }

// The boss dies once; a level that the board has already ended stays ended.
void GameMenuLayer::onEventBossDead(engine::EventCustom*) {
    if (_gameOverReceived) return;
    orderEnd(level_end::SPECIALS);
}
