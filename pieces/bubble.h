#pragma once
// A tappable soap bubble that floats up the world map in a zigzag, carrying
// a small reward picture. Tapping it pops it; a bubble with a reward then
// sends "m_evevnt_cell_bubble" (spelled so) with itself, and the map's
// bubble layer pays the reward. A bubble that reaches the top unpopped hides
// itself and sends nothing.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"

// What a bubble carries: 0 nothing, 1 a coin, 2 a life, 3..7 the hammer,
// refresh, swap, add-moves and convert props.
using Bubble_Type = int;

enum : Bubble_Type {
    BubbleEmpty = 0,
    BubbleCoin = 1,
    BubbleLife = 2,
    BubbleHammer = 3,
    BubbleRefresh = 4,
    BubbleSwap = 5,
    BubbleAddMoves = 6,
    BubbleConvert = 7,
    BUBBLE_TYPE_COUNT = 8,
};

class Bubble : public engine::Layer {
public:
    static constexpr const char* EVENT_POPPED = "m_evevnt_cell_bubble";
    static constexpr const char* PICTURE = "lv_map_qipao_0.png";
    static constexpr const char* POP_ANIMATION = "lv_map_qipao";
    static constexpr float POP_FRAME_TIME = 0.03f;
    static constexpr int DEFAULT_DURATION = 10;
    // Claims taps before the map and its menu.
    static constexpr int TOUCH_PRIORITY = -128;

    static Bubble* create();
    bool init() override;
    ~Bubble() override;

    // The picture shown inside a bubble of that kind; null for the empty one.
    static const char* getKindFrameName(Bubble_Type kind);

    void setAttribute(Bubble_Type kind, engine::Vec2 position);
    Bubble_Type getKind() const { return _kind; }
    // Launch: from a random point of the bottom edge, at a random scale.
    void runBubble();
    void activateBubble();
    // Idle: hidden, untouchable, showing the whole bubble again.
    void notBubble();
    void touchResult();
    void bubbleAnimated(bool reward);
    void bubbleAnimatedEnd();
    void updateBubbl(float) {}

    bool getCanTouch() const { return _canTouch; }
    void setCanTouch(bool on) { _canTouch = on; }
    bool isActive() const { return _active; }
    int getDurationTime() const { return _duration; }
    void setDurationTime(int seconds) { _duration = seconds; }
    engine::Sprite* getPicture() const { return _picture; }
    // Where the picture was when it was tapped.
    engine::Vec2 getTapPosition() const { return _tapPosition; }
    // Out on the map (its picture shows) rather than idle.
    bool isFloating() const { return _picture->isVisible(); }

    void onEnter() override;
    void onExit() override;

private:
    Bubble() = default;
    void addSprite();
    bool onTouchBegan(engine::Touch* touch);

    engine::Sprite* _picture = nullptr;
    Bubble_Type _kind = BubbleEmpty;
    const char* _kindFrameName = nullptr;
    // The zigzag's control points, relative to where the bubble is launched.
    std::vector<engine::Vec2> _path;
    bool _canTouch = false;
    bool _active = false;
    int _duration = DEFAULT_DURATION;
    engine::Vec2 _tapPosition;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
};
