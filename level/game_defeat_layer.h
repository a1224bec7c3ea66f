#pragma once
// The popup of a lost level: play again (the level entry popup over the
// level, where the next attempt is paid for) or close (the world map
// through the loading scene, focused on the furthest level reached). It
// grants nothing and writes nothing but a profile save.
#include "ui/pop_base_layer.h"

class GameDefeatLayer : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_LOSE.csb";
    static constexpr const char* RESTART_BUTTON = "Button_zaiwanyici";
    static constexpr float BUBBLE_INTERVAL = 1.3f;

    static GameDefeatLayer* create();

    void menuCallbackRestart(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackClose(engine::Ref* sender, engine::Widget::TouchEventType type) override;
    void bubbleAct(float);

protected:
    GameDefeatLayer() = default;
    bool init();

private:
    // A leave button was used: the scene is going, the other one does nothing.
    bool _leaving = false;
};
