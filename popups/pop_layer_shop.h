#pragma once
// The shop: life packs and props for coins, on two pages of a page view
// chosen by their tabs or by swiping. The coins roll on a counter as they
// are spent.
//
// A purchase spends its coins and stores what it bought (and its purchase
// count) in one group of the profile, so a game killed right after a tap
// has either both or neither. Closing the shop tells the menus to refresh
// ("event_hp_coin_update").
#include <array>
#include <functional>
#include <string>

#include "ui/pop_base_layer.h"

class NumberLabel;

enum class ShopPage { Props = 0, Lives = 1 };

struct ShopItem {
    std::string name;  // the widget that sells it (a prop's: its count label)
    int price = 0;
    int amount = 0;
};

struct ShopPageCtrl {
    std::string tab;
    ShopPage page = ShopPage::Props;
    std::function<void(bool)> show;
};

class PopLayerShop : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_SHOP.csb";
    static constexpr const char* PAGE_VIEW = "PageView_1";
    static constexpr const char* COIN_LABEL = "AtlasLabel_goldnum";
    static constexpr const char* COIN_PLATE = "Image_gold";
    static constexpr const char* COIN_FONT = "ui/UI_GamePlay_zi_shuzi.png";
    static constexpr const char* COIN_SHORT_STRING = "nots_gold";

    static PopLayerShop* createWithPage(ShopPage page);
    bool initWithPage(ShopPage page);

    void buttonCallback(engine::Ref* sender, engine::Widget::TouchEventType type) override;
    void pageViewEvent(engine::Ref* sender, engine::PageView::EventType type);
    void panelTurn(const ShopPageCtrl& ctrl);
    void panelProp(bool show);
    void panelHp(bool show);
    void buyHPAct(engine::Widget* picture, const std::string& icon, const ShopItem& item);
    void buyPropAct(engine::Widget* picture, const std::string& icon, engine::Widget* image, const ShopItem& item);
    void buyHp(const ShopItem& item);
    void buyProp(const ShopItem& item);
    void updateCoin(int delta);
    void bubbleAct(engine::Node* node, float delay);
    void beforeRemove() override;

    int getCurrentPage() const { return _currentPage; }
    int getShownCoins() const { return _coinsShown; }

protected:
    PopLayerShop() = default;

private:
    struct Offer;
    static const std::array<Offer, 8>& getOffers();
    void sell(const Offer& offer);
    bool canPay(const ShopItem& item);
    void setTab(const ShopPageCtrl& ctrl, bool current);

    NumberLabel* _coinLabel = nullptr;
    int _coinsShown = 0;
    int _lastPage = -1;
    // -1 until the first page is shown.
    int _currentPage = -1;
    std::array<ShopPageCtrl, 2> _pages;
    std::array<ShopItem, 8> _items;
    float _priceFactor = 1.0f;
};
