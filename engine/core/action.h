#pragma once
// Actions: timed changes of a node, run by the ActionManager once a frame.
//
// Timing is exact and frame-independent. An interval action of duration d
// ends on the first step at which its elapsed time reaches d (within
// TIME_EPSILON), and a sequence hands the time left over to its next action,
// so a chain of ten 0.12 s steps ends at 1.2 s whatever the frame length.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Node;

// Elapsed times are compared with this slack so that sums of frame lengths
// (1/60 is not exact in binary) reach round durations on the expected frame.
inline constexpr double TIME_EPSILON = 1e-6;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that has not been started, autoreleased like a factory's
    // result.
    virtual Action* clone() const = 0;
    // The inverse action (autoreleased), or null when it has none.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target) { _target = target; _originalTarget = target; }
    virtual void stop() { _target = nullptr; }
    // Advances the action by dt seconds.
    virtual void step(double dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float) {}
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

    double getDuration() const { return _duration; }
    void setDuration(double d) { _duration = d; }

protected:
    double _duration = 0;
};

// Runs the actions of every node. A node's actions are paused with the node
// (and while it is not running).
class ActionManager {
public:
    static ActionManager& getInstance();

    // An action that is running (on any node) is refused: starting it again
    // would reset it under the node that steps it. Actions of a node that is
    // paused or not running wait.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(double dt);

private:
    // The actions of one node. Removal during an update leaves a null slot so
    // that the pass can go on by index; slots and dead elements are swept
    // after the pass.
    struct Element {
        Node* target = nullptr;  // null once every action is gone (dead)
        std::vector<RefPtr<Action>> actions;
        size_t live = 0;
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void removeAt(Element& element, size_t index);
    void sweep();

    // Targets in the order their first action arrived, so that a run is the
    // same whatever addresses the nodes got. A target whose actions are all
    // gone loses its place and gets a new one with its next action.
    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    bool _updating = false;
    bool _needsSweep = false;
};

}  // namespace engine
