/*
 * Builds the level's display and keeps its counters, banners and panels in step with play. init()
 * reads the level, its mode, tasks and score targets from the map and the coins from the profile,
 * and ties the widgets to them; after that, events drive the display through the handlers that
 * registerEvent() binds. _movesLeft is the shared counter, holding moves or, in a timed level,
 * seconds, and updateSurplusSteps() both redraws it and announces it. At a victory, further events
 * move the panels out and send the stars up.
 */
#include "level/game_menu_layer.h"
#include "ui/screen_helpers.h"

#include <algorithm>

#include "model/game_map.h"
#include "engine/core/action.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/media/armature.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/label_atlas.h"
#include "engine/render/sprite.h"
#include "pieces/point_self.h"
#include "profile/level_map_data.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/sdk_func.h"
#include "tutorial/game_guide_data.h"

using namespace engine;


namespace {

// Between the word "LEVEL" and its number.
constexpr float LEVEL_GAP = 8;

constexpr const char* PLAY_SOUND_KEY = "GameMenuLayer::playSound";
constexpr float PLAY_SOUND_DELAY = 2.0f;
// The story levels' voices, by level.
constexpr std::pair<int, int> LEVEL_SOUNDS[] = {{31, 42}, {48, 43}, {61, 44}};
constexpr int FRAGMENT_EXTRA_MOVES = 2;
constexpr int EFFECT_VICTORY_NOTICE = 33;
constexpr float PANEL_LEAVE = 200;
constexpr float PANEL_LEAVE_TIME = 0.4f;

// Every node under `node` passes its opacity on, so one fade takes the
// whole panel.
void cascadeOpacityDown(Node* node) {
    node->setCascadeOpacityEnabled(true);
    for (Node* child : node->getChildren()) cascadeOpacityDown(child);
}

}  // namespace

GameMenuLayer* GameMenuLayer::create() {
    auto* layer = new GameMenuLayer();
    return finishCreate(layer, layer->init());
}

GameMenuLayer::~GameMenuLayer() { ms_score = 0; }

// The order matters: the modes are read before the banners that depend on them, _coins before
// addGold() shows it, and _tasks is filled before the task banner is added. When the base init
// fails, nothing is registered.
bool GameMenuLayer::init() {
    if (!BaseLayer::init(LAYOUT, Color4B{0, 0, 0, 255})) return false;
    ms_score = 0;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode, Event*) {};
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(keys, this);

    GameMap* map = GameMap::getInstance();
    UserData* profile = UserData::getInstance();
    _level = map->getLevel();
    // Gift props never carry over from one level to the next.
    profile->atomically([profile] {
        for (PropKind kind : {PropKind::Add, PropKind::Swap, PropKind::Hammer, PropKind::Refresh, PropKind::Convert})
            profile->setPropTempStock(kind, 0);
    });
    _coins = profile->getCoin();

    registerEvent();
    registerButton("Button_zanting", [this](Ref* s, Widget::TouchEventType t) { menuCallbackPause(s, t); });

    _timeMode = map->isTimerMode();
    _bossMode = map->isBossMode();
    _bombMode = map->isBombMode();
    if (_timeMode) addTimeModeBanner();

    addPropMenu();
    addGold();

    // A time level's counter holds its seconds (addTimeModeBanner).
    if (!_timeMode) _movesLeft = map->getMoveLimit() + profile->getFragmentNum(FRAGMENT_EXTRA_MOVES);

    // The layout has four task slots; a level file that lists more shows
    // and counts only the first four.
    _taskCount = std::min(map->getTaskCount(), hud::TASK_SLOTS);
    for (int i = 0; i < _taskCount; ++i) {
        auto [item, count] = map->getTask(i);
        _tasks.push_back({item, count});
    }
    // Judged on the tasks as the map lists them, before the next line may replace the first one's
    // item by TAP; the other way round, a score task in first place would be lost.
    _hasScoreTask = hud::hasScoreTask(_tasks);
    if (!_tasks.empty() && LevelMapData::getInstance()->isShuiguanBossLv(_level)) _tasks[0].item = task_item::TAP;

    for (int i = 0; i < hud::GRADE_COUNT; ++i) _grades.targets[size_t(i)] = map->getScoreTargets(i);
    // All slots are looked up, not just the _taskCount in use, so the unused ones are hidden too.
    // Widget names count from 1, the array from 0. A slot that is missing or not a button is null,
    // hence the check.
    for (int i = 0; i < hud::TASK_SLOTS; ++i) {
        TaskWidgets& w = _taskWidgets[size_t(i)];
        w.slot = dynamic_cast<Button*>(widget(hud::numbered("Button_beikebg", i + 1)));
        w.label = widgetTextAtlas(hud::numbered("AtlasLabel_beikeshu", i + 1));
        w.placeholder = widgetImage(hud::numbered("Image_beikemubiao", i + 1));
        if (w.slot) w.slot->setVisible(false);
    }
    // A bomb level takes precedence over a boss level, and a plain timed level gets nothing here
    // because its banner was added above.
    if (_bombMode) addBombBanner();
    else if (_bossMode) addBossBanner();
    else if (!_timeMode) addTaskBanner();

    addTopBanner();
    addScoreBanner();

    GameGuideData* guides = GameGuideData::getInstance();
    _guideLevel = guides->isGuideLevel(_level);
    _guideDone = profile->isGuideDone(_level);
    _noGuidePending = !_guideLevel || _guideDone;

    updatePropVisbleByNum();
    scheduleOnce([this](float dt) { playSound(dt); }, PLAY_SOUND_DELAY, PLAY_SOUND_KEY);

    if (Widget* moves = widget("Button_bushuanniu")) moves->setLocalZOrder(Z_MOVES_BUTTON);
    if (Widget* coin = widget("Button_jinbibganniu")) coin->setLocalZOrder(Z_COIN_BUTTON);
    return true;
}

void GameMenuLayer::registerEvent() {
    using Handler = void (GameMenuLayer::*)(EventCustom*);
    // The static table holds no instance, so the lambda made for each entry supplies `this`. A new
    // event needs an entry here and a handler taking an EventCustom pointer.
    static const std::pair<const char*, Handler> events[] = {
        {"event_prop_done", &GameMenuLayer::onEventPropDone},
        {"event_cell_crush_done", &GameMenuLayer::onEventCellCrushDone},
        {"event_ice_crush", &GameMenuLayer::onEventIceCrush},
        {"event_steps_sub", &GameMenuLayer::onEventSurplusSteps},
        {"event_combo", &GameMenuLayer::onEventCombo},
        {"event_prop_resetstate", &GameMenuLayer::onEventResetState},
        {"event_score_update", &GameMenuLayer::onEventUpdateScore},
        {"event_gameover_done", &GameMenuLayer::onEventGameOver},
        {"event_guide_start_countdown", &GameMenuLayer::onEventStartCountDown},
        {"event_boss_dead", &GameMenuLayer::onEventBossDead},
        {"event_prop_convert_done", &GameMenuLayer::onEventPropConvetDone},
        {"event_prop_swap_done", &GameMenuLayer::onEventPropSwaptDone},
        {"event_prop_hammer_done", &GameMenuLayer::onEventPropHammerDone},
        {"event_guide_next", &GameMenuLayer::onEventGuide},
        {"event_guide_zero", &GameMenuLayer::onEventGuideZero},
        {"event_hp_coin_update", &GameMenuLayer::onEventUpdatePropAndCoinFromShop},
        {"event_update_tap", &GameMenuLayer::onEventTapOnOff},
        {"event_task_show", &GameMenuLayer::onEventTaskAnimation},
        {"event_up_ui_up", &GameMenuLayer::onEventVictoryUpUiUp},
        {"event_down_ui_down", &GameMenuLayer::onEventVictoryDownUiDown},
        {"event_prop_refresh_done", &GameMenuLayer::onEventPropRefreshDone},
        {"event_prop_use_conver", &GameMenuLayer::onEventUseConver},
        {"event_prop_use_swap", &GameMenuLayer::onEventUseSwap},
        {"event_game_victory_notice", &GameMenuLayer::onEventShowVictoryNotice},
        {"event_less_score", &GameMenuLayer::onEventLessScore},
        {"event_add_victory_layer_star", &GameMenuLayer::addVictoryLayerStar},
    };
    // The init capture copies the method pointer: before C++20 a structured binding cannot be
    // captured directly.
    for (const auto& [name, handler] : events)
        registerCustomEvent(name, [this, handler = handler](EventCustom* e) { (this->*handler)(e); });
}

// The scene the display is in: the running one, or the one a fade is
// still bringing in.
Node* GameMenuLayer::runningScene() const {
    if (Scene* scene = getScene()) return scene;
    return Director::getInstance().getRunningScene();
}

// --- the top banner and the moves ------------------------------------------

void GameMenuLayer::addTopBanner() {
    if (TextAtlas* level = widgetTextAtlas("AtlasLabel_guanqiashuzi")) {
        // The text is set before the word and number are placed as a pair, since the number's
        // width depends on its digits.
        level->setString(std::to_string(_level));
        // "LEVEL 120": the number after the word, the pair on its plate.
        if (Widget* word = widget("Image_guanqiazi"); word && word->getParent())
            placeSideBySide(word, level, word->getParent()->getContentSize().width / 2, LEVEL_GAP);
    }
    if (ImageView* caption = widgetImage(_timeMode ? "Image_shengyubushuzi" : "Image_shengyushijianzi"))
        caption->setVisible(false);
    registerButton("Button_bushuanniu", [this](Ref* s, Widget::TouchEventType t) { menuCallbackSurplus(s, t); });
    _movesLabel = widgetTextAtlas("AtlasLabel_bushushuzi");
    playMovesCountAnimation();
}

void GameMenuLayer::addGold() {
    _coinLabel = widgetTextAtlas("AtlasLabel_jinbishuzi");
    if (_coinLabel) _coinLabel->setString(std::to_string(_coins));
    // Kept in world space because the coins fly as children of the scene and not of this layer.
    if (ImageView* icon = widgetImage("Image_jinbiicon"))
        _coinIconPosition = icon->getParent()->convertToWorldSpace(icon->getPosition());
}

// Swells and dims the counter for 0.5 s, swaps the text while it is faintest, at opacity 40, then
// restores full opacity and shrinks it back in 0.1 s. This is display only: _movesLeft must
// already hold the new count by the time of the swap.
void GameMenuLayer::playMovesCountAnimation() {
    if (!_movesLabel) return;
    TextAtlas* label = _movesLabel;
    // The text is read when it is shown, so overlapping counts end on the
    // latest number.
    label->runAction(Sequence::create(ScaleTo::create(0.2, 1.5f), FadeTo::create(0.3, 40),
                                      CallFunc::create([this, label] {
                                          label->setString(std::to_string(_movesLeft));
                                          label->setOpacity(255);
                                      }),
                                      ScaleTo::create(0.1, 1.0f)));
}

void GameMenuLayer::onEventSurplusSteps(EventCustom*) {
    // A timed level ignores used moves, as its counter holds seconds. Otherwise the count stops at
    // 0: 1 becomes 0 and 0 stays 0, yet the update goes out either way.
    if (_timeMode) return;
    if (_movesLeft > 0) --_movesLeft;
    updateSurplusSteps();
}

// To be called after a change of _movesLeft, so that the label and the listeners follow it. The
// event carries a pointer to the member, not a copy of the number.
void GameMenuLayer::updateSurplusSteps() {
    playMovesCountAnimation();
    EventDispatcher::getInstance().dispatchCustomEvent("event_steps_num", &_movesLeft);
}

void GameMenuLayer::menuCallbackSurplus(Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    if (!_movesLabel) return;
    _movesLabel->runAction(Sequence::create(EaseOut::create(ScaleTo::create(0.33, 2.0f), 4),
                                            EaseIn::create(ScaleTo::create(0.33, 1.0f), 4)));
}

void GameMenuLayer::menuCallbackPause(Ref*, Widget::TouchEventType type) {
    // Once orderEnd() has set its code the button does nothing, so the end sequence cannot be
    // paused from here. continueLevel() puts PLAYING back and the button with it.
    if (type != Widget::TouchEventType::Ended || _endCode != level_end::PLAYING) return;
    stopCountDown();
    SDKFunc::gameState(1);
    EventDispatcher::getInstance().dispatchCustomEvent("event_pop_resume", this);
}

void GameMenuLayer::playSound(float) {
    for (auto [level, effect] : LEVEL_SOUNDS)
        if (level == _level) Audio::getInstance()->playEffect(effect);
}

// --- the victory hand-over ---------------------------------------------------

void GameMenuLayer::onEventShowVictoryNotice(EventCustom*) {
    Node* scene = runningScene();
    if (!scene) return;
    auto* shade = LayerColor::create(Color4B{0, 0, 0, 150});
    auto* notice = Armature::create("tianmishiguang");
    notice->setPosition(260, 500);
    notice->getAnimation()->play("tianmishiguang");
    shade->addChild(notice);
    scene->addChild(shade);
    // Combo banners keep clear of it while it shows.
    _victoryNoticeUp = true;
    moveComboBannersBelowNotice();
    // The sound starts at 0.4 s, and at 1.8 s the flag drops and the shade goes, taking the notice
    // with it as its child.
    shade->runAction(Sequence::create(
        DelayTime::create(0.4), CallFunc::create([] { Audio::getInstance()->playEffect(EFFECT_VICTORY_NOTICE); }),
        DelayTime::create(1.4), CallFunc::create([this] { _victoryNoticeUp = false; }), RemoveSelf::create()));
}

void GameMenuLayer::addVictoryLayerStar(EventCustom* event) {
    Node* scene = runningScene();
    int stars = event->getIntValue();
    if (!scene) return;
    // The count comes from the event and is capped at GRADE_COUNT. Star i waits 0.2 * i + 0.1 s
    // and rises 15 * i: star 2 starts at 0.5 s, climbs 30 and arrives at 0.9 s.
    for (int i = 0; i < stars && i < hud::GRADE_COUNT; ++i) {
        Button* mark = starMark(i);
        Point2 start = mark ? mark->getParent()->convertToWorldSpace(mark->getPosition()) : Point2(240, 400);
        // Must match the MoveBy below, since this point is what the listeners are told.
        Point2 end = start + Point2(0, 15.0f * float(i));
        auto* star = Sprite::createWithSpriteFrameName("UI_GamePlay_pingjiaxingxing.png");
        star->setOpacity(0);
        star->setPosition(start);
        scene->addChild(star, 1000, TAG_VICTORY_STAR + i);
        star->runAction(Sequence::create(
            DelayTime::create(0.2 * i + 0.1),
            Spawn::create(EaseOut::create(FadeIn::create(0.4), 0.3f),
                          EaseOut::create(MoveBy::create(0.4, {0, 15.0f * float(i)}), 0.3f)),
            CallFunc::create([i, end] {
                // One event payload has to carry both the star's index and its end point, so both
                // travel in a PointSelf.
                PointSelf* carrier = PointSelf::create();
                carrier->setValue(i);
                carrier->setPoint(end);
                EventDispatcher::getInstance().dispatchCustomEvent("event_game_victory_add_star", carrier);
            })));
    }
}

void GameMenuLayer::onEventVictoryUpUiUp(EventCustom*) {
    Widget* up = widget("Panel_up");
    if (!up) return;
    // Cascading must be on before the fade, or the panel's children would keep their own opacity
    // while it leaves.
    cascadeOpacityDown(up);
    up->runAction(Sequence::create(Spawn::create(FadeOut::create(PANEL_LEAVE_TIME),
                                                 MoveBy::create(PANEL_LEAVE_TIME, {0, PANEL_LEAVE})),
                                   Hide::create()));
}

void GameMenuLayer::onEventVictoryDownUiDown(EventCustom*) {
    Widget* down = widget("Panel_down");
    if (!down) return;
    cascadeOpacityDown(down);
    down->runAction(Spawn::create(FadeOut::create(PANEL_LEAVE_TIME), MoveBy::create(PANEL_LEAVE_TIME, {0, -PANEL_LEAVE})));
}

// `index` counts from 0 and the widget names from 1. The result is null when the widget is missing
// or not a button, so callers must check it.
Button* GameMenuLayer::starMark(int index) const {
    return dynamic_cast<Button*>(widget(hud::numbered("Button_xingbg", index + 1)));
}

// Shared by landed coins and added moves. `at` is in the parent's space, `labelAt` in the
// picture's, as the label is its child and so rises with it. The pair removes itself after 0.5 s.
void GameMenuLayer::risePlus(Node* parent, const char* picture, Point2 at, int n, Point2 labelAt) {
    constexpr const char* FONT = "number/number_gold.png";
    constexpr int GLYPH_W = 28, GLYPH_H = 34;
    constexpr float ABOVE_LEVEL = 99;
    constexpr Point2 RISE{0, 30};
    Sprite* plus = Sprite::createWithSpriteFrameName(picture);
    plus->setPosition(at);
    plus->setGlobalZOrder(ABOVE_LEVEL);
    auto* label = LabelAtlas::create(std::to_string(n), FONT, GLYPH_W, GLYPH_H, '0');
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(labelAt);
    label->setGlobalZOrder(ABOVE_LEVEL);
    plus->addChild(label);
    parent->addChild(plus);
    plus->runAction(Sequence::create(Spawn::create(MoveBy::create(0.5, RISE), FadeOut::create(0.5)), RemoveSelf::create()));
}

// Stretches 0..1 to -1..1: 0 gives -1, 0.5 gives 0, 0.75 gives 0.5. The flight of added moves
// derives the angle of its bend from it.
float GameMenuLayer::randomMinusOneToOne() const { return Random::getInstance().random01() * 2 - 1; }
