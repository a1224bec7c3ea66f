/*
 * Turns the touches of a one-by-one listener into Began, Moved, Ended and Cancelled reports, and
 * clips the drawing of children when asked. Two flags carry a touch: _claimed lasts while the
 * listener holds it, _tracking only while the widget still reports it, so cancelTouch can end the
 * reports while the ancestors go on receiving the moves. Each phase from the listener goes to the
 * ancestors first and then to the callback. Changes of the enabled, bright or highlighted state
 * pass through lookChanged, which marks the change before subclasses update their look.
 */
#include "engine/ui/widget.h"

#include "engine/core/dispatcher.h"
#include "engine/core/renderer.h"

namespace engine {

namespace {
constexpr Color4B STENCIL_COLOR{255, 255, 255, 255};
}  // namespace

Widget* Widget::create() {
    auto* w = new Widget();
    return finishCreate(w, w->init());
}

// The listener's functions capture this, so it must leave the dispatcher before the widget is
// gone.
Widget::~Widget() {
    if (_touchListener) EventDispatcher::getInstance().removeEventListener(_touchListener.get());
}

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) setHighlighted(false);
    lookChanged();
}

void Widget::setBright(bool bright) {
    if (bright == _bright) return;
    _bright = bright;
    lookChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        registerTouchListener();
    } else if (_touchListener) {
        EventDispatcher::getInstance().removeEventListener(_touchListener.get());
        _touchListener.reset();
        _claimed = _tracking = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::registerTouchListener() {
    if (!_touchListener) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->setSwallowTouches(_swallowTouches);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    // Skipping a registered listener lets both setTouchEnabled and onEnter call this without
    // adding it twice.
    if (!_touchListener->isRegistered())
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void Widget::onEnter() {
    // A cleanup (removal from a parent) drops the node's listeners; a widget
    // added again must still answer touches.
    if (_touchEnabled) registerTouchListener();
    Node::onEnter();
}

void Widget::setContentSize(const Size& size) {
    _customSize = true;
    Node::setContentSize(size);
}

// Calls Node's version so that _customSize stays false and the next picture or text can size the
// widget again.
void Widget::fitContentSize(const Size& size) {
    if (!_customSize) Node::setContentSize(size);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

// Starts at the parent, so the widget's own clipping plays no part. With no clipping widget above,
// the point counts as shown.
bool Widget::isClippingParentContainsPoint(Vec2 worldPoint) const {
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* clip = dynamic_cast<const Widget*>(n);
        if (clip && clip->isClippingEnabled() && !clip->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::canClaimTouches() const {
    return _enabled && _touchEnabled && isRunning() && isVisibleInTree();
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    if (!canClaimTouches() || !hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    // Holds the widget until the method returns: the ancestors and the callback run in between and
    // may release it.
    RefPtr<Widget> keep(this);
    _claimed = _tracking = true;
    _touchBeganPosition = p;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    dispatchTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!_claimed) return;
    RefPtr<Widget> keep(this);
    Vec2 p = touch->getLocation();
    // Sliding off drops the highlight and sliding back restores it; onTouchEnded reads it to
    // choose between Ended and Cancelled.
    if (_tracking) setHighlighted(hitTest(p) && isClippingParentContainsPoint(p));
    // Even a touch a scroll view has taken over goes on to it from here:
    // this widget's listener holds (and swallows) it.
    propagateTouchEvent(TouchEventType::Moved, touch);
    if (_tracking) dispatchTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!_claimed) return;
    RefPtr<Widget> keep(this);
    _claimed = false;
    propagateTouchEvent(TouchEventType::Ended, touch);
    // An ancestor may have called cancelTouch just now; Cancelled has then been reported and
    // nothing more must follow.
    if (!_tracking) return;
    _tracking = false;
    // The highlight alone is not enough: a move after setEnabled(false) can set it again. It must
    // be read before the next line clears it.
    bool inside = _highlighted && _enabled && isVisibleInTree();
    setHighlighted(false);
    dispatchTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!_claimed) return;
    RefPtr<Widget> keep(this);
    _claimed = false;
    propagateTouchEvent(TouchEventType::Cancelled, touch);
    if (!_tracking) return;
    _tracking = false;
    setHighlighted(false);
    dispatchTouchEvent(TouchEventType::Cancelled);
}

void Widget::cancelTouch() {
    if (!_tracking) return;
    RefPtr<Widget> keep(this);
    // Cleared before the callback runs, so a nested cancelTouch returns at once. _claimed stays as
    // it is, and later moves still reach the ancestors.
    _tracking = false;
    setHighlighted(false);
    dispatchTouchEvent(TouchEventType::Cancelled);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    // A widget that does not swallow leaves the touch to whatever lies below,
    // scroll views included, so they get it directly.
    if (!_swallowTouches) return;
    // Every widget above is told, nearest first, not just the first one that reacts.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) w->interceptTouchEvent(type, this, touch);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    lookChanged();
}

void Widget::lookChanged() {
    markChanged();
    onLookChanged();
}

void Widget::dispatchTouchEvent(TouchEventType type) {
    if (_touchCallback) {
        // The callback may replace itself (or drop the widget's last owner).
        TouchCallback callback = _touchCallback;
        callback(this, type);
    }
}

void Widget::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!_clippingEnabled) {
        Node::visit(renderer, parentTransform);
        return;
    }
    if (!_visible) return;
    // Leaves before the stencil is opened, so that beginClipStencil and endClip stay paired.
    if (_globalZOrder != 0 && renderer.deferForGlobalZ(this, parentTransform)) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    renderer.beginClipStencil(1);
    renderer.drawSolidRect(transform, _contentSize, STENCIL_COLOR);
    renderer.beginClipContent(false);
    visitChildren(renderer, transform, true);
    renderer.endClip();
}

Widget* findWidget(const Node* root, const std::string& name) {
    if (!root) return nullptr;
    // A node with the right name that is not a widget does not end the search; its children are
    // still looked at. Of several matches the first one wins, parents before children.
    if (root->getName() == name)
        if (auto* w = dynamic_cast<Widget*>(const_cast<Node*>(root))) return w;
    for (Node* child : root->getChildren())
        if (Widget* found = findWidget(child, name)) return found;
    return nullptr;
}

}  // namespace engine
