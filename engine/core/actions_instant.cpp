/*
 * Applies one-off changes to a node through a single path: step() calls update(), which calls
 * execute() unless the action is done or stopped. Starting the action clears the done flag, so a
 * repeated action works anew in each round. Copies are built through create() from the parameters
 * alone and carry no run state.
 */
#include "engine/core/actions_instant.h"

#include "engine/core/node.h"

namespace engine {

namespace {

// The result passed on is true because none of the initialisers here can fail.
template <class T, class Init>
T* make(Init&& init) {
    auto* action = new T();
    init(action);
    return finishCreate(action, true);
}

}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

// The step length is ignored, so even a step of zero seconds applies the effect.
void ActionInstant::step(double) { update(1); }

void ActionInstant::update(float) {
    // Since a stopped action returns here, execute() may use _target unchecked.
    if (_done || !_target) return;
    // Marked first: what the effect does may stop or restart this action.
    _done = true;
    // This stays the last statement because the effect may have stopped the action and cleared
    // _target.
    execute();
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return make<CallFunc>([&](CallFunc* a) { a->_function = std::move(function); });
}

CallFunc* CallFunc::clone() const { return create(_function); }

void CallFunc::execute() {
    // Calling an empty std::function throws, so an action without one simply does nothing.
    if (_function) _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return make<CallFuncN>([&](CallFuncN* a) { a->_function = std::move(function); });
}

CallFuncN* CallFuncN::clone() const { return create(_function); }

void CallFuncN::execute() {
    if (_function) _function(_target);
}

Show* Show::create() { return make<Show>([](Show*) {}); }
Show* Show::clone() const { return create(); }
// The inverse is fixed and does not restore: reversing Show hides a node even if it was visible
// before.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::execute() { _target->setVisible(true); }

Hide* Hide::create() { return make<Hide>([](Hide*) {}); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::execute() { _target->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>([](ToggleVisibility*) {}); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::execute() { _target->setVisible(!_target->isVisible()); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return make<RemoveSelf>([&](RemoveSelf* a) { a->_cleanup = cleanup; });
}

// With no reverse() of its own it keeps the inherited null, which makes a Sequence or Spawn
// holding it irreversible too.
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::execute() { _target->removeFromParentAndCleanup(_cleanup); }

Place* Place::create(Vec2 position) {
    return make<Place>([&](Place* a) { a->_position = position; });
}

Place* Place::clone() const { return create(_position); }
void Place::execute() { _target->setPosition(_position); }

FlipX* FlipX::create(bool flipped) {
    return make<FlipX>([&](FlipX* a) { a->_flipped = flipped; });
}

FlipX* FlipX::clone() const { return create(_flipped); }
// Sets the opposite flag whatever the node had before, so FlipX(true) reverses to FlipX(false).
FlipX* FlipX::reverse() const { return create(!_flipped); }
void FlipX::execute() { _target->setFlippedX(_flipped); }

FlipY* FlipY::create(bool flipped) {
    return make<FlipY>([&](FlipY* a) { a->_flipped = flipped; });
}

FlipY* FlipY::clone() const { return create(_flipped); }
FlipY* FlipY::reverse() const { return create(!_flipped); }
void FlipY::execute() { _target->setFlippedY(_flipped); }

}  // namespace engine
