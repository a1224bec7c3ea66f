#pragma once
// A scroll view: a window (its content size) onto a larger inner container
// that the player drags. Children added to it go into the inner container.
//
// The content offset is the inner container's position: (0, 0) shows its
// lower-left corner, getMinOffset() (view size minus inner size on each
// axis) its upper-right; at rest the offset stays within that range. Drags
// move the content along the scroll direction once the finger has gone
// DRAG_START_DISTANCE from where it went down; with bounce on, the content
// follows a drag past an edge at half speed and springs back on release,
// without it stops at the edge. A drag released quickly glides on and slows
// to a stop. A drag that begins on a swallowing widget inside the view is
// taken over (the widget's touch is cancelled) once it becomes a drag.
//
// Animated scrolls run as one action on the inner container, tagged
// ANIMATED_SCROLL_TAG, followed by the stop notification
// (stoppedAnimatedScroll); while one runs, the per-frame scroll update
// (performedAnimatedScroll) reports every position to the listeners. Every
// movement of the content reports Scrolling (and reaching an edge the
// matching ScrollTo event) to the event callback and scrollViewDidScroll to
// the delegate. No scroll bar is ever drawn.
#include <functional>
#include <vector>

#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
};

class ScrollView : public Widget {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop, ScrollToBottom, ScrollToLeft, ScrollToRight,
        Scrolling,
        BounceTop, BounceBottom, BounceLeft, BounceRight,
        AutoscrollEnded,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr int ANIMATED_SCROLL_TAG = 1;
    // How far (points) a finger goes before a press becomes a drag.
    static constexpr float DRAG_START_DISTANCE = 10;
    // A drag past an edge moves the content by this share of the finger's move.
    static constexpr float OVERSCROLL_RESISTANCE = 0.5f;
    static constexpr float BOUNCE_BACK_DURATION = 0.3f;
    // A release faster than this (points per second) glides on for INERTIA_DURATION.
    static constexpr float MIN_FLING_SPEED = 100;
    static constexpr float INERTIA_DURATION = 0.6f;
    // The finger's speed at release is taken over this last stretch of the drag.
    static constexpr float VELOCITY_WINDOW = 0.1f;

    static ScrollView* create();
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceEnabled(bool bounce) { _bounceEnabled = bounce; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    // Accepted for callers that turn the bar off; there is no bar to show.
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }

    // Never smaller than the view on either axis. The content's upper-left
    // corner stays where it is on screen (a fresh view shows its top).
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return _container->getContentSize(); }
    Panel* getInnerContainer() const { return _container.get(); }
    // The view's size changed: the inner container is kept at least as large.
    void setContentSize(const Size& size) override;

    // At once, unclamped; a running animated scroll is stopped first.
    void setContentOffset(Vec2 offset);
    Vec2 getContentOffset() const { return _container->getPosition(); }
    Vec2 getMinOffset() const;
    Vec2 clampOffset(Vec2 offset) const;
    // Linear, unclamped.
    void setContentOffsetInDuration(Vec2 offset, float duration);
    // Clamped to the range; `attenuated` slows down towards the end. A
    // duration that is not positive jumps.
    void scrollToOffset(Vec2 offset, float duration, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 is the top, 100 the bottom.
    void jumpToPercentVertical(float percent);
    void scrollToTop(float duration, bool attenuated);
    void scrollToBottom(float duration, bool attenuated);
    void scrollToPercentVertical(float percent, float duration, bool attenuated);
    // Stops a running animated scroll (with its stop notification, without
    // what was to follow it).
    void stopAutoScroll();
    bool isAutoScrolling() const { return _animating; }
    bool isDragging() const { return _dragging; }

    // One callback; a new one replaces the old.
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }
    // Not owned; must outlive the view or be cleared.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // The stop notification of an animated scroll, and the per-frame update
    // that runs while one does (startAnimatedScrollUpdates schedules it).
    void stoppedAnimatedScroll();
    void startAnimatedScrollUpdates();
    void performedAnimatedScroll(float dt);

    // Children go into the inner container.
    using Widget::addChild;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    Node* getChildByTag(int tag) const { return _container->getChildByTag(tag); }
    Node* getChildByName(const std::string& name) const { return _container->getChildByName(name); }

protected:
    ScrollView() = default;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // A drag ended: spring back, glide on, or (page views) settle on a page.
    virtual void releaseDrag();
    // The content moved; table views lay out their cells here.
    virtual void contentDidMove() {}
    // Animated scroll of the content to `target`, then `done` (may be empty).
    void scrollContentTo(Vec2 target, float duration, bool attenuated, std::function<void()> done);
    // The finger's speed (points per second) over the last stretch of the drag.
    Vec2 getReleaseVelocity() const;
    // The part of a move along the scroll direction.
    Vec2 alongDirection(Vec2 move) const;
    void onContentMoved();
    void dispatchScrollEvent(EventType type);

private:
    struct Sample {
        double time;
        Vec2 location;
    };
    bool isFollowing(const Touch* touch) const { return _pressed && touch == _pressTouch.get(); }
    void handlePress(Touch* touch);
    void handleMove(Touch* touch);
    void handleRelease();
    void moveContentBy(Vec2 delta);
    float overscrolled(float value, float delta, float min, float max) const;
    void reportBounces(Vec2 offset);
    void reportEdges();

    RefPtr<Panel> _container;
    Direction _direction = Direction::Vertical;
    bool _bounceEnabled = false;
    bool _scrollBarEnabled = true;
    bool _animating = false;

    // The touch followed by the scrolling logic (claimed by the view itself
    // or by a widget inside it).
    bool _pressed = false, _dragging = false;
    // Held, so that a new touch is never mistaken for it (a touch whose end
    // never came, its widget gone, must not block the view for good).
    RefPtr<Touch> _pressTouch;
    Vec2 _pressLocation, _lastLocation;
    std::vector<Sample> _samples;
    RefPtr<Widget> _interceptedSender;

    // Edges the content touched at the last report, to report arrivals once.
    bool _atTop = false, _atBottom = false, _atLeft = false, _atRight = false;

    EventCallback _eventCallback;
    ScrollViewDelegate* _delegate = nullptr;
};

}  // namespace engine
