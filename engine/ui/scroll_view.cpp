/*
 * Scrolls content by moving an inner panel, _container, whose position is the content offset: 0 at
 * the left and bottom edges, negative towards the right and top. Touches arrive either directly or
 * through interceptTouchEvent, and both routes share handlePress, handleMove and handleRelease. A
 * release may start an animated scroll, which runs as a tagged action on the container while
 * _animating is set. Drags, jumps and animations report through onContentMoved; the two size
 * setters move the container without reporting. init has to create the container before the
 * scrolling methods can be used.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/actions_instant.h"
#include "engine/core/director.h"
#include "engine/core/ease.h"

namespace engine {

namespace {
const std::string ANIMATED_SCROLL_KEY = "scroll.animated";
// Offsets within this of an edge count as at the edge.
constexpr float EDGE_SLACK = 0.01f;
constexpr float FULL_PERCENT = 100;

double now() { return Director::getInstance().getTotalTime(); }
}  // namespace

ScrollView* ScrollView::create() {
    auto* s = new ScrollView();
    return finishCreate(s, s->init());
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    _container = Panel::create();
    if (!_container) return false;
    // Content scrolled by a fraction of a pixel is drawn on the nearest
    // whole one: crisp, and each picture shows its texels one to one.
    _container->setPixelAligned(true);
    // Calls the Node version because this class's own addChild forwards to _container and would
    // add the container to itself.
    Node::addChild(_container.get(), 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// --- sizes and offsets ------------------------------------------------------

void ScrollView::setInnerContainerSize(const Size& size) {
    Size view = getContentSize();
    // The content is never smaller than the view, so a short list still fills it.
    Size inner{std::max(size.width, view.width), std::max(size.height, view.height)};
    Size old = _container->getContentSize();
    Vec2 offset = getContentOffset();
    _container->setContentSize(inner);
    // Keep the upper-left corner in place on screen.
    _container->setPosition(offset.x, offset.y - (inner.height - old.height));
}

void ScrollView::setContentSize(const Size& size) {
    // A size may be set before init has made the container; then there is no content to adjust.
    if (!_container) {
        Widget::setContentSize(size);
        return;
    }
    // Keep the gap between the view's upper edge and the content's.
    float gap = getContentSize().height - (getContentOffset().y + getInnerContainerSize().height);
    Widget::setContentSize(size);
    Size old = getInnerContainerSize();
    Size inner{std::max(old.width, size.width), std::max(old.height, size.height)};
    _container->setContentSize(inner);
    // Content 300 high at y -200 in a view 100 high has gap 0; when the view grows to 150, y
    // becomes -150 and the upper edges still meet.
    _container->setPosition(getContentOffset().x, size.height - gap - inner.height);
}

Vec2 ScrollView::getMinOffset() const {
    Size view = getContentSize(), inner = _container->getContentSize();
    // A view 100 high over content 300 high gives -200, the offset that shows the top. The cap at
    // 0 also keeps the bounds in the order std::clamp needs.
    return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    Vec2 min = getMinOffset();
    return {std::clamp(offset.x, min.x, 0.f), std::clamp(offset.y, min.y, 0.f)};
}

void ScrollView::setContentOffset(Vec2 offset) {
    // A running scroll has to stop first, or its action would move the container away from the new
    // position. The offset is taken as given, so callers that want it inside the edges clamp it
    // beforehand.
    stopAutoScroll();
    _container->setPosition(offset);
    onContentMoved();
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration) {
    scrollContentTo(offset, duration, false, nullptr);
}

void ScrollView::scrollToOffset(Vec2 offset, float duration, bool attenuated) {
    // Without a duration there is nothing to animate, so the content jumps, still reporting its
    // move.
    if (duration <= 0) {
        setContentOffset(clampOffset(offset));
        return;
    }
    scrollContentTo(clampOffset(offset), duration, attenuated, nullptr);
}

void ScrollView::jumpToTop() { setContentOffset({getContentOffset().x, getMinOffset().y}); }
void ScrollView::jumpToBottom() { setContentOffset({getContentOffset().x, 0}); }
void ScrollView::jumpToLeft() { setContentOffset({0, getContentOffset().y}); }
void ScrollView::jumpToRight() { setContentOffset({getMinOffset().x, getContentOffset().y}); }

void ScrollView::jumpToPercentVertical(float percent) {
    // Percent counts from the top down: with a lowest offset of -200, 0 gives -200, 25 gives -150
    // and 100 gives 0.
    setContentOffset({getContentOffset().x, getMinOffset().y * (1 - percent / FULL_PERCENT)});
}

void ScrollView::scrollToTop(float duration, bool attenuated) {
    scrollToOffset({getContentOffset().x, getMinOffset().y}, duration, attenuated);
}

void ScrollView::scrollToBottom(float duration, bool attenuated) {
    scrollToOffset({getContentOffset().x, 0}, duration, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float duration, bool attenuated) {
    scrollToOffset({getContentOffset().x, getMinOffset().y * (1 - percent / FULL_PERCENT)}, duration, attenuated);
}

// --- animated scrolls -------------------------------------------------------

void ScrollView::scrollContentTo(Vec2 target, float duration, bool attenuated, std::function<void()> done) {
    // Ends the scroll in progress, so one tagged action runs at a time. The earlier scroll still
    // reports AutoscrollEnded, but its done callback is not called.
    stopAutoScroll();
    ActionInterval* move = MoveTo::create(duration, target);
    if (attenuated) move = EaseSineOut::create(move);
    // The scroll is closed before done runs, so done finds _animating false and may start another
    // scroll.
    auto* sequence = Sequence::create({move, CallFunc::create([this] { stoppedAnimatedScroll(); }),
                                       done ? CallFunc::create(std::move(done)) : nullptr});
    sequence->setTag(ANIMATED_SCROLL_TAG);
    _container->runAction(sequence);
    startAnimatedScrollUpdates();
}

void ScrollView::startAnimatedScrollUpdates() {
    _animating = true;
    // The action moves the container without telling this class, so a scheduled call reports the
    // movement while it runs.
    schedule([this](float dt) { performedAnimatedScroll(dt); }, 0, ANIMATED_SCROLL_KEY);
}

void ScrollView::performedAnimatedScroll(float) { onContentMoved(); }

void ScrollView::stoppedAnimatedScroll() {
    // Cleared before any report, so a handler that sets an offset does not come back here through
    // stopAutoScroll. The last position is then reported ahead of AutoscrollEnded.
    _animating = false;
    unschedule(ANIMATED_SCROLL_KEY);
    onContentMoved();
    dispatchScrollEvent(EventType::AutoscrollEnded);
}

void ScrollView::stopAutoScroll() {
    if (!_animating) return;
    _container->stopActionByTag(ANIMATED_SCROLL_TAG);
    // Stopping the action also drops the step that would have closed the scroll, so it is closed
    // by hand.
    stoppedAnimatedScroll();
}

// --- reports ----------------------------------------------------------------

void ScrollView::onContentMoved() {
    // Handlers may release the last outside reference to this view; keep holds it until the
    // delegate has been told.
    RefPtr<ScrollView> keep(this);
    contentDidMove();
    reportEdges();
    dispatchScrollEvent(EventType::Scrolling);
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::dispatchScrollEvent(EventType type) {
    if (!_eventCallback) return;
    // The copy lets a handler replace or clear the listener while it is running.
    EventCallback callback = _eventCallback;
    callback(this, type);
}

void ScrollView::reportEdges() {
    Vec2 offset = getContentOffset(), min = getMinOffset();
    bool vertical = _direction == Direction::Vertical || _direction == Direction::Both;
    bool horizontal = _direction == Direction::Horizontal || _direction == Direction::Both;
    struct Edge {
        bool along;
        bool reached;
        bool* flag;
        EventType event;
    };
    for (const Edge& e : {Edge{vertical, offset.y <= min.y + EDGE_SLACK, &_atTop, EventType::ScrollToTop},
                          Edge{vertical, offset.y >= -EDGE_SLACK, &_atBottom, EventType::ScrollToBottom},
                          Edge{horizontal, offset.x >= -EDGE_SLACK, &_atLeft, EventType::ScrollToLeft},
                          Edge{horizontal, offset.x <= min.x + EDGE_SLACK, &_atRight, EventType::ScrollToRight}}) {
        // An edge is reported on arrival, not while the content rests there, and can be reported
        // again once the content has left it. With a lowest offset of -200, -199.995 already
        // counts as the top. Edges across the scrolling direction stay unreached.
        bool reached = e.along && e.reached;
        if (reached && !*e.flag) dispatchScrollEvent(e.event);
        *e.flag = reached;
    }
}

// Needs the offset from before the spring back, since a clamped one is past no edge. Content
// dragged past a corner reports both sides.
void ScrollView::reportBounces(Vec2 offset) {
    Vec2 min = getMinOffset();
    if (offset.y < min.y) dispatchScrollEvent(EventType::BounceTop);
    if (offset.y > 0) dispatchScrollEvent(EventType::BounceBottom);
    if (offset.x > 0) dispatchScrollEvent(EventType::BounceLeft);
    if (offset.x < min.x) dispatchScrollEvent(EventType::BounceRight);
}

// --- dragging ---------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A touch already followed through a widget inside comes here too when
    // that widget does not swallow it; follow it once.
    if (isFollowing(touch)) return false;
    if (!Widget::onTouchBegan(touch, event)) return false;
    handlePress(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    if (isFollowing(touch)) handleMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    if (isFollowing(touch)) handleRelease();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    // A cancelled touch is released like an ended one, so content pulled past an edge still
    // springs back.
    if (isFollowing(touch)) handleRelease();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!canClaimTouches()) return;
    switch (type) {
        case TouchEventType::Began:
            if (isFollowing(touch)) return;
            handlePress(touch);
            // Set after handlePress, which clears it.
            _interceptedSender = sender;
            return;
        case TouchEventType::Moved:
            if (!isFollowing(touch)) return;
            handleMove(touch);
            if (_dragging && _interceptedSender) {
                // Once the drag begins, the widget under the finger loses the touch. Moving the
                // pointer out keeps that widget alive for the call and leaves the member empty, so
                // the next move does not cancel it again.
                RefPtr<Widget> taken = std::move(_interceptedSender);
                taken->cancelTouch();
            }
            return;
        case TouchEventType::Ended:
        case TouchEventType::Cancelled:
            if (isFollowing(touch)) handleRelease();
            return;
    }
}

void ScrollView::handlePress(Touch* touch) {
    // Touching moving content halts it where it is.
    stopAutoScroll();
    _pressed = true;
    _dragging = false;
    _pressTouch = touch;
    _interceptedSender.reset();
    _pressLocation = _lastLocation = touch->getLocation();
    _samples.assign(1, {now(), _pressLocation});
}

void ScrollView::handleMove(Touch* touch) {
    Vec2 location = touch->getLocation();
    double t = now();
    _samples.push_back({t, location});
    // Drops samples older than the velocity window. The one just added carries time t and stays,
    // so the list is never empty here.
    _samples.erase(_samples.begin(), std::find_if(_samples.begin(), _samples.end(), [t](const Sample& s) {
                       return s.time >= t - VELOCITY_WINDOW;
                   }));
    if (!_dragging) {
        // Only travel along the scrolling direction counts, so a sideways finger does not start a
        // vertical drag.
        if (alongDirection(location - _pressLocation).length() < DRAG_START_DISTANCE) return;
        // The content catches up with the whole way the finger went.
        _dragging = true;
        _lastLocation = _pressLocation;
    }
    Vec2 delta = alongDirection(location - _lastLocation);
    _lastLocation = location;
    moveContentBy(delta);
}

void ScrollView::handleRelease() {
    _pressed = false;
    _pressTouch.reset();
    _interceptedSender.reset();
    // A press that never became a drag ends here, without a bounce or a glide.
    if (!_dragging) return;
    _dragging = false;
    releaseDrag();
}

float ScrollView::overscrolled(float value, float delta, float min, float max) const {
    float next = value + delta;
    if (!_bounceEnabled) return std::clamp(next, min, max);
    if (next <= max && next >= min) return next;
    float edge = next > max ? max : min;
    bool alreadyPast = next > max ? value > max : value < min;
    // Only the part beyond the edge is slowed. With a resistance of 0.5 and an edge at 0, moving
    // 30 from -10 would reach 20 and gives 10; a further 20 from there gives 20.
    return alreadyPast ? value + delta * OVERSCROLL_RESISTANCE : edge + (next - edge) * OVERSCROLL_RESISTANCE;
}

void ScrollView::moveContentBy(Vec2 delta) {
    // Movement purely across the scrolling direction arrives here as zero and must not report
    // Scrolling.
    if (delta == Vec2::ZERO) return;
    Vec2 offset = getContentOffset(), min = getMinOffset();
    _container->setPosition(overscrolled(offset.x, delta.x, min.x, 0), overscrolled(offset.y, delta.y, min.y, 0));
    onContentMoved();
}

Vec2 ScrollView::alongDirection(Vec2 move) const {
    switch (_direction) {
        case Direction::None: return Vec2::ZERO;
        case Direction::Vertical: return {0, move.y};
        case Direction::Horizontal: return {move.x, 0};
        case Direction::Both: break;
    }
    return move;
}

Vec2 ScrollView::getReleaseVelocity() const {
    double t = now();
    // Filtered again at release because a finger held still adds no samples: once the old ones
    // fall out of the window, the speed is zero and nothing glides.
    auto first = std::find_if(_samples.begin(), _samples.end(),
                              [t](const Sample& s) { return s.time >= t - VELOCITY_WINDOW; });
    if (first == _samples.end() || _samples.size() < 2) return Vec2::ZERO;
    const Sample& last = _samples.back();
    double span = last.time - first->time;
    // Samples taken at the same moment give no speed and would divide by zero. Otherwise, 30
    // points in 0.05 seconds make 600 per second.
    if (span <= 0) return Vec2::ZERO;
    return (last.location - first->location) / float(span);
}

void ScrollView::releaseDrag() {
    Vec2 offset = getContentOffset(), clamped = clampOffset(offset);
    // Content past an edge springs back and ignores the finger's speed; a glide starts only from
    // within the edges.
    if (clamped != offset) {
        reportBounces(offset);
        scrollContentTo(clamped, BOUNCE_BACK_DURATION, true, nullptr);
        return;
    }
    Vec2 velocity = alongDirection(getReleaseVelocity());
    if (velocity.length() < MIN_FLING_SPEED) return;
    // A sine ease-out starts at pi/2 times its average speed: a glide of this
    // length leaves at the finger's speed.
    Vec2 glide = velocity * float(INERTIA_DURATION * 2 / std::numbers::pi);
    // At speed 600 a glide of one second would cover about 382 points; the clamp shortens it to
    // end at the edge.
    scrollContentTo(clampOffset(offset + glide), INERTIA_DURATION, true, nullptr);
}

// --- children ---------------------------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder) { _container->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _container->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _container->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container is a direct child of the view, while widgets added through addChild are
    // children of the container.
    if (child == _container.get()) Widget::removeChild(child, cleanup);
    else _container->removeChild(child, cleanup);
}

// Empties the container but keeps it, as the scrolling methods use it without checking.
void ScrollView::removeAllChildren(bool cleanup) { _container->removeAllChildren(cleanup); }

}  // namespace engine
