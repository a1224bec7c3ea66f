/*
 * Runs the popup shown before a level: init loads the level into GameMap, then fills the layout's
 * named widgets with title, goals, stock and animations, and from there touch callbacks drive it.
 * A purchase changes the profile first and only then starts a flight, so the animations show the
 * result and do not carry it. The dice keeps _rollAllowed false from payment until its flight
 * ends. Start runs one way: checks, _started, lives taken, heart flight, then starActDone brings
 * in the loading scene. Flying sprites belong to the running scene, and those that call back hold
 * a reference to the popup.
 */
#include "popups/pop_layer_enter.h"

#include <algorithm>
#include <cstdio>

#include "board/game_layer.h"
#include "model/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/render/animation.h"
#include "engine/render/clipping.h"
#include "engine/core/director.h"
#include "engine/core/ease.h"
#include "engine/render/label_atlas.h"
#include "engine/core/log.h"
#include "engine/app/message_box.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "popups/daily_challenge.h"
#include "popups/enter_rules.h"
#include "engine/ui/text.h"
#include "popups/pop_layer_lives.h"
#include "popups/pop_layer_shop.h"
#include "model/daily_level.h"
#include "profile/level_map_data.h"
#include "profile/m_time.h"
#include "shell/audio.h"
#include "shell/game_load_scene.h"
#include "shell/scene_flow.h"
#include "tutorial/game_guide_data.h"
#include "ui/screen_helpers.h"
#include "tutorial/game_guide_layer.h"
#include "shell/res_string.h"

using namespace engine;

namespace {

constexpr Color4B BACKDROP{0, 0, 0, 125};
constexpr const char* EVENT_HP_COIN_UPDATE = "event_hp_coin_update";
constexpr const char* EVENT_UPDATE_BAG_ITEM = "event_update_bag_item";

// Goals.
constexpr const char* GOAL_FRAME_FORMAT = "mubiao%d";
constexpr const char* GOAL_ICON_FORMAT = "mubiaoiv_%d";
constexpr const char* GOAL_COUNT_FORMAT = "mubiaoal%d";
// The goal widgets are numbered from 1 while GameMap's tasks count from 0, so goal i shows task i
// - 1.
constexpr int GOAL_SLOTS = 4;
constexpr const char* TARGET_FONT = "number/number_surplus.png";
constexpr int TARGET_GLYPH_W = 20, TARGET_GLYPH_H = 28;
constexpr float TARGET_SCALE = 0.9f;
constexpr const char* TARGET_NUMBER = "target_number";
constexpr const char* TARGET_CAPTION = "UI_WIN_zifenshu.png";
constexpr const char* TARGET_CAPTION_NAME = "target_caption";
constexpr float TARGET_CAPTION_SCALE = 1.0f;
constexpr const char* LEVEL_WORD = "Image_guanka";
constexpr const char* DAILY_TITLE = "Text_meiribiaoti";
constexpr const char* TITLE_FONT = "arial";
constexpr float TITLE_SIZE = 22;
// The daily title keeps this far from its plate's ends.
constexpr float TITLE_MARGIN = 30;
constexpr Color4B TITLE_COLOUR{255, 255, 255, 255};
// Between a caption and its number.
constexpr float TITLE_GAP = 10;
constexpr const char* SHUIGUAN_BOSS = "UI_TJL_shuiguan.png";
constexpr const char* WUYA_BOSS = "UI_TJL_niaotou.png";
constexpr const char* OTHER_BOSS = "UI_MB_boshi.png";
constexpr float SMALL_BOSS_SCALE = 0.6f;

// The dice and the bonus picture.
constexpr const char* RANDOM_ICON = "UI_suiji.png";
constexpr const char* RANDOM_BUBBLE = "Image_qipao_suiji";
// Continues the wave of the prop bubbles, whose delays run from 0.58 to 0.9 in steps of 0.08; the
// start button follows at 1.06.
constexpr float RANDOM_BOUNCE_DELAY = 0.98f;
constexpr const char* RANDOM_PRICE_TAG = "Image_24_3";
constexpr int DRAW_MODULUS = 100;
constexpr long RESEED_MODULUS = 10000;
constexpr float BONUS_POP_FROM = 0.2f;
constexpr float BONUS_POP_TIME = 0.2f;

// The start button: its shine, bounce and pulse.
constexpr const char* START_PICTURE = "UI_ENTER_kaishianniui.png";
constexpr const char* SHINE_PICTURE = "linelight.png";
constexpr float SHINE_TIME = 1.0f;
constexpr float START_BOUNCE_DELAY = 1.06f;
constexpr float START_BOUNCE_STEP = 0.05f;
constexpr float START_EASE = 2;
constexpr float PULSE_SCALE = 1.05f;
constexpr float PULSE_TIME = 0.33f;

// Free props of the prop tutorials.
constexpr const char* FREE_PICTURE = "UI_free.png";
constexpr const char* FREE_TAG_NAME = "free_tag";
// The word is drawn small; on the tag's place it reads as large as a price.
constexpr float FREE_SCALE = 1.4f;

// The flying icon.
constexpr int FLIGHT_Z = 1000;
constexpr const char* FLIGHT_BUBBLE = "UI_GamePlay_qipao.png";
constexpr const char* BURST_ANIMATION = "lv_map_qipao";
constexpr float BURST_FRAME = 0.03f;
constexpr float BURST_DELAY = 0.1f;
constexpr float BURST_FADE = 0.1f;
constexpr Vec2 SCREEN_CENTRE{240, 400};
constexpr Vec2 BAG{350, 40};
constexpr float FLIGHT_TIME = 0.3f;
constexpr float FLIGHT_SCALE = 1.5f;
constexpr float FLIGHT_EASE = 3;
constexpr float FLIGHT_PAUSE = 0.2f;
constexpr float BAG_FADE = 0.2f;
constexpr float SPIN_DEGREES = 720;
constexpr float SPIN_TIME = 0.3f;
constexpr float SPIN_FADE = 0.4f;

// Bubble bounce.
constexpr float BOUNCE_STEP = 0.08f;

// The lives taken at the start, and the heart that flies.
constexpr const char* LIVES_FONT = "number/UI_XG_shuzi1.png";
constexpr int LIVES_GLYPH_W = 12, LIVES_GLYPH_H = 16;
// The glyph sheet is indexed by character code from here on. In ASCII '.', '/' and '0' to '9' are
// consecutive, so a text such as "25/30" can be drawn from one strip.
constexpr char LIVES_FIRST_CHAR = '.';
constexpr Vec2 LIVES_LABEL_AT{35, 717};
constexpr float SCREEN_MARGIN = 6;
constexpr int LIVES_LABEL_Z = 10;
constexpr float LIVES_GROW = 1.4f;
constexpr float LIVES_GROW_TIME = 0.3f;
constexpr float LIVES_SHRINK_TIME = 0.2f;
constexpr float LIVES_FADE_TIME = 0.2f;
constexpr const char* HEART = "UI_WIN_xin.png";
constexpr Vec2 HEART_FROM{40, 760};
constexpr float HEART_SCALE = 2;
constexpr Vec2 HEART_TARGET_OFFSET{19, 5};
constexpr float HEART_TIME = 1.0f;
// The heart has shrunk to nothing by now. With HEART_TIME this makes 2 seconds between the start
// tap and starActDone.
constexpr float HEART_LINGER = 1.0f;
constexpr float LOADING_FADE = 1.0f;
constexpr float MAP_FADE = 1.2f;
constexpr int SHOP_Z = 100;
constexpr float PLAY_COST_FONT_SIZE = 16;
constexpr Color4B PLAY_COST_COLOUR{27, 42, 74, 255};
// Just over the start button, whose picture is about 70 points high.
constexpr float PLAY_COST_ABOVE = 45;

// Level 1: the finger and the blinking firework beside the start button.
constexpr const char* FINGER = "finger.png";
constexpr float FINGER_SCALE = 0.8f;
constexpr int FINGER_Z = 10;
constexpr float FINGER_X_FROM_QUARTER = 80;
constexpr float FINGER_ROTATION = -45;
constexpr Vec2 FINGER_BOB{30, -30};
constexpr float FINGER_BOB_TIME = 0.4f;
constexpr float FINGER_BOB_RATE = 2;
constexpr const char* FIREWORK = "game/yanhua.png";
constexpr Vec2 FIREWORK_FROM_QUARTER{50, 40};
constexpr int FIREWORK_Z = 9;
constexpr float FIREWORK_GROW = 2;
constexpr float FIREWORK_TIME = 0.4f;

// The level whose first showing is recorded.
constexpr int RECORDED_FIRST_VISIT_LEVEL = 3;

void dispatch(const char* name) { EventDispatcher::getInstance().dispatchCustomEvent(name); }

// The flights are added here and not to the popup, so they stay on screen when it closes. Callers
// test for null first.
Node* runningScene() { return Director::getInstance().getRunningScene(); }

}  // namespace

// The one table behind stock display, purchases, bounces and tutorials. Its order is part of the
// contract: onPropButton takes a row index, and each menuCallback passes a fixed one (Hammer 0,
// Refresh 1, Add 2, Convert 3, Swap 4), so moving a row means changing those too.
const std::array<PopLayerEnter::PropSlot, 5>& PopLayerEnter::getPropSlots() {
    static const std::array<PropSlot, 5> slots = {{
        {PropKind::Hammer, "Button_1_1", "al_chuizi_num", "qipao_chuiziNum", "qipao_chuiziNum_1", "Image_qipao_chuizi",
         0.58f, "ICON_chuizi.png", 11, "Image_24"},
        {PropKind::Refresh, "Button_1_2", "al_shaxin_num", "qipao_shuaxinNum", "qipao_shuaxinNum_1",
         "Image_qipao_shuaxin", 0.66f, "ICON_mofabang.png", 10, "Image_24_0"},
        {PropKind::Add, "Button_1_3", "al_shijian_num", "qipao_shijianNum", "qipao_shijianNum_1", "Image_qipao_shijian",
         0.74f, "ICON_jiabu.png", 7, "Image_24_1"},
        {PropKind::Convert, "Button_1_4", "al_bianhua_num", "qipao_bianhua", "qipao_bianhua_1", "Image_qipao_bianhua",
         0.82f, "ICON_xiyin.png", 12, "Image_24_2"},
        {PropKind::Swap, "Button_1_5", "al_jiaohuan_num", "qipao_jiaohuan", "qipao_jiaohuan_1", "Image_qipao_jiaohuan",
         0.9f, "ICON_huhuan.png", 14, "Image_24_5"},
    }};
    return slots;
}

PopLayerEnter* PopLayerEnter::createWithLevel(int level, int mode) {
    auto* popup = new PopLayerEnter();
    return finishCreate(popup, popup->init(level, mode));
}

// The order of the steps counts. The map is loaded before anything reads goals or the timer mode,
// and _timedLevel is set before a stored bonus is shown, because randomPropTitle matches the bonus
// to it.
bool PopLayerEnter::init(int level, int mode) {
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::DropIn, PopLayerExitActionType::RiseOut, true, BACKDROP) ||
        !requireLayout())
        return false;
    engine::log("PopLayerEnter::init %d %d", level, mode);
    _level = level;
    _mode = mode;
    // The shared map is dropped before the load, so that the goals, timer mode and load error read
    // later are those of this level.
    GameMap::purgeGameMap();
    GameMap* map = GameMap::getInstance();
    // A failed load is only logged and the popup still opens; menuCallbackStart reads the same
    // error and refuses to start.
    if (!map->initMap(1, level)) engine::log("PopLayerEnter: level %d: %s", level, map->getLoadError().c_str());
    _timedLevel = map->isTimerMode();
    UserData* profile = UserData::getInstance();
    if (level == RECORDED_FIRST_VISIT_LEVEL) profile->setFirstGoInGamePopEnter(level);

    int stored = profile->getRandomProp();
    // A bonus bought earlier and still in the profile is shown again. It passes through
    // randomPropTitle, so one that does not suit this level's kind is replaced there, in the
    // profile too.
    if (stored == enter_rules::BONUS_NONE) {
        if (Widget* bonus = widget(BONUS_IMAGE)) bonus->setVisible(false);
    } else {
        randomPropTitle(stored);
    }
    if (_timedLevel) showTimedTarget();
    showTitle();

    using Handler = void (PopLayerEnter::*)(Ref*, Widget::TouchEventType);
    const std::pair<const char*, Handler> buttons[] = {
        {START_BUTTON, &PopLayerEnter::menuCallbackStart},     {"Button_1_1", &PopLayerEnter::menuCallbackHammer},
        {"Button_1_2", &PopLayerEnter::menuCallbackRefresh},   {"Button_1_3", &PopLayerEnter::menuCallbackAdd},
        {"Button_1_4", &PopLayerEnter::menuCallbackConvert},   {"Button_1_5", &PopLayerEnter::menuCallbackSwap},
        {RANDOM_BUTTON, &PopLayerEnter::menuCallbackRandProp}};
    // The array is local to init, while the callbacks run long after it has returned. Each lambda
    // therefore copies the member pointer and keeps no reference into the array.
    for (const auto& [name, handler] : buttons)
        registerButton(name, [this, handler = handler](Ref* s, Widget::TouchEventType t) { (this->*handler)(s, t); });

    addStartShine();
    addPlayCost();
    for (const PropSlot& slot : getPropSlots()) showStock(slot);
    // Hidden before taseBanner runs, since that shows again just the counts it fills. The icon
    // holders stay hidden: they only lend their position to the sprites placed there. On a timed
    // level nothing is shown again, and the target score stands in the row.
    for (int i = 1; i <= GOAL_SLOTS; ++i) {
        if (Widget* icon = widget(formatNumbered(GOAL_ICON_FORMAT, i))) icon->setVisible(false);
        if (Widget* count = widget(formatNumbered(GOAL_COUNT_FORMAT, i))) count->setVisible(false);
    }
    if (!_timedLevel) taseBanner();

    // The bubbles bounce one after another, each delay counted from now, then the dice's bubble
    // and the start button.
    for (const PropSlot& slot : getPropSlots()) bubbleAct(slot.bounceBubble, slot.bounceDelay);
    bubbleAct(RANDOM_BUBBLE, RANDOM_BOUNCE_DELAY);
    bounceStart();
    addPropGuide();
    if (level == 1) addFirstLevelHint();
    return true;
}

// "LEVEL 120" on the plate, the number after the word; the daily challenge
// by its name and date instead.
void PopLayerEnter::showTitle() {
    Widget* word = widget(LEVEL_WORD);
    TextAtlas* label = widgetTextAtlas(LEVEL_LABEL);
    if (label) label->setString(std::to_string(_level));
    // The plate is reached through the word's parent, so a layout without the word gets its number
    // set but no placing and no daily title.
    Node* plate = word ? word->getParent() : nullptr;
    if (!plate) return;
    if (_level != daily::LEVEL) {
        placeSideBySide(word, label, plate->getContentSize().width / 2, TITLE_GAP);
        return;
    }
    // Word and number are hidden and not removed; the word still gives the title its height on the
    // plate.
    word->setVisible(false);
    if (label) label->setVisible(false);
    Text* title = Text::create(daily_challenge::titleText(daily::today()), TITLE_FONT, TITLE_SIZE);
    title->setName(DAILY_TITLE);
    title->setTextColor(TITLE_COLOUR);
    float width = plate->getContentSize().width;
    title->setPosition({width / 2, word->getPositionY()});
    // The margin is kept at both ends: on a plate 300 wide the title may take 300 - 2 * 30 = 240.
    fitWidth(title, width - 2 * TITLE_MARGIN);
    plate->addChild(title);
}

// A timed level's goal is its target score: "TARGET 7000" in the goal row.
void PopLayerEnter::showTimedTarget() {
    for (int i = 1; i <= GOAL_SLOTS; ++i)
        if (Widget* frame = widget(formatNumbered(GOAL_FRAME_FORMAT, i))) frame->setVisible(false);
    // The sheet starts at '0', so only digits can be drawn; the word before the number is a
    // separate picture.
    LabelAtlas* target = LabelAtlas::create(std::to_string(GameMap::getInstance()->getTimeModeScore()), TARGET_FONT,
                                            TARGET_GLYPH_W, TARGET_GLYPH_H, '0');
    if (!target) return;
    target->setScale(TARGET_SCALE);
    target->setName(TARGET_NUMBER);
    placeBetweenMiddleGoals(target);
    Sprite* caption = Sprite::createWithSpriteFrameName(TARGET_CAPTION);
    caption->setName(TARGET_CAPTION_NAME);
    caption->setScale(TARGET_CAPTION_SCALE);
    placeBetweenMiddleGoals(caption);
    // Both nodes first go to the middle of the row, then are spread around it as a pair. The
    // target's x is read before the call moves it, so it still is the row's centre.
    placeSideBySide(caption, target, target->getPositionX(), TITLE_GAP);
}

// Puts a node halfway between the second and third goal frames, which is the middle of a row of
// four: frames at x 180 and 300 give 240. The node becomes a child of the frames' parent, not of a
// frame, because both callers have hidden the frames and a hidden parent would hide it too.
// Without both frames the node is not added at all.
void PopLayerEnter::placeBetweenMiddleGoals(Node* node) {
    Widget* second = widget(formatNumbered(GOAL_FRAME_FORMAT, 2));
    Widget* third = widget(formatNumbered(GOAL_FRAME_FORMAT, 3));
    if (!second || !third || !second->getParent()) return;
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition((second->getPosition() + third->getPosition()) * 0.5f);
    second->getParent()->addChild(node, second->getLocalZOrder() + 1);
}

// Fills the goal row of an untimed level: one boss picture in place of the four frames, or an icon
// and a count for each task. It relies on init having hidden the icon holders and counts.
void PopLayerEnter::taseBanner() {
    LevelMapData* mapData = LevelMapData::getInstance();
    if (mapData->isBossLv(_level)) {
        for (int i = 1; i <= GOAL_SLOTS; ++i)
            if (Widget* frame = widget(formatNumbered(GOAL_FRAME_FORMAT, i))) frame->setVisible(false);
        const char* picture = OTHER_BOSS;
        float scale = 1.0f;
        // The two special bosses are asked for only after isBossLv has said yes; any other boss
        // keeps the default picture at full size.
        if (mapData->isShuiguanBossLv(_level)) picture = SHUIGUAN_BOSS, scale = SMALL_BOSS_SCALE;
        else if (mapData->isWuyaBossLv(_level)) picture = WUYA_BOSS, scale = SMALL_BOSS_SCALE;
        Sprite* boss = Sprite::createWithSpriteFrameName(picture);
        boss->setScale(scale);
        placeBetweenMiddleGoals(boss);
        return;
    }
    GameMap* map = GameMap::getInstance();
    // The row has four places, so a map with more tasks shows its first four; with fewer, the
    // remaining holders and counts stay hidden.
    int tasks = std::min(map->getTaskCount(), GOAL_SLOTS);
    for (int i = 1; i <= tasks; ++i) {
        auto [type, count] = map->getTask(i - 1);
        const char* icon = enter_rules::taskIcon(type);
        // A task type without an icon leaves its place empty, count included, and later tasks keep
        // their own places.
        if (!icon) continue;
        Widget* holder = widget(formatNumbered(GOAL_ICON_FORMAT, i));
        if (holder && holder->getParent()) {
            // The sprite takes the hidden holder's position and layer, but hangs on the holder's
            // parent so that it is visible.
            Sprite* sprite = Sprite::createWithSpriteFrameName(icon);
            sprite->setPosition(holder->getPosition());
            holder->getParent()->addChild(sprite, holder->getLocalZOrder());
        }
        if (TextAtlas* label = widgetTextAtlas(formatNumbered(GOAL_COUNT_FORMAT, i))) {
            label->setVisible(true);
            label->setString(std::to_string(count));
        }
    }
}

// Shows one of two bubbles: the price when none is owned, else the count. It reads the stock from
// the profile, so buyProp calls it again after the purchase has been stored.
void PopLayerEnter::showStock(const PropSlot& slot) {
    int stock = UserData::getInstance()->getPropStock(slot.kind);
    Widget* owned = widget(slot.ownedBubble);
    Widget* price = widget(slot.priceBubble);
    if (stock < 1) {
        if (owned) owned->setVisible(false);
        if (price) price->setVisible(true);
        return;
    }
    if (owned) owned->setVisible(true);
    if (TextAtlas* label = widgetTextAtlas(slot.countLabel)) label->setString(std::to_string(stock));
    if (price) price->setVisible(false);
}

// A light sweeps across the start button, clipped to the shape of the button's own picture. The
// clip is a child of the button, so it follows the bounce and the pulse.
void PopLayerEnter::addStartShine() {
    Widget* start = widget(START_BUTTON);
    if (!start) return;
    Sprite* stencil = Sprite::createWithSpriteFrameName(START_PICTURE);
    Size size = start->getContentSize();
    stencil->setPosition({size.width / 2, size.height / 2});
    ClippingNode* clip = ClippingNode::create(stencil);
    // Only stencil pixels more than half opaque let the shine through; without a threshold the
    // transparent corners of the picture would light up as well.
    clip->setAlphaThreshold(0.5f);
    Sprite* shine = Sprite::createWithSpriteFrameName(SHINE_PICTURE);
    float half = shine->getContentSize().width / 2;
    shine->setPosition({-half, size.height / 2});
    clip->addChild(shine);
    start->addChild(clip, 1);
    // The sweep starts and ends with the shine wholly outside the clip, so the jump back is not
    // seen. For a button 200 wide and a shine 40 wide it moves from x -20 to 220.
    shine->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(SHINE_TIME, {size.width + half, size.height / 2}), Place::create({-half, size.height / 2}))));
}

// One bounce of five short steps, then an endless pulse. The bounce begins at 1.06 s and takes 5 *
// 0.05 = 0.25 s, so the pulse sets in at about 1.31 s.
void PopLayerEnter::bounceStart() {
    Widget* start = widget(START_BUTTON);
    if (!start) return;
    auto step = [](float sx, float sy) { return EaseOut::create(ScaleTo::create(START_BOUNCE_STEP, sx, sy), START_EASE); };
    start->runAction(Sequence::create(
        DelayTime::create(START_BOUNCE_DELAY), step(1.2f, 1), step(1, 1.2f), step(1.1f, 1), step(1.1f, 1), step(1, 1),
        CallFuncN::create([](Node* button) {
            button->runAction(Paced::forever(
                Sequence::create(EaseIn::create(ScaleTo::create(PULSE_TIME, PULSE_SCALE, 1), START_EASE),
                                 EaseOut::create(ScaleTo::create(PULSE_TIME, 1), START_EASE))));
        })));
}

// Squashes and stretches a bubble, then returns it to the scale it had at the call. The factors
// multiply that scale, so a bubble laid out at 0.8 goes through 0.96 by 0.64, 0.72 by 0.88 and
// 0.84 by 0.76, then back to 0.8. The four steps take 0.32 s after the delay.
void PopLayerEnter::bubbleAct(const std::string& widgetName, float delay) {
    Widget* bubble = widget(widgetName);
    if (!bubble) return;
    float sx = bubble->getScaleX(), sy = bubble->getScaleY();
    bubble->stopAllActions();
    bubble->setScale(sx, sy);
    bubble->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(BOUNCE_STEP, sx * 1.2f, sy * 0.8f),
                                       ScaleTo::create(BOUNCE_STEP, sx * 0.9f, sy * 1.1f),
                                       ScaleTo::create(BOUNCE_STEP, sx * 1.05f, sy * 0.95f),
                                       ScaleTo::create(BOUNCE_STEP, sx, sy)));
}

// Needs both the right level and an unfinished tutorial. The hammer's guide level is 11, so its
// gift waits only on level 11 and only until guide 1011 is marked done. The overlay is not asked
// about: the gift holds without it.
bool PopLayerEnter::isFreePending(int guideLevel) {
    return _level == guideLevel && !UserData::getInstance()->isGuideDone(guideLevel + PROP_GUIDE_BASE);
}

// The overlay is known only by its tag. While it is there menuCallbackStart ignores taps, so every
// path that gives the gift must also call removeGuide.
bool PopLayerEnter::isPropGuideShown() { return getChildByTag(GUIDE_TAG) != nullptr; }

void PopLayerEnter::removeGuide() { removeChildByTag(GUIDE_TAG); }

// Once the guide is done, reopening the level adds neither overlay nor free tag, which matches
// isFreePending. On a level that no prop row or dice names, tagName stays null and no price tag is
// touched.
void PopLayerEnter::addPropGuide() {
    int guide = _level + PROP_GUIDE_BASE;
    if (UserData::getInstance()->isGuideDone(guide)) return;
    if (GameGuideData::getInstance()->isGuideLevelPop(guide))
        if (Node* overlay = GameGuideLayer::create(guide)) addChild(overlay, GUIDE_TAG, GUIDE_TAG);
    // The price tag of the prop (or dice) given free here says so, whether
    // or not the tutorial overlay is there to point at it.
    const char* tagName = nullptr;
    // On level 7, for example, the Add row matches and its "Image_24_1" makes way for the free
    // picture.
    for (const PropSlot& slot : getPropSlots())
        if (slot.guideLevel == _level) tagName = slot.priceTag;
    if (_level == RANDOM_GUIDE_LEVEL) tagName = RANDOM_PRICE_TAG;
    Widget* tag = tagName ? widget(tagName) : nullptr;
    if (!tag || !tag->getParent()) return;
    tag->setVisible(false);
    Sprite* free = Sprite::createWithSpriteFrameName(FREE_PICTURE);
    // The name is how restorePriceTag finds the picture again among the price tag's siblings.
    free->setName(FREE_TAG_NAME);
    free->setScale(FREE_SCALE);
    free->setPosition(tag->getPosition());
    tag->getParent()->addChild(free, tag->getLocalZOrder() + 1);
}

void PopLayerEnter::restorePriceTag(const char* name) {
    Widget* tag = widget(name);
    if (!tag || !tag->getParent()) return;
    tag->setVisible(true);
    tag->setLocalZOrder(1);
    if (Node* free = tag->getParent()->getChildByName(FREE_TAG_NAME)) free->removeFromParent();
}

void PopLayerEnter::showCoinBuZu() { engine::showMessageBox("", ResString::getInstance()->get(COIN_SHORT_STRING)); }

// The middle is taken in the node's own space and then converted, so it is right whatever the
// anchor, scale or parent of the node.
Vec2 PopLayerEnter::worldCentre(Node* node) const {
    Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Either gives the tutorial's gift or sells one prop. Each path returns before any display changes
// if nothing was bought; otherwise the profile already holds the prop when the stock, flight and
// bounce are shown. The flight changes no stock, so quick taps may overlap their flights and still
// count correctly.
void PopLayerEnter::buyProp(const PropSlot& slot) {
    UserData* profile = UserData::getInstance();
    Widget* button = widget(slot.button);
    Vec2 from = button ? worldCentre(button) : SCREEN_CENTRE;
    if (isFreePending(slot.guideLevel)) {
        // The tutorial's gift: nothing is charged, and the gift and the done
        // mark land together so a crash cannot give it twice.
        profile->atomically([&] {
            profile->setGuideDone(slot.guideLevel + PROP_GUIDE_BASE);
            profile->setPropStock(slot.kind, profile->getPropStock(slot.kind) + 1);
        });
        // The gift is recorded by now, so the overlay goes and the next tap on this button is
        // charged.
        removeGuide();
        restorePriceTag(slot.priceTag);
    } else {
        // The same price is used for the check and for the charge, so the coins tested are the
        // coins taken. Having exactly the price is enough.
        int price = enter_rules::priceOf(profile->getPropPrice(slot.kind), _priceFactor);
        if (profile->getCoin() < price) {
            showCoinBuZu();
            return;
        }
        bool paid = profile->atomically([&] {
            profile->updateCoin(-price);
            profile->setPropStock(slot.kind, profile->getPropStock(slot.kind) + 1);
        });
        // If the group was not stored, stop without a flight, so the player does not see a prop
        // that the profile lacks.
        if (!paid) return;
    }
    showStock(slot);
    buyPropAct(slot.icon, from, true);
    bubbleAct(slot.priceBubble, 0);
}

// Acts only when the touch ends on the button, so one press buys once.
void PopLayerEnter::onPropButton(Widget::TouchEventType type, size_t slot) {
    if (!isTouchEnded(type)) return;
    playButtonSound();
    buyProp(getPropSlots()[slot]);
}

void PopLayerEnter::menuCallbackHammer(Ref*, Widget::TouchEventType type) { onPropButton(type, 0); }

void PopLayerEnter::menuCallbackRefresh(Ref*, Widget::TouchEventType type) { onPropButton(type, 1); }

void PopLayerEnter::menuCallbackAdd(Ref*, Widget::TouchEventType type) { onPropButton(type, 2); }

void PopLayerEnter::menuCallbackConvert(Ref*, Widget::TouchEventType type) { onPropButton(type, 3); }

void PopLayerEnter::menuCallbackSwap(Ref*, Widget::TouchEventType type) { onPropButton(type, 4); }

int PopLayerEnter::drawBonus(int roll) {
    Random& random = Random::getInstance();
    // The generator is reseeded and advanced even when a roll is given; the tutorial's fixed roll
    // thus moves it on in the same way as a paid one.
    random.seed(uint64_t(random.lrand48() % RESEED_MODULUS));
    long value = random.lrand48();
    // A roll of -1 or 0 takes the remainder by 100, so 4217 gives draw 17, while a roll of 1 or
    // more is itself the draw. bonusForDraw then turns the draw into a bonus for a timed or an
    // untimed level.
    int draw = roll < 1 ? int(value % DRAW_MODULUS) : roll;
    int bonus = enter_rules::bonusForDraw(draw, _timedLevel);
    engine::log("PopLayerEnter::randomProp draw %d bonus %d", draw, bonus);
    return bonus;
}

// Stores and shows at once: it takes no coins, does not look at _rollAllowed and leaves
// _pendingBonus alone, unlike the dice button.
void PopLayerEnter::randomProp(int roll) {
    int bonus = drawBonus(roll);
    UserData::getInstance()->setRandomProp(bonus);
    randomPropTitle(bonus);
}

// Settles the roll before the dice flies. _pendingBonus carries the result to the end of the
// flight, and _rollAllowed stays false until then, so a second roll cannot replace a bonus that is
// still to be shown.
void PopLayerEnter::menuCallbackRandProp(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playButtonSound();
    UserData* profile = UserData::getInstance();
    Widget* button = widget(RANDOM_BUTTON);
    Vec2 from = button ? worldCentre(button) : SCREEN_CENTRE;
    if (!_rollAllowed) {
        showCoinBuZu();
        return;
    }
    int guide = RANDOM_GUIDE_LEVEL + PROP_GUIDE_BASE;
    if (isFreePending(RANDOM_GUIDE_LEVEL)) {
        // The tutorial's roll is free and always the same one.
        _rollAllowed = false;
        _pendingBonus = drawBonus(1);
        // Bonus and done mark are stored as one group, so the free roll cannot be kept and then
        // taken again after a restart.
        profile->atomically([&] {
            profile->setRandomProp(_pendingBonus);
            profile->setGuideDone(guide);
        });
        removeGuide();
        buyPropAct(RANDOM_ICON, from, false);
        bubbleAct(RANDOM_BUBBLE, 0);
        restorePriceTag(RANDOM_PRICE_TAG);
        return;
    }
    int price = enter_rules::priceOf(_randomPrice, _priceFactor);
    if (profile->getCoin() < price) {
        showCoinBuZu();
        return;
    }
    _rollAllowed = false;
    // The bonus is drawn when it is paid for: coins and bonus land in the
    // profile together, and the dice's flight only reveals it.
    _pendingBonus = drawBonus(-1);
    bool paid = profile->atomically([&] {
        profile->updateCoin(-price);
        profile->setRandomProp(_pendingBonus);
    });
    // Without a stored payment there is no flight to reopen the dice, so it is reopened here. The
    // drawn value stays in _pendingBonus unseen and the next roll overwrites it.
    if (!paid) {
        _rollAllowed = true;
        return;
    }
    buyPropAct(RANDOM_ICON, from, false);
    bubbleAct(RANDOM_BUBBLE, 0);
}

// Both flights share a first leg: to the screen's centre in 0.3 s, growing to 1.5, then a pause of
// 0.2 s. A prop goes on to the bag and has faded 1.0 s after the tap. The dice spins and fades for
// 0.4 s, so its bonus appears after 0.9 s. What was bought is already in the profile, so a flight
// cut short loses only the show.
void PopLayerEnter::buyPropAct(const std::string& icon, Vec2 from, bool isProp) {
    Node* scene = runningScene();
    if (!scene) return;
    // Sent after the callers have changed the profile, so a listener that reads it finds the new
    // coins.
    dispatch(EVENT_HP_COIN_UPDATE);
    Sprite* flying = Sprite::createWithSpriteFrameName(icon);
    Sprite* bubble = Sprite::createWithSpriteFrameName(FLIGHT_BUBBLE);
    Size size = flying->getContentSize();
    // The bubble is a child at the icon's middle, so it moves and grows with the icon while it
    // bursts.
    bubble->setPosition({size.width / 2, size.height / 2});
    flying->addChild(bubble);
    flying->setPosition(from);
    scene->addChild(flying, FLIGHT_Z);
    bubble->runAction(Sequence::create(DelayTime::create(BURST_DELAY),
                                       Animate::create(Animation::createFromFrameStem(BURST_ANIMATION, BURST_FRAME)),
                                       FadeOut::create(BURST_FADE)));
    FiniteTimeAction* away;
    if (isProp) {
        away = Sequence::create(
            CallFunc::create([] { dispatch(EVENT_UPDATE_BAG_ITEM); }),
            Spawn::create(EaseIn::create(MoveTo::create(FLIGHT_TIME, BAG), FLIGHT_EASE),
                          EaseIn::create(ScaleTo::create(FLIGHT_TIME, 1), FLIGHT_EASE)),
            FadeOut::create(BAG_FADE), RemoveSelf::create());
    } else {
        // The popup is kept until the bonus is shown, even if it closes
        // meanwhile: the bonus was paid for.
        RefPtr<PopLayerEnter> self(this);
        // Spinning and fading run together and the longer one, the fade, sets the length. The
        // callback comes before RemoveSelf, while the sprite and its action still exist.
        away = Sequence::create(Spawn::create(RotateBy::create(SPIN_TIME, SPIN_DEGREES),
                                              EaseIn::create(FadeOut::create(SPIN_FADE), FLIGHT_EASE)),
                                CallFunc::create([self] {
                                    self->randomPropTitle(self->_pendingBonus);
                                    // The dice can be rolled again only now, when the bonus paid
                                    // for is on view.
                                    self->_rollAllowed = true;
                                }),
                                RemoveSelf::create());
    }
    flying->runAction(Sequence::create(Spawn::create(EaseOut::create(MoveTo::create(FLIGHT_TIME, SCREEN_CENTRE), FLIGHT_EASE),
                                                     EaseOut::create(ScaleTo::create(FLIGHT_TIME, FLIGHT_SCALE), FLIGHT_EASE)),
                                       DelayTime::create(FLIGHT_PAUSE), away));
}

// Used for a bonus found on opening, one from randomProp and one from a finished dice flight. A
// corrected value is stored before the widget is looked up, so the profile is put right even if
// the layout has no place for the picture.
void PopLayerEnter::randomPropTitle(int value) {
    int shown = enter_rules::correctedBonus(value, _timedLevel);
    if (shown != value) UserData::getInstance()->setRandomProp(shown);
    Widget* holder = widget(BONUS_IMAGE);
    if (!holder) return;
    // A new roll replaces the earlier picture; without this they would pile up in the holder.
    holder->removeAllChildren();
    Sprite* picture = Sprite::createWithSpriteFrameName(enter_rules::bonusPicture(shown));
    Size size = holder->getContentSize();
    picture->setPosition({size.width / 2, size.height / 2});
    holder->addChild(picture);
    holder->setVisible(true);
    holder->stopAllActions();
    // Only the width starts small, at 0.2, so the picture opens sideways and swings slightly past
    // full size before it settles.
    holder->setScale(BONUS_POP_FROM, 1);
    holder->runAction(EaseBackOut::create(ScaleTo::create(BONUS_POP_TIME, 1)));
}

// The checks run from the cheapest refusal to the spending of lives, and each one returns before
// _started is set, so the popup stays usable after a refusal. From _started on there is no way
// back: closing is disabled and the lives are taken before the heart flies.
void PopLayerEnter::menuCallbackStart(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playButtonSound();
    // Once started the popup is on its way out: later taps change nothing
    // (not even opening the shop over the level's loading).
    if (isPropGuideShown() || _started) return;
    // A level whose file is missing or damaged is not started: the player
    // is told, and keeps the lives.
    if (!GameMap::getInstance()->getLoadError().empty()) {
        engine::showMessageBox("", ResString::getInstance()->getFilled(UNPLAYABLE_STRING, "level",
                                                                        std::to_string(_level)));
        return;
    }
    UserData* profile = UserData::getInstance();
    // Exactly five lives are enough, and leave none.
    if (profile->getHp() < LIVES_PER_LEVEL) {
        // Said, with the time to wait and the way to the shop: never the
        // shop opened without a word.
        if (PopLayerLives* popup = PopLayerLives::create()) addChild(popup, SHOP_Z);
        return;
    }
    // The daily challenge is played once a day: refused here too, since a
    // replay from the pause popup comes this way.
    if (_level == daily::LEVEL && !daily_challenge::mayStart()) return;
    _started = true;
    setCloseEnable(false);
    if (_level == daily::LEVEL) daily_challenge::markStarted();
    // The lives clock is updated after the lives are taken and the event is sent after both, so
    // whoever reads the profile then sees the lowered count. The amount paid is recorded beside it
    // for the level.
    profile->updateHp(-LIVES_PER_LEVEL);
    profile->setLivesPaidForLevel(LIVES_PER_LEVEL);
    MTime::getInstance()->updateHP();
    dispatch(EVENT_HP_COIN_UPDATE);
    flyHeart();
}

// Shows the lives already taken, then leads on to the level: the heart's sequence is what calls
// starActDone.
void PopLayerEnter::flyHeart() {
    Node* scene = runningScene();
    if (!scene) return;
    UserData* profile = UserData::getInstance();
    // This is the count after the payment, so the label adds the five back to begin with the old
    // one. With 25 left of 30 it reads "30/30", grows, changes to "25/30" at its largest and
    // fades.
    int lives = profile->getHp();
    int limit = profile->getHpLimit();
    auto livesText = [limit](int n) { return std::to_string(n) + "/" + std::to_string(limit); };
    if (LabelAtlas* label = LabelAtlas::create(livesText(lives + LIVES_PER_LEVEL), LIVES_FONT, LIVES_GLYPH_W,
                                               LIVES_GLYPH_H, LIVES_FIRST_CHAR)) {
        label->setAnchorPoint({0.5f, 0.5f});
        // Whole on the screen at its largest.
        float half = label->getContentSize().width * LIVES_GROW / 2;
        // The label grows around its centre, so half its largest width must fit to the left. A
        // label 60 wide needs 60 * 1.4 / 2 + 6 = 48, which replaces the usual 35.
        label->setPosition({std::max(LIVES_LABEL_AT.x, half + SCREEN_MARGIN), LIVES_LABEL_AT.y});
        scene->addChild(label, LIVES_LABEL_Z);
        std::string after = livesText(lives);
        // The new text is captured by value, since the callback runs after this method has
        // returned.
        label->runAction(Sequence::create(ScaleTo::create(LIVES_GROW_TIME, LIVES_GROW),
                                          CallFuncN::create([after](Node* n) { static_cast<LabelAtlas*>(n)->setString(after); }),
                                          ScaleTo::create(LIVES_SHRINK_TIME, 1), FadeOut::create(LIVES_FADE_TIME),
                                          RemoveSelf::create()));
    }
    Widget* start = widget(START_BUTTON);
    Vec2 target = (start ? worldCentre(start) : SCREEN_CENTRE) + HEART_TARGET_OFFSET;
    Sprite* heart = Sprite::createWithSpriteFrameName(HEART);
    heart->setPosition(HEART_FROM);
    heart->setScale(HEART_SCALE);
    scene->addChild(heart, FLIGHT_Z);
    // The reference keeps the popup alive through the flight, because the callback at its end uses
    // it.
    RefPtr<PopLayerEnter> self(this);
    heart->runAction(Sequence::create(Spawn::create(EaseSineOut::create(MoveTo::create(HEART_TIME, target)),
                                                    ScaleTo::create(HEART_TIME, 0)),
                                      DelayTime::create(HEART_LINGER), CallFunc::create([self] { self->starActDone(); }),
                                      RemoveSelf::create()));
}

void PopLayerEnter::starActDone() {
    engine::log("PopLayerEnter::starActDone %d", _level);
    if (GameLoadScene* loading = GameLoadScene::createWithLevel(_level))
        Director::getInstance().replaceSceneWithFade(loading, LOADING_FADE);
}

void PopLayerEnter::beforeRemove() {
    PopBaseLayer::beforeRemove();
    // A started popup is left out, since a loading scene is about to take over from the running
    // level and its clock must not be set going.
    if (!_started && _timedLevel && GameLayer::getRunning())
        dispatch("event_guide_start_countdown");
}

void PopLayerEnter::menuCallbackClose(Ref* sender, Widget::TouchEventType type) {
    // Read before the base class handles the tap, which may itself begin the closing. A further
    // tap while the popup closes then does not ask for the map a second time.
    bool closing = isTouchEnded(type) && !isClosing();
    PopBaseLayer::menuCallbackClose(sender, type);
    if (closing && _mode == MODE_OVER_LEVEL)
        if (engine::Scene* map = scene_flow::createMap()) Director::getInstance().replaceSceneWithFade(map, MAP_FADE);
}

void PopLayerEnter::addPlayCost() {
    Widget* start = widget(START_BUTTON);
    if (!start || !start->getParent()) return;
    Text* cost = Text::create(ResString::getInstance()->getFilled("enter_play_cost", "lives",
                                                                  std::to_string(LIVES_PER_LEVEL)),
                              "", PLAY_COST_FONT_SIZE);
    cost->setName(PLAY_COST_LABEL);
    cost->setTextColor(PLAY_COST_COLOUR);
    cost->setPosition(start->getPosition() + Vec2(0, PLAY_COST_ABOVE));
    // The label is a sibling of the button, not a child, so it keeps still and keeps its size
    // while the button bounces and pulses.
    start->getParent()->addChild(cost, start->getLocalZOrder() + 1);
}

// Finger and firework are children of the start button, so they follow its bounce and pulse, and
// lie above its shine, which is at layer 1. On a button 200 wide the quarter is 50, which puts the
// finger at x 130 and the firework at (100, 40).
void PopLayerEnter::addFirstLevelHint() {
    Widget* start = widget(START_BUTTON);
    if (!start) return;
    float quarter = start->getContentSize().width / 4;
    Sprite* finger = Sprite::createWithSpriteFrameName(FINGER);
    finger->setScale(FINGER_SCALE);
    finger->setRotation(FINGER_ROTATION);
    finger->setPosition({quarter + FINGER_X_FROM_QUARTER, 0});
    start->addChild(finger, FINGER_Z);
    // The second move is the exact opposite of the first, so the finger comes back to its place
    // each time and does not drift.
    finger->runAction(RepeatForever::create(
        Sequence::create(EaseIn::create(MoveBy::create(FINGER_BOB_TIME, FINGER_BOB), FINGER_BOB_RATE),
                         EaseOut::create(MoveBy::create(FINGER_BOB_TIME, -FINGER_BOB), FINGER_BOB_RATE))));
    Sprite* firework = Sprite::create(FIREWORK);
    firework->setPosition(Vec2(quarter, 0) + FIREWORK_FROM_QUARTER);
    start->addChild(firework, FIREWORK_Z);
    // The firework grows and fades for 0.4 s, stays unseen for 0.4 s, and is then reset; without
    // the reset later rounds would start already faded and enlarged.
    firework->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(FadeOut::create(FIREWORK_TIME), ScaleTo::create(FIREWORK_TIME, FIREWORK_GROW)),
        DelayTime::create(FIREWORK_TIME), CallFuncN::create([](Node* n) {
            n->setOpacity(255);
            n->setScale(1);
        }))));
}
