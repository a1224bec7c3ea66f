/*
 * Builds the pause popup from its layout and handles its buttons. init wires five buttons to
 * callbacks, which act when the touch ends and ignore its other phases. The two sound switches
 * change Audio and redraw the off marks, and the popup stays open. Replay opens the entry popup
 * and closes this one, language swaps in a fresh popup, and home replaces the scene. On removal
 * beforeRemove restarts a timed level's countdown unless replay has set _replaying.
 */
#include "level/pop_layer_pause.h"

#include "model/game_map.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/ui/text.h"
#include "popups/pop_layer_enter.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/game_load_scene.h"
#include "shell/language.h"
#include "ui/screen_helpers.h"

using namespace engine;

namespace {
constexpr const char* NO_SCENE_INDEX = "0";
}

PopLayerPause* PopLayerPause::create() {
    auto* popup = new PopLayerPause();
    return finishCreate(popup, popup->init());
}

bool PopLayerPause::init() {
    // The buttons are registered after both checks pass, so a failed base init or layout returns
    // false with nothing wired.
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::DropIn, PopLayerExitActionType::RiseOut, true,
                            Color4B{0, 0, 0, BACKDROP_ALPHA}) ||
        !requireLayout())
        return false;
    registerButton("Button_chongkaianniu", [this](Ref* s, Widget::TouchEventType t) { menuCallbackRePlay(s, t); });
    registerButton("Button_zhucaidananniu", [this](Ref* s, Widget::TouchEventType t) { menuCallbackHome(s, t); });
    registerButton("Button_yinyueanniu", [this](Ref* s, Widget::TouchEventType t) { menuCallbackMusic(s, t); });
    registerButton("Button_yinxiaoanniu", [this](Ref* s, Widget::TouchEventType t) { menuCallbackSound(s, t); });
    registerButton(LANGUAGE_BUTTON, [this](Ref* s, Widget::TouchEventType t) { menuCallbackLanguage(s, t); });
    if (auto* name = dynamic_cast<Text*>(widget(LANGUAGE_TEXT))) name->setString(getLanguageSwitchText());
    showSwitches();
    return true;
}

// Reads the state back from Audio instead of keeping a copy here, so init and both switch
// callbacks can call it at any time. A layout without one of the marks is tolerated.
void PopLayerPause::showSwitches() {
    Audio* audio = Audio::getInstance();
    if (ImageView* musicOff = widgetImage("Image_wuyinyue")) musicOff->setVisible(!audio->isMusicOn());
    if (ImageView* effectsOff = widgetImage("Image_wuyinxiao")) effectsOff->setVisible(!audio->isEffectOn());
}

void PopLayerPause::menuCallbackMusic(Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio* audio = Audio::getInstance();
    audio->playEffect(Audio::EFFECT_BUTTON);
    audio->setMusicOnOff(!audio->isMusicOn());
    showSwitches();
}

void PopLayerPause::menuCallbackSound(Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio* audio = Audio::getInstance();
    // Asked for before the switch flips, so the tap sound is requested under the setting the
    // player is leaving.
    audio->playEffect(Audio::EFFECT_BUTTON);
    audio->setEffectOnOff(!audio->isEffectOn());
    showSwitches();
}

void PopLayerPause::menuCallbackLanguage(Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    if (isClosing() || !getParent()) return;
    // Stored before create(), so that the new popup's init already runs in the new language.
    setPlayerLanguage(getOtherLanguage(getLanguage()));
    // The popup in the new language takes this one's place; the level stays
    // paused under it.
    if (PopLayerPause* again = PopLayerPause::create()) getParent()->addChild(again, getLocalZOrder());
    // Comes last: getParent() is needed above to attach the new popup, and this object may be gone
    // after the call.
    removeFromParent();
}

void PopLayerPause::menuCallbackRePlay(Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    if (isClosing()) return;
    UserData::getInstance()->setSceneIndex(NO_SCENE_INDEX);
    // Set before close(), because beforeRemove reads it to hold back the countdown event.
    _replaying = true;
    // The entry popup hangs on the scene and not on this popup, so it stays when this one is
    // removed.
    Scene* scene = getScene() ? getScene() : Director::getInstance().getRunningScene();
    Node* enter = PopLayerEnter::createWithLevel(GameMap::getInstance()->getLevel(), ENTER_MODE_REPLAY);
    if (enter && scene) scene->addChild(enter, Z_ENTER_POPUP);
    // Without the entry popup the level goes on where it stood.
    if (!enter) tellScreenMissing();
    close();
}

void PopLayerPause::menuCallbackHome(Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    // The map opens on the profile's current level, which can differ from the level being played
    // when that is a replay.
    if (GameLoadScene* next = GameLoadScene::createWithLevel(UserData::getInstance()->getCurLevel(), GameLoadScene::MODE_MAP))
        Director::getInstance().replaceSceneWithFade(next, HOME_FADE);
}

void PopLayerPause::beforeRemove() {
    if (GameMap::getInstance()->isTimerMode() && !_replaying)
        EventDispatcher::getInstance().dispatchCustomEvent("event_guide_start_countdown", this);
}
