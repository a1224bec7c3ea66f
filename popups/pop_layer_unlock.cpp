/*
 * Compares the player's stars with what a gate level needs and lets the gate be opened once they
 * suffice. The star count is read once in initWithTarget; the bar, the label and the button's
 * check all use that reading. Unlocking only sets a flag and closes the popup, and beforeRemove
 * then reports the result through the callback.
 */
#include "popups/pop_layer_unlock.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/message_box.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/res_string.h"
#include "tutorial/first_notice.h"

namespace {

// The map's star gates and the stars each needs.
struct Gate {
    int level;
    int stars;
};
constexpr Gate GATES[] = {{16, 45}, {28, 80}, {43, 121}, {52, 142}, {64, 187}, {79, 229}};
constexpr int OTHER_GATE_STARS = 1;
constexpr int FULL_PERCENT = 100;

}  // namespace

PopLayerUnlock* PopLayerUnlock::createWithTarget(int level) {
    auto* popup = new PopLayerUnlock();
    return engine::finishCreate(popup, popup->initWithTarget(level));
}

int PopLayerUnlock::getStarsNeeded(int level) {
    for (const Gate& gate : GATES)
        if (gate.level == level) return gate.stars;
    return OTHER_GATE_STARS;
}

// Rounds down, so the bar is full only when the stars suffice: 44 of 45 gives 97. The product is
// taken in long long so a large count cannot overflow, and a need of 0 or less counts as met,
// which avoids dividing by it.
int PopLayerUnlock::getProgressPercent(int have, int needed) {
    if (needed <= 0) return FULL_PERCENT;
    long long percent = (long long)have * FULL_PERCENT / needed;
    return int(std::clamp<long long>(percent, 0, FULL_PERCENT));
}

bool PopLayerUnlock::initWithTarget(int level) {
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::PopInPlace, PopLayerExitActionType::ShrinkInPlace, true,
                            {0, 0, 0, BACKDROP_OPACITY}))
        return false;
    _level = level;
    _needed = getStarsNeeded(level);
    _have = UserData::getInstance()->getAssessment();
    int percent = getProgressPercent(_have, _needed);
    engine::LoadingBar* bar = widgetLoadingBar(PROGRESS_BAR);
    if (bar) bar->setPercent(float(percent));
    if (engine::TextAtlas* label = widgetTextAtlas(STARS_LABEL)) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", _have, _needed);
        label->setString(text);
    }
    // The marker rides the bar at the player's share of the stars.
    engine::Widget* marker = widget(STAR_MARKER);
    // At 30 of 45 stars the percent is 66, so on a bar 300 wide the marker stands at 198.
    if (bar && marker) marker->setPositionX(float(percent) * bar->getContentSize().width / FULL_PERCENT);
    registerButton(UNLOCK_BUTTON,
                   [this](engine::Ref* sender, engine::Widget::TouchEventType type) { buttonCallback(sender, type); });
    if (_have < _needed) FirstNotice::offer(this, FirstNotice::GATE);
    return true;
}

void PopLayerUnlock::buttonCallback(engine::Ref*, engine::Widget::TouchEventType type) {
    if (type != engine::Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    // Taps that arrive while the popup is closing must not unlock again.
    if (_unlocked) return;
    if (_have < _needed) {
        engine::showMessageBox("", ResString::getInstance()->get(NOT_ENOUGH_TEXT));
        return;
    }
    unLock();
}

void PopLayerUnlock::unLock() {
    // Must be set before close, since beforeRemove calls the callback only when it finds the flag
    // set.
    _unlocked = true;
    close();
}

void PopLayerUnlock::beforeRemove() {
    if (_unlocked && _callback) _callback(_callbackValue);
}
