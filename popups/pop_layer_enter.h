#pragma once
// The level entry popup: the level's number and goals, the five props and
// the random bonus to buy before the level, and the start that takes five
// lives and goes to the loading scene of the level.
//
// Opening it loads the level file (GameMap) that the level scene will play.
// Every purchase spends its coins and stores what it bought in one group of
// the profile, so a game killed right after a tap has either both or
// neither; the random bonus is drawn when it is paid for and shown when the
// dice's flight ends. On a prop-tutorial level the first press of that
// level's prop (or dice) is free and marks the tutorial done.
#include <array>

#include "profile/user_data.h"
#include "ui/pop_base_layer.h"

namespace engine {
class Sprite;
}

class PopLayerEnter : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_ENTER.csb";
    static constexpr const char* START_BUTTON = "Button_kaishi";
    static constexpr const char* RANDOM_BUTTON = "Button_1_6";
    static constexpr const char* LEVEL_LABEL = "guanka_number";
    static constexpr const char* BONUS_IMAGE = "Image_suijibj";
    // The strings of the message shown when coins are short.
    static constexpr const char* COIN_SHORT_STRING = "enter_coin_short";
    static constexpr const char* UNPLAYABLE_STRING = "level_unplayable";
    static constexpr int LIVES_PER_LEVEL = 5;
    static constexpr int RANDOM_PRICE = 1000;
    static constexpr int GUIDE_TAG = 10004;
    // Added to a level number, the id of the prop tutorial over this popup.
    static constexpr int PROP_GUIDE_BASE = 1000;
    static constexpr int RANDOM_GUIDE_LEVEL = 8;
    // The mode of a popup opened over a finished level: closing it goes to
    // the map.
    static constexpr int MODE_OVER_LEVEL = 2;

    // One row of the prop table: the widgets of a prop and its tutorial.
    struct PropSlot {
        PropKind kind;
        const char* button;
        const char* countLabel;
        const char* ownedBubble;
        const char* priceBubble;
        const char* bounceBubble;
        float bounceDelay;
        const char* icon;
        int guideLevel;
        const char* priceTag;
    };
    static const std::array<PropSlot, 5>& getPropSlots();

    static PopLayerEnter* createWithLevel(int level, int mode);

    void menuCallbackStart(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackHammer(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackRefresh(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackAdd(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackConvert(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackSwap(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackRandProp(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackClose(engine::Ref* sender, engine::Widget::TouchEventType type) override;

    // Draws a bonus (roll below 1: a fresh draw; else the roll itself as the
    // draw), stores it and shows it.
    void randomProp(int roll);
    // Shows a bonus matched to this level's kind and stores the match.
    void randomPropTitle(int value);
    void taseBanner();
    // The bought item's icon in a bubble, flying from `from` (world space).
    // A prop flies on to the bag; the dice spins away and then shows the
    // bonus already drawn.
    void buyPropAct(const std::string& icon, engine::Vec2 from, bool isProp);
    void bubbleAct(const std::string& widgetName, float delay);
    void starActDone();
    void showCoinBuZu();

    int getLevel() const { return _level; }
    int getMode() const { return _mode; }
    bool isStarted() const { return _started; }
    bool isTimedLevel() const { return _timedLevel; }
    bool isRollAllowed() const { return _rollAllowed; }

protected:
    PopLayerEnter() = default;
    bool init(int level, int mode);
    // Closed over a timed level without starting a new attempt: the player
    // is back in that level, whose clock goes on.
    void beforeRemove() override;

private:
    // A prop button's touch: on its end, the button sound and the purchase
    // of that row of the prop table.
    void onPropButton(engine::Widget::TouchEventType type, size_t slot);
    void buyProp(const PropSlot& slot);
    void showStock(const PropSlot& slot);
    // Whether this level's free prop (or dice) is still to be given.
    bool isFreePending(int guideLevel);
    bool isPropGuideShown();
    void removeGuide();
    // The price tag back in place of the free tag, once the gift is taken.
    void restorePriceTag(const char* name);
    void addPropGuide();
    void showTitle();
    void showTimedTarget();
    void addStartShine();
    void bounceStart();
    void addFirstLevelHint();
    // Under the start button: what a play costs in lives.
    void addPlayCost();
    static constexpr const char* PLAY_COST_LABEL = "Text_play_cost";
    void flyHeart();
    // Draws a bonus from the game's generator: the roll itself when it is
    // 1 or more, else a fresh draw.
    int drawBonus(int roll);
    void placeBetweenMiddleGoals(engine::Node* node);
    engine::Vec2 worldCentre(engine::Node* node) const;

    int _level = 0;
    int _mode = 0;
    float _priceFactor = 1.0f;
    bool _started = false;
    int _randomPrice = RANDOM_PRICE;
    bool _timedLevel = false;
    bool _rollAllowed = true;
    // The bonus paid for and stored, waiting for the dice's flight to end.
    int _pendingBonus = 0;
};
