/*
 * Runs a tree of nodes that pass transform, opacity and colour down to their children and draw
 * them in z order. Adding a child under a running parent sends it through onEnter, which resumes
 * its callbacks, actions and listeners unless it was paused; removal sends it through onExit,
 * which pauses them, and cleanup drops them. The scheduler, action manager and event dispatcher
 * are shared objects that know the node by its pointer. Matrices and child order are rebuilt
 * lazily behind dirty flags, while displayed opacity and colour are pushed down at once. Drawing
 * enters at visit, which goes on to visitChildren.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/dispatcher.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

namespace engine {

// One counter serves all parents, so of two siblings the one added later has the higher number,
// which breaks ties in sortAllChildren.
unsigned Node::s_globalOrderOfArrival = 1;

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    return finishCreate(node, node->init());
}

Node::~Node() {
    // A node's callbacks, actions and listeners cannot outlive it.
    Scheduler::getInstance().unscheduleAllForTarget(this);
    ActionManager::getInstance().removeAllActionsFromTarget(this);
    EventDispatcher::getInstance().removeEventListenersForTarget(this);
    // A child may live on through another reference, so its pointer back to this node is cleared
    // before it dangles.
    for (Node* child : _children) child->_parent = nullptr;
    if (_attachment) {
        _attachment->nodeDestroyed();
        _attachment->release();
    }
}

// --- children -------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

// A null child, or one that already has a parent, is ignored without a message. To move a node,
// remove it from its old parent first.
void Node::addChild(Node* child, int localZOrder) {
    if (!child || child->_parent) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->_parent) return;
    // Set after the check, so a refused child keeps its old tag.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->_parent) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

// Links the child first, then gives it the inherited look, and lets it enter last, so its onEnter
// already sees its parent and its displayed colour and opacity.
void Node::insertChild(Node* child, int z) {
    _children.pushBack(child);
    child->_parent = this;
    child->_localZOrder = z;
    child->_orderOfArrival = s_globalOrderOfArrival++;
    _reorderChildDirty = true;
    markChanged();
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
    // The parent's own onEnter has already begun, so the child gets both entry calls here instead
    // of waiting for them.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Exit callbacks and cleanup run while _parent is still set, so they can still reach the parent.
// The link is cut after them.
void Node::detachChild(Node* child, bool doCleanup) {
    // Holds the child until the end of the method, since eraseObject may give up the last other
    // reference.
    RefPtr<Node> keep(child);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup a running child's actions, callbacks and listeners stay registered but
    // paused, and onEnter resumes them when the node is added again.
    if (doCleanup) child->cleanup();
    child->_parent = nullptr;
    _children.eraseObject(child);
    markChanged();
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeChildByName(const std::string& name, bool doCleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    // Walks a copy, because detachChild erases from _children and exit callbacks may change it
    // too. The parent check skips a child that such a callback has already removed.
    RefVector<Node> old = _children;
    for (Node* child : old)
        if (child->_parent == this) detachChild(child, doCleanup);
}

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (_parent) _parent->removeChild(this, doCleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

// Searches depth first, excluding this node itself. A match deep under the first child is found
// before a direct second child of the same name.
Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* c : _children) {
        if (c->_name == name) return c;
        if (Node* found = c->findDescendantByName(name)) return found;
    }
    return nullptr;
}

// Sorts by z, then by arrival. Children with (z, arrival) of (0, 5), (0, 3) and (-1, 9) end up as
// (-1, 9), (0, 3), (0, 5).
void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::stable_sort(_children.rawForSorting().begin(), _children.rawForSorting().end(),
                     [](const Node* a, const Node* b) {
                         if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
                         return a->_orderOfArrival < b->_orderOfArrival;
                     });
    _reorderChildDirty = false;
}

// Climbs to the root, which may be this node, and gives null when that root is not a Scene, as in
// a detached subtree.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    _localZOrder = z;
    markChanged();
    // The parent re-sorts at its next visit. The arrival number stays, so among siblings of equal
    // z the node falls back to its place by age.
    if (_parent) _parent->_reorderChildDirty = true;
    EventDispatcher::getInstance().markSceneGraphOrderDirty();
}

// --- transform ------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    if (p == _position) return;
    _position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == _anchorPoint) return;
    _anchorPoint = a;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // An anchor of (0.5, 0.5) on a 100 x 40 node gives (50, 20).
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& s) {
    if (s == _contentSize) return;
    _contentSize = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    if (s == _scaleX) return;
    _scaleX = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    if (s == _scaleY) return;
    _scaleY = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == _rotation) return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// Returns the cached matrix until a setter marks it dirty. Code that changes position, anchor,
// size, scale, rotation or the ignore flag must call markTransformDirty, or the old matrix stays
// in use.
AffineTransform Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    Vec2 aip = getAnchorPointInPoints();
    // With the flag set, the position names the node's local origin instead of its anchor. At
    // position x 10 with the anchor at 50, origin.x is 60 and an unscaled, unrotated node gets tx
    // 10; without the flag tx is -40. Rotation and scale pivot on the anchor either way.
    Vec2 origin = _ignoreAnchorPointForPosition ? _position + aip : _position;
    // Translate to the position, rotate clockwise, scale, then move the anchor to the origin.
    float rad = -degreesToRadians(_rotation);
    float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    t.a = cs * _scaleX;
    t.b = sn * _scaleX;
    t.c = -sn * _scaleY;
    t.d = cs * _scaleY;
    // Chosen so that the anchor lands on origin. With scale 2, anchor x 50, origin x 10 and no
    // rotation, tx is 10 - 100 = -90, and the anchor maps to 100 - 90 = 10.
    t.tx = origin.x - (t.a * aip.x + t.c * aip.y);
    t.ty = origin.y - (t.b * aip.x + t.d * aip.y);
    _transform = t;
    _transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last. The rounding that visit does for pixel-aligned nodes is not included here.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

// Covers the node's own content size, in the parent's space; children reaching outside it do not
// widen the box.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, _contentSize.width, _contentSize.height});
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect({0, 0, _contentSize.width, _contentSize.height});
}

// --- look -----------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so a parent's fade can be undone
    // without loss.
    _realOpacity = opacity;
    uint8_t parentOpacity = _parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is worked out as an int and cannot overflow; the division rounds down. 128 under
    // a parent at 128 shows as 64.
    setDrawn(_displayedOpacity, uint8_t(_realOpacity * parentOpacity / 255));
    // With cascading off the children are still updated, but as if under a fully opaque parent.
    uint8_t passed = _cascadeOpacity ? _displayedOpacity : 255;
    for (Node* c : _children) c->updateDisplayedOpacity(passed);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = _parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Works per channel: (200, 100, 50) under (128, 255, 0) shows as (100, 100, 0).
    setDrawn(_displayedColor, {uint8_t(_realColor.r * parent.r / 255), uint8_t(_realColor.g * parent.g / 255),
                               uint8_t(_realColor.b * parent.b / 255)});
    Color3B passed = _cascadeColor ? _displayedColor : Color3B::WHITE;
    for (Node* c : _children) c->updateDisplayedColor(passed);
}

void Node::setCascadeOpacityEnabled(bool on) {
    _cascadeOpacity = on;
    // The node's own displayed value comes out the same; the call is there to send the new passed
    // value down to the children.
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    _cascadeColor = on;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}

// --- life cycle -----------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks is entered by
    // insertChild. The loop walks a copy and does not enter it a second time.
    _running = true;
    if (_attachment) _attachment->nodeEntered(this);
    RefVector<Node> children = _children;
    for (Node* c : children) c->onEnter();
    // A node paused by hand before it entered stays paused.
    if (!_paused) resume();
    EventDispatcher::getInstance().markSceneGraphOrderDirty(this);
}

void Node::onEnterTransitionDidFinish() {
    RefVector<Node> children = _children;
    for (Node* c : children) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RefVector<Node> children = _children;
    for (Node* c : children) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // pause() sets _paused, so the earlier value is put back. Otherwise onEnter would take the
    // node for one paused by hand and not resume it when it is added again.
    bool wasPaused = _paused;
    pause();
    _paused = wasPaused;
    _running = false;
    if (_attachment) _attachment->nodeExited();
    RefVector<Node> children = _children;
    for (Node* c : children) c->onExit();
}

// Drops the work of the whole subtree but leaves the parent links and _running alone; detachChild
// calls it after onExit.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    EventDispatcher::getInstance().removeEventListenersForTarget(this);
    RefVector<Node> children = _children;
    for (Node* c : children) c->cleanup();
}

// --- actions --------------------------------------------------------------

Action* Node::runAction(Action* action) {
    // On a node that is not running the action is added paused, and the resume() in onEnter sets
    // it going. schedule and scheduleUpdate follow the same rule.
    ActionManager::getInstance().addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() { ActionManager::getInstance().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { ActionManager::getInstance().removeAction(action); }
void Node::stopActionByTag(int tag) { ActionManager::getInstance().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { ActionManager::getInstance().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return ActionManager::getInstance().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance().getNumberOfRunningActionsInTarget(this);
}

// --- scheduler ------------------------------------------------------------

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Scheduler::getInstance().schedule(callback, this, interval, repeat, delay, !_running || _paused, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    // Interval 0 and repeat 0 mean a single call once the delay has passed.
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Scheduler::getInstance().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::getInstance().isScheduled(key, this); }
void Node::unscheduleAllCallbacks() { Scheduler::getInstance().unscheduleAllForTarget(this); }
void Node::scheduleUpdate() { Scheduler::getInstance().scheduleUpdate(this, 0, !_running || _paused); }
void Node::unscheduleUpdate() { Scheduler::getInstance().unscheduleUpdate(this); }

// Stops this node's callbacks, actions and listeners but does not reach its children, which have
// to be paused one by one.
void Node::pause() {
    _paused = true;
    Scheduler::getInstance().pauseTarget(this);
    ActionManager::getInstance().pauseTarget(this);
    EventDispatcher::getInstance().pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    Scheduler::getInstance().resumeTarget(this);
    ActionManager::getInstance().resumeTarget(this);
    EventDispatcher::getInstance().resumeEventListenersForTarget(this);
}

// --- attachment -----------------------------------------------------------

void Node::setAttachment(NodeAttachment* attachment) {
    if (attachment == _attachment) return;
    // An attachment serves one node at a time, so it is first taken off the node it was on.
    if (attachment && attachment->getNode()) attachment->getNode()->setAttachment(nullptr);
    if (_attachment) {
        // Also called when an attachment is replaced or removed, so it does not always mean that
        // the node is being destroyed.
        _attachment->nodeDestroyed();
        _attachment->release();
    }
    _attachment = attachment;
    if (!attachment) return;
    attachment->retain();
    attachment->_node = this;
    // The node's onEnter has already passed, so the attachment is told here; on a node not yet
    // running, onEnter does it.
    if (_running) attachment->nodeEntered(this);
}

// --- drawing --------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Hides the whole subtree, since the children are reached through this call.
    if (!_visible) return;
    // When the renderer takes the node, its children are left out here with it. It gets the
    // parent's transform because the node's own is not yet applied.
    if (_globalZOrder != 0 && renderer.deferForGlobalZ(this, parentTransform)) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // The rounded offset is passed on, so the children shift with the node: a tx of 10.4 becomes
    // 10 for the whole subtree.
    if (_pixelAligned) transform.tx = std::round(transform.tx), transform.ty = std::round(transform.ty);
    visitChildren(renderer, transform, true);
}

void Node::visitChildren(Renderer& renderer, const AffineTransform& transform, bool drawSelf) {
    // Must come before the loops, which split the list at the first z of 0 or more. With z of -2,
    // -1, 0 and 3, the first two are drawn behind the node and the others over it.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, transform);
    // With drawSelf false the children are drawn in the same order without the node's own picture.
    if (drawSelf) draw(renderer, transform);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, transform);
}

}  // namespace engine
