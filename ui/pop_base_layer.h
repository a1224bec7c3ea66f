#pragma once
// The base of every popup: a modal BaseLayer over a dimmed backdrop (the
// layer's own colour), with a close button "Button_guanbi", an enter and an
// exit animation, and a fixed way out: exit animation, beforeRemove, the
// profile saved, removal.
//
// The enter and exit animations are those of the two tables below, or the
// layout's own timeline animations "jinru" and "tuichu" when it has them
// ("jinru" overrides the enter type and the popNow argument). The popup
// claims every touch that nothing above it takes, so nothing under it is
// touched while it is up.
//
// Once closing has begun (by the close button or by close()), the close
// button does nothing more: the popup is removed once.
#include <string>

#include "ui/base_layer.h"

// How the layout's root comes in (startPop). Positions are design points.
enum class PopLayerEnterActionType {
    None = 0,                 // no animation; the backdrop stays transparent
    DropIn = 1,               // falls from (0, 1000) with a back-out ease
    DropInFading = 2,         // the same, fading in near the end
    ZoomFromCorner = 3,       // from (-360, -600) at scale 3
    GrowToScreen = 4,         // from scale 0 at the screen's centre
    GrowFromLeftButton = 5,   // centred, from scale 0 at (43, 497)
    GrowFromRightButton = 6,  // centred, from scale 0 at (439.72, 487.64)
    PopInPlace = 7,           // centred, grows past its size and settles
    DropAndPop = 8,           // centred, drops from (240, 490) and settles
};

// How it goes out (close). Exit types 5, 6 and 7 all go back the way the
// enter type came: towards the left or the right button for enter types 5
// and 6, otherwise shrinking in place.
enum class PopLayerExitActionType {
    None = 0,                // no animation
    RiseOut = 1,             // to (0, 1000) with a back-in ease
    RiseOutFading = 2,       // the same while fading out
    ZoomToCorner = 3,        // to (-360, -600) at scale 3
    ShrinkToCentre = 4,      // to scale 0 at the screen's centre
    ShrinkToLeftButton = 5,
    ShrinkToRightButton = 6,
    ShrinkInPlace = 7,
};

class PopBaseLayer : public BaseLayer {
public:
    static constexpr const char* CLOSE_BUTTON = "Button_guanbi";
    static constexpr const char* ENTER_ANIMATION = "jinru";
    static constexpr const char* EXIT_ANIMATION = "tuichu";
    static constexpr const char* ENTER_PARTICLES = "star/beibaoqipao.plist";
    static constexpr uint8_t DEFAULT_BACKDROP_OPACITY = 150;
    // Tags of the popup's own animations, so that closing can stop them.
    static constexpr int BACKDROP_FADE_TAG = 8101;
    static constexpr int ENTER_ANIMATION_TAG = 8102;

    // False when the base init fails. Without "jinru" the root waits in the
    // enter type's first state; popNow starts the animation at once, else
    // the subclass calls startPop later.
    virtual bool init(const std::string& name, PopLayerEnterActionType enter, PopLayerExitActionType exit,
                      bool popNow, const engine::Color4B& color);
    void startPop();
    // Exit animation, then beforeRemove, then removePopLayer.
    void close();
    // Enables or disables "Button_guanbi"; nothing when the layout lacks it.
    void setCloseEnable(bool enable);

    void onEnter() override;
    void onExit() override;
    // Key releases (the back key); nothing here.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // The handler of "Button_guanbi": on a touch that ends on it, the button
    // sound, then (once only) a pulse of the button and close().
    virtual void menuCallbackClose(engine::Ref* sender, engine::Widget::TouchEventType type);
    // Runs just before removal.
    virtual void beforeRemove();
    // Saves the profile, then removes the popup from its parent.
    virtual void removePopLayer();

    bool isClosing() const { return _closing; }
    PopLayerEnterActionType getEnterType() const { return _enterType; }
    PopLayerExitActionType getExitType() const { return _exitType; }
    uint8_t getBackdropOpacity() const { return _backdropOpacity; }

protected:
    PopBaseLayer() = default;

private:
    // The node the animations move: the root, or the popup itself when the
    // layout could not be read.
    engine::Node* getAnimatedNode();
    void setWaitingState();
    void setStartState();
    engine::FiniteTimeAction* makeEnterAnimation() const;
    engine::FiniteTimeAction* makeExitAnimation() const;
    void fadeBackdropIn();

    bool _closing = false;
    PopLayerEnterActionType _enterType = PopLayerEnterActionType::None;
    PopLayerExitActionType _exitType = PopLayerExitActionType::None;
    uint8_t _backdropOpacity = DEFAULT_BACKDROP_OPACITY;
};
