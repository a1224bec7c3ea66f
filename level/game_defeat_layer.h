#pragma once
// The popup of a lost level: play again (the level entry popup over the
// level, where the next attempt is paid for) or close (the world map
// through the loading scene, focused on the furthest level reached). It
// grants nothing and writes nothing but a profile save.
#include <vector>

#include "level/hud_rules.h"
#include "ui/pop_base_layer.h"

class GameDefeatLayer : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_LOSE.csb";
    static constexpr const char* RESTART_BUTTON = "Button_zaiwanyici";
    static constexpr float BUBBLE_INTERVAL = 1.3f;

    // What the level still wanted, shown beside the popup in its own layout.
    static constexpr const char* MISSING_LAYOUT = "csb/Game3UI_LOSE_QUESHAO.csb";
    static constexpr int MISSING_SLOTS = 4;

    static GameDefeatLayer* create();
    // The tasks left undone (those with a count above 0 and a picture, up to
    // MISSING_SLOTS) and the points that were missing for star 1 (none when
    // `scoreShort` is 0 or less); with neither, nothing is shown.
    void showMissing(const std::vector<hud::Task>& tasks, int scoreShort);

    void menuCallbackRestart(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackClose(engine::Ref* sender, engine::Widget::TouchEventType type) override;
    void bubbleAct(float);

protected:
    GameDefeatLayer() = default;
    bool init() override;

private:
    // A leave button was used: the scene is going, the other one does nothing.
    bool _leaving = false;
};
