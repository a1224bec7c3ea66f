#pragma once
// A star gate: the popup shows the player's total stars against the stars
// that the gate level needs, and opens the gate when there are enough. On a
// successful unlock it closes and, as it goes, calls its callback with its
// value (the world map stores the opened gate).
#include <functional>

#include "ui/pop_base_layer.h"

class PopLayerUnlock : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_JIESUOGUANQIA.csb";
    static constexpr const char* PROGRESS_BAR = "LoadingBar_jindu";
    static constexpr const char* STARS_LABEL = "AtlasLabel_shuzi";
    static constexpr const char* STAR_MARKER = "Image_xing";
    static constexpr const char* UNLOCK_BUTTON = "Button_jiesuoanniu";
    static constexpr const char* NOT_ENOUGH_TEXT = "nots_assessment";
    static constexpr uint8_t BACKDROP_OPACITY = 125;

    using Callback = std::function<void(int)>;

    static PopLayerUnlock* createWithTarget(int level);
    bool initWithTarget(int level);

    // The stars a gate level needs: fixed for the map's gates, 1 elsewhere.
    static int getStarsNeeded(int level);
    // The bar's whole percent of `have` out of `needed`, kept within 0..100.
    static int getProgressPercent(int have, int needed);

    void setCallback(const Callback& callback) { _callback = callback; }
    void setCallbackVar(int value) { _callbackValue = value; }
    void buttonCallback(engine::Ref* sender, engine::Widget::TouchEventType type) override;
    void unLock();
    void beforeRemove() override;

    int getStarsHave() const { return _have; }
    int getStarsNeededHere() const { return _needed; }
    bool isUnlocked() const { return _unlocked; }

private:
    PopLayerUnlock() = default;

    Callback _callback;
    int _callbackValue = 0;
    int _have = 0;
    int _needed = 1;
    bool _unlocked = false;
    int _level = 0;
};
