/*
 * Sets up one attempt at a level and answers the events that add or replace screens. initWithLevel
 * builds the display, the board and the physics layer, then registers the listeners through which
 * nearly everything else here runs. A win takes two steps: showVictoryLayer stores the grade and
 * dispatches "event_victory_hide_main", and the screen is built when "event_add_victory_layer"
 * arrives. _victoryGrade carries the grade between the two, and _victoryLayerPending lets one
 * result screen through, ordinary or daily. onExit undoes what init registered, so a scene that
 * has left the stage is not fit to be entered again.
 */
#include "level/game_scene.h"

#include <algorithm>

#include "board/game_layer.h"
#include "model/game_map.h"
#include "engine/core/action.h"
#include "engine/media/armature.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/texture.h"
#include "engine/ui/layout_loader.h"
#include "level/game_menu_layer.h"
#include "model/hud_rules.h"
#include "level/continue_rules.h"
#include "level/game_defeat_layer.h"
#include "level/game_victory_layer.h"
#include "level/win_record.h"
#include "pieces/game_phy_layer.h"
#include "tutorial/first_notice.h"
#include "tutorial/game_guide_layer.h"
#include "level/pop_layer_pause.h"
#include "level/pop_layer_task.h"
#include "popups/daily_challenge.h"
#include "profile/level_map_data.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "engine/app/message_box.h"
#include "shell/game_end.h"
#include "shell/res_string.h"
#include "shell/game_load_scene.h"
#include "tutorial/game_guide_data.h"

using engine::EventCustom;

namespace {

constexpr const char* SCENE_INDEX = "GameScene";
constexpr const char* NO_SCENE_INDEX = "0";
constexpr const char* TASK_LAYER_KEY = "GameScene::addTaskLayer";
constexpr const char* ARMATURES[] = {GameScene::STAR_BURST_ARMATURE, GameScene::BLAST_ARMATURE,
                                     GameScene::NOTICE_ARMATURE};
// The armatures' textures, dropped with the scene.
constexpr const char* ARMATURE_TEXTURES[] = {"armature/longjuanfeng_texiao0.png", "armature/wuxiao_baozha0.png",
                                             "armature/tianmishiguang0.png"};

}  // namespace

GameScene* GameScene::createWithLevel(int level) {
    auto* scene = new GameScene();
    return engine::finishCreate(scene, scene->initWithLevel(level));
}

// Returns false when the physics world, the display or the board cannot be built, since later
// handlers use _display and _board without a null check. The physics layer at the end is optional:
// the scene starts without it.
bool GameScene::initWithLevel(int level) {
    if (!initWithPhysics()) return false;
    UserData* profile = UserData::getInstance();
    profile->setSceneIndex(SCENE_INDEX);
    getPhysicsWorld()->setGravity({0, GRAVITY_Y});

    // onExit removes this same list, so an armature added to ARMATURES is both loaded and
    // released.
    for (const char* file : ARMATURES) engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    _level = level;
    Audio::getInstance()->playBgMusic();

    GameGuideData* guides = GameGuideData::getInstance();
    // Decided once, before the task popup opens: taskActionDone reads the flag to choose between
    // the tutorial and the bonus. The guide's data is read just for a level that will show it.
    _guidePending = guides->isGuideLevel(level) && !profile->isGuideDone(level);
    if (_guidePending) guides->readGuide(level);

    // Display and board share z-order 0, so the order of these two addChild calls is what puts the
    // board in front.
    _display = GameMenuLayer::create();
    if (!_display) return false;
    addChild(_display, Z_DISPLAY);
    _board = GameLayer::create();
    if (!_board) return false;
    addChild(_board, Z_BOARD);

    profile->setLevelStarted(false);
    // The listeners are registered further down, but within this same call, so "event_task_done"
    // has its handler well before the popup opens half a second later.
    scheduleOnce([this](float dt) { addTaskLayer(dt); }, TASK_POPUP_DELAY, TASK_LAYER_KEY);

    // Taken once: a retry builds a new scene, which finds the bonus gone.
    _randomProp = profile->getRandomProp();
    // Zero means no bonus was given. The value has to be copied into _randomProp before the
    // profile's is cleared on the next line.
    _hasRandomProp = _randomProp != 0;
    profile->setRandomProp(0);

    registerEvent();
    if (engine::Node* physics = GamePhyLayer::create()) addChild(physics, Z_PHYSICS);
    return true;
}

void GameScene::onEnter() {
    UserData::getInstance()->getHp();
    Scene::onEnter();
}

// Cancelling the scheduled callbacks matters when the scene leaves within its first half second:
// the task popup would still be waiting to open. The listeners hold a bare pointer to this scene,
// so they are removed here too.
void GameScene::onExit() {
    for (const char* file : ARMATURES) engine::ArmatureDataManager::getInstance().removeArmatureFileInfo(file);
    for (const char* texture : ARMATURE_TEXTURES) engine::TextureCache::getInstance().removeTextureForKey(texture);
    UserData::getInstance()->setSceneIndex(NO_SCENE_INDEX);
    unscheduleAllCallbacks();
    stopAllActions();
    engine::EventDispatcher::getInstance().removeEventListenersForTarget(this);
    engine::LayoutLoader::releaseSharedState("");
    Scene::onExit();
}

void GameScene::registerCustomEvent(const std::string& name, const std::function<void(EventCustom*)>& callback) {
    auto* listener = engine::EventListenerCustom::create(name, callback);
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

// Each lambda captures the bare scene pointer. That holds because registerCustomEvent ties the
// listener to this node and onExit removes them all.
void GameScene::registerEvent() {
    registerCustomEvent("event_game_victory", [this](EventCustom* e) { showVictoryLayer(e); });
    registerCustomEvent("event_game_defeat", [this](EventCustom* e) { showDefeatLayer(e); });
    registerCustomEvent("event_daily_result", [this](EventCustom* e) { showDailyResult(e); });
    registerCustomEvent("event_pop_resume", [this](EventCustom* e) { popPause(e); });
    registerCustomEvent("event_task_done", [this](EventCustom* e) { taskActionDone(e); });
    registerCustomEvent("event_add_victory_layer", [this](EventCustom* e) { addVictoryLayer(e); });
    registerCustomEvent("event_guide_done", [this](EventCustom* e) { guideDone(e); });
    // The first time each of these happens to the player, a line says so.
    for (auto [event, notice] : {std::pair{"event_cell_to_grey", FirstNotice::GREY},
                                 std::pair{"event_zombie_bite", FirstNotice::BITE},
                                 std::pair{"event_zac_scatter", FirstNotice::ZAC_AWAY}})
        registerCustomEvent(event, [this, notice = notice](EventCustom*) { FirstNotice::offer(this, notice); });
}

void GameScene::addTaskLayer(float) {
    if (PopLayerTask* popup = PopLayerTask::create()) addChild(popup, Z_TASK_POPUP);
    else leaveForTheMap();
}

// A popup the level cannot go on without (the task popup starts it, the
// pause popup is its way out) could not be built from the game's data: the
// player is told and taken back to the map, never left on a level that
// cannot move.
void GameScene::leaveForTheMap() {
    // A second failed popup, such as another pause request while the scene change is under way,
    // must not show the message or replace the scene again. The flag is set before the box opens
    // for the same reason.
    if (_leaving) return;
    _leaving = true;
    engine::showMessageBox("", ResString::getInstance()->get("level_screen_missing"));
    if (GameLoadScene* next = GameLoadScene::createWithLevel(UserData::getInstance()->getCurLevel(), GameLoadScene::MODE_MAP))
        engine::Director::getInstance().replaceScene(next);
}

// With a tutorial pending, the bonus waits for "event_guide_done"; without one it is applied at
// once. Either way it follows the task popup.
void GameScene::taskActionDone(EventCustom*) {
    if (!_guidePending) {
        addRandomProp();
        return;
    }
    if (engine::Node* guide = GameGuideLayer::create()) {
        guide->setLocalZOrder(Z_GUIDE);
        addChild(guide, Z_GUIDE, TAG_GUIDE);
    }
}

void GameScene::guideDone(EventCustom*) { addRandomProp(); }

// The bonus number picks the receiver: with LAST_DISPLAY_BONUS at 11, bonus 11 goes to the display
// and bonus 12 to the board.
void GameScene::addRandomProp() {
    if (!_hasRandomProp) return;
    if (_randomProp > LAST_DISPLAY_BONUS) _board->setRandomProp(_randomProp);
    else _display->setRandomProp(_randomProp);
}

void GameScene::popPause(EventCustom*) {
    if (PopLayerPause* popup = PopLayerPause::create()) addChild(popup, Z_PAUSE_POPUP);
    else leaveForTheMap();
}

void GameScene::showVictoryLayer(EventCustom* event) {
    LevelMapData* map = LevelMapData::getInstance();
    // Kept in a member because addVictoryLayer runs on a later event and takes nothing from it.
    _victoryGrade = event->getIntValue();
    int level = GameMap::getInstance()->getLevel();
    if (level == map->getMaxLevel()) {
        // The journey's end takes the victory screen's place, so it records
        // the win itself: the last level counts as won, and the map shows
        // the journey complete.
        victory::recordWin(level, victory::shownGrade(_victoryGrade));
        if (GameEnd* end = GameEnd::create()) addChild(end, Z_END_OF_GAME);
        return;
    }
    hideVictoryAnim();
}

void GameScene::hideVictoryAnim() {
    engine::EventDispatcher::getInstance().dispatchCustomEvent("event_victory_hide_main", this);
}

void GameScene::addVictoryLayer(EventCustom*) {
    // A repeated event finds the flag cleared and does nothing. This matters beyond the looks, as
    // creating the victory layer also records the win.
    if (!_victoryLayerPending) return;
    _victoryLayerPending = false;
    if (GameVictoryLayer* victory = GameVictoryLayer::createWithStars(_victoryGrade)) {
        // Must follow creation, which has already recorded the win and filled in the reward that
        // the coins label starts from.
        victory->addCoinsOfPlay(_display->getCoinsOfPlay());
        addChild(victory);
        victory->setLocalZOrder(Z_RESULT);
        // The coin counter shows what is stored now, the reward with it.
        engine::EventDispatcher::getInstance().dispatchCustomEvent("event_hp_coin_update", this);
    }
}

// The daily challenge ends on a result of its own, whatever its grade: the
// grade is recorded, its coins paid, and its result shows them.
void GameScene::showDailyResult(EventCustom* event) {
    // Shares its flag with addVictoryLayer, so whichever result comes first shuts out the other.
    if (!_victoryLayerPending) return;
    _victoryLayerPending = false;
    // A grade above daily_challenge::STARS is recorded, paid and shown as STARS.
    int grade = std::min(event->getIntValue(), daily_challenge::STARS);
    int coins = daily_challenge::recordResult(grade);
    if (engine::Node* result = GameVictoryLayer::createForDaily(grade, coins)) addChild(result, Z_RESULT);
}

// No one-time flag here, unlike the victory screen: a player who buys a continue can lose again in
// the same attempt and needs this screen again.
void GameScene::showDefeatLayer(EventCustom*) {
    if (GameDefeatLayer* defeat = GameDefeatLayer::create()) {
        // The second argument is the score still missing for the first grade: a target of 3000 and
        // a score of 2600 give 400. It is zero or negative when the score was enough and something
        // else lost the level.
        defeat->showMissing(_display->getTasks(), _display->getGrades().targets[0] - _display->getScore());
        offerContinue(defeat);
        defeat->setLocalZOrder(Z_RESULT);
        addChild(defeat, Z_RESULT);
    }
}

// Adds the offer to the defeat screen if continue_offer::mayContinue accepts this loss; otherwise
// the screen is left as it was created.
void GameScene::offerContinue(GameDefeatLayer* defeat) {
    GameMap* map = GameMap::getInstance();
    continue_offer::Loss loss{_display->getMovesLeft(), map->isBombMode(), _level == daily::LEVEL};
    if (!continue_offer::mayContinue(loss)) return;
    bool seconds = map->isTimerMode();
    int amount = continue_offer::amount(seconds);
    // The price comes from the continues bought before this loss, and the counter rises when the
    // callback runs, so the next defeat is priced from a higher count. The amount is captured by
    // value because the callback outlives this function.
    defeat->setContinueOffer(continue_offer::price(_continuesUsed), amount, seconds, [this, amount] {
        ++_continuesUsed;
        _display->continueLevel(amount);
    });
}
