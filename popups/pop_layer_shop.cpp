/*
 * Sells life packs and props from one fixed table of offers, which drives the button registration,
 * the stock labels and the sale itself. A tap goes through buttonCallback, which either turns the
 * page or calls sell; sell picks the life or the prop purchase, and both check the coins first and
 * then change the profile inside one atomic group. The page is tracked in _currentPage, which both
 * the tabs (panelTurn) and swipes (pageViewEvent) update, so each can tell when there is nothing
 * left to do.
 */
#include "popups/pop_layer_shop.h"

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/ease.h"
#include "engine/core/log.h"
#include "engine/app/message_box.h"
#include "engine/render/sprite.h"
#include "popups/enter_rules.h"
#include "profile/m_time.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/res_string.h"
#include "ui/number_label.h"
#include "ui/screen_helpers.h"

using namespace engine;

namespace {

constexpr Color4B BACKDROP{0, 0, 0, 125};
constexpr const char* EVENT_HP_COIN_UPDATE = "event_hp_coin_update";
constexpr int EFFECT_COIN = 23;
constexpr int EFFECT_PROP_BOUGHT = 24;
constexpr Size COIN_GLYPH{20, 21};
constexpr Vec2 COIN_LABEL_OFFSET{30, -10};
constexpr float FIRST_PAGE_DELAY = 0.1f;

// The pack's flight to the lives counter.
constexpr int FLIGHT_Z = 1000;
// In the scene's coordinates, not the popup's, because the flying pack is added to the running
// scene.
constexpr Vec2 LIVES_COUNTER{350, 40};
constexpr float FLIGHT_TIME = 0.8f;
constexpr float FLIGHT_GROW = 2;
constexpr float FLIGHT_GROW_TIME = 0.3f;
constexpr float FLIGHT_SHRINK = 0.7f;
constexpr float FLIGHT_SHRINK_TIME = 0.4f;
constexpr float FLIGHT_FADE = 0.2f;

// The packs' swing, and the prop bubbles' bounce when the props page comes.
constexpr float SWING_ANGLE = 20;
constexpr float SWING_FIRST = 0.2f;
constexpr float SWING_STEP = 0.4f;
constexpr float SWING_WAIT = 0.8f;
constexpr float BOUNCE_STEP = 0.08f;
// The delays grow by 0.08 s, one BOUNCE_STEP, so each bubble starts as the one before it enters
// its second step.
struct Bubble {
    const char* name;
    float delay;
};
constexpr Bubble PROP_BUBBLES[] = {{"Image_qipao_chuizi", 0.66f},  {"Image_qipao_shuaxin", 0.74f},
                                   {"Image_qipao_shijian", 0.82f}, {"Image_qipao_bianhua", 0.9f},
                                   {"Image_qipao_jiaohuan", 0.98f}};

}  // namespace

// One thing the shop sells: its two button names, the item, and what it
// is. A life pack has no prop kind; its picture swings for `settle` s back.
struct PopLayerShop::Offer {
    const char* button;
    // Either button makes the same sale.
    const char* otherButton;
    const char* itemName;
    int price;
    int amount;
    // The picture is a widget of the layout, while the icon is the sprite frame that flies from it
    // when a life pack is bought.
    const char* picture;
    const char* icon;
    bool lives;
    // Life packs carry Add only as a filler, and Add is also a real prop further down the table.
    // Test `lives` before using the kind, or a pack would be taken for that prop.
    PropKind kind;
    float settle;
};

// The table is built once and stays at one address, which sell relies on to turn an offer into its
// index. _items is filled in the same order, so entry 3 here, the hammer, is also _items[3]; its
// size of 8 must follow any change of this table.
const std::array<PopLayerShop::Offer, 8>& PopLayerShop::getOffers() {
    static const std::array<Offer, 8> offers = {{
        {"Button_2_1", "Button_1tilianniu", "life_pack_1", 1000, 5, "Image_tili1", "UI_PACK_tili1.png", true,
         PropKind::Add, 0.1f},
        {"Button_2_2", "Button_5tilianniu", "life_pack_5", 4000, 25, "Image_tili5", "UI_PACK_tili5.png", true,
         PropKind::Add, 0.2f},
        {"Button_2_3", "Button_20tilianniu", "life_pack_20", 13000, 90, "Image_tili20", "UI_PACK_tili20.png", true,
         PropKind::Add, 0.3f},
        {"Button_1_1", "Button_anniuchuizi", "al_chuizi_num", 2000, 1, "Image_chuizi", "ICON_chuizi.png", false,
         PropKind::Hammer, 0},
        {"Button_1_2", "Button_anniuchongpai", "al_shaxin_num", 3000, 1, "Image_shuaxin", "ICON_mofabang.png", false,
         PropKind::Refresh, 0},
        {"Button_1_3", "Button_anniubushu", "al_shijian_num", 4000, 1, "Image_shijian", "ICON_jiabu.png", false,
         PropKind::Add, 0},
        {"Button_1_4", "Button_anniuxiyin", "al_bianhua_num", 3000, 1, "Image_bianhua", "ICON_xiyin.png", false,
         PropKind::Convert, 0},
        {"Button_1_5", "Button_anniuhuhuan", "al_jiaohuan_num", 2000, 1, "Image_jiaohuan", "ICON_huhuan.png", false,
         PropKind::Swap, 0},
    }};
    return offers;
}

PopLayerShop* PopLayerShop::createWithPage(ShopPage page) {
    auto* shop = new PopLayerShop();
    return finishCreate(shop, shop->initWithPage(page));
}

bool PopLayerShop::initWithPage(ShopPage page) {
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::DropIn, PopLayerExitActionType::RiseOut, true, BACKDROP))
        return false;
    engine::log("PopLayerShop::initWithPage %d", int(page));
    // The order matters: the first page is picked below by index, 0 for props and 1 for lives.
    _pages = {{{"Button_1", ShopPage::Props, [this](bool show) { panelProp(show); }},
               {"Button_2", ShopPage::Lives, [this](bool show) { panelHp(show); }}}};
    const auto& offers = getOffers();
    for (size_t i = 0; i < offers.size(); ++i) _items[i] = {offers[i].itemName, offers[i].price, offers[i].amount};

    UserData* profile = UserData::getInstance();
    _coinsShown = profile->getCoin();
    // The layout's plain counter is hidden and serves only to place the rolling one, which goes on
    // the coin plate, or beside the plain counter if the layout has no plate.
    if (TextAtlas* plain = widgetTextAtlas(COIN_LABEL)) {
        plain->setVisible(false);
        Widget* plate = widget(COIN_PLATE);
        Node* holder = plate ? static_cast<Node*>(plate) : plain->getParent();
        Vec2 at = plain->getPosition() + COIN_LABEL_OFFSET;
        // The position is in the space of the plain counter's parent. When that is not the plate,
        // it is taken through world space into the plate's, or the new counter would land in the
        // wrong spot.
        if (plate && plain->getParent() != plate) at = plate->convertToNodeSpace(plain->getParent()->convertToWorldSpace(at));
        _coinLabel = NumberLabel::create(COIN_FONT, COIN_GLYPH);
        if (_coinLabel && holder) {
            _coinLabel->setPosition(at);
            _coinLabel->setNumber(std::max(_coinsShown, 0));
            holder->addChild(_coinLabel, plain->getLocalZOrder() + 1);
        }
    }
    for (const Offer& offer : offers) {
        if (!offer.lives)
            if (TextAtlas* label = widgetTextAtlas(offer.itemName))
                label->setString(std::to_string(profile->getPropStock(offer.kind)));
        for (const char* name : {offer.button, offer.otherButton})
            registerButton(name, [this](Ref* s, Widget::TouchEventType t) { buttonCallback(s, t); });
        // One swing takes 0.2 + 3 * 0.4 + settle + 0.8 s: 2.3 s for the smallest pack, 2.4 s and
        // 2.5 s for the others. The differing settle times make the packs drift out of step.
        if (offer.lives)
            if (Widget* picture = widget(offer.picture))
                picture->runAction(RepeatForever::create(Sequence::create(
                    RotateTo::create(SWING_FIRST, SWING_ANGLE), RotateTo::create(SWING_STEP, -SWING_ANGLE),
                    RotateTo::create(SWING_STEP, SWING_ANGLE), RotateTo::create(SWING_STEP, -SWING_ANGLE),
                    RotateTo::create(offer.settle, 0), DelayTime::create(SWING_WAIT))));
    }
    for (const ShopPageCtrl& ctrl : _pages)
        registerButton(ctrl.tab, [this](Ref* s, Widget::TouchEventType t) { buttonCallback(s, t); });
    if (PageView* pages = widgetPageView(PAGE_VIEW))
        pages->addEventListener([this](Ref* s, PageView::EventType t) { pageViewEvent(s, t); });
    size_t first = page == ShopPage::Lives ? 1 : 0;
    // The first page is turned to after a short delay, not during init. Until then _currentPage
    // stays -1 and neither tab is marked as current.
    scheduleOnce([this, first](float) { panelTurn(_pages[first]); }, FIRST_PAGE_DELAY, "first_page");
    return true;
}

void PopLayerShop::buttonCallback(Ref* sender, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    auto* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    const std::string& name = button->getName();
    for (const ShopPageCtrl& ctrl : _pages)
        if (ctrl.tab == name) return panelTurn(ctrl);
    for (const Offer& offer : getOffers())
        if (name == offer.button || name == offer.otherButton) return sell(offer);
}

// The offer must be a reference into the table itself: its index comes from its address, so a copy
// would give a meaningless one.
void PopLayerShop::sell(const Offer& offer) {
    size_t index = size_t(&offer - getOffers().data());
    const ShopItem& item = _items[index];
    Widget* picture = widget(offer.picture);
    if (offer.lives) buyHPAct(picture, offer.icon, item);
    else buyPropAct(picture, offer.icon, widget(offer.itemName), item);
}

// The current tab is disabled so it cannot be tapped again, and any action on it is stopped and
// its rotation cleared so it rests upright.
void PopLayerShop::setTab(const ShopPageCtrl& ctrl, bool current) {
    Widget* tab = widget(ctrl.tab);
    if (!tab) return;
    tab->setEnabled(!current);
    tab->setBright(!current);
    if (current) {
        tab->stopAllActions();
        tab->setRotation(0);
    }
}

// Turns to a page from a tab or at the start. With _currentPage at -1 the loop matches no page, so
// the first turn has nothing to hide.
void PopLayerShop::panelTurn(const ShopPageCtrl& ctrl) {
    if (int(ctrl.page) == _currentPage) return;
    for (const ShopPageCtrl& old : _pages) {
        if (int(old.page) != _currentPage) continue;
        setTab(old, false);
        old.show(false);
    }
    // Set before show starts the scroll, so when the page view reports this page, pageViewEvent
    // sees it as already current and returns.
    _currentPage = int(ctrl.page);
    setTab(ctrl, true);
    ctrl.show(true);
}

// Hiding needs no work, because scrolling to the other page moves this one out of view.
void PopLayerShop::panelProp(bool show) {
    if (!show) return;
    if (PageView* pages = widgetPageView(PAGE_VIEW)) pages->scrollToPage(int(ShopPage::Props));
}

void PopLayerShop::panelHp(bool show) {
    if (!show) return;
    if (PageView* pages = widgetPageView(PAGE_VIEW)) pages->scrollToPage(int(ShopPage::Lives));
}

void PopLayerShop::pageViewEvent(Ref* sender, PageView::EventType) {
    auto* pages = dynamic_cast<PageView*>(sender);
    if (!pages) return;
    int settled = pages->getCurrentPageIndex();
    if (settled == _currentPage) return;
    _lastPage = _currentPage;
    _currentPage = settled;
    // Both tabs are set, since the page just left must have its tab enabled again.
    for (const ShopPageCtrl& ctrl : _pages) setTab(ctrl, int(ctrl.page) == _currentPage);
    if (_currentPage == int(ShopPage::Props))
        for (const Bubble& bubble : PROP_BUBBLES) bubbleAct(widget(bubble.name), bubble.delay);
}

// Any bounce still running is stopped and the scale put back to 1 first, so a quick return to the
// page does not start from a squashed shape. After the delay come four steps of 0.08 s, 0.32 s in
// all, ending at the normal size.
void PopLayerShop::bubbleAct(Node* node, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->setScale(1);
    node->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(BOUNCE_STEP, 1.2f, 0.8f),
                                     ScaleTo::create(BOUNCE_STEP, 0.9f, 1.1f), ScaleTo::create(BOUNCE_STEP, 1.05f, 0.95f),
                                     ScaleTo::create(BOUNCE_STEP, 1)));
}

// Exactly the price is enough. The price is worked out by the same priceOf call as in the
// purchases, so keep them alike, or the check and the charge could differ.
bool PopLayerShop::canPay(const ShopItem& item) {
    if (UserData::getInstance()->getCoin() >= enter_rules::priceOf(item.price, _priceFactor)) return true;
    engine::showMessageBox("", ResString::getInstance()->get(COIN_SHORT_STRING));
    return false;
}

void PopLayerShop::buyHPAct(Widget* picture, const std::string& icon, const ShopItem& item) {
    if (!canPay(item)) return;
    UserData* profile = UserData::getInstance();
    // Coins, lives and the purchase record change in one group. The event, the clock update and
    // the flight wait until it has succeeded, so listeners read the finished purchase.
    bool paid = profile->atomically([&] {
        updateCoin(-enter_rules::priceOf(item.price, _priceFactor));
        profile->setHp(profile->getHp() + item.amount);
        buyHp(item);
    });
    if (!paid) return;
    EventDispatcher::getInstance().dispatchCustomEvent(EVENT_HP_COIN_UPDATE);
    MTime::getInstance()->updateHP();
    Node* scene = Director::getInstance().getRunningScene();
    // The lives are already stored here; without a scene or picture only the flight is left out.
    if (!scene || !picture) return;
    Sprite* flying = Sprite::createWithSpriteFrameName(icon);
    Size size = picture->getContentSize();
    flying->setPosition(picture->convertToWorldSpace({size.width / 2, size.height / 2}));
    scene->addChild(flying, FLIGHT_Z);
    // The move lasts 0.8 s and the scaling beside it 0.3 + 0.4 = 0.7 s, so the fade starts at 0.8
    // s and the sprite removes itself at 1 s. As a child of the scene, it does not depend on this
    // popup staying open.
    flying->runAction(Sequence::create(
        Spawn::create(EaseBackIn::create(MoveTo::create(FLIGHT_TIME, LIVES_COUNTER)),
                      Sequence::create(ScaleTo::create(FLIGHT_GROW_TIME, FLIGHT_GROW),
                                       ScaleTo::create(FLIGHT_SHRINK_TIME, FLIGHT_SHRINK))),
        FadeOut::create(FLIGHT_FADE), RemoveSelf::create()));
}

// Runs inside buyHPAct's atomic group, so this record belongs to the same purchase as the coins.
void PopLayerShop::buyHp(const ShopItem& item) { UserData::getInstance()->updateHpProp(item.amount, 1); }

void PopLayerShop::buyPropAct(Widget*, const std::string&, Widget*, const ShopItem& item) {
    if (!canPay(item)) return;
    UserData* profile = UserData::getInstance();
    bool paid = profile->atomically([&] {
        updateCoin(-enter_rules::priceOf(item.price, _priceFactor));
        buyProp(item);
    });
    if (!paid) return;
    Audio::getInstance()->playEffect(EFFECT_PROP_BOUGHT);
}

// Finds the prop by the item's name, which is also the name of its stock label. A stock of 3 and
// an amount of 1 store 4 and show 4. An item that matches no prop changes nothing.
void PopLayerShop::buyProp(const ShopItem& item) {
    UserData* profile = UserData::getInstance();
    for (const Offer& offer : getOffers()) {
        if (offer.lives || item.name != offer.itemName) continue;
        int stock = profile->getPropStock(offer.kind) + item.amount;
        profile->setPropStock(offer.kind, stock);
        profile->addActivityBuyProp();
        if (TextAtlas* label = widgetTextAtlas(offer.itemName)) label->setString(std::to_string(stock));
        return;
    }
}

// The delta is signed: with 5000 coins, -2000 leaves 3000. Only the shown number is held at 0 or
// more; the sum is saved as it is, so callers check canPay first.
void PopLayerShop::updateCoin(int delta) {
    Audio::getInstance()->playEffect(EFFECT_COIN);
    UserData* profile = UserData::getInstance();
    int coins = profile->getCoin() + delta;
    _coinsShown = coins;
    if (_coinLabel) _coinLabel->updateNumber(std::max(coins, 0), true);
    profile->saveCoin(coins);
}

// Sent on each removal, whether or not anything was bought.
void PopLayerShop::beforeRemove() { EventDispatcher::getInstance().dispatchCustomEvent(EVENT_HP_COIN_UPDATE); }
