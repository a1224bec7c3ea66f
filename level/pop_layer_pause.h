#pragma once
// The pause popup: music and sound-effect switches, replay (through the
// level entry popup), home (back to the world map) and the language. Closing it resumes a
// timed level's countdown.
#include "ui/pop_base_layer.h"

class PopLayerPause : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_SET.csb";
    static constexpr uint8_t BACKDROP_ALPHA = 125;
    static constexpr int Z_ENTER_POPUP = 3;
    static constexpr int ENTER_MODE_REPLAY = 0;
    static constexpr float HOME_FADE = 1.2f;
    static constexpr const char* LANGUAGE_BUTTON = "Button_yuyan";
    static constexpr const char* LANGUAGE_TEXT = "Text_yuyan";

    static PopLayerPause* create();
    bool init() override;

    void menuCallbackRePlay(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackHome(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackMusic(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackSound(engine::Ref* sender, engine::Widget::TouchEventType type);
    // Switches to the other language, stored for good, and shows this popup
    // again in it.
    void menuCallbackLanguage(engine::Ref* sender, engine::Widget::TouchEventType type);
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
