#pragma once
// The end-of-game screen, shown over the level scene after the last level of
// the map is won. It ignores touches for its first 2 s; the first touch
// after that goes to the world map.
#include "engine/core/scene.h"

class GameEnd : public engine::LayerColor {
public:
    static constexpr float TOUCH_GUARD_SECONDS = 2.0f;

    static GameEnd* create();
    // Registers the touch handler that leaves for the world map.
    void delayToReg(float dt);

private:
    bool init() override;
    bool _leaving = false;
};
