#pragma once
// The event dispatcher: custom events by name, one-by-one touches and keys.
//
// Dispatch is synchronous. Listeners are called in priority order: fixed
// negative priorities (lowest first), then scene-graph listeners from the
// top-most node down (the node drawn last is first), then fixed positive
// priorities; equal priorities in the order they were added. Adding or
// removing listeners during a dispatch is safe: a removed listener is not
// called again, an added one only from the next dispatch on.
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/event.h"

namespace engine {

class EventDispatcher {
public:
    static EventDispatcher& getInstance();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A fixed-priority (1) custom listener; returns it for later removal.
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                const EventListenerCustom::Callback& callback);
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& name);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name);
    void dispatchCustomEvent(const std::string& name, Ref* object);
    void dispatchCustomEvent(const std::string& name, int* pointer);
    void dispatchCustomEventValue(const std::string& name, int value);

    // Touches arrive one at a time in design points.
    void dispatchTouch(EventTouch::Phase phase, Touch* touch);
    void dispatchKey(KeyCode key, bool pressed);

    // Called before the listeners of every custom event (the event log).
    void setCustomEventObserver(std::function<void(const EventCustom&)> observer) {
        _observer = std::move(observer);
    }

    // The scene graph changed shape: recompute node order before the next dispatch.
    void markSceneGraphOrderDirty() { _orderDirty = true; }
    // `node` entered the scene graph: the order changes only for the
    // listeners on it (a node without any moves no other node's listeners).
    void markSceneGraphOrderDirty(const Node* node) {
        if (_nodeListeners.count(node)) _orderDirty = true;
    }
    size_t getListenerCount() const;

private:
    // The listeners of one event name (or of touches, or of keys) in call
    // order. A listener removed while a dispatch walks the list leaves a null
    // slot, swept when no dispatch walks it any more; listeners added then
    // wait at the end, and the list is sorted again before the next walk.
    struct List {
        std::vector<RefPtr<EventListener>> listeners;
        // Listeners removed during a walk, kept alive until it ends (one of
        // them may be the one being called).
        std::vector<RefPtr<EventListener>> retired;
        bool sorted = true;
        unsigned walking = 0;
        bool hasEmptySlots = false;
    };
    static std::string listIdOf(const EventListener* listener);
    void addListener(EventListener* listener);
    // Empties the slot; the caller releases the listener once it is done
    // with the lists (the release may destroy nodes that remove theirs).
    RefPtr<EventListener> unregister(List& list, size_t index);
    void sweep(List& list);
    // Brings the node order and the list's order up to date.
    void prepare(List& list);
    void updateNodeOrder();
    void visitInOrder(Node* node, unsigned* next);
    bool isActive(const EventListener* l) const;
    // Touches and keys reach only the scenes that take input (none of the
    // scenes in a transition).
    bool receivesInput(const EventListener* l) const;
    template <class F> void forEachActive(const std::string& id, Event* event, F&& call);

    std::unordered_map<std::string, List> _lists;
    // The registered scene-graph listeners of each node that has any, so
    // that the many nodes without one (pieces' sprites, particles) enter,
    // leave and go without a look through every list.
    std::unordered_map<const Node*, std::vector<EventListener*>> _nodeListeners;
    // The visit order of the nodes in _nodeListeners.
    std::unordered_map<const Node*, unsigned> _nodeOrder;
    bool _orderDirty = true;
    unsigned _orderGeneration = 0;
    unsigned long long _nextOrder = 0;
    std::function<void(const EventCustom&)> _observer;
};

}  // namespace engine
