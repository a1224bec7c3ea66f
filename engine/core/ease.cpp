/*
 * Bends the progress of a wrapped interval action. ActionEase::update puts linear progress through
 * the subclass's curve and drives the inner action with the result; the inner action is started
 * and stopped along with the ease. A reverse is built from the reversed inner action: in and out
 * curves swap, and the two-sided ones keep their own kind.
 */
#include "engine/core/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// How far the back eases draw back (about 10% of the way).
constexpr float BACK_OVERSHOOT = 1.70158f;

// Power curves are defined on [0, 1]; an outer ease may hand them less.
float power(float t, float exponent) { return t > 0 ? std::pow(t, exponent) : t; }

// The reversed inner action under another curve, or null when the inner
// action has no reverse.
template <class Ease, class... Parameters>
ActionInterval* reversedUnder(const ActionInterval* inner, Parameters... parameters) {
    ActionInterval* r = inner->reverse();
    return r ? Ease::create(r, parameters...) : nullptr;
}

}  // namespace

bool ActionEase::initWithAction(ActionInterval* action, float parameter) {
    if (!action) return false;
    _inner = action;
    _parameter = parameter;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // Stops in the opposite order to the start: inner action first, then the ease.
    _inner->stop();
    ActionInterval::stop();
}

// The end bypasses the curve because float rounding could miss 1 slightly and leave the action
// just off its final state.
void ActionEase::update(float t) { _inner->update(t == 1.f ? 1.f : ease(t)); }

float EaseIn::ease(float t) const { return power(t, _parameter); }
ActionInterval* EaseIn::reverse() const { return reversedUnder<EaseOut>(_inner.get(), _parameter); }

// A rate of 0 falls back to linear and avoids the division. With rate 2, t = 0.25 gives 0.5, where
// EaseIn gives 0.0625.
float EaseOut::ease(float t) const { return _parameter != 0 ? power(t, 1 / _parameter) : t; }
ActionInterval* EaseOut::reverse() const { return reversedUnder<EaseIn>(_inner.get(), _parameter); }

// With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * power(t, _parameter);
    return 1 - 0.5f * power(2 - t, _parameter);
}
ActionInterval* EaseInOut::reverse() const { return reversedUnder<EaseInOut>(_inner.get(), _parameter); }

// Negative until t is about 0.63: t = 0.5 gives about -0.088, so the inner action must accept
// progress below 0.
float EaseBackIn::ease(float t) const { return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT); }
ActionInterval* EaseBackIn::reverse() const { return reversedUnder<EaseBackOut>(_inner.get()); }

float EaseBackOut::ease(float t) const {
    // Moves t to [-1, 0], which mirrors the in curve: t = 0.5 gives about 1.088.
    t -= 1;
    return t * t * ((BACK_OVERSHOOT + 1) * t + BACK_OVERSHOOT) + 1;
}
ActionInterval* EaseBackOut::reverse() const { return reversedUnder<EaseBackIn>(_inner.get()); }

float EaseElasticIn::ease(float t) const {
    // The ends are returned directly, as the formula does not quite reach 0 at the start: about
    // -0.0005 with a period of 0.3. A period of 0 or less would break the division and runs
    // linear.
    if (t == 0 || t == 1 || _parameter <= 0) return t;
    float shift = _parameter / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - shift) * 2 * PI / _parameter);
}
ActionInterval* EaseElasticIn::reverse() const {
    return reversedUnder<EaseElasticOut>(_inner.get(), _parameter);
}

float EaseElasticOut::ease(float t) const {
    if (t == 0 || t == 1 || _parameter <= 0) return t;
    // A quarter period makes the sine -1 at t = 0, so the curve starts at 0. The swing halves with
    // each 0.1 of t: with a period of 0.3, t = 0.3 gives 1 - 0.125 = 0.875.
    float shift = _parameter / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - shift) * 2 * PI / _parameter) + 1;
}
ActionInterval* EaseElasticOut::reverse() const {
    return reversedUnder<EaseElasticIn>(_inner.get(), _parameter);
}

float EaseSineIn::ease(float t) const { return 1 - std::cos(t * PI / 2); }
ActionInterval* EaseSineIn::reverse() const { return reversedUnder<EaseSineOut>(_inner.get()); }

float EaseSineOut::ease(float t) const { return std::sin(t * PI / 2); }
ActionInterval* EaseSineOut::reverse() const { return reversedUnder<EaseSineIn>(_inner.get()); }

// Symmetric about the midpoint, 0.146 at t = 0.25 and 0.854 at 0.75, so the reverse can use the
// same curve.
float EaseSineInOut::ease(float t) const { return 0.5f * (1 - std::cos(PI * t)); }
ActionInterval* EaseSineInOut::reverse() const { return reversedUnder<EaseSineInOut>(_inner.get()); }

}  // namespace engine
