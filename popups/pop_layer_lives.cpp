/*
 * Shows the player's lives and the countdowns to more of them. Opening it updates the lives clock,
 * fills the texts once and starts a timer that calls refresh, which reads the profile and the
 * clock anew each time. The shop button lays the shop over this popup, and the next refresh picks
 * up lives bought there.
 */
#include "popups/pop_layer_lives.h"

#include "engine/ui/text.h"
#include "popups/lives_rules.h"
#include "popups/pop_layer_shop.h"
#include "profile/m_time.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/res_string.h"
#include "ui/screen_helpers.h"

using namespace engine;

namespace {

constexpr Color4B BACKDROP{0, 0, 0, 125};
// Over this popup, as the entry popup puts it over itself.
constexpr int SHOP_Z = 10;
constexpr const char* REFRESH_KEY = "PopLayerLives::refresh";

// A widget that is null or not a text is passed over, since the cast then gives null.
void setText(Widget* widget, const std::string& text) {
    if (auto* label = dynamic_cast<Text*>(widget)) label->setString(text);
}

}  // namespace

PopLayerLives* PopLayerLives::create() {
    auto* popup = new PopLayerLives();
    return finishCreate(popup, popup->init());
}

bool PopLayerLives::init() {
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::PopInPlace, PopLayerExitActionType::ShrinkInPlace, true,
                            BACKDROP))
        return false;
    ResString* texts = ResString::getInstance();
    setText(widget(TITLE_LABEL), texts->get("lives_title"));
    setText(widget(SHOP_LABEL), texts->get("lives_shop"));
    registerButton(SHOP_BUTTON, [this](Ref* s, Widget::TouchEventType t) { menuCallbackShop(s, t); });
    // The clock counts from the lives the profile holds now.
    MTime::getInstance()->updateHP();
    refresh();
    // Twice a second, so the mm:ss texts trail the clock by about half a second at most.
    schedule([this](float) { refresh(); }, REFRESH_INTERVAL, REFRESH_KEY);
    return true;
}

void PopLayerLives::refresh() {
    UserData* profile = UserData::getInstance();
    MTime* clock = MTime::getInstance();
    int have = profile->getHp();
    ResString* texts = ResString::getInstance();
    setText(widget(LIVES_LABEL), std::to_string(have) + "/" + std::to_string(profile->getHpLimit()));
    setText(widget(NEED_LABEL), texts->getFilled("lives_have", "lives", std::to_string(have)));
    // A stopped clock counts as 0:00. With 4 minutes and 5 seconds left, the next life is 4 * 60 +
    // 5 = 245 seconds away.
    int minutes = clock->isCounting() ? clock->getCountdownMinutes() : 0;
    int seconds = clock->isCounting() ? clock->getCountdownSeconds() : 0;
    // From REFILL_BELOW lives up, both countdown texts are emptied.
    bool refilling = have < MTime::REFILL_BELOW;
    setText(widget(NEXT_LABEL), refilling ? texts->getFilled("lives_next", "time",
                                                             lives::minutesSeconds(minutes * 60 + seconds))
                                          : "");
    setText(widget(FULL_LABEL), refilling ? texts->getFilled("lives_full", "time",
                                                             lives::minutesSeconds(lives::secondsUntilFull(
                                                                 have, minutes, seconds)))
                                          : "");
}

void PopLayerLives::menuCallbackShop(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    // The shop is named after its layout below, so a second tap finds it here and does not stack
    // another.
    if (getChildByName(PopLayerShop::LAYOUT)) return;
    if (PopLayerShop* shop = PopLayerShop::createWithPage(ShopPage::Lives)) {
        shop->setName(PopLayerShop::LAYOUT);
        addChild(shop, SHOP_Z);
    }
}
