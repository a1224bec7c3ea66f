// The bomb mode in the display. The board decides how a bomb level ends (a
// bomb piece going off at the bottom stops it, moves running out first
// finish it), and the display counts no task: a task list would show goals
// that never move. So the task popup and the banner show the level's one
// concern instead, a bomb piece, bobbing down towards the bottom.
#include "model/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "model/hud_rules.h"
#include "level/pop_layer_task.h"

using namespace engine;

namespace {

constexpr const char* BOMB_PICTURE = "star_red_bomb.png";
constexpr float BANNER_SCALE = 0.8f;
constexpr float BOB_DEPTH = 4;
constexpr float BOB_TIME = 0.6f;

Sprite* bobbingBomb() {
    Sprite* bomb = Sprite::createWithSpriteFrameName(BOMB_PICTURE);
    Vec2 down(0, -BOB_DEPTH);
    bomb->runAction(Paced::forever(Sequence::create(
        EaseInOut::create(MoveBy::create(BOB_TIME, down), 2), EaseInOut::create(MoveBy::create(BOB_TIME, -down), 2))));
    return bomb;
}

}  // namespace

void GameMenuLayer::addBombBanner() {
    Sprite* bomb = bobbingBomb();
    bomb->setScale(BANNER_SCALE);
    addGoalBanner(bomb);
}

void PopLayerTask::bombGoal() { singleGoal(bobbingBomb(), std::nullopt); }
