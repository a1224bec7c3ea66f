/*
 * Shows the result of a win or of the daily challenge, and leads the player on to the next level
 * or the map. Both factories go through initResult, which prepares the widgets and, a moment
 * later, asks by event for the earned stars. Each star comes back as "event_game_victory_add_star"
 * and passes through addStar and landStar; the landing of the last one starts addReward. Below the
 * top grade the reward glows then fly by themselves, while at the top grade a chest drops and
 * waits for a tap. The amounts won stay in members until nextLevel hands them to the profile.
 */
#include "level/game_victory_layer.h"

#include <algorithm>

#include <cstdio>

#include "model/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/ease.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "level/victory_rules.h"
#include "level/win_record.h"
#include "pieces/effects.h"
#include "pieces/point_self.h"
#include "model/daily_level.h"
#include "popups/daily_challenge.h"
#include "profile/level_map_data.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/game_load_scene.h"
#include "shell/scene_flow.h"
#include "shell/sdk_func.h"
#include "ui/screen_helpers.h"

using namespace engine;

namespace {

constexpr Color4B BACKDROP{0, 0, 0, 125};
constexpr int EFFECT_VICTORY = 47;
constexpr int USAGE_VICTORY = 8004;

constexpr const char* COIN_GLOW = "Image_jinbiguang";
constexpr const char* LIVES_GLOW = "Image_shengmingguang";
constexpr const char* CHEST_LIGHT = "Image_guang";
constexpr const char* REWARD_PLATE = "Image_jianglibg";
constexpr const char* LEVEL_LABEL = "AtlasLabel_guanqiashuzi";
constexpr const char* LEVEL_WORD = "Image_guanqia";
constexpr const char* DAILY_TITLE = "Text_meiribiaoti";
// A title keeps this far from its panel's sides.
constexpr float TITLE_MARGIN = 40;
// The room a reward's number has beside its glow on the plate.
constexpr float REWARD_WIDTH = 110;
// Between the word "LEVEL" and its number.
constexpr float LEVEL_GAP = 10;
constexpr const char* DAILY_TITLE_FONT = "arial";
constexpr float DAILY_TITLE_SIZE = 20;
constexpr Color4B DAILY_TITLE_COLOUR{27, 42, 74, 255};
// A star place the win did not earn.
constexpr Color3B EMPTY_STAR_COLOUR{70, 80, 110};
constexpr uint8_t EMPTY_STAR_OPACITY = 110;
constexpr const char* SCORE_LABEL = "AtlasLabel_defenshuzi";
constexpr const char* COINS_LABEL = "AtlasLabel_jinbishuzi";
constexpr const char* LIVES_LABEL = "AtlasLabel_shengmingshuzi";
constexpr const char* BUBBLE_FORMAT = "Image_pao%d";
constexpr const char* STAR_FORMAT = "Image_xing%d";
constexpr const char* OPEN_CHEST_FRAME = "baoxiang_kai.png";
constexpr const char* FINGER_FRAME = "finger.png";
constexpr const char* FINGER_NAME = "finger";
constexpr const char* STAR_LANDING_EFFECT = "star/shenglijiamian_xingji_01_1.plist";
constexpr const char* CHEST_EFFECTS[] = {"star/changwan_baoxiang_piaodong.plist",
                                         "star/changwan_baoxiang_shanshuo.plist"};

// The stars ask for after init, and the display's flying copies' tags.
constexpr float STAR_REQUEST_DELAY = 0.2f;
constexpr int FLYING_STAR_TAG = 1001;
// The bubbles stand 20 points above the second bubble's layout height.
constexpr int BUBBLE_RISE = 20;

// A star's arrival and landing.
constexpr float STAR_ARRIVAL_SCALE = 0.4f;
constexpr float STAR_LANDED_SCALE = 0.7f;
constexpr float STAR_FLIGHT = 0.2f;
constexpr float STAR_EASE = 5;
constexpr float BUBBLE_DIP = 50;
constexpr float BUBBLE_DIP_TIME = 0.2f;
constexpr float BOB_TIME = 0.66f;
constexpr float BUBBLE_BOB = 8;
constexpr float STAR_BOB = 10;

// The chest of the fourth grade.
constexpr float CHEST_DROP = 500;
constexpr float CHEST_DROP_TIME = 0.2f;
constexpr float CHEST_WOBBLE_TIME = 0.1f;
constexpr float FINGER_SCALE = 0.5f;
constexpr Vec2 FINGER_POKE{30, -30};
constexpr float FINGER_POKE_TIME = 0.3f;
constexpr float FINGER_EASE = 2;
constexpr int COIN_GLOW_Z = 99;
constexpr int LIVES_GLOW_Z = 98;

// The glows' flights to their counters.
constexpr float GLOW_DELAY = 0.2f;
constexpr float GLOW_JUMP_TIME = 0.3f;
constexpr float GLOW_JUMP_HEIGHT = 150;
constexpr float GLOW_SIDE_OFFSET = 30;
constexpr float CHEST_GLOW_JUMP_TIME = 0.5f;
constexpr float CHEST_GLOW_JUMP_HEIGHT = 100;

}  // namespace

GameVictoryLayer* GameVictoryLayer::createWithStars(int stars) {
    auto* layer = new GameVictoryLayer();
    return finishCreate(layer, layer->initWithStars(stars));
}

GameVictoryLayer* GameVictoryLayer::createForDaily(int stars, int coinsPaid) {
    auto* layer = new GameVictoryLayer();
    return finishCreate(layer, layer->initForDaily(stars, coinsPaid));
}

// The part common to both kinds of result. It has to run first, because it sets _stars, _level and
// _nextButton, which the callers then use; when the layout fails to load they give up as well.
bool GameVictoryLayer::initResult(int stars) {
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::DropIn, PopLayerExitActionType::ZoomToCorner, true,
                            BACKDROP))
        return false;
    // From here on the code works with the shown grade, not the raw one passed in.
    _stars = victory::shownGrade(stars);
    registerCustomEvent("event_game_victory_add_star", [this](EventCustom* e) { addStar(e); });
    _nextButton = widgetButton(NEXT_BUTTON);
    registerButton(NEXT_BUTTON, [this](Ref* s, Widget::TouchEventType t) { menuCallbackNextLevel(s, t); });
    Audio::getInstance()->playEffect(EFFECT_VICTORY);
    _level = GameMap::getInstance()->getLevel();
    // Hidden until their moment: addReward reveals the chest and its light, flyGlows the two
    // glows.
    for (const char* name : {CHEST_BUTTON, COIN_GLOW, LIVES_GLOW, CHEST_LIGHT})
        if (Widget* w = widget(name)) w->setVisible(false);
    // Saved while the glows still stand where the layout put them. flyGlows moves them to a
    // starting point and needs these positions as the way back.
    if (Widget* glow = widget(COIN_GLOW)) _coinGlowHome = glow->getPosition();
    if (Widget* glow = widget(LIVES_GLOW)) _livesGlowHome = glow->getPosition();
    placeStarBubbles();
    // The layer is still being created here and is not yet in the scene, so the request is
    // delayed. The callback takes a copy of the count and needs no pointer to the layer.
    int requested = _stars;
    scheduleOnce([requested](float) {
        EventDispatcher::getInstance().dispatchCustomEventValue("event_add_victory_layer_star", requested);
    }, STAR_REQUEST_DELAY, "request_stars");
    return true;
}

// Creating this layer has a lasting effect: recordVictory stores the win, so the layer must be
// created once per win.
bool GameVictoryLayer::initWithStars(int stars) {
    if (!initResult(stars)) return false;
    // At the top grade the way on stays hidden until the chest has been opened;
    // menuCallbackBaoXiang brings the button back.
    if (_nextButton && _stars == victory::TOP_GRADE) _nextButton->setVisible(false);
    // Comes before showLevelAndScore, which prints the _coinsWon and _livesWon that this call
    // fills in.
    recordVictory(_level);
    SDKFunc::umengAction(victory::usageCodeFor(_stars), _level);
    SDKFunc::umengAction(USAGE_VICTORY, _level);
    if (_stars == victory::TOP_GRADE)
        registerButton(CHEST_BUTTON, [this](Ref* s, Widget::TouchEventType t) { menuCallbackBaoXiang(s, t); });
    showLevelAndScore(_level);
    return true;
}

// Records nothing itself: the caller has already stored the result and passes in the coins paid
// for display. With no win record to take a score from, the score is read from the profile.
bool GameVictoryLayer::initForDaily(int stars, int coinsPaid) {
    _daily = true;
    if (!initResult(stars)) return false;
    // There is no next level after the daily challenge, so this screen is left through
    // menuCallbackClose.
    if (_nextButton) _nextButton->setVisible(false);
    _coinsWon = coinsPaid;
    showScore(UserData::getInstance()->getUserScore());
    showDailyTitle();
    showReward(COINS_LABEL, _coinsWon);
    // The daily challenge pays coins only.
    if (Widget* lives = widget(LIVES_LABEL)) lives->setVisible(false);
    return true;
}

// Puts a text in place of the level word and number. The hidden word still serves as a guide: its
// height and its parent place the title.
void GameVictoryLayer::showDailyTitle() {
    for (const char* name : {LEVEL_WORD, LEVEL_LABEL})
        if (Widget* w = widget(name)) w->setVisible(false);
    Widget* word = widget(LEVEL_WORD);
    if (!word || !word->getParent()) return;
    Text* title = Text::create(daily_challenge::titleText(daily::today()), DAILY_TITLE_FONT, DAILY_TITLE_SIZE);
    title->setName(DAILY_TITLE);
    title->setTextColor(DAILY_TITLE_COLOUR);
    float width = word->getParent()->getContentSize().width;
    title->setPosition({width / 2, word->getPositionY()});
    // Takes the margin off both sides: a panel 500 wide leaves 420 for the title.
    fitWidth(title, width - 2 * TITLE_MARGIN);
    word->getParent()->addChild(title);
}

void GameVictoryLayer::recordVictory(int level) {
    victory::WinRecord record = victory::recordWin(level, _stars);
    _coinsWon = record.reward.coins;
    _livesWon = record.reward.lives;
    showScore(record.score);
}

void GameVictoryLayer::showScore(int score) {
    if (TextAtlas* label = widgetTextAtlas(SCORE_LABEL)) label->setString(std::to_string(score));
}

// A reward's number fits its half of the plate, however many digits.
void GameVictoryLayer::showReward(const char* name, int amount) {
    TextAtlas* label = widgetTextAtlas(name);
    if (!label) return;
    label->setString(std::to_string(amount));
    fitWidth(label, REWARD_WIDTH);
}

void GameVictoryLayer::showLevelAndScore(int level) {
    TextAtlas* number = widgetTextAtlas(LEVEL_LABEL);
    if (number) number->setString(std::to_string(level));
    // Placed after the number's text is set, since the pair's width depends on its digits.
    if (Widget* word = widget(LEVEL_WORD); word && word->getParent())
        placeSideBySide(word, number, word->getParent()->getContentSize().width / 2, LEVEL_GAP);
    showReward(COINS_LABEL, _coinsWon);
    showReward(LIVES_LABEL, _livesWon);
}

// Adds what was collected during play, after the layer has been created. A negative amount counts
// as zero.
void GameVictoryLayer::addCoinsOfPlay(int coins) {
    _coinsOfPlay = std::max(0, coins);
    if (TextAtlas* label = widgetTextAtlas(COINS_LABEL)) label->setString(std::to_string(getCoinsShown()));
}

void GameVictoryLayer::placeStarBubbles() {
    Widget* second = widget(formatNumbered(BUBBLE_FORMAT, 2));
    // The cast drops the fraction before the rise is added: a layout height of 313.6 gives 333.
    // Without a second bubble the row stands at 20.
    int y0 = int(second ? second->getPositionY() : 0) + BUBBLE_RISE;
    // Every star the level offers has its place; those not earned stay
    // empty, a faint star in their bubble.
    int places = victory::starPlaces(_stars);
    // Runs over every grade so that bubbles beyond the offered places are hidden too. With 3
    // places and 2 stars earned, stars 1 and 2 are hidden until addStar brings them in, and star 3
    // shows faintly.
    for (int i = 1; i <= victory::TOP_GRADE; ++i) {
        Widget* bubble = widget(formatNumbered(BUBBLE_FORMAT, i));
        if (bubble) bubble->setVisible(false);
        if (i > places) continue;
        Widget* star = widget(formatNumbered(STAR_FORMAT, i));
        if (star && i <= _stars) star->setVisible(false);
        if (star && i > _stars) {
            star->setVisible(true);
            star->setColor(EMPTY_STAR_COLOUR);
            star->setOpacity(EMPTY_STAR_OPACITY);
        }
        if (!bubble) continue;
        bubble->setVisible(true);
        bubble->setPosition(victory::starBubblePosition(i, places, y0));
    }
}

// Takes over from the display's flying copy: the real star appears at the point the event carries
// and flies to its own place. An event without a PointSelf is ignored.
void GameVictoryLayer::addStar(EventCustom* event) {
    auto* carrier = event->getUserObjectAs<PointSelf>();
    if (!carrier) return;
    // Counted from zero, while the widgets are numbered from one: k = 0 moves Image_xing1 and
    // removes the copy tagged 1001.
    int k = carrier->getValue();
    EventDispatcher::getInstance().dispatchCustomEvent("event_up_ui_up", this);
    Widget* star = widget(formatNumbered(STAR_FORMAT, k + 1));
    if (!star || !star->getParent()) return;
    // Read before the star is moved to the arrival point, as this is where the flight must end.
    Vec2 home = star->getPosition();
    star->setPosition(star->getParent()->convertToNodeSpace(carrier->getPoint()));
    star->setVisible(true);
    star->setScale(0);
    star->stopAllActions();
    // The star reaches its arrival size in no time, and then the copy is removed, so the two
    // change places without a gap. Growing and flying home run together for 0.2 seconds, and
    // landStar follows when both are done.
    star->runAction(Sequence::create(
        ScaleTo::create(0, STAR_ARRIVAL_SCALE), CallFunc::create([k] {
            if (Scene* scene = Director::getInstance().getRunningScene())
                if (Node* copy = scene->getChildByTag(FLYING_STAR_TAG + k)) copy->removeFromParent();
        }),
        Spawn::create(EaseIn::create(ScaleTo::create(STAR_FLIGHT, STAR_LANDED_SCALE), STAR_EASE),
                      EaseBackIn::create(MoveTo::create(STAR_FLIGHT, home))),
        CallFunc::create([this, k, home] { landStar(k, home); })));
}

void GameVictoryLayer::landStar(int k, Vec2 landing) {
    // With 3 stars the reward starts when k is 2. It comes before the widget checks, so a missing
    // bubble or star costs the landing effect but not the reward.
    if (k + 1 == _stars) addReward();
    Widget* bubble = widget(formatNumbered(BUBBLE_FORMAT, k + 1));
    Widget* star = widget(formatNumbered(STAR_FORMAT, k + 1));
    if (!bubble || !star) return;
    addBatchedParticles(bubble, STAR_LANDING_EFFECT, landing);
    // A random sign for the bobbing: with d = 1 the bubble first rises 8 while the star sinks 10,
    // with d = -1 the other way round.
    float d = Random::getInstance().randomInt(0, 1) == 0 ? 1.0f : -1.0f;
    // Each round moves by dy and back by the same amount, so endless repeating does not drift. The
    // lambda is later copied into the callback, which runs after this function has returned.
    auto bob = [](float dy) {
        return RepeatForever::create(Sequence::create(EaseOut::create(MoveBy::create(BOB_TIME, {0, dy}), 1),
                                                      EaseOut::create(MoveBy::create(BOB_TIME, {0, -dy}), 1)));
    };
    // The callback runs on the bubble's action, not the star's, so this reference keeps the star
    // alive until then.
    RefPtr<Widget> starKeep(star);
    // The bubble dips 50 under the landing and comes back. The endless bob is started from a
    // callback because a sequence needs steps that end.
    bubble->runAction(Sequence::create(
        EaseIn::create(MoveBy::create(BUBBLE_DIP_TIME, {0, -BUBBLE_DIP}), STAR_EASE),
        EaseOut::create(MoveBy::create(BUBBLE_DIP_TIME, {0, BUBBLE_DIP}), STAR_EASE),
        CallFunc::create([bubble, starKeep, d, bob] {
            bubble->runAction(bob(BUBBLE_BOB * d));
            starKeep->runAction(bob(-STAR_BOB * d));
        })));
}

// Runs when the last earned star lands. The top grade stops at the chest and leaves the glows to
// menuCallbackBaoXiang; lower grades send them off straight away.
void GameVictoryLayer::addReward() {
    if (_stars == victory::TOP_GRADE) {
        if (Widget* light = widget(CHEST_LIGHT)) light->setVisible(true);
        Widget* chest = widget(CHEST_BUTTON);
        if (!chest) return;
        // The chest's layout position is the end of the drop, so it is read before the chest is
        // lifted 500 above it.
        Vec2 home = chest->getPosition();
        chest->setPosition(home + Vec2(0, CHEST_DROP));
        chest->setVisible(true);
        // The wobble turns by -20 and then by 30, which leaves the chest at 10 if it started
        // upright; the final RotateTo brings it to exactly 0.
        chest->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(CHEST_DROP_TIME, home)),
                                          RotateBy::create(CHEST_WOBBLE_TIME, -20), RotateBy::create(CHEST_WOBBLE_TIME, 30),
                                          RotateTo::create(CHEST_WOBBLE_TIME, 0)));
        Sprite* finger = Sprite::createWithSpriteFrameName(FINGER_FRAME);
        finger->setScale(FINGER_SCALE);
        // The name is how menuCallbackBaoXiang finds the finger again to hide it. As a child of
        // the chest, the finger drops and turns along with it.
        finger->setName(FINGER_NAME);
        Size size = chest->getContentSize();
        finger->setPosition({size.width * 0.75f, size.height * 0.25f});
        chest->addChild(finger);
        finger->runAction(RepeatForever::create(
            Sequence::create(EaseIn::create(MoveBy::create(FINGER_POKE_TIME, FINGER_POKE), FINGER_EASE),
                             EaseOut::create(MoveBy::create(FINGER_POKE_TIME, -FINGER_POKE), FINGER_EASE))));
        return;
    }
    Widget* plate = widget(REWARD_PLATE);
    Widget* first = widget(formatNumbered(BUBBLE_FORMAT, 1));
    Widget* last = widget(formatNumbered(BUBBLE_FORMAT, _stars));
    if (!plate || !first || !last) return;
    // A widget's position is in its own parent's space, while the flights are given in the
    // plate's, so each point goes through world space. The lives start at the first bubble and the
    // coins at the last; with one star both start at the same place.
    auto inPlate = [plate](Widget* w) { return plate->convertToNodeSpace(w->getParent()->convertToWorldSpace(w->getPosition())); };
    flyGlows(inPlate(first), inPlate(last), GLOW_DELAY, GLOW_JUMP_TIME, GLOW_JUMP_HEIGHT, GLOW_SIDE_OFFSET);
}

void GameVictoryLayer::flyGlows(Vec2 livesFrom, Vec2 coinsFrom, float delay, float duration, float height,
                                float offset) {
    struct Flight {
        const char* name;
        // The offset moves both landings inward or outward from the saved homes: with 30, lives
        // end 30 to the right and coins 30 to the left. The chest passes 0, so its glows end
        // exactly at home.
        Vec2 from, to;
    } flights[] = {{LIVES_GLOW, livesFrom, _livesGlowHome + Vec2(offset, 0)},
                   {COIN_GLOW, coinsFrom, _coinGlowHome - Vec2(offset, 0)}};
    for (const Flight& f : flights) {
        // Compares pointers, not text. This works because the flight's name is taken from the same
        // LIVES_GLOW constant; a name from elsewhere would need a string comparison.
        if (_daily && f.name == LIVES_GLOW) continue;
        Widget* glow = widget(f.name);
        if (!glow) continue;
        glow->setPosition(f.from);
        glow->setVisible(true);
        glow->runAction(Sequence::create(DelayTime::create(delay), JumpTo::create(duration, f.to, height, 1)));
    }
}

void GameVictoryLayer::menuCallbackBaoXiang(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playButtonSound();
    Widget* chest = widget(CHEST_BUTTON);
    if (!chest) return;
    // Switched off at once, so a second tap cannot open the chest again and add another open
    // sprite and more particles.
    chest->setTouchEnabled(false);
    // The next button returns after MENU_GUARD rather than with the tap, so that a quick second
    // tap does not skip the reward.
    scheduleOnce([this](float) {
        if (_nextButton) _nextButton->setVisible(true);
    }, MENU_GUARD, "show_next");
    if (Node* finger = chest->getChildByName(FINGER_NAME)) finger->setVisible(false);
    chest->setVisible(false);
    Sprite* open = Sprite::createWithSpriteFrameName(OPEN_CHEST_FRAME);
    open->setPosition(chest->getPosition());
    Node* holder = chest->getParent();
    // The open chest takes over the closed one's position, parent and z-order, so it sits at the
    // same depth among its neighbours.
    holder->addChild(open, chest->getLocalZOrder());
    Size size = open->getContentSize();
    for (const char* effect : CHEST_EFFECTS) addSelfRemovingParticles(open, effect, {size.width / 2, size.height / 2});
    // Z-orders count among siblings: where both glows share a parent, coins at 99 pass in front of
    // lives at 98.
    if (Widget* glow = widget(COIN_GLOW)) glow->setLocalZOrder(COIN_GLOW_Z);
    if (Widget* glow = widget(LIVES_GLOW)) glow->setLocalZOrder(LIVES_GLOW_Z);
    Vec2 from = holder->getPosition();
    flyGlows(from, from, 0, CHEST_GLOW_JUMP_TIME, CHEST_GLOW_JUMP_HEIGHT, 0);
}

void GameVictoryLayer::menuCallbackNextLevel(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playButtonSound();
    if (!_menuEnabled) return;
    menuTouchDisable();
    int last = LevelMapData::getInstance()->getMaxLevel();
    // The last level has no successor, so it is offered again: with 100 levels, 99 leads to 100
    // and 100 to 100.
    nextLevel(_level < last ? _level + 1 : _level);
}

void GameVictoryLayer::nextLevel(int level) {
    // The finished level's map is purged before getInstance is asked for one to initialise with
    // the new level.
    GameMap::purgeGameMap();
    GameMap::getInstance()->initMap(1, level);
    UserData* profile = UserData::getInstance();
    // Lives and coins are set inside one atomically call, so that the two halves of the reward
    // belong to a single change. updateUserData follows once both are in place.
    profile->atomically([&] {
        profile->setAddHpByWin(_livesWon);
        profile->setAddCoinByWin(getCoinsShown());
    });
    profile->updateUserData();
    if (GameLoadScene* loading = GameLoadScene::createWithLevel(level, GameLoadScene::MODE_MAP_AFTER_WIN))
        Director::getInstance().replaceSceneWithFade(loading, 1.0f);
}

// Leaves without the steps of nextLevel: no new map is initialised and no amounts are handed over.
// The daily result goes through the loading scene with daily::LEVEL, an ordinary win straight to
// the map scene.
void GameVictoryLayer::menuCallbackClose(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    playButtonSound();
    if (!_menuEnabled) return;
    menuTouchDisable();
    if (_daily) {
        if (GameLoadScene* next = GameLoadScene::createWithLevel(daily::LEVEL, GameLoadScene::MODE_MAP))
            Director::getInstance().replaceSceneWithFade(next, 1.0f);
        return;
    }
    if (engine::Scene* map = scene_flow::createMap()) Director::getInstance().replaceSceneWithFade(map, 1.0f);
}

// Blocks the next and close buttons together for MENU_GUARD, so one tap cannot start two scene
// changes. The block lifts by itself, so the buttons work again if the next scene could not be
// built.
void GameVictoryLayer::menuTouchDisable() {
    _menuEnabled = false;
    scheduleOnce([this](float dt) { updateMenuEnable(dt); }, MENU_GUARD, "menu_guard");
}

void GameVictoryLayer::updateMenuEnable(float) { _menuEnabled = true; }
