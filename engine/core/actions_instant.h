#pragma once
// Actions that happen at once: calls, visibility, removal, placing, flips.
//
// An instant action takes effect on its first step (in a sequence: in the
// step in which the action before it ends) and takes no time from what
// follows it. Under an ease or a spawn it takes effect once per start.
#include <functional>

#include "engine/core/action.h"
#include "engine/core/geometry.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    // Takes effect, once per start.
    void update(float t) override;
    bool isDone() const override { return _done; }

protected:
    virtual void execute() = 0;
    bool _done = false;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;

protected:
    void execute() override;

private:
    std::function<void()> _function;
};

// Calls the function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;

protected:
    void execute() override;

private:
    std::function<void(Node*)> _function;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;

protected:
    void execute() override;
};

// Removes the node from its parent, with cleanup (its actions, callbacks and
// listeners stop) unless told otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;

protected:
    void execute() override;

private:
    bool _cleanup = true;
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    Place* clone() const override;

protected:
    void execute() override;

private:
    Vec2 _position;
};

class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    FlipX* clone() const override;
    FlipX* reverse() const override;

protected:
    void execute() override;

private:
    bool _flipped = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    FlipY* clone() const override;
    FlipY* reverse() const override;

protected:
    void execute() override;

private:
    bool _flipped = false;
};

}  // namespace engine
