#pragma once
// The pause popup: music and sound-effect switches, replay (through the
// level entry popup) and home (back to the world map). Closing it resumes a
// timed level's countdown.
#include "ui/pop_base_layer.h"

class PopLayerPause : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_SET.csb";
    static constexpr uint8_t BACKDROP_ALPHA = 125;
    static constexpr int Z_ENTER_POPUP = 3;
    static constexpr int ENTER_MODE_REPLAY = 0;
    static constexpr float HOME_FADE = 1.2f;

    static PopLayerPause* create();
    bool init() override;

    void menuCallbackRePlay(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackHome(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackMusic(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackSound(engine::Ref* sender, engine::Widget::TouchEventType type);
    void beforeRemove() override;

protected:
    PopLayerPause() = default;

private:
    // The off marks show what is switched off now.
    void showSwitches();

    // Replay hands the level to the entry popup, which restarts a timed
    // level's clock only if the player goes back to it.
    bool _replaying = false;
};
