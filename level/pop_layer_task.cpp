/*
 * Shows a level's goal and then lets the level start. init picks one presentation: time notice,
 * story character, bomb goal, boss goal or task list. Timed and story levels wait for a touch,
 * while the task list and single goals run on timers. Goals in the list and in story levels are
 * announced one at a time with "event_task_show". The paths meet in releaseLevel, which sets the
 * level-started flag and closes the popup, and beforeRemove then sends "event_task_done".
 */
#include "level/pop_layer_task.h"

#include <algorithm>

#include "model/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "model/hud_rules.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/res_string.h"
#include "tutorial/game_guide_data.h"

using namespace engine;

namespace {

// Shared by the timers that end in releaseLevel, whichever presentation started them.
constexpr const char* RELEASE_KEY = "PopLayerTask::release";
// init hides all of these before it shows the one that hud::storyPicture names. A new character
// has to be listed here too, or it keeps the visibility the layout gives it.
constexpr const char* STORY_PICTURES[] = {"Image_shuiguan", "Image_wuya", "Image_boshi"};
// The line under a story character that tells the player to tap.
constexpr const char* TAP_LINE = "Text_dianji";
constexpr const char* TAP_LINE_TEXT = "task_tap";
// Seconds for one half of the blink, so a full cycle takes 1.2 s.
constexpr float TAP_LINE_BLINK = 0.6f;
// After the touch a story level's goals leave one after another.
constexpr float STORY_GOAL_STEP = 0.15f;

}  // namespace

PopLayerTask* PopLayerTask::create() {
    auto* popup = new PopLayerTask();
    return finishCreate(popup, popup->init());
}

bool PopLayerTask::init() {
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::DropIn, PopLayerExitActionType::RiseOut, true,
                            Color4B{0, 0, 0, BACKDROP_ALPHA}) ||
        !requireLayout())
        return false;
    ImageView* timeNotice = widgetImage("Image_shijianmoshi");
    ImageView* list = widgetImage("Image_zhongbg");
    // The plain list is the starting state: notice, characters and tap line hidden, list visible.
    // The branches below then change just what differs from it.
    if (timeNotice) timeNotice->setVisible(false);
    for (const char* name : STORY_PICTURES)
        if (ImageView* character = widgetImage(name)) character->setVisible(false);
    if (list) list->setVisible(true);
    Text* tapLine = dynamic_cast<Text*>(widget(TAP_LINE));
    if (tapLine) tapLine->setVisible(false);

    GameMap* map = GameMap::getInstance();
    // The timer test comes first, so a timed level that also has a story picture shows the time
    // notice. onTouchBegan keeps the same precedence, and the two must agree.
    if (map->isTimerMode()) {
        if (timeNotice) timeNotice->setVisible(true);
        if (list) list->setVisible(false);
    } else if (isStoryLevel()) {
        if (list) list->setVisible(false);
        if (ImageView* character = widgetImage(hud::storyPicture(map->getLevel()))) character->setVisible(true);
        if (tapLine) {
            tapLine->setString(ResString::getInstance()->get(TAP_LINE_TEXT));
            tapLine->setVisible(true);
            // Fades between opacity 110 and 255, so the line never vanishes completely. It runs
            // until showStoryGoals stops it.
            tapLine->runAction(RepeatForever::create(
                Sequence::create(FadeTo::create(TAP_LINE_BLINK, 110), FadeTo::create(TAP_LINE_BLINK, 255))));
        }
    } else if (map->isBombMode()) {
        bombGoal();
    } else if (map->isBossMode()) {
        bossGoal();
    } else {
        taseBanner();
    }
    return true;
}

bool PopLayerTask::isStoryLevel() const { return !hud::storyPicture(GameMap::getInstance()->getLevel()).empty(); }

void PopLayerTask::taseBanner() {
    GameMap* map = GameMap::getInstance();
    // Tasks beyond the available slots are not shown. The capped number is also what action
    // compares with to recognise the last task.
    _taskCount = std::min(map->getTaskCount(), hud::TASK_SLOTS);
    if (_taskCount == 0) {
        // Nothing to show: without this the popup would wait for ever for a
        // last task, and the level would never start.
        scheduleOnce([this](float) { releaseLevel(); }, CLOSE_DELAY, RELEASE_KEY);
        return;
    }
    if (ImageView* caption = widgetImage("Image_mubiaozi"))
        caption->runAction(Sequence::create(DelayTime::create(0.4), EaseIn::create(ScaleTo::create(0.3, 1.5f), 2),
                                            EaseIn::create(ScaleTo::create(0.2, 1.0f), 2)));
    // Clears all slots first, so that a level with fewer tasks leaves no empty frames on screen.
    for (int k = 1; k <= hud::TASK_SLOTS; ++k) {
        if (ImageView* slot = widgetImage(hud::numbered("Image_xiaobg", k))) slot->setVisible(false);
        if (ImageView* face = widgetImage(hud::numbered("Image_touxiang", k))) face->setVisible(false);
    }
    for (int k = 1; k <= _taskCount; ++k) {
        // Widgets and action count tasks from 1, the map from 0.
        auto [item, count] = map->getTask(k - 1);
        ImageView* slot = widgetImage(hud::numbered("Image_xiaobg", k));
        if (!slot) continue;
        slot->setVisible(true);
        slot->setPositionX(float(hud::popupSlotX(k, _taskCount)));
        std::string name = hud::taskPicture(item);
        // An item without a picture gets an empty sprite, so its sequence still runs and action is
        // still called for it. Otherwise a last task without a picture would never release the
        // level.
        Sprite* picture = name.empty() ? Sprite::create() : Sprite::createWithSpriteFrameName(name);
        const Size& size = slot->getContentSize();
        picture->setPosition(size.width / 2, size.height / 2);
        slot->addChild(picture, Z_TASK_PICTURE);
        // Picture 1 waits 0.9 s, grows and shrinks for 0.4 s and rests 0.5 s, so action gets it at
        // 1.8 s. Later ones follow 0.2 s apart: with three tasks the last is done at 2.2 s and the
        // level is released at 3.2 s.
        picture->runAction(Sequence::create(DelayTime::create(FIRST_PULSE + TASK_PULSE_STEP * float(k)),
                                            ScaleTo::create(PULSE_TIME, 1.5f), ScaleTo::create(PULSE_TIME, 1.0f),
                                            DelayTime::create(TASK_SHOW_DELAY),
                                            CallFuncN::create([this, k](Node* node) { action(node, k); })));
        if (TextAtlas* label = widgetTextAtlas(hud::numbered("AtlasLabel_shu", k))) {
            label->setString(std::to_string(count));
            label->setLocalZOrder(Z_TASK_COUNT);
        }
    }
}

// Uses slot 1, placed as in a list of one task, and hides the others. picture must not be null.
// Without a count the label is hidden. The picture gets no animation here and action is not
// involved, so the release is timed from the start instead.
void PopLayerTask::singleGoal(Sprite* picture, std::optional<int> count) {
    for (int k = 1; k <= hud::TASK_SLOTS; ++k) {
        if (ImageView* slot = widgetImage(hud::numbered("Image_xiaobg", k))) slot->setVisible(false);
        if (ImageView* face = widgetImage(hud::numbered("Image_touxiang", k))) face->setVisible(false);
    }
    if (ImageView* slot = widgetImage(hud::numbered("Image_xiaobg", 1))) {
        slot->setVisible(true);
        slot->setPositionX(float(hud::popupSlotX(1, 1)));
        const Size& size = slot->getContentSize();
        picture->setPosition(size.width / 2, size.height / 2);
        slot->addChild(picture, Z_TASK_PICTURE);
        if (TextAtlas* label = widgetTextAtlas(hud::numbered("AtlasLabel_shu", 1))) {
            label->setVisible(count.has_value());
            if (count) label->setString(std::to_string(*count));
            label->setLocalZOrder(Z_TASK_COUNT);
        }
    }
    // The same length as a list with one task: 0.7 + 0.2 + 0.4 + 0.5 = 1.8 s, with the release one
    // second later at 2.8 s.
    float shown = FIRST_PULSE + TASK_PULSE_STEP + 2 * PULSE_TIME + TASK_SHOW_DELAY;
    scheduleOnce([this](float) { releaseLevel(); }, shown + CLOSE_DELAY, RELEASE_KEY);
}

void PopLayerTask::action(Node* picture, int k) {
    picture->setVisible(false);
    EventDispatcher::getInstance().dispatchCustomEvent("event_task_show", this);
    // Start delays grow with k, so the task with the highest number finishes last and its end can
    // start the closing delay.
    if (k == _taskCount) scheduleOnce([this](float) { releaseLevel(); }, CLOSE_DELAY, RELEASE_KEY);
}

// A story level's goals fly into the display after the touch, as every
// other level's do while its list shows, and the popup closes after them.
void PopLayerTask::showStoryGoals() {
    // A further touch while the goals are leaving would announce them twice.
    if (_storyGoalsShown || isClosing()) return;
    _storyGoalsShown = true;
    if (Widget* tapLine = widget(TAP_LINE)) {
        tapLine->stopAllActions();
        tapLine->setVisible(false);
    }
    // Counted here because init does not go through taseBanner for a story level, which leaves
    // _taskCount at 0 until the touch.
    _taskCount = std::min(GameMap::getInstance()->getTaskCount(), hud::TASK_SLOTS);
    // Separate keys keep the goals' timers apart. Three goals leave at 0, 0.15 and 0.3 s, and the
    // release follows at 1.3 s.
    for (int k = 1; k <= _taskCount; ++k)
        scheduleOnce([this](float) { EventDispatcher::getInstance().dispatchCustomEvent("event_task_show", this); },
                     STORY_GOAL_STEP * float(k - 1), "story_goal_" + std::to_string(k));
    // The max keeps the wait at the full CLOSE_DELAY when there are no tasks; a count of 0 would
    // otherwise shorten it by one step.
    scheduleOnce([this](float) { releaseLevel(); }, STORY_GOAL_STEP * float(std::max(0, _taskCount - 1)) + CLOSE_DELAY,
                 RELEASE_KEY);
}

// Timers and touches can both end here, so a popup that is already closing is left alone. The flag
// is set before close(), so it already holds when "event_task_done" goes out.
void PopLayerTask::releaseLevel() {
    if (isClosing()) return;
    UserData::getInstance()->setLevelStarted(true);
    close();
}

// Returns true for any touch. On list, bomb and boss levels it does nothing else, so tapping does
// not shorten their timers.
bool PopLayerTask::onTouchBegan(Touch*, Event*) {
    GameMap* map = GameMap::getInstance();
    if (isStoryLevel() && !map->isTimerMode()) {
        showStoryGoals();
    } else if (map->isTimerMode()) {
        int level = map->getLevel();
        // On a guide level whose guide is not done yet the clock is not started here, though the
        // popup still closes.
        bool guidePending = GameGuideData::getInstance()->isGuideLevel(level) && !UserData::getInstance()->isGuideDone(level);
        // Tested before releaseLevel closes the popup, so a second tap during the exit neither
        // repeats the sound nor sends the countdown event again.
        if (!guidePending && !isClosing()) {
            Audio::getInstance()->playEffect(EFFECT_COUNTDOWN);
            EventDispatcher::getInstance().dispatchCustomEvent("event_guide_start_countdown", this);
        }
        releaseLevel();
    }
    return true;
}

void PopLayerTask::beforeRemove() { EventDispatcher::getInstance().dispatchCustomEvent("event_task_done", this); }
