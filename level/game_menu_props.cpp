// The prop menu: five bobbing buttons with their counts (permanent plus
// per-level stock), arming and disarming the board's props by events,
// counting a prop as used when the board reports that it acted, the
// add-moves prop acting at once, buying a missing prop with coins, and the
// props that gift pieces release flying to their buttons.
//
// A prop with none in stock is bought in two taps: the first shows its
// price at the button, the second on the same button within
// PRICE_OFFER_SECONDS pays and arms it (add moves acts at once). Any other
// touch, or the time running out, takes the offer back.
//
// Every change of coins and stocks is one group of the profile: a purchase
// lands coins and prop together, a use lands the stock paid and the use
// counted together, so that a kill at any moment leaves a profile that adds
// up. The flights only show what the profile already holds.
#include "model/game_map.h"
#include "engine/app/message_box.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/render/label_atlas.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "pieces/cell.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/sdk_func.h"
#include "tutorial/game_guide_data.h"
#include "shell/res_string.h"

using namespace engine;
using prop_menu::slots;

namespace {

// The bob moves each button up by this much and back down by the same amount, so its resting place
// does not drift over a long level.
constexpr float BOB_HEIGHT = 3;
constexpr float BOB_TIME = 0.66f;

// The price shown above a button as it is bought.
constexpr const char* PRICE_FONT = "number/number_surplus.png";
constexpr int PRICE_GLYPH_W = 20, PRICE_GLYPH_H = 28;
constexpr const char* PRICE_COIN = "UI_GP_jinbiicon.png";
// Measured up from the button's position in the space of the button's parent.
constexpr float PRICE_RISE = 50;
// The least gap, in world units, between the left edge of the screen and the first digit of a
// price.
constexpr float PRICE_MARGIN = 4;
constexpr float PRICE_WAIT = 1.0f;
constexpr float PRICE_FADE = 0.5f;

// The coin that flies from the coin counter to the prop bought.
constexpr const char* COIN_PICTURE = "gold.png";
// A global z-order, as GIFT_Z is: it ranks the flying coin against the whole scene and not just
// its siblings. A gift in flight, at 100, is drawn above a coin at 99.
constexpr float COIN_Z = 99;
constexpr float COIN_FLIGHT = 0.4f;
constexpr float COIN_EASE = 8;
constexpr float PICTURE_BUMP = 1.2f;
constexpr float PICTURE_BUMP_UP = 0.5f;
constexpr float PICTURE_BUMP_DOWN = 0.2f;
constexpr const char* PLUS_PICTURE = "plus_gold.png";
constexpr Point2 PLUS_OFFSET{40, 0};
constexpr const char* PLUS_FONT = "number/number_gold.png";
constexpr int PLUS_GLYPH_W = 28, PLUS_GLYPH_H = 34;
constexpr Point2 PLUS_LABEL_AT{25, 13};
constexpr Point2 PLUS_RISE{0, 30};
constexpr float PLUS_FADE = 0.5f;

// A gift's props fly from the crushed piece to their button.
constexpr float GIFT_Z = 100;
constexpr float GIFT_START_SCALE = 0.2f;
constexpr Point2 GIFT_LABEL_AT{50, 10};
constexpr float GIFT_LABEL_SCALE = 0.8f;
constexpr float GIFT_GROW = 1.5f;
constexpr float GIFT_GROW_TIME = 0.3f;
constexpr float GIFT_WAIT = 0.5f;
// The flight runs together with the shorter GIFT_SHRINK_TIME, so the picture is back at its plain
// size 0.1 s before it reaches the button.
constexpr float GIFT_FLIGHT = 0.6f;
constexpr float GIFT_FLIGHT_EASE = 3;
constexpr float GIFT_SHRINK_TIME = 0.5f;
constexpr float GIFT_BURST = 2;
constexpr float GIFT_BURST_TIME = 0.2f;

// Names the timer that ends an offer, so that withdrawPropOffer can cancel exactly this one when
// the offer ends early.
constexpr const char* OFFER_TIMEOUT_KEY = "price_offer_timeout";
// Before every other touch listener, so that it sees each touch first.
constexpr int OFFER_TOUCH_PRIORITY = -10;

// The message of a prop out of stock that the coins cannot buy.
constexpr const char* SHORT_OF_PROPS_TITLE = "prop_short_title";
constexpr const char* SHORT_OF_PROPS_TEXT = "prop_short_text";
// Where the add-moves icon starts its flight when the layout holds no add button.
constexpr Point2 SCREEN_CENTRE{240, 400};

// The widgets of slot `index` (0-based) are numbered from 1.
std::string slotName(const char* stem, size_t index) { return hud::numbered(stem, int(index + 1)); }

// A node's position is given in its parent's space, so the parent does the conversion. The node
// must have a parent.
Point2 worldOrigin(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

void playButtonSound() { Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON); }

}  // namespace

// --- set-up and counts -------------------------------------------------------------

void GameMenuLayer::addPropMenu() {
    using Callback = void (GameMenuLayer::*)(Ref*, CheckBox::EventType);
    // In the slots' order.
    static constexpr std::array<Callback, prop_menu::SLOT_COUNT> callbacks = {
        &GameMenuLayer::propHammerCallback, &GameMenuLayer::propRefreshCallback, &GameMenuLayer::propAddCallback,
        &GameMenuLayer::propSwapCallback, &GameMenuLayer::propConvertCallback};
    UserData* profile = UserData::getInstance();
    for (size_t i = 0; i < _props.size(); ++i) {
        PropSlotState& slot = _props[i];
        PropKind kind = slots()[i].kind;
        // The slot keeps copies of both stocks for display. The profile stays the authority, and
        // the taps read it again through readPropStocks before they decide anything.
        slot.permanent = profile->getPropStock(kind);
        slot.perLevel = profile->getPropTempStock(kind);
        slot.button = widgetCheckBox(slotName("CheckBox_daoju", i));
        slot.label = widgetTextAtlas(slotName("AtlasLabel_daojushuzi", i));
        slot.marker = widgetImage(slotName("Image_xianguanbg", i));
        slot.picture = widgetImage(slots()[i].picture);
        if (slot.button) {
            // A copy for the lambda below to capture, since the lambda outlives this turn of the
            // loop.
            Callback callback = callbacks[i];
            slot.button->addEventListener(
                [this, callback](Ref* sender, CheckBox::EventType type) { (this->*callback)(sender, type); });
            slot.button->setSelected(false);
            // The delay stands inside the repeated sequence, so it comes before each bob and not
            // just the first. A slot's full cycle is its bobDelay plus 1.32 s, and slots with
            // different delays move out of step.
            slot.button->runAction(Paced::forever(Sequence::create(
                DelayTime::create(slots()[i].bobDelay), EaseOut::create(MoveBy::create(BOB_TIME, {0, BOB_HEIGHT}), 1),
                EaseOut::create(MoveBy::create(BOB_TIME, {0, -BOB_HEIGHT}), 1))));
        }
        showPropCount(i);
        // The marker stays hidden at set-up. A gift landing in addPropFromGift shows it, and
        // spendProp hides it when the per-level stock runs out.
        if (slot.marker) slot.marker->setVisible(false);
    }
}

void GameMenuLayer::updatePropVisbleByNum() {
    // The badge holding the count shows while the kind has any prop.
    for (const PropSlotState& slot : _props)
        if (slot.label && slot.label->getParent())
            slot.label->getParent()->setVisible(slot.permanent + slot.perLevel != 0);
}

void GameMenuLayer::updateProp(TextAtlas* label, int n) {
    if (label) label->setString(std::to_string(n));
}

void GameMenuLayer::showPropCount(size_t slot) {
    updateProp(_props[slot].label, _props[slot].permanent + _props[slot].perLevel);
}

// Replaces the slot's copies with what the profile holds and redraws number and badge. It must run
// before a decision on stock, and after a purchase, because subCoin changes the profile and leaves
// the copies alone.
void GameMenuLayer::readPropStocks(size_t slot) {
    UserData* profile = UserData::getInstance();
    _props[slot].permanent = profile->getPropStock(slots()[slot].kind);
    _props[slot].perLevel = profile->getPropTempStock(slots()[slot].kind);
    showPropCount(slot);
    updatePropVisbleByNum();
}

void GameMenuLayer::unselectProp(size_t slot) {
    if (_props[slot].button) _props[slot].button->setSelected(false);
}

void GameMenuLayer::spendProp(size_t slot, bool countUse) {
    UserData* profile = UserData::getInstance();
    PropKind kind = slots()[slot].kind;
    // Starts from the profile and not from the slot's copies, so a copy that has fallen behind
    // cannot be written back over the real stock.
    prop_menu::Stocks before{profile->getPropStock(kind), profile->getPropTempStock(kind)};
    prop_menu::Spent spent = prop_menu::spendOne(before);
    // One stock is written, together with the use when asked. With 2 permanent and 1 per-level,
    // the per-level stock goes from 1 to 0, so it differs from before and is the one stored; the
    // next use finds it at 0 and takes the permanent stock from 2 to 1.
    bool stored = profile->atomically([&] {
        if (spent.after.perLevel != before.perLevel) profile->setPropTempStock(kind, spent.after.perLevel);
        else profile->setPropStock(kind, spent.after.permanent);
        if (countUse) profile->addActivityUseProp();
    });
    // When the group was not stored, the copies, the number and the badge keep their old values,
    // in step with the profile.
    if (!stored) return;
    _props[slot].permanent = spent.after.permanent;
    _props[slot].perLevel = spent.after.perLevel;
    if (spent.perLevelEmptied && _props[slot].marker) _props[slot].marker->setVisible(false);
    showPropCount(slot);
    updatePropVisbleByNum();
}

// --- the buttons ------------------------------------------------------------------------

void GameMenuLayer::propHammerCallback(Ref*, CheckBox::EventType type) {
    onBoardPropButton(size_t(prop_menu::slotOf(PropKind::Hammer)), type);
}

void GameMenuLayer::propRefreshCallback(Ref*, CheckBox::EventType type) {
    onBoardPropButton(size_t(prop_menu::slotOf(PropKind::Refresh)), type);
}

void GameMenuLayer::propSwapCallback(Ref*, CheckBox::EventType type) {
    onBoardPropButton(size_t(prop_menu::slotOf(PropKind::Swap)), type);
}

void GameMenuLayer::propConvertCallback(Ref*, CheckBox::EventType type) {
    onBoardPropButton(size_t(prop_menu::slotOf(PropKind::Convert)), type);
}

// The swap's event carries the request as a plain value. The other board props send their button,
// with the request in its user data, so without a button nothing is sent for them.
void GameMenuLayer::requestBoardProp(size_t slot, int request) {
    const prop_menu::Slot& s = slots()[slot];
    if (s.kind == PropKind::Swap) {
        EventDispatcher::getInstance().dispatchCustomEventValue(s.armEvent, request);
        return;
    }
    CheckBox* button = _props[slot].button;
    if (!button) return;
    button->setUserData(propRequestData(request));
    EventDispatcher::getInstance().dispatchCustomEvent(s.armEvent, button);
}

void GameMenuLayer::onBoardPropButton(size_t slot, CheckBox::EventType type) {
    // A deselecting tap puts the prop down before any of the checks below, so an armed prop can be
    // disarmed whatever the state of the level or the stock.
    if (type == CheckBox::EventType::Unselected) {
        requestBoardProp(slot, PROP_DISARM);
        _propReady = true;
        return;
    }
    readPropStocks(slot);
    PropKind kind = slots()[slot].kind;
    // _propReady alone does not cover this case: disarming sets it back to true while a swap or
    // convert may still be under way. Their own flags stay false until countPropUse, which keeps a
    // second one from being armed before the first is counted.
    bool inUse = (kind == PropKind::Swap && !_swapFree) || (kind == PropKind::Convert && !_convertFree);
    // The tap has already marked the button as selected, so a refused tap has to clear it again.
    if (_endCode != level_end::PLAYING || !_propReady || inUse) {
        unselectProp(slot);
        return;
    }
    if (_props[slot].permanent + _props[slot].perLevel < 1) {
        // The first tap on an empty slot ends here with the price on show. The second goes on to
        // arm the prop it has just bought.
        if (!offerOrBuyProp(slot)) return;
        // showBuyProp cleared the button during the purchase, and an armed prop must show as
        // selected.
        if (_props[slot].button) _props[slot].button->setSelected(true);
    }
    propGuideHook();
    // Set before the request goes out: if the board reports back while the event is being sent,
    // its handler sets the flag to true, and setting it here afterwards would leave the menu
    // blocked.
    _propReady = false;
    playButtonSound();
    // The refresh's reports do not pass through countPropUse, which sends this for the hammer,
    // swap and convert, so its usage is sent as it is armed.
    if (kind == PropKind::Refresh) SDKFunc::umengAction(slots()[slot].usageReport, _level);
    requestBoardProp(slot, PROP_ARM);
}

void GameMenuLayer::propAddCallback(Ref*, CheckBox::EventType type) {
    if (type != CheckBox::EventType::Selected) return;
    size_t slot = size_t(prop_menu::slotOf(PropKind::Add));
    readPropStocks(slot);
    // An armed board prop also blocks this one, because _propReady is false until that prop is
    // used or disarmed.
    if (_endCode != level_end::PLAYING || !_propReady) {
        unselectProp(slot);
        return;
    }
    CheckBox* button = _props[slot].button;
    // A completed purchase falls through, so the tap that pays also adds the moves.
    if (_props[slot].permanent + _props[slot].perLevel < 1 && !offerOrBuyProp(slot)) return;
    propGuideHook();
    playButtonSound();
    EventDispatcher::getInstance().dispatchCustomEvent("event_prop_add", this);
    // The flight is given its start in this layer's space, while buttonCentre's result is
    // converted from world space. The amount depends on the mode: seconds in time mode, moves
    // otherwise.
    propAddMoveAct(button ? convertToNodeSpace(prop_menu::buttonCentre(button)) : SCREEN_CENTRE,
                   prop_menu::addMovesAmount(_timeMode));
    // Paid at the tap and not when the icon lands, because no board report follows for this prop
    // to settle it later.
    spendProp(slot, true);
    SDKFunc::umengAction(slots()[slot].usageReport, _level);
}

// --- the tutorial ---------------------------------------------------------------------

void GameMenuLayer::propGuideHook() {
    GameGuideData* guide = GameGuideData::getInstance();
    // The tutorial moves on only in a guide level that teaches props, with steps left and the
    // guide not yet done. With a stepCount of 3, the event can go out at 0, 1 or 2 steps taken and
    // no longer at 3.
    if (!guide->isGuideLevel(_level) || !guide->propMode || _guideStepsTaken >= guide->stepCount ||
        UserData::getInstance()->isGuideDone(_level))
        return;
    EventDispatcher::getInstance().dispatchCustomEvent("event_guide_next", this);
}

// This count is the one propGuideHook holds against stepCount; onEventGuideZero starts it over.
void GameMenuLayer::onEventGuide(EventCustom*) { ++_guideStepsTaken; }

void GameMenuLayer::onEventGuideZero(EventCustom*) { _guideStepsTaken = 0; }

// --- the board's reports ------------------------------------------------------------------

void GameMenuLayer::countPropUse(size_t slot) {
    PropKind kind = slots()[slot].kind;
    // For these two the tutorial can advance twice, once when the prop is armed and once more here
    // when it has acted.
    if (kind == PropKind::Hammer || kind == PropKind::Convert) propGuideHook();
    spendProp(slot, true);
    if (kind == PropKind::Swap) _swapFree = true;
    if (kind == PropKind::Convert) _convertFree = true;
    _propReady = true;
    SDKFunc::umengAction(slots()[slot].usageReport, _level);
    onEventPropDone(nullptr);
}

void GameMenuLayer::onEventPropHammerDone(EventCustom*) { countPropUse(size_t(prop_menu::slotOf(PropKind::Hammer))); }

void GameMenuLayer::onEventPropSwaptDone(EventCustom*) { countPropUse(size_t(prop_menu::slotOf(PropKind::Swap))); }

// From here until countPropUse the swap counts as in use, and onBoardPropButton refuses to arm
// another. The convert's flag below works the same way.
void GameMenuLayer::onEventUseSwap(EventCustom*) { _swapFree = false; }

void GameMenuLayer::onEventUseConver(EventCustom*) { _convertFree = false; }

void GameMenuLayer::onEventPropConvetDone(EventCustom*) {
    // Counted once for each convert whose piece the board took, even when
    // its button was touched again while the magnet flew.
    if (_convertFree) return;
    countPropUse(size_t(prop_menu::slotOf(PropKind::Convert)));
}

// Pays for the refresh without counting the use; onEventPropRefreshDone adds that count when the
// refresh has ended.
void GameMenuLayer::onEventResetState(EventCustom*) { spendProp(size_t(prop_menu::slotOf(PropKind::Refresh)), false); }

void GameMenuLayer::onEventPropRefreshDone(EventCustom*) {
    // Also sent after every reshuffle, which ends whatever prop was armed.
    if (_propReady) return;
    UserData::getInstance()->addActivityUseProp();
    unselectProp(size_t(prop_menu::slotOf(PropKind::Refresh)));
    _propReady = true;
}

// Clears all five buttons, not just that of the prop that acted. The event is not read, so
// countPropUse can pass null.
void GameMenuLayer::onEventPropDone(EventCustom*) {
    for (size_t i = 0; i < _props.size(); ++i) unselectProp(i);
}

// --- buying with coins --------------------------------------------------------------------

bool GameMenuLayer::offerOrBuyProp(size_t slot) {
    // The slot on offer is what tells a first tap from a second: a tap on another slot moves the
    // offer there and pays nothing.
    if (_offeredSlot != int(slot)) {
        offerProp(slot);
        return false;
    }
    // Ends the offer before paying, which removes its price tag and timer; otherwise the tag that
    // showBuyProp adds would stand on top of the old one.
    withdrawPropOffer();
    if (!showBuyProp(_props[slot].button, slots()[slot].purchaseCode)) return false;
    // The purchase raised the stock in the profile alone, so the slot's copies are read again
    // before they are tested.
    readPropStocks(slot);
    return _props[slot].permanent + _props[slot].perLevel > 0;
}

void GameMenuLayer::offerProp(size_t slot) {
    // At most one price is on offer at a time. Withdrawing first also cancels the old timer, so
    // the new offer gets its full time.
    withdrawPropOffer();
    unselectProp(slot);
    int price = UserData::getInstance()->getPropPrice(slots()[slot].kind);
    // Short of coins, no offer is made and _offeredSlot stays at NO_SLOT, so the next tap checks
    // the coins again from the start.
    if (UserData::getInstance()->getCoin() < price) {
        showCoinBuZu();
        return;
    }
    playButtonSound();
    _offeredSlot = int(slot);
    _offerTag = addPriceTag(_props[slot].button, price);
    scheduleOnce([this](float) { withdrawPropOffer(); }, PRICE_OFFER_SECONDS, OFFER_TIMEOUT_KEY);
}

void GameMenuLayer::withdrawPropOffer() {
    // With no offer standing this does nothing, so the timer, the touch listener, a new offer and
    // onExit can all call it without asking first.
    if (_offeredSlot == prop_menu::NO_SLOT) return;
    _offeredSlot = prop_menu::NO_SLOT;
    unschedule(OFFER_TIMEOUT_KEY);
    if (_offerTag) _offerTag->removeFromParent();
    _offerTag.reset();
}

void GameMenuLayer::onEnter() {
    BaseLayer::onEnter();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // Returning false in every case leaves the touch unclaimed, so it still reaches the button
        // or piece under the finger.
        if (_offeredSlot == prop_menu::NO_SLOT) return false;
        CheckBox* offered = _props[size_t(_offeredSlot)].button;
        // A touch on the offered button must leave the offer standing, or the tap it begins would
        // count as a first tap again and the prop could never be bought.
        if (!offered || !offered->hitTest(touch->getLocation())) withdrawPropOffer();
        return false;
    };
    _offerListener = listener;
    EventDispatcher::getInstance().addEventListenerWithFixedPriority(listener, OFFER_TOUCH_PRIORITY);
}

void GameMenuLayer::onExit() {
    // The offer goes while the layer is still entered, taking its timer along. The listener is
    // then removed because its lambda holds a bare pointer to this layer.
    withdrawPropOffer();
    if (_offerListener) EventDispatcher::getInstance().removeEventListener(_offerListener.get());
    _offerListener.reset();
    BaseLayer::onExit();
}

bool GameMenuLayer::showBuyProp(CheckBox* button, int purchaseCode) {
    // The slot comes from the purchase code; `button` only says where the price appears. An
    // unknown code buys nothing.
    int index = prop_menu::slotOfPurchase(purchaseCode);
    if (index == prop_menu::NO_SLOT) return false;
    size_t slot = size_t(index);
    unselectProp(slot);
    UserData* profile = UserData::getInstance();
    int price = profile->getPropPrice(slots()[slot].kind);
    if (profile->getCoin() < price) {
        showCoinBuZu();
        return false;
    }
    ImageView* picture = _props[slot].picture;
    // Both choices are meant as world positions, which subCoin converts into the scene's space.
    // Without a picture the coin flies to the place it started from.
    Point2 target = picture ? worldOrigin(picture) : _coinIconPosition;
    int coinsBefore = profile->getCoin();
    subCoin(slots()[slot].arrivalCode, price, target);
    // subCoin returns nothing, so a changed coin total is the sign that the purchase was stored.
    bool paid = profile->getCoin() != coinsBefore;
    if (paid && button && button->getParent()) {
        // This tag belongs to no offer, so it removes itself: a second at full strength, then half
        // a second of fading.
        addPriceTag(button, price)->runAction(
            Sequence::create(DelayTime::create(PRICE_WAIT), FadeOut::create(PRICE_FADE), RemoveSelf::create()));
    }
    return paid;
}

Node* GameMenuLayer::addPriceTag(CheckBox* button, int price) {
    auto* tag = Node::create();
    tag->setName(PRICE_OFFER_NAME);
    // Lets a fade run on the tag carry over to both the price and the coin in it.
    tag->setCascadeOpacityEnabled(true);
    // Without a button in the tree the caller still gets a node, empty and without a parent, and
    // never null.
    if (!button || !button->getParent()) return tag;
    auto* priceLabel = LabelAtlas::create(std::to_string(price), PRICE_FONT, PRICE_GLYPH_W, PRICE_GLYPH_H, '0');
    // Anchored at its right edge, so longer prices grow to the left and the coin's place does not
    // depend on the number of digits.
    priceLabel->setAnchorPoint({1, 0.5f});
    Point2 at = button->getPosition() + Vec2(0, PRICE_RISE);
    // Over the leftmost button the price would run off the screen: price
    // and coin move right together until the price is whole.
    float left = button->getParent()->convertToWorldSpace(at).x - priceLabel->getContentSize().width;
    // In an unscaled parent, a three-digit price is 60 wide. With its right edge at world x 45,
    // its left edge would be at -15, so the position moves right by 19 and the first digit starts
    // at 4.
    if (left < PRICE_MARGIN) at.x += PRICE_MARGIN - left;
    priceLabel->setPosition(at);
    Sprite* coin = Sprite::createWithSpriteFrameName(PRICE_COIN);
    // One coin width from the price's right edge to the coin's centre, which leaves half a width
    // of space between them.
    coin->setPosition(at + Vec2(coin->getContentSize().width, 0));
    tag->addChild(priceLabel);
    tag->addChild(coin);
    button->getParent()->addChild(tag);
    return tag;
}

void GameMenuLayer::showCoinBuZu() {
    const ResString* strings = ResString::getInstance();
    showMessageBox(strings->get(SHORT_OF_PROPS_TITLE), strings->get(SHORT_OF_PROPS_TEXT));
}

// Does not compare the cost with the coins; showBuyProp has done so before calling. What follows
// the stored group is display only.
void GameMenuLayer::subCoin(int arrivalCode, int cost, Point2 target) {
    int index = prop_menu::slotOfArrival(arrivalCode);
    if (index == prop_menu::NO_SLOT) return;
    size_t slot = size_t(index);
    UserData* profile = UserData::getInstance();
    PropKind kind = slots()[slot].kind;
    bool paid = profile->atomically([&] {
        profile->saveCoin(profile->getCoin() - cost);
        profile->setPropStock(kind, profile->getPropStock(kind) + 1);
    });
    if (!paid) return;
    _coins = profile->getCoin();
    if (_coinLabel) _coinLabel->setString(std::to_string(_coins));

    Node* scene = runningScene();
    // The purchase is already stored, so without a scene it stands and just the flight is left
    // out.
    if (!scene) return;
    Sprite* coin = Sprite::createWithSpriteFrameName(COIN_PICTURE);
    coin->setGlobalZOrder(COIN_Z);
    coin->setPosition(scene->convertToNodeSpace(_coinIconPosition));
    scene->addChild(coin);
    // The coin belongs to the scene and not to this layer, so its action may outlast the layer's
    // own place in the tree. The reference keeps the layer alive until the action is gone.
    RefPtr<GameMenuLayer> self(this);
    coin->runAction(Sequence::create(
        EaseIn::create(MoveTo::create(COIN_FLIGHT, scene->convertToNodeSpace(target)), COIN_EASE),
        CallFunc::create([self, slot] {
            ImageView* picture = self->_props[slot].picture;
            if (!picture || !picture->getParent()) {
                // With no picture to bump, the event is sent at once, so its listeners hear of the
                // landing on this path too.
                EventDispatcher::getInstance().dispatchCustomEvent("event_hp_coin_update", self.get());
                return;
            }
            picture->runAction(Sequence::create(ScaleTo::create(PICTURE_BUMP_UP, PICTURE_BUMP),
                                                ScaleTo::create(PICTURE_BUMP_DOWN, 1)));
            Sprite* plus = Sprite::createWithSpriteFrameName(PLUS_PICTURE);
            plus->setCascadeOpacityEnabled(true);
            plus->setPosition(picture->getPosition() + PLUS_OFFSET);
            auto* one = LabelAtlas::create("1", PLUS_FONT, PLUS_GLYPH_W, PLUS_GLYPH_H, '0');
            one->setAnchorPoint({0, 0.5f});
            one->setPosition(PLUS_LABEL_AT);
            plus->addChild(one);
            // Added beside the picture and not inside it, so the bump in scale does not stretch
            // the plus.
            picture->getParent()->addChild(plus, picture->getLocalZOrder());
            plus->runAction(Sequence::create(
                Spawn::create(MoveBy::create(PLUS_FADE, PLUS_RISE), FadeOut::create(PLUS_FADE)),
                CallFunc::create([self] {
                    EventDispatcher::getInstance().dispatchCustomEvent("event_hp_coin_update", self.get());
                }),
                RemoveSelf::create()));
        }),
        RemoveSelf::create()));
}

void GameMenuLayer::onEventUpdatePropAndCoinFromShop(EventCustom*) {
    // In time mode, coming back from the shop also sets the countdown going if it is not running.
    if (_timeMode && !isCountingDown()) onEventStartCountDown(nullptr);
    _coins = UserData::getInstance()->getCoin();
    if (_coinLabel) _coinLabel->setString(std::to_string(_coins));
    for (size_t i = 0; i < _props.size(); ++i) {
        // Only the permanent stock is read again; the per-level copy stays as it was and still
        // counts in the number shown.
        _props[i].permanent = UserData::getInstance()->getPropStock(slots()[i].kind);
        showPropCount(i);
        // An armed prop keeps its button selected until it is used or disarmed.
        if (_propReady) unselectProp(i);
    }
    updatePropVisbleByNum();
}

// --- gifts ------------------------------------------------------------------------------------

void GameMenuLayer::addPropFromGift(Cell* cell) {
    Prop gift = cell->getGift();
    int index = prop_menu::slotOfGift(gift.kind);
    // A gift whose kind has no slot in the menu, or whose count is below one, adds nothing and
    // shows no flight.
    if (index == prop_menu::NO_SLOT || gift.count < 1) return;
    size_t slot = size_t(index);
    // The gift is added to a fresh reading: with 1 per-level prop in the profile and a gift of 2,
    // the value stored is 3, whatever the copy held before.
    readPropStocks(slot);
    _props[slot].perLevel += gift.count;
    // Stored before the flight starts, so leaving the level while the picture is in the air loses
    // nothing. The number at the button waits for the landing.
    UserData::getInstance()->setPropTempStock(slots()[slot].kind, _props[slot].perLevel);
    updatePropVisbleByNum();

    Sprite* picture = Sprite::createWithSpriteFrameName(slots()[slot].giftPicture);
    picture->setCascadeOpacityEnabled(true);
    // The piece and this layer have different parents, so the position goes through world space.
    picture->setPosition(convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition())));
    picture->setScale(GIFT_START_SCALE);
    picture->setGlobalZOrder(GIFT_Z);
    auto* count = LabelAtlas::create(std::to_string(gift.count), PRICE_FONT, PRICE_GLYPH_W, PRICE_GLYPH_H, '0');
    count->setPosition(GIFT_LABEL_AT);
    count->setScale(GIFT_LABEL_SCALE);
    count->setGlobalZOrder(GIFT_Z);
    picture->addChild(count);
    addChild(picture);
    CheckBox* button = _props[slot].button;
    // Without a button the picture plays its whole course where it appeared.
    Point2 end = button ? convertToNodeSpace(worldOrigin(button)) : picture->getPosition();
    // The steps add up to 1.6 s: 0.3 to grow, 0.5 to wait, 0.6 for the flight (the shorter shrink
    // runs inside it) and 0.2 for the burst. The number changes after that.
    picture->runAction(Sequence::create(
        EaseBackOut::create(ScaleTo::create(GIFT_GROW_TIME, GIFT_GROW)), DelayTime::create(GIFT_WAIT),
        Spawn::create(EaseIn::create(MoveTo::create(GIFT_FLIGHT, end), GIFT_FLIGHT_EASE),
                      ScaleTo::create(GIFT_SHRINK_TIME, 1)),
        Spawn::create(FadeOut::create(GIFT_BURST_TIME), ScaleTo::create(GIFT_BURST_TIME, GIFT_BURST)),
        CallFunc::create([this, slot] {
            // The counts as they stand now: a prop may have been used while
            // the gift flew.
            showPropCount(slot);
            // If the per-level props were used up during the flight, the marker stays hidden.
            if (_props[slot].marker) _props[slot].marker->setVisible(_props[slot].perLevel > 0);
        }),
        RemoveSelf::create()));
}
