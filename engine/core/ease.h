#pragma once
// Eases: an interval action whose progress follows a curve instead of a
// straight line. The wrapped action keeps its duration; the curve is 0 at
// the start and exactly 1 at the end, and may leave [0, 1] in between (back
// and elastic eases overshoot).
#include "engine/core/actions_interval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The curve: eased progress at linear progress t.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action, float parameter);
    RefPtr<ActionInterval> _inner;
    // The curve's rate or period, where it has one.
    float _parameter = 0;
};

// Gives each ease its factory and clone from one place.
template <class Self>
class EaseCurve : public ActionEase {
public:
    // Returns the base type: Self is not complete here.
    ActionEase* clone() const override { return make(_inner->clone(), _parameter); }

protected:
    static Self* make(ActionInterval* action, float parameter) {
        auto* ease = new Self();
        return finishCreate(ease, ease->initWithAction(action, parameter));
    }
};

// t^rate: starts slowly.
class EaseIn : public EaseCurve<EaseIn> {
public:
    static EaseIn* create(ActionInterval* action, float rate) { return make(action, rate); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

// t^(1/rate): ends slowly.
class EaseOut : public EaseCurve<EaseOut> {
public:
    static EaseOut* create(ActionInterval* action, float rate) { return make(action, rate); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

// The in curve on the first half, the out curve on the second.
class EaseInOut : public EaseCurve<EaseInOut> {
public:
    static EaseInOut* create(ActionInterval* action, float rate) { return make(action, rate); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

// Draws back a little before going.
class EaseBackIn : public EaseCurve<EaseBackIn> {
public:
    static EaseBackIn* create(ActionInterval* action) { return make(action, 0); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

// Overshoots a little and settles.
class EaseBackOut : public EaseCurve<EaseBackOut> {
public:
    static EaseBackOut* create(ActionInterval* action) { return make(action, 0); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

inline constexpr float ELASTIC_PERIOD = 0.3f;

// Winds up with growing swings before going.
class EaseElasticIn : public EaseCurve<EaseElasticIn> {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = ELASTIC_PERIOD) {
        return make(action, period);
    }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

// Overshoots and swings to rest like a spring.
class EaseElasticOut : public EaseCurve<EaseElasticOut> {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = ELASTIC_PERIOD) {
        return make(action, period);
    }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

class EaseSineIn : public EaseCurve<EaseSineIn> {
public:
    static EaseSineIn* create(ActionInterval* action) { return make(action, 0); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

class EaseSineOut : public EaseCurve<EaseSineOut> {
public:
    static EaseSineOut* create(ActionInterval* action) { return make(action, 0); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

class EaseSineInOut : public EaseCurve<EaseSineInOut> {
public:
    static EaseSineInOut* create(ActionInterval* action) { return make(action, 0); }
    ActionInterval* reverse() const override;
    float ease(float t) const override;
};

}  // namespace engine
