/*
 * Delivers custom, touch and key events to registered listeners, synchronously and in priority
 * order. Listeners are filed in lists by id. A dispatch has `listenersInOrder` sort the list if it
 * is stale, then `forEachActive` calls a snapshot of it, checking each listener again just before
 * its turn. Scene-graph listeners rank by the draw order of their nodes, which `updateNodeOrder`
 * recomputes when `_orderDirty` is set. Touches add a claim: a listener that accepts the start of
 * a touch gets the rest of it.
 */
#include "engine/dispatcher.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace engine {

namespace {
const std::string TOUCH_LIST = "__touch_one_by_one";
const std::string KEYBOARD_LIST = "__keyboard";
}  // namespace

Touch* Touch::create(int id, Vec2 location) {
    auto* t = new Touch();
    t->_id = id;
    t->_location = t->_previous = t->_start = location;
    return finishCreate(t, true);
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, const Callback& callback) {
    auto* l = new EventListenerCustom();
    l->_name = name;
    l->onEvent = callback;
    return finishCreate(l, true);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return finishCreate(new EventListenerTouchOneByOne(), true);
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return finishCreate(new EventListenerKeyboard(), true);
}

EventDispatcher& EventDispatcher::getInstance() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

// Custom listeners are filed under their event name, while touch and keyboard listeners share one
// list per kind. Adding, removing and dispatching must agree on this id.
std::string EventDispatcher::listIdOf(const EventListener* l) {
    switch (l->getType()) {
        case EventListener::Type::Custom: return static_cast<const EventListenerCustom*>(l)->getEventName();
        case EventListener::Type::TouchOneByOne: return TOUCH_LIST;
        case EventListener::Type::Keyboard: return KEYBOARD_LIST;
    }
    return {};
}

void EventDispatcher::addListener(EventListener* l) {
    l->_registered = true;
    // A growing number that settles equal ranks in `listenersInOrder`: the listener added first is
    // called first.
    l->_order = _nextOrder++;
    List& list = _lists[listIdOf(l)];
    list.listeners.pushBack(l);
    list.sorted = false;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node || l->_registered) return;
    l->_node = node;
    l->_fixedPriority = 0;
    // A listener on a node that is not running starts paused and stays silent until
    // `resumeEventListenersForTarget` is called for that node.
    l->_paused = !node->isRunning();
    addListener(l);
    _orderDirty = true;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    // Priority 0 is refused because `rank` reads it as the mark of a scene-graph listener and
    // would look up a node that is not there.
    if (!l || l->_registered || priority == 0) return;
    l->_node = nullptr;
    l->_fixedPriority = priority;
    l->_paused = false;
    addListener(l);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             const EventListenerCustom::Callback& cb) {
    auto* l = EventListenerCustom::create(name, cb);
    // Priority 1 places the callback after the negative priorities and the scene-graph listeners.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l || !l->_registered) return;
    // Clearing the flag also reaches a dispatch in progress: its snapshot still holds the
    // listener, but `isActive` now skips it.
    l->_registered = false;
    auto it = _lists.find(listIdOf(l));
    if (it != _lists.end()) it->second.listeners.eraseObject(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    auto it = _lists.find(name);
    if (it == _lists.end()) return;
    for (EventListener* l : it->second.listeners) l->_registered = false;
    it->second.listeners.clear();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    for (auto& [id, list] : _lists) {
        auto& ls = list.listeners;
        // Runs backwards so that erasing entry i shifts only entries already looked at.
        for (size_t i = ls.size(); i-- > 0;) {
            if (ls[i]->_node == node) {
                ls[i]->_registered = false;
                ls.erase(i);
            }
        }
    }
    _nodeOrder.erase(node);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [id, list] : _lists)
        for (EventListener* l : list.listeners) l->_registered = false;
    _lists.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (auto& [id, list] : _lists)
        for (EventListener* l : list.listeners)
            if (l->_node == node) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (auto& [id, list] : _lists)
        for (EventListener* l : list.listeners)
            if (l->_node == node) l->_paused = false;
    // The node may have no number, or an old one, from the last walk, so the next dispatch numbers
    // the scenes again.
    _orderDirty = true;
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (auto& [id, list] : _lists) n += list.listeners.size();
    return n;
}

void EventDispatcher::updateNodeOrder() {
    if (!_orderDirty) return;
    _orderDirty = false;
    ++_orderGeneration;
    _nodeOrder.clear();
    unsigned next = 0;
    // Visit order: children below zero, the node, the other children.
    std::function<void(Node*)> walk = [&](Node* n) {
        // The split below stops at the first child that is not below zero, so the children must be
        // sorted first. With children at -1, 0 and 2 and no deeper nodes, the numbers are 0 for
        // the first, 1 for the node, then 2 and 3.
        n->sortAllChildren();
        const auto& children = n->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i]);
        _nodeOrder[n] = next++;
        for (; i < children.size(); ++i) walk(children[i]);
    };
    for (Scene* s : Director::getInstance().getScenesForInput()) walk(s);
    // Ranks come from these numbers, so each list has to be sorted again.
    for (auto& [id, list] : _lists) list.sorted = false;
}

std::vector<EventListener*> EventDispatcher::listenersInOrder(const std::string& id) {
    auto it = _lists.find(id);
    if (it == _lists.end()) return {};
    updateNodeOrder();
    List& list = it->second;
    if (!list.sorted) {
        // The offset of 2^40 is far larger than any int priority, which keeps the three bands
        // apart. Node numbers are negated so that later drawn means called earlier: number 7 ranks
        // -7, ahead of number 2 at -2. A node outside the walked scenes gets 2^39, after the
        // placed nodes but before the fixed positives.
        auto rank = [this](const EventListener* l) -> long long {
            // Fixed negatives, then scene graph (top-most first), then fixed positives.
            if (l->_fixedPriority < 0) return (long long)l->_fixedPriority - (1LL << 40);
            if (l->_fixedPriority > 0) return (long long)l->_fixedPriority + (1LL << 40);
            auto o = _nodeOrder.find(l->_node);
            return o == _nodeOrder.end() ? (1LL << 39) : -(long long)o->second;
        };
        std::stable_sort(list.listeners.rawForSorting().begin(), list.listeners.rawForSorting().end(),
                         [&](const EventListener* a, const EventListener* b) {
                             long long ra = rank(a), rb = rank(b);
                             if (ra != rb) return ra < rb;
                             return a->_order < b->_order;
                         });
        list.sorted = true;
    }
    return list.listeners.raw();
}

bool EventDispatcher::isActive(const EventListener* l) const {
    if (!l->_registered || !l->_enabled || l->_paused) return false;
    return !l->_node || l->_node->isRunning();
}

// Callbacks may add or remove listeners, so the loop runs on a copy of the list, and `keep` holds
// a reference to each entry until the end. A listener added during the dispatch is not in the copy
// and waits for the next event. The loop ends early when `call` returns true or the event is
// stopped.
template <class F>
void EventDispatcher::forEachActive(const std::string& id, Event* event, F&& call) {
    std::vector<EventListener*> snapshot = listenersInOrder(id);
    RefVector<EventListener> keep;
    for (EventListener* l : snapshot) keep.pushBack(l);
    for (EventListener* l : snapshot) {
        if (!isActive(l)) continue;
        event->setCurrentTarget(l->_node);
        if (call(l)) break;
        if (event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (event->getType() == Event::Type::Custom) {
        auto* custom = static_cast<EventCustom*>(event);
        // The observer sees a custom event before the listeners do, and also when nobody listens
        // for it.
        if (_observer) _observer(*custom);
        forEachActive(custom->getEventName(), event, [&](EventListener* l) {
            auto* c = static_cast<EventListenerCustom*>(l);
            if (c->onEvent) c->onEvent(custom);
            return false;
        });
    } else if (event->getType() == Event::Type::Touch) {
        auto* t = static_cast<EventTouch*>(event);
        dispatchTouch(t->getPhase(), t->getTouch());
    } else {
        auto* k = static_cast<EventKeyboard*>(event);
        dispatchKey(k->getKeyCode(), k->isPressed());
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name) {
    // The event lives on the stack and ends with this call, so a listener must not keep the
    // pointer.
    EventCustom e(name);
    dispatchEvent(&e);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, Ref* object) {
    EventCustom e(name);
    e.setUserObject(object);
    dispatchEvent(&e);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, int* pointer) {
    EventCustom e(name);
    e.setIntPointer(pointer);
    dispatchEvent(&e);
}

void EventDispatcher::dispatchCustomEventValue(const std::string& name, int value) {
    EventCustom e(name);
    e.setIntValue(value);
    dispatchEvent(&e);
}

// A listener takes a touch by returning true from `onTouchBegan`; its id is then stored as a
// claim, and later phases go only to claimants. A claimant that swallows ends the loop in each
// phase, so listeners behind it do not see that touch.
void EventDispatcher::dispatchTouch(EventTouch::Phase phase, Touch* touch) {
    EventTouch event(phase, touch);
    // Holds the touch until the end, even if a handler drops the last other reference.
    RefPtr<Touch> keepTouch(touch);
    int id = touch->getId();
    forEachActive(TOUCH_LIST, &event, [&](EventListener* l) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        auto& claimed = t->_claimedTouches;
        auto it = std::find(claimed.begin(), claimed.end(), id);
        if (phase == EventTouch::Phase::Began) {
            if (!t->onTouchBegan || !t->onTouchBegan(touch, &event)) return false;
            // A listener that removed itself inside `onTouchBegan` gets no claim, and an id
            // already claimed is not added twice.
            if (t->_registered && it == claimed.end()) claimed.push_back(id);
            return t->_swallow;
        }
        if (it == claimed.end()) return false;
        if (phase == EventTouch::Phase::Moved) {
            if (t->onTouchMoved) t->onTouchMoved(touch, &event);
        } else {
            // The claim goes before the handler runs, as the touch is over whatever the handler
            // does.
            claimed.erase(it);
            auto& handler = phase == EventTouch::Phase::Ended ? t->onTouchEnded : t->onTouchCancelled;
            if (handler) handler(touch, &event);
        }
        return t->_swallow;
    });
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) {
        // A listener paused or disabled mid-touch forgets its claim.
        auto it = _lists.find(TOUCH_LIST);
        // `isActive` skipped such a listener above, so its claim is still there. If it kept id 3,
        // the moves of a later touch with id 3 would reach it without a start it had accepted.
        if (it != _lists.end())
            for (EventListener* l : it->second.listeners) {
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->_claimedTouches;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
            }
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    EventKeyboard event(key, pressed);
    forEachActive(KEYBOARD_LIST, &event, [&](EventListener* l) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        auto& handler = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (handler) handler(key, &event);
        // Keys have no claims or swallowing: the active listeners get the key in turn unless one
        // stops the event.
        return false;
    });
}

}  // namespace engine
