#pragma once
// The tutorial overlay: a veil over the whole screen with holes cut where the
// player may touch (board squares, a prop button, a popup's button, the
// clock), a finger that shows the move, and a speech panel with the step's
// text. It draws everything from the tutorial record (GameGuideData) and
// never changes the board: the board, the display and the popups below do
// the real work and report each step with "event_guide_next", on which the
// overlay moves on, through the sub-modes of a sequence, until it closes.
//
// Touches: the overlay is the top child of what holds it, so it sees every
// touch first. It claims (swallows) all of them except those inside a touch
// hole, which go on to whatever lies below.
#include <functional>
#include <string>

#include "model/types.h"
#include "engine/core/dispatcher.h"
#include "engine/core/scene.h"
#include "engine/render/clipping.h"
#include "engine/render/sprite.h"
#include "engine/ui/widget.h"

class GameGuideLayer : public engine::LayerColor {
public:
    static constexpr const char* TEACHING_LAYOUT = "csb/Game3UI_JIAOXUE.csb";
    static constexpr const char* TEACHING_ANIMATION_FORMAT = "csb/%s";
    static constexpr const char* TEACHING_ANIMATION = "act";

    static constexpr const char* EVENT_NEXT = "event_guide_next";
    static constexpr const char* EVENT_ZERO = "event_guide_zero";
    static constexpr const char* EVENT_START_COUNTDOWN = "event_guide_start_countdown";
    static constexpr const char* EVENT_DONE = "event_guide_done";
    // The board refused a swipe that the tutorial's step does not teach.
    static constexpr const char* EVENT_REFUSED = "event_guide_refused";
    static constexpr const char* REFUSED_TEXT = "guide_refused";
    static constexpr const char* EVENT_PASS = "go_next_level_game";
    static constexpr const char* EVENT_BLOCK = "re_guide_level_map";
    static constexpr const char* EVENT_NEXT_LEVEL = "M_EVENT_GUIDE_NEXT_Level";
    static constexpr const char* EVENT_UPGRADE = "M_EVENT_MENU_UpGrade_EVENT";
    static constexpr const char* EVENT_MENU_CLOSE = "M_EVENT_MENU_CLOSE_EVENT";

    // Guide ids above this are loaded by the overlay itself (prop tutorials
    // of the entry popup, the world-map tutorial); the level scene loads the
    // in-level ones.
    static constexpr int SELF_LOADED_ABOVE = 1000;
    static constexpr Point2 BOARD_ORIGIN{32, 167};
    static constexpr float SQUARE = 52;

    // The tutorial of the level being played.
    static GameGuideLayer* create();
    // The tutorial of `id` (a prop tutorial of the entry popup, a world-map
    // tutorial).
    static GameGuideLayer* create(int id);

    bool init(int id, Point2 offset);

    void showGuide();
    void showGuideMoveMode();
    void showGuidePropMode();
    void showGuideTimeMode();
    void showMultiMode();
    void showGuideMoveModeFModes();
    void showGuideTargetModeFModes();
    void showGuidePopModeFModes();
    void showGuidePopShopModeFModes();
    void showGuideDailyFight();
    void showText(bool anyTouchHint, float fontSize);

    void propGuide();
    void menuCallbackYes(engine::Ref* sender, engine::Widget::TouchEventType type);
    void playSound();

    bool touchIn(Point2 point) const;
    void registerTouchEvent();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onEventNextGuide(engine::EventCustom* event);
    // Tells "event_guide_done" and leaves the screen.
    void close();

    static std::string& replace_all(std::string& s, const std::string& from, const std::string& to);

    int getGuideId() const { return _guideId; }
    int getStep() const { return _step; }
    int getStepCount() const { return _stepCount; }
    bool isReady() const { return _ready; }
    bool isShown() const { return _shown; }
    engine::Node* getTouchHoles() const { return _touchHoles; }
    engine::Node* getStencil() const { return _stencil; }
    engine::Sprite* getFinger() const { return _finger; }

protected:
    GameGuideLayer() = default;

private:
    // The board-square holes of `group`; `singleTap` makes every square a
    // touch hole and the finger tap instead of swipe.
    void showBoardSquares(int group, bool singleTap);
    // A button's highlight, tag 1 in the touch holes, after the veil fades in.
    engine::Sprite* addButtonHighlight(Point2 at);
    // The finger beside a button, bobbing toward it.
    void pointFingerAt(Point2 hole);
    // The finger below and left of the clock at the top right, pointing up at it.
    void pointFingerAtClock();
    // The goals' row at the top: its middle and its width (every goal of the level in it).
    static Point2 goalsPlace();
    static float goalsWidth();
    // The squares of a "target" step's spots, uncovered, and the finger at the first.
    void showSpots();
    // A touch or swipe the step does not teach: the finger shows the move
    // again and the panel says so for a moment, then the step's text returns.
    void answerRefusedSwap();
    void clearHoles();
    // Off the screen without "event_guide_done"; once.
    void leave();
    void reshow();
    // The listed tutorial level has nothing to show: let the level go on.
    bool hasNothingToShow() const;
    void listen(const char* name, void (GameGuideLayer::*handler)(engine::EventCustom*)) {
        listen(name, [handler](GameGuideLayer* self, engine::EventCustom* e) { (self->*handler)(e); });
    }
    void listen(const char* name, std::function<void(GameGuideLayer*, engine::EventCustom*)> handler);
    // The step on screen teaches a swipe on the board.
    bool teachesSwipe() const;
    // The finger's swipe from _swipeFrom to _swipeTo, from its start.
    void showSwipe();
    void dispatch(const char* name);

    Point2 _offset;
    Point2 _boardOrigin = BOARD_ORIGIN;
    int _guideId = 1;
    int _step = 0;
    int _stepCount = 0;
    int _holeTagCounter = 1;
    engine::ClippingNode* _clipping = nullptr;  // a child
    engine::Node* _stencil = nullptr;           // held by the clipping node
    engine::Node* _content = nullptr;           // a child of the clipping node
    engine::Node* _touchHoles = nullptr;        // a child of the stencil
    engine::Sprite* _finger = nullptr;          // a child
    // The speech panel, or the teaching popup while it is up; a child (of the
    // teaching popup's colour layer for the latter).
    engine::Widget* _layout = nullptr;
    engine::Widget* _speech = nullptr;
    bool _ready = false;
    bool _shown = false;
    bool _bossLevel = false;
    bool _closed = false;
    // The teaching popup's button was pressed: it is on its way out.
    bool _confirmed = false;
    // The finger's swipe of the step shown, from and to.
    Point2 _swipeFrom, _swipeTo;
};
