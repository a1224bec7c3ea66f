/*
 * Runs the counters and buttons that stay fixed over the world map. init fetches the labels and
 * the lives limit first, then joins the lives clock and the profile update event; both write
 * _lives and end in showLives, so the latest call decides what is shown. Layout buttons share one
 * callback that tells them apart by name, while the settings items made in code carry a number.
 * Two flags prevent overlap: _shopEnabled stays down from a shop opening until the update event,
 * and _menuCanAct while the settings items move. The items, their distances and their durations
 * are parallel vectors, so they must grow together.
 */
#include "map/level_menu_layer.h"

#include <cstdio>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/ease.h"
#include "engine/core/log.h"
#include "map/daily_challenge_door.h"
#include "map/level_scene.h"
#include "map/map_popups.h"
#include "map/map_rules.h"
#include "profile/m_time.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/language.h"
#include "shell/sdk_func.h"

namespace {

UserData& profile() { return *UserData::getInstance(); }

constexpr const char* SET_ITEM_PICTURE = "enter_btn_bg.png";
constexpr engine::Vec2 SET_ITEM_ICON_AT{33, 33};
constexpr float SET_ITEM_PRESSED_SCALE = 1.1f;
constexpr const char* SOUND_ON_ICON = "enter_sound_on.png";
constexpr const char* SOUND_OFF_ICON = "enter_sound_off.png";
// Each item opens this much further up than the one before, and takes this
// much longer to get there.
constexpr float SET_ITEM_STEP = 70;
// With SET_ITEM_STEP this places the third item 210 units up after 0.3 seconds, so the items leave
// together and settle one after the other.
constexpr float SET_ITEM_STEP_TIME = 0.1f;
// The map in the new language fades in over the old.
constexpr float LANGUAGE_FADE = 0.3f;
// The game state told to the Java side when the player leaves from the map.
constexpr int GAME_STATE_MAP_EXIT = 2;
constexpr int HELP_PAGE = 0;
constexpr int ABOUT_PAGE = 1;
constexpr int SHOP_PROPS_PAGE = 0;
constexpr int SHOP_LIVES_PAGE = 1;
// Before the lives are read the label shows this.
constexpr const char* LIVES_PLACEHOLDER = "10.00";

// The reward animation's pulses of the icons.
constexpr float LIVES_PULSE_AT = 2.3f;
constexpr float COIN_PULSE_FIRST = 2.5f;
constexpr int COIN_PULSES = 7;
constexpr float PULSE_SCALE = 1.4f;
constexpr float PULSE_TIME = 0.1f;

// The centre of the node's box in world space. A missing node gives the origin, so callers can
// pass the result of a failed widget lookup.
engine::Vec2 worldCentre(const engine::Node* node) {
    if (!node) return {0, 0};
    engine::Rect box = node->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace

LevelMenuLayer* LevelMenuLayer::createIt(int mode) {
    auto* menu = new LevelMenuLayer();
    return engine::finishCreate(menu, menu->init(mode));
}

bool LevelMenuLayer::init(int mode) {
    if (!BaseLayer::init(LAYOUT, {0, 0, 0, 0})) return false;
    _mode = mode;
    // Read before any text is made, because the lives text and the countdown text both depend on
    // the limit.
    _livesLimit = profile().getHpLimit();
    for (int i = 1; i <= BUBBLE_BUTTON_COUNT; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, BUBBLE_BUTTON, i);
        registerButton(name, [this](engine::Ref* sender, engine::Widget::TouchEventType type) {
            buttonCallback(sender, type);
        });
    }
    showCoins();
    _livesLabel = widgetTextAtlas(LIVES_LABEL);
    _countdownLabel = widgetTextAtlas(COUNTDOWN_LABEL);
    if (_livesLabel) _livesLabel->setString(LIVES_PLACEHOLDER);
    _lives = profile().getHp();
    // Passing the limit as the number of lives gives the text for full lives, which stands until
    // the clock makes its first report.
    if (_countdownLabel) _countdownLabel->setString(map_rules::countdownText(_livesLimit, _livesLimit, 0, 0));
    // From here on the clock supplies lives and time through updateHPByTime, replacing the count
    // just read from the profile.
    MTime::getInstance()->addFunc([this](int lives, int minutes, int seconds) { updateHPByTime(lives, minutes, seconds); });
    showLives();
    registerCustomEvent(EVENT_HP_COIN_UPDATE, [this](engine::EventCustom* event) { updateHpAndCoin(event); });
    // Bought props fly to the bag; the menu shows nothing of them.
    registerCustomEvent(EVENT_UPDATE_BAG_ITEM, [](engine::EventCustom*) {});
    // The switch takes its state from the music alone, though soundBtn later sets music and
    // effects together. It must be known before initSetMenu, which draws the sound item with
    // _soundIcon.
    _soundOn = Audio::getInstance()->isMusicOn();
    _soundIcon = _soundOn ? SOUND_ON_ICON : SOUND_OFF_ICON;
    initSetMenu();
    updateHpAndCoin(nullptr);
    if (DailyChallengeDoor* door = DailyChallengeDoor::create(this)) addChild(door);
    return true;
}

void LevelMenuLayer::showCoins() {
    if (engine::TextAtlas* coins = widgetTextAtlas(COINS_LABEL)) coins->setString(std::to_string(profile().getCoin()));
}

void LevelMenuLayer::showLives() {
    if (_livesLabel) _livesLabel->setString(map_rules::livesText(_lives, _livesLimit));
}

// Also called by init with a null event, so the argument must stay unused. Besides reloading the
// numbers it lifts the shop lock, whoever sent the event. The countdown label is left to the
// clock.
void LevelMenuLayer::updateHpAndCoin(engine::EventCustom*) {
    _shopEnabled = true;
    showCoins();
    _lives = profile().getHp();
    _livesLimit = profile().getHpLimit();
    showLives();
}

void LevelMenuLayer::updateHPByTime(int lives, int minutes, int seconds) {
    _lives = lives;
    _countdownMinutes = minutes;
    _countdownSeconds = seconds;
    if (_countdownLabel) _countdownLabel->setString(map_rules::countdownText(lives, _livesLimit, minutes, seconds));
    showLives();
}

void LevelMenuLayer::buttonCallback(engine::Ref* sender, engine::Widget::TouchEventType type) {
    // Only the end of a touch counts, so one tap gives one sound and one action.
    if (type != engine::Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    const std::string& name = static_cast<engine::Node*>(sender)->getName();
    if (name == LIVES_SHOP_BUTTON || name == PROPS_SHOP_BUTTON) {
        // One shop at a time: it sends "event_hp_coin_update" when it closes,
        // which enables the buttons again.
        if (!_shopEnabled) return;
        bool lives = name == LIVES_SHOP_BUTTON;
        // The lives shop hangs under this menu, the props shop under the running scene, both at
        // SHOP_Z.
        engine::Node* parent = lives ? static_cast<engine::Node*>(this) : engine::Director::getInstance().getRunningScene();
        // The lock is set only when a popup really opened. Otherwise no closing event would follow
        // and both shop buttons would stay dead.
        if (map_popups::openShop(lives ? SHOP_LIVES_PAGE : SHOP_PROPS_PAGE, parent, SHOP_Z)) _shopEnabled = false;
    } else if (name == SETTINGS_BUTTON) {
        setMenuAct();
    }
}

void LevelMenuLayer::initSetMenu() {
    engine::Widget* anchor = widget(SETTINGS_BUTTON);
    if (!_root || !anchor) return;
    engine::Node* menu = engine::Node::create();
    menu->setName(SETTINGS_MENU);
    // Under the settings button, so the items come out from behind it.
    menu->setLocalZOrder(anchor->getLocalZOrder() - 1);
    _root->addChild(menu);
    // The items are children of menu, which sits unmoved in _root, so a point in the root's space
    // is also right for them.
    engine::Vec2 at = _root->convertToNodeSpace(worldCentre(anchor));
    struct Item {
        const char* icon;
        int type;
    };
    // The sound entry borrows the text of _soundIcon, which must not change until the loop below
    // has built the items.
    std::vector<Item> items = {{"enter_exit_btn.png", SET_EXIT},
                               {_soundIcon.c_str(), SET_SOUND},
                               {"enter_help.png", SET_HELP},
                               {"enter_about.png", SET_ABOUT},
                               {"enter_language.png", SET_LANGUAGE}};
    if (SDKFunc::IsShowMoreGame()) items.push_back({"enter_more.png", SET_MORE});
    for (size_t k = 0; k < items.size(); ++k) {
        engine::Button* item = initSetMenuItem(items[k].icon, items[k].type, items[k].type == SET_SOUND);
        item->setPosition(at);
        // Items wait hidden on the settings button until setMenuAct shows them.
        item->setVisible(false);
        menu->addChild(item);
        _setItems.push_back(item);
        // k starts at 0, hence the + 1: the first item travels 70 units in 0.1 seconds, the fifth
        // 350 in 0.5. The last entry always has the longest time, and setMenuAct relies on that.
        _setItemDistances.push_back(SET_ITEM_STEP * float(k + 1));
        _setItemDurations.push_back(SET_ITEM_STEP_TIME * float(k + 1));
    }
}

engine::Button* LevelMenuLayer::initSetMenuItem(const std::string& icon, int type, bool isSound) {
    engine::Button* item = engine::Button::create(SET_ITEM_PICTURE, SET_ITEM_PICTURE);
    item->setName(std::string("set_item_") + std::to_string(type));
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(icon);
    picture->setPosition(SET_ITEM_ICON_AT);
    item->addChild(picture);
    // Kept so that soundBtn can swap the picture without rebuilding the item.
    if (isSound) _soundIconSprite = picture;
    item->addTouchEventListener([this, type](engine::Ref* sender, engine::Widget::TouchEventType phase) {
        onSetItemTouch(sender, phase, type);
    });
    return item;
}

void LevelMenuLayer::onSetItemTouch(engine::Ref* sender, engine::Widget::TouchEventType type, int item) {
    auto* button = static_cast<engine::Node*>(sender);
    // The pressed look: the whole item, icon and all, a little larger.
    button->setScale(type == engine::Widget::TouchEventType::Began ? SET_ITEM_PRESSED_SCALE : 1.0f);
    if (type == engine::Widget::TouchEventType::Ended) menuSetCallback(sender, item);
}

void LevelMenuLayer::setMenuAct() {
    // The moves are relative, so a second run started halfway would leave the items off their
    // places. An empty list must stop here too, since only the last item's callback raises the
    // flag again.
    if (!_menuCanAct || _setItems.empty()) return;
    _menuCanAct = false;
    // Closing runs the same distances downwards: an item that rose 140 units sinks 140 and is back
    // on the button.
    float direction = _menuOpen ? -1.0f : 1.0f;
    for (size_t k = 0; k < _setItems.size(); ++k) {
        engine::Button* item = _setItems[k];
        item->setVisible(true);
        auto* move = engine::EaseBackOut::create(
            engine::MoveBy::create(_setItemDurations[k], {0, direction * _setItemDistances[k]}));
        // The last item moves longest, so it alone carries the callback that ends the whole
        // movement; the others just run their move.
        if (k + 1 < _setItems.size()) {
            item->runAction(move);
            continue;
        }
        item->runAction(engine::Sequence::create(move, engine::CallFunc::create([this] {
            _menuCanAct = true;
            // Flipped only at the end, so during the movement _menuOpen still tells the state the
            // menu is leaving.
            _menuOpen = !_menuOpen;
            // Once closed, the items are all stacked at the button and are hidden again.
            if (!_menuOpen)
                for (engine::Button* b : _setItems) b->setVisible(false);
        })));
    }
}

void LevelMenuLayer::menuSetCallback(engine::Ref*, int type) {
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    switch (type) {
        case SET_EXIT:
            // Told before either way out, so the state is reported whether the platform handles
            // the exit or the director ends the game.
            SDKFunc::gameState(GAME_STATE_MAP_EXIT);
            if (SDKFunc::IsShowSysExitGame())
                SDKFunc::exitGame();
            else
                engine::Director::getInstance().end();
            break;
        // The one choice that also folds the menu, through soundBtn; help and about leave it open.
        case SET_SOUND: soundBtn(!_soundOn); break;
        case SET_HELP: map_popups::openHelpPage(HELP_PAGE); break;
        case SET_ABOUT:
            if (SDKFunc::IsShowSysAboutGame())
                SDKFunc::aboutGame();
            else
                map_popups::openHelpPage(ABOUT_PAGE);
            break;
        case SET_MORE: SDKFunc::moreGame(); break;
        case SET_LANGUAGE: switchLanguage(); break;
        default: break;
    }
}

void LevelMenuLayer::switchLanguage() {
    // The language has to change before LevelScene::create, since the new scene is built from the
    // setting in force at that moment.
    setPlayerLanguage(getOtherLanguage(getLanguage()));
    // The map is built again, so that all of it speaks the new language.
    if (LevelScene* map = LevelScene::create())
        engine::Director::getInstance().replaceSceneWithFade(map, LANGUAGE_FADE);
}

void LevelMenuLayer::soundBtn(bool on) {
    _soundIcon = on ? SOUND_ON_ICON : SOUND_OFF_ICON;
    // The sprite exists only if initSetMenu found its widgets, hence the check.
    if (_soundIconSprite) _soundIconSprite->setSpriteFrame(_soundIcon);
    _soundOn = on;
    Audio::getInstance()->setMusicOnOff(on);
    Audio::getInstance()->setEffectOnOff(on);
    if (on)
        Audio::getInstance()->playMainBgMuseic();
    else
        Audio::getInstance()->stopMainBgMusic();
    // A finished menu folds away after the choice. If the items are still moving, this call does
    // nothing and they complete their move.
    setMenuAct();
}

// Both getters return what addGoldAndHp last measured, so that method has to run before the
// positions are used.
engine::Vec2 LevelMenuLayer::getCoinIconWorldPosition() const { return _coinIconPosition; }

engine::Vec2 LevelMenuLayer::getLivesIconWorldPosition() const { return _livesIconPosition; }

void LevelMenuLayer::addGoldAndHp(int lives, int coins) {
    engine::Widget* coinIcon = widget(COIN_ICON);
    engine::Widget* livesIcon = widget(LIVES_ICON);
    // Measured even when no reward is due, and before the pulses of this call begin to scale the
    // icons.
    _coinIconPosition = worldCentre(coinIcon);
    _livesIconPosition = worldCentre(livesIcon);
    // Builds a new sequence on every call, so no action is shared between the icons or between
    // repeats. One pulse takes 0.2 seconds: 0.1 up to 1.4 and 0.1 back to 1.
    auto pulse = [] {
        return engine::Sequence::create(engine::ScaleTo::create(PULSE_TIME, PULSE_SCALE),
                                        engine::ScaleTo::create(PULSE_TIME, 1));
    };
    if (lives > 0 && livesIcon)
        livesIcon->runAction(engine::Sequence::create(engine::DelayTime::create(LIVES_PULSE_AT), pulse()));
    if (coins > 0 && coinIcon) {
        // Seven pulses of 0.2 seconds after the 2.5 second wait keep the coin icon beating until
        // 3.9 seconds. The lives icon pulses once, from 2.3 to 2.5, just before.
        std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(COIN_PULSE_FIRST)};
        // Back to back: one pulse lasts the gap between two coins.
        for (int k = 0; k < COIN_PULSES; ++k) steps.push_back(pulse());
        coinIcon->runAction(engine::Sequence::create(steps));
    }
}
