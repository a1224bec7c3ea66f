// The bomb mode in the display. The board decides how a bomb level ends (a
// bomb piece going off at the bottom stops it, moves running out first
// finish it), and the display counts no task: a task list would show goals
// that never move. So the task popup and the banner show the level's one
// concern instead, a bomb piece, bobbing down towards the bottom.
#include "board/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "level/hud_rules.h"
#include "level/pop_layer_task.h"

using namespace engine;

namespace {

constexpr const char* BOMB_PICTURE = "star_red_bomb.png";
constexpr float BANNER_SCALE = 0.8f;
constexpr float BOB_DEPTH = 4;
constexpr float BOB_TIME = 0.6f;
constexpr const char* RELEASE_KEY = "PopLayerTask::releaseBombLevel";

Sprite* bobbingBomb() {
    Sprite* bomb = Sprite::createWithSpriteFrameName(BOMB_PICTURE);
    Vec2 down(0, -BOB_DEPTH);
    bomb->runAction(RepeatForever::create(Sequence::create(EaseInOut::create(MoveBy::create(BOB_TIME, down), 2),
                                                           EaseInOut::create(MoveBy::create(BOB_TIME, -down), 2))));
    return bomb;
}

}  // namespace

void GameMenuLayer::addBombBanner() {
    _tasks.clear();
    TaskWidgets& w = _taskWidgets[0];
    if (!w.slot) return;
    w.slot->setPositionX(float(hud::bannerSlotX(0, 1)));
    w.slot->setVisible(true);
    if (w.label) w.label->setVisible(false);
    if (!w.placeholder) return;
    w.placeholder->setVisible(false);
    w.picture = bobbingBomb();
    w.picture->setScale(BANNER_SCALE);
    w.picture->setPosition(w.placeholder->getPosition());
    w.placeholder->getParent()->addChild(w.picture, Z_TASK_PICTURE, TAG_TASK_PICTURE);
}

void PopLayerTask::bombGoal() {
    for (int k = 1; k <= hud::TASK_SLOTS; ++k) {
        if (ImageView* slot = widgetImage(hud::numbered("Image_xiaobg", k))) slot->setVisible(false);
        if (ImageView* face = widgetImage(hud::numbered("Image_touxiang", k))) face->setVisible(false);
    }
    if (ImageView* slot = widgetImage(hud::numbered("Image_xiaobg", 1))) {
        slot->setVisible(true);
        slot->setPositionX(float(hud::popupSlotX(1, 1)));
        Sprite* bomb = bobbingBomb();
        const Size& size = slot->getContentSize();
        bomb->setPosition(size.width / 2, size.height / 2);
        slot->addChild(bomb, Z_TASK_PICTURE);
        if (TextAtlas* label = widgetTextAtlas(hud::numbered("AtlasLabel_shu", 1))) label->setVisible(false);
    }
    float shown = FIRST_PULSE + TASK_PULSE_STEP + 2 * PULSE_TIME + TASK_SHOW_DELAY;
    scheduleOnce([this](float) { releaseLevel(); }, shown + CLOSE_DELAY, RELEASE_KEY);
}
