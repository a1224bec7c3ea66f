/*
 * Delivers custom events, touches and keys to listeners. A listener joins one list, keyed by its
 * event name or by a fixed id for touches and keys; the list owns the reference, while the
 * per-node table holds bare pointers. Each dispatch goes through one shared walk, which first
 * renews the node order and the list's order if they were marked stale, then calls the listeners
 * still active at their turn. Callbacks may add, remove or dispatch again, so a removal during a
 * walk only empties a slot, and the outermost walk compacts the list when it ends.
 */
#include "engine/core/dispatcher.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// These ids share the map with custom event names, so no custom event may use either: a list's
// listeners are cast by its id alone.
const std::string TOUCH_LIST = "__touch_one_by_one";
const std::string KEYBOARD_LIST = "__keyboard";
}  // namespace

Touch* Touch::create(int id, Vec2 location) {
    auto* t = new Touch();
    t->_id = id;
    // All three positions start equal, so a new touch shows no movement.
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

std::string EventDispatcher::listIdOf(const EventListener* l) {
    switch (l->getType()) {
        case EventListener::Type::Custom: return static_cast<const EventListenerCustom*>(l)->getEventName();
        case EventListener::Type::TouchOneByOne: return TOUCH_LIST;
        case EventListener::Type::Keyboard: return KEYBOARD_LIST;
    }
    return {};
}

// The counter gives each registration its own number, which settles ties between equal priorities.
// Map entries stay put when a new list is created, so a walk's reference to its own list survives
// this.
void EventDispatcher::addListener(EventListener* l) {
    l->_registered = true;
    l->_order = _nextOrder++;
    List& list = _lists[listIdOf(l)];
    list.listeners.emplace_back(l);
    list.sorted = false;
}

// Does nothing for a null argument or a listener already registered. The listener starts paused
// unless its node is running and not paused.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node || l->_registered) return;
    l->_node = node;
    l->_fixedPriority = 0;
    l->_paused = !node->isRunning() || node->isPaused();
    addListener(l);
    _nodeListeners[node].push_back(l);
    // Only nodes with listeners have a number, so this node may not have one yet.
    _orderDirty = true;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    // Zero is refused because it marks a scene-graph listener in the sort.
    if (!l || l->_registered || priority == 0) return;
    l->_node = nullptr;
    l->_fixedPriority = priority;
    l->_paused = false;
    addListener(l);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             const EventListenerCustom::Callback& cb) {
    auto* l = EventListenerCustom::create(name, cb);
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// The slot must hold a listener. It is emptied, not erased, so the indices of a walk in progress
// stay valid.
RefPtr<EventListener> EventDispatcher::unregister(List& list, size_t index) {
    RefPtr<EventListener> l = std::move(list.listeners[index]);
    list.listeners[index].reset();
    list.hasEmptySlots = true;
    l->_registered = false;
    if (l->_node) {
        auto own = _nodeListeners.find(l->_node);
        if (own != _nodeListeners.end()) {
            std::vector<EventListener*>& ls = own->second;
            ls.erase(std::remove(ls.begin(), ls.end(), l.get()), ls.end());
            // The entry goes with its last listener, since a node's presence in this map is what
            // earns it a place in the order.
            if (ls.empty()) _nodeListeners.erase(own);
        }
    }
    l->_node = nullptr;
    // Added again later, the listener must not start with claims on old touches.
    if (l->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(l.get())->_claimedTouches.clear();
    if (list.walking > 0) list.retired.push_back(l);
    return l;
}

void EventDispatcher::sweep(List& list) {
    // Removing slots under a walk would shift listeners past its index. The outermost walk calls
    // this again when it ends.
    if (!list.hasEmptySlots || list.walking > 0) return;
    auto& ls = list.listeners;
    ls.erase(std::remove_if(ls.begin(), ls.end(), [](const RefPtr<EventListener>& l) { return !l; }),
             ls.end());
    list.hasEmptySlots = false;
    // Released last: a release may destroy nodes that come back here.
    std::vector<RefPtr<EventListener>> retired = std::move(list.retired);
    list.retired.clear();
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l || !l->_registered) return;
    auto it = _lists.find(listIdOf(l));
    if (it == _lists.end()) return;
    List& list = it->second;
    // Declared outside the loop so that the release comes after the sweep.
    RefPtr<EventListener> released;
    for (size_t i = 0; i < list.listeners.size() && !released; ++i)
        if (list.listeners[i] == l) released = unregister(list, i);
    sweep(list);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    auto it = _lists.find(name);
    if (it == _lists.end()) return;
    List& list = it->second;
    std::vector<RefPtr<EventListener>> released;
    for (size_t i = 0; i < list.listeners.size(); ++i)
        if (list.listeners[i]) released.push_back(unregister(list, i));
    sweep(list);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Done even for a node without listeners, so no number is left under the address of a node
    // that is going away.
    _nodeOrder.erase(node);
    auto own = _nodeListeners.find(node);
    if (own == _nodeListeners.end()) return;
    // Unregistering edits the node's entry: walk a copy.
    std::vector<EventListener*> listeners = own->second;
    std::vector<RefPtr<EventListener>> released;
    std::vector<List*> touched;
    for (EventListener* l : listeners) {
        auto it = _lists.find(listIdOf(l));
        if (it == _lists.end()) continue;
        List& list = it->second;
        auto slot = std::find(list.listeners.begin(), list.listeners.end(), l);
        if (slot == list.listeners.end()) continue;
        released.push_back(unregister(list, size_t(slot - list.listeners.begin())));
        // One node may have several listeners in the same list; each list is swept once.
        if (std::find(touched.begin(), touched.end(), &list) == touched.end()) touched.push_back(&list);
    }
    for (List* list : touched) sweep(*list);
}

void EventDispatcher::removeAllEventListeners() {
    // Holds every listener until the loop is over: a release that destroyed a node could otherwise
    // change the map under the iterator.
    std::vector<RefPtr<EventListener>> released;
    for (auto it = _lists.begin(); it != _lists.end();) {
        List& list = it->second;
        for (size_t i = 0; i < list.listeners.size(); ++i)
            if (list.listeners[i]) released.push_back(unregister(list, i));
        // A list that a dispatch is walking stays until that walk ends.
        if (list.walking > 0) ++it;
        else it = _lists.erase(it);
    }
}

// Takes effect even within a running dispatch, as the walk tests the flag just before each call.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    auto own = _nodeListeners.find(node);
    if (own == _nodeListeners.end()) return;
    for (EventListener* l : own->second) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    auto own = _nodeListeners.find(node);
    if (own == _nodeListeners.end()) return;
    for (EventListener* l : own->second) l->_paused = false;
    _orderDirty = true;
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (auto& [id, list] : _lists)
        for (const auto& l : list.listeners)
            if (l) ++n;
    return n;
}

void EventDispatcher::updateNodeOrder() {
    if (!_orderDirty) return;
    // Cleared before the traversal, so a mark made during it asks for another one.
    _orderDirty = false;
    ++_orderGeneration;
    _nodeOrder.clear();
    unsigned next = 0;
    // The numbering runs on from scene to scene. With two nodes in the running scene (0, 1) and
    // one in the overlay (2), the overlay's listener ranks first.
    for (Scene* s : Director::getInstance().getScenesForInput()) visitInOrder(s, &next);
    for (auto& [id, list] : _lists) list.sorted = false;
}

// Visit order: children below zero, the node, the other children. Only the
// nodes with listeners are numbered: nothing asks for another's place.
void EventDispatcher::visitInOrder(Node* node, unsigned* next) {
    // The split below relies on the children being in z order. Both loops share the index: with
    // children at -1, 0 and 2, the first is visited, then the node, then the other two.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visitInOrder(children[i], next);
    if (_nodeListeners.count(node)) _nodeOrder[node] = (*next)++;
    for (; i < children.size(); ++i) visitInOrder(children[i], next);
}

void EventDispatcher::prepare(List& list) {
    updateNodeOrder();
    // A list being walked keeps its order until the walk ends.
    if (list.sorted || list.walking > 0) return;
    // The ranking below reads every slot, so the empty ones must be gone first.
    sweep(list);
    auto rank = [this](const EventListener* l) -> long long {
        // Fixed negatives, then scene graph (top-most first), then fixed positives.
        if (l->_fixedPriority < 0) return (long long)l->_fixedPriority - (1LL << 40);
        // The offset of 2^40 keeps the bands apart: priority -5 ranks at -5 - 2^40, node number 7
        // at -7, a node without a number at 2^39, priority 1 at 1 + 2^40.
        if (l->_fixedPriority > 0) return (long long)l->_fixedPriority + (1LL << 40);
        auto o = _nodeOrder.find(l->_node);
        return o == _nodeOrder.end() ? (1LL << 39) : -(long long)o->second;
    };
    // Ranks are worked out once per listener, not at each comparison. The order number makes every
    // key distinct, so the unstable sort still gives one fixed result.
    struct Key {
        long long rank;
        unsigned long long order;
        size_t index;
        bool operator<(const Key& k) const { return rank != k.rank ? rank < k.rank : order < k.order; }
    };
    std::vector<Key> keys;
    keys.reserve(list.listeners.size());
    for (size_t i = 0; i < list.listeners.size(); ++i) {
        const EventListener* l = list.listeners[i].get();
        keys.push_back({rank(l), l->_order, i});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<RefPtr<EventListener>> sorted;
    sorted.reserve(keys.size());
    for (const Key& k : keys) sorted.push_back(std::move(list.listeners[k.index]));
    list.listeners.swap(sorted);
    list.sorted = true;
}

bool EventDispatcher::isActive(const EventListener* l) const {
    if (!l->_registered || !l->_enabled || l->_paused) return false;
    return !l->_node || l->_node->isRunning();
}

// During a transition only the overlay's nodes are numbered, so having a number is the test.
// Fixed-priority listeners have no node and still receive input.
bool EventDispatcher::receivesInput(const EventListener* l) const {
    if (!l->_node || !Director::getInstance().isInTransition()) return true;
    return _nodeOrder.count(l->_node) > 0;
}

// Calls the list's listeners in order until `call` returns true or the event is stopped.
template <class F>
void EventDispatcher::forEachActive(const std::string& id, Event* event, F&& call) {
    auto it = _lists.find(id);
    if (it == _lists.end()) return;
    // The list stays in the map while walked (removals leave slots, see List).
    List& list = it->second;
    prepare(list);
    bool input = event->getType() != Event::Type::Custom;
    // A count, not a flag: a callback may dispatch the same event again.
    ++list.walking;
    // Listeners added during the walk wait for the next dispatch.
    size_t count = list.listeners.size();
    for (size_t i = 0; i < count; ++i) {
        // Fetched by index each time, as a callback that adds a listener may move the vector's
        // storage.
        EventListener* l = list.listeners[i].get();
        if (!l || !isActive(l) || (input && !receivesInput(l))) continue;
        // The callback may remove its node: the node lives until it returns.
        RefPtr<Node> keepNode(l->_node);
        event->setCurrentTarget(l->_node);
        if (call(l) || event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
    --list.walking;
    sweep(list);
}

// The observer sees a custom event even when nobody listens. Touch and key events are unpacked and
// sent as new event objects, so a listener's stop does not show on the one passed in.
void EventDispatcher::dispatchEvent(Event* event) {
    if (event->getType() == Event::Type::Custom) {
        auto* custom = static_cast<EventCustom*>(event);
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
    // The event lives on the stack for this call only; a listener must not keep its pointer.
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

// A listener gets the later phases of a touch only if its onTouchBegan returned true, which claims
// the id. If a swallowing listener claims touch 3, those after it miss the Began and so ignore its
// moves and end too. `touch` must not be null.
void EventDispatcher::dispatchTouch(EventTouch::Phase phase, Touch* touch) {
    EventTouch event(phase, touch);
    RefPtr<Touch> keepTouch(touch);
    int id = touch->getId();
    forEachActive(TOUCH_LIST, &event, [&](EventListener* l) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        auto& claimed = t->_claimedTouches;
        auto it = std::find(claimed.begin(), claimed.end(), id);
        if (phase == EventTouch::Phase::Began) {
            if (!t->onTouchBegan || !t->onTouchBegan(touch, &event)) return false;
            // The callback may have removed the listener, which then must not gain a claim. A
            // repeated Began does not record the id twice.
            if (t->_registered && it == claimed.end()) claimed.push_back(id);
            return t->_swallow;
        }
        if (it == claimed.end()) return false;
        if (phase == EventTouch::Phase::Moved) {
            if (t->onTouchMoved) t->onTouchMoved(touch, &event);
        } else {
            // Erased before the handler runs: a handler that removes the listener clears the
            // claims and would invalidate the iterator.
            claimed.erase(it);
            auto& handler = phase == EventTouch::Phase::Ended ? t->onTouchEnded : t->onTouchCancelled;
            if (handler) handler(touch, &event);
        }
        return t->_swallow;
    });
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) {
        // A listener paused or disabled mid-touch forgets its claim.
        auto it = _lists.find(TOUCH_LIST);
        if (it != _lists.end())
            for (const auto& l : it->second.listeners) {
                if (!l) continue;
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(l.get())->_claimedTouches;
                // Left in place, the claim would let a later touch with the same id reach a
                // listener that had not accepted it.
                claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
            }
    }
}

// Keys have no claims or swallowing: each active listener hears the key unless one stops the
// event.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    EventKeyboard event(key, pressed);
    forEachActive(KEYBOARD_LIST, &event, [&](EventListener* l) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        auto& handler = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (handler) handler(key, &event);
        return false;
    });
}

}  // namespace engine
