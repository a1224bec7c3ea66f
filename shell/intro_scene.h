#pragma once
// The intro: the title picture with bobbing decorations, the shared sprite
// sheets loaded, and a start button that leaves for the world map once.
#include "engine/core/scene.h"
#include "engine/ui/widget.h"

namespace engine {
class Event;
}  // namespace engine

class IntroScene : public engine::Layer {
public:
    static constexpr const char* LOGO_FILE = "rudozed_logo.png";
    static constexpr float LOGO_SECONDS = 1.5f;
    static constexpr float START_DELAY = 0.3f;
    static constexpr const char* START_BUTTON_NAME = "Button_start";

    // A new scene holding one IntroScene.
    static engine::Scene* createScene();
    static IntroScene* create();

    // Adds the frames of the first `count` sheets that ResPath lists to the
    // shared cache.
    static void loadSharedSpriteSheets(int count);
    // Shows the title and loads the shared sprite sheets; once only.
    void timeUp(float dt);
    // The start button's callback: a touch ending on it starts the game.
    void startGame(engine::Node* sender, engine::Widget::TouchEventType type);
    // Leaves for the world map, the first time only; the event is ignored.
    void nextScene(engine::Event* event = nullptr);
    void onExit() override;

    bool isStartAllowed() const { return _startAllowed; }
    bool isTitleShown() const { return _titleShown; }

private:
    bool init() override;
    void addDecorations(engine::Node* background);
    void addStartButton();

    bool _startAllowed = true;
    bool _titleShown = false;
    int _sheetCount = 0;
};
