#pragma once
// The base of the UI widgets that layouts are built from (buttons, check
// boxes, pictures, labels, bars, scroll and page views).
//
// Touches. A touch-enabled widget claims a touch through a one-by-one touch
// listener bound to itself, so widgets drawn on top are asked first (the
// dispatcher's scene-graph order). It claims only when it is enabled, visible
// through all its ancestors, the touch begins inside its content rectangle
// (in scene space, whatever its scale and rotation) and every clipping
// ancestor shows that point. A claimed touch reports Began, then Moved; when
// the finger is lifted inside the widget it reports Ended, and when it is
// lifted outside (or the widget was disabled or hidden meanwhile) it reports
// Cancelled instead: the usual convention that lets a player back out of a
// press by sliding off the button. Cancelled is also reported when a scroll
// view that holds the widget takes the touch over as a drag.
//
// A swallowing widget (the default) hides its touches from what lies below;
// a widget inside a scroll view still passes its touches to that scroll view,
// which may take them over once they turn into a drag. A widget that does not
// swallow leaves its touches to the scroll view (and everything below) as they
// are.
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/node.h"

namespace engine {

class EventListenerTouchOneByOne;

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Cancelled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    ~Widget() override;
    bool init() override;

    // A disabled widget claims no touch and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // The normal look (true) or the dimmed one, independent of enabling.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    // True while a touch it claimed is down inside it.
    bool isHighlighted() const { return _highlighted; }
    // One callback; a new one replaces the old.
    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }

    // Children show only inside the content rectangle, and touches outside
    // it do not reach the children.
    void setClippingEnabled(bool clipping) { setDrawn(_clippingEnabled, clipping); }
    bool isClippingEnabled() const { return _clippingEnabled; }

    // Whether the scene-space point lies in the content rectangle.
    virtual bool hitTest(Vec2 worldPoint) const;
    // Whether every clipping ancestor shows the scene-space point.
    bool isClippingParentContainsPoint(Vec2 worldPoint) const;
    // Ends the touch being tracked as Cancelled; its later moves and end are
    // ignored. Nothing when no touch is tracked.
    void cancelTouch();
    Vec2 getTouchBeganPosition() const { return _touchBeganPosition; }

    // A size set from outside is kept; until then what the widget shows (its
    // picture or text) gives its size.
    void setContentSize(const Size& size) override;
    bool hasCustomSize() const { return _customSize; }

    void onEnter() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    Widget() = default;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // The pressed, enabled or bright state changed: update the look. Called
    // through lookChanged, which counts the change.
    virtual void onLookChanged() {}
    // A touch claimed by a widget inside this one (scroll views use it).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {}
    // Whether it could claim a touch at all now (before the hit test).
    bool canClaimTouches() const;
    void setHighlighted(bool highlighted);
    void dispatchTouchEvent(TouchEventType type);
    bool isTrackingTouch() const { return _tracking; }
    // Sizes the widget after what it shows, unless a size was set from outside.
    void fitContentSize(const Size& size);

private:
    void registerTouchListener();
    void lookChanged();
    void propagateTouchEvent(TouchEventType type, Touch* touch);

    bool _enabled = true;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _clippingEnabled = false;
    bool _customSize = false;
    // Its listener holds a touch (from its beginning to its end), and its
    // phases are still reported (until it ends or is cancelled).
    bool _claimed = false;
    bool _tracking = false;
    Vec2 _touchBeganPosition;
    TouchCallback _touchCallback;
    RefPtr<EventListenerTouchOneByOne> _touchListener;
};

// The widget named `name` in `root`'s tree, `root` included, depth first;
// null when there is none or `root` is null.
Widget* findWidget(const Node* root, const std::string& name);

template <class T>
T* findWidgetAs(const Node* root, const std::string& name) {
    return dynamic_cast<T*>(findWidget(root, name));
}

}  // namespace engine
