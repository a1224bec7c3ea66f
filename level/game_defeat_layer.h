#pragma once
// The popup of a lost level: play again (the level entry popup over the
// level, where the next attempt is paid for) or close (the world map
// through the loading scene, focused on the furthest level reached). It
// grants nothing and writes nothing but a profile save.
#include <functional>
#include <vector>

#include "model/hud_rules.h"
#include "ui/pop_base_layer.h"

class GameDefeatLayer : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_LOSE.csb";
    static constexpr const char* RESTART_BUTTON = "Button_zaiwanyici";
    // Going on: more moves (or seconds) for coins, over the try-again words.
    static constexpr const char* CONTINUE_BUTTON = "Button_jixu";
    static constexpr const char* CONTINUE_LABEL = "Text_jixu";
    static constexpr const char* CONTINUE_PRICE = "Text_jixujiage";
    static constexpr const char* TRY_AGAIN_WORDS = "Image_zaiwan";
    static constexpr float BUBBLE_INTERVAL = 1.3f;

    // What the level still wanted, shown beside the popup in its own layout.
    static constexpr const char* MISSING_LAYOUT = "csb/Game3UI_LOSE_QUESHAO.csb";
    static constexpr int MISSING_SLOTS = 4;

    static GameDefeatLayer* create();
    // The tasks left undone (those with a count above 0 and a picture, up to
    // MISSING_SLOTS) and the points that were missing for star 1 (none when
    // `scoreShort` is 0 or less); with neither, nothing is shown.
    void showMissing(const std::vector<hud::Task>& tasks, int scoreShort);

    // Shows the continue button: `amount` moves (seconds when `seconds`)
    // for `price` coins. When paid, the popup goes and `onPaid` runs.
    void setContinueOffer(int price, int amount, bool seconds, std::function<void()> onPaid);
    // Pays the offer, the coins and its count in one group of the profile;
    // too few coins give the shop's message and change nothing.
    void menuCallbackContinue(engine::Ref* sender, engine::Widget::TouchEventType type);

    void menuCallbackRestart(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackClose(engine::Ref* sender, engine::Widget::TouchEventType type) override;
    void bubbleAct(float);

protected:
    GameDefeatLayer() = default;
    bool init() override;

private:
    // A leave button was used: the scene is going, the other one does nothing.
    bool _leaving = false;
    int _continuePrice = 0;
    std::function<void()> _onContinue;
    // Removes the popup at once, without its exit animation.
    void leaveNow();
};
