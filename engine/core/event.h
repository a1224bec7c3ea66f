#pragma once
// Events and their listeners.
#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class Node;

class Event {
public:
    enum class Type { Custom, Touch, Keyboard };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // Stops the event from reaching the listeners after the current one.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the scene-graph listener being called, or null.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

// A named event with one piece of user data, typed so that the event log can
// describe it. The sender owns what it points to; receivers read it during
// the dispatch and keep no pointer.
class EventCustom : public Event {
public:
    enum class Payload { None, Object, IntPointer, IntValue };

    explicit EventCustom(std::string name) : Event(Type::Custom), _name(std::move(name)) {}
    const std::string& getEventName() const { return _name; }

    void setUserObject(Ref* object) { _payload = Payload::Object; _object = object; }
    void setIntPointer(int* value) { _payload = Payload::IntPointer; _intPointer = value; }
    void setIntValue(int value) { _payload = Payload::IntValue; _intValue = value; }

    Payload getPayload() const { return _payload; }
    Ref* getUserObject() const { return _payload == Payload::Object ? _object : nullptr; }
    // The object as T, or null when the payload is another kind or type.
    template <class T> T* getUserObjectAs() const { return dynamic_cast<T*>(getUserObject()); }
    int* getIntPointer() const { return _payload == Payload::IntPointer ? _intPointer : nullptr; }
    // The int value, or the pointed-to int; 0 otherwise.
    int getIntValue() const {
        if (_payload == Payload::IntValue) return _intValue;
        if (_payload == Payload::IntPointer && _intPointer) return *_intPointer;
        return 0;
    }

private:
    std::string _name;
    Payload _payload = Payload::None;
    Ref* _object = nullptr;
    int* _intPointer = nullptr;
    int _intValue = 0;
};

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);
    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    void moveTo(Vec2 location) { _previous = _location; _location = location; }

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    EventTouch(Phase phase, Touch* touch) : Event(Type::Touch), _phase(phase), _touch(touch) {}
    Phase getPhase() const { return _phase; }
    Touch* getTouch() const { return _touch; }

private:
    Phase _phase;
    Touch* _touch;
};

enum class KeyCode { Back, Menu, Other };

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

// A listener is either bound to a node (scene-graph priority: active while
// the node runs and is not paused, dropped when it is cleaned up or
// destroyed) or has a fixed priority (lower first; negative ones come before
// every scene-graph listener, positive ones after).
class EventListener : public Ref {
public:
    enum class Type { Custom, TouchOneByOne, Keyboard };
    Type getType() const { return _type; }
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    Node* getSceneGraphNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long long _order = 0;
};

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;
    static EventListenerCustom* create(const std::string& name, const Callback& callback);
    const std::string& getEventName() const { return _name; }
    Callback onEvent;

private:
    EventListenerCustom() : EventListener(Type::Custom) {}
    std::string _name;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // A listener that returns true from onTouchBegan claims the touch: it gets
    // the touch's moves and its end. A swallowing claimer hides the touch from
    // the listeners after it.
    void setSwallowTouches(bool on) { _swallow = on; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool _swallow = false;
    std::vector<int> _claimedTouches;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
