#pragma once
// The loading scene between the world map and a level: the title, a tip and
// cycling dots, then after 3 s, whatever the player does, the next scene.
#include "engine/core/scene.h"

namespace engine {
class Label;
class Layer;
}  // namespace engine

class GameLoadScene : public engine::Scene {
public:
    // Where the scene goes after loading.
    enum Mode {
        MODE_LEVEL = 0,        // the level scene
        MODE_MAP = 1,          // the world map
        MODE_MAP_AFTER_WIN = 2,  // the world map, showing the lives and coins won
    };
    static constexpr float LOADING_SECONDS = 3.0f;
    static constexpr float DOTS_INTERVAL = 0.2f;
    static constexpr const char* DOTS_NAME = "loading_dots";

    static GameLoadScene* createWithLevel(int level) { return createWithLevel(level, MODE_LEVEL); }
    // Null for a mode it does not know.
    static GameLoadScene* createWithLevel(int level, int mode);

    void startGame(float dt);
    void loadinAct(float dt);
    void onExit() override;

    int getMode() const { return _mode; }
    int getLevel() const { return _level; }
    int getDotPhase() const { return _dotPhase; }

private:
    bool initWithLevel(int level, int mode);
    void addTip();
    engine::Scene* createNextScene() const;

    int _mode = MODE_LEVEL;
    int _level = 1;
    int _dotPhase = 0;
    engine::Layer* _content = nullptr;
    engine::Label* _dots = nullptr;
};
