/*
 * Drives widgets that the menu's layout already holds: the door looks them up by name, listens to
 * the button and rewrites the status text and the stars. Creation pays a due reward, draws the
 * state and starts a one-second timer that draws it again. A press asks mayStart first and then
 * opens the level entry popup; the press itself does not mark the day as started.
 */
#include "map/daily_challenge_door.h"

#include "engine/app/message_box.h"
#include "engine/core/dispatcher.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "map/level_map.h"
#include "map/level_menu_layer.h"
#include "map/map_popups.h"
#include "model/daily_level.h"
#include "profile/user_data.h"
#include "shell/res_string.h"
#include "ui/base_layer.h"
#include "ui/screen_helpers.h"

namespace {

constexpr const char* REFRESH_KEY = "DailyChallengeDoor::refresh";
constexpr float REFRESH_EVERY = 1.0f;

}  // namespace

using namespace daily_challenge;

DailyChallengeDoor* DailyChallengeDoor::create(BaseLayer* menu) {
    auto* door = new DailyChallengeDoor();
    return engine::finishCreate(door, door->initWithMenu(menu));
}

bool DailyChallengeDoor::initWithMenu(BaseLayer* menu) {
    if (!Node::init() || !menu) return false;
    _button = dynamic_cast<engine::Button*>(menu->widget(BUTTON));
    // The button is required and creation fails without it; the text and the stars may be missing,
    // so refresh checks them for null.
    if (!_button) return false;
    _status = dynamic_cast<engine::Text*>(menu->widget(STATUS));
    for (int i = 0; i < STARS; ++i)
        _stars[i] = dynamic_cast<engine::ImageView*>(menu->widget(STAR + std::to_string(i + 1)));
    menu->registerButton(BUTTON, [this](engine::Ref*, engine::Widget::TouchEventType type) {
        if (isTouchEnded(type)) onPress();
    });
    if (int coins = payDueReward()) {
        engine::EventDispatcher::getInstance().dispatchCustomEvent(LevelMenuLayer::EVENT_HP_COIN_UPDATE);
        engine::showMessageBox("", fillText("daily_reward", "coins", std::to_string(coins)));
    }
    refresh();
    schedule([this](float) { refresh(); }, REFRESH_EVERY, REFRESH_KEY);
    return true;
}

void DailyChallengeDoor::refresh() {
    bool played = playedToday();
    // Before today's start the stored grade may still belong to an earlier day, so it is not read.
    int grade = played ? UserData::getInstance()->getDailyFightMaxGrade() : 0;
    for (int i = 0; i < STARS; ++i) {
        if (!_stars[i]) continue;
        _stars[i]->setVisible(played);
        // With grade 2 the stars at i = 0 and 1 are lit and the one at i = 2 is not.
        _stars[i]->loadTexture(i < grade ? STAR_ON : STAR_OFF);
    }
    if (_status)
        _status->setString(played ? fillText("daily_next", "time", clockText(daily::secondsUntilTomorrow()))
                                  : ResString::getInstance()->get("daily_open"));
}

void DailyChallengeDoor::onPress() {
    playButtonSound();
    if (!mayStart()) return;
    map_popups::openLevelEntry(daily::LEVEL, 0, LevelMap::ENTRY_POPUP_Z);
}
