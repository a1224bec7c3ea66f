/*
 * Changes nodes over time and combines such changes. Time enters as seconds through step() or as
 * progress through update(): a simple action turns the first into the second, while Sequence,
 * Spawn and Repeat handle both, passing seconds on so that leftovers carry over, or mapping
 * progress onto their children. An action must be started before either call, because starting
 * captures the node's current values and resets the clocks. A child's effect can stop the
 * container that runs it, so containers look at _target again after running a child before they go
 * on.
 */
#include "engine/core/actions_interval.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

namespace {

// The value at progress t, exactly `to` at the end so that an action leaves
// the very value it was given.
float lerp(float from, float to, float t) { return t == 1.f ? to : from + (to - from) * t; }

// Clamping comes before the cast because 300 would not fit in a byte: 300 gives 255, -20 gives 0
// and 127.5 rounds to 128.
uint8_t toChannel(float value) { return uint8_t(std::lround(std::clamp(value, 0.f, 255.f))); }

float cubicBezier(float p1, float p2, float p3, float t) {
    // The start point is the origin.
    float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The initialiser's result goes on to finishCreate, so an init that refuses its arguments must
// return false.
template <class T, class Make>
T* make(Make&& init) {
    auto* action = new T();
    return finishCreate(action, init(action));
}

// Steps `inner` up to `time` seconds since it was due, given it has had
// `given`; the time owed to an action that ended a hair early is never
// taken back from the next one.
void stepTo(FiniteTimeAction* inner, double time, double& given) {
    // With time 0.05 and given 0.03 the inner action is stepped by 0.02. A time just below zero
    // counts as 0. The caller must reset given to 0 whenever it restarts the inner action.
    double target = std::max(0.0, time);
    inner->step(target - given);
    given = target;
}

// Children are cloned as well, because an action object holds the state of its run and two
// containers could not share it.
std::vector<FiniteTimeAction*> clonesOf(const RefVector<FiniteTimeAction>& actions) {
    std::vector<FiniteTimeAction*> clones;
    clones.reserve(actions.size());
    for (FiniteTimeAction* a : actions) clones.push_back(a->clone());
    return clones;
}

}  // namespace

// --- ActionInterval -------------------------------------------------------

bool ActionInterval::initWithDuration(double duration) {
    // A negative duration, or one that is not a number, becomes 0, and the action then ends on its
    // first step.
    _duration = duration > 0 ? duration : 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // The reset makes one object reusable, which Repeat relies on for each iteration.
    _elapsed = 0;
    _done = false;
}

void ActionInterval::step(double dt) {
    _elapsed += dt;
    // The end is tested before dividing, so a zero duration is not divided by when time runs
    // forward. With a duration of 0.1 and an elapsed time of 0.05 progress is 0.5; at 0.0999999
    // the slack already ends the action with exactly 1.
    _done = _elapsed + TIME_EPSILON >= _duration;
    update(_done ? 1.f : float(std::max(0.0, _elapsed / _duration)));
}

// --- moves ----------------------------------------------------------------

MoveBy* MoveBy::create(double duration, Vec2 delta) {
    return make<MoveBy>([&](MoveBy* a) { return a->initWithDelta(duration, delta); });
}

bool MoveBy::initWithDelta(double duration, Vec2 delta) {
    _delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _origin stays where the run began, _start shifts with moves made by others, and _previous is
    // the position this action last wrote.
    _start = _previous = _origin = target->getPosition();
}

// Whatever moved the node since the last write is added to the start, so several moves on one node
// add up. If this action wrote x = 110 from a start of 100 and the node is now at 115, the start
// becomes 105 and an offset of 20 places it at 125.
void MoveBy::placeAt(Vec2 offset, float t) {
    Vec2 current = _target->getPosition();
    _start += current - _previous;
    // A to-action that nobody else moved lands on its end exactly.
    Vec2 p = _toEnd && t == 1.f && _start == _origin ? _end : _start + offset;
    _target->setPosition(p);
    _previous = p;
}

void MoveBy::update(float t) {
    if (_target) placeAt(_delta * t, t);
}

MoveTo* MoveTo::create(double duration, Vec2 position) {
    return make<MoveTo>([&](MoveTo* a) {
        a->_end = position;
        a->_toEnd = true;
        // The delta is unknown until the action starts, so an empty one stands in until then.
        return a->initWithDelta(duration, {});
    });
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Must follow the base start, which reads _start from the node. A restart from another place
    // thus still heads for _end.
    _delta = _end - _start;
}

JumpBy* JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
    return make<JumpBy>([&](JumpBy* a) { return a->initWithJump(duration, delta, height, jumps); });
}

bool JumpBy::initWithJump(double duration, Vec2 delta, float height, int jumps) {
    _height = height;
    // A negative count becomes 0, which leaves a plain move without hops.
    _jumps = std::max(jumps, 0);
    return initWithDelta(duration, delta);
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// The height keeps its sign, so the way back hops in the same direction as the way out.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::update(float t) {
    if (!_target) return;
    // Each hop is a parabola of the given height.
    float frac = std::fmod(t * float(_jumps), 1.f);
    // The factor 4 makes the peak equal _height. With height 50 and 2 jumps, t = 0.25 gives frac
    // 0.5 and a hop of 50, while t = 0.5 and t = 1 give frac 0 and no hop.
    float hop = _height * 4 * frac * (1 - frac);
    placeAt(_delta * t + Vec2(0, hop), t);
}

JumpTo* JumpTo::create(double duration, Vec2 position, float height, int jumps) {
    return make<JumpTo>([&](JumpTo* a) {
        a->_end = position;
        a->_toEnd = true;
        return a->initWithJump(duration, {}, height, jumps);
    });
}

JumpTo* JumpTo::clone() const { return create(_duration, _end, _height, _jumps); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _end - _start;
}

BezierBy* BezierBy::create(double duration, const BezierConfig& config) {
    return make<BezierBy>([&](BezierBy* a) { return a->initWithConfig(duration, config); });
}

bool BezierBy::initWithConfig(double duration, const BezierConfig& config) {
    _config = config;
    return initWithDelta(duration, config.endPosition);
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked back, seen from its end.
    const BezierConfig& c = _config;
    // Control points swap and become relative to the old end. Points (0, 50) and (100, 50) with
    // end (100, 0) turn into (0, 50) and (-100, 50) with end (-100, 0).
    return create(_duration, {c.controlPoint2 - c.endPosition, c.controlPoint1 - c.endPosition,
                              -c.endPosition});
}

void BezierBy::update(float t) {
    if (!_target) return;
    const BezierConfig& c = _config;
    Vec2 offset(cubicBezier(c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                cubicBezier(c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t));
    placeAt(offset, t);
}

BezierTo* BezierTo::create(double duration, const BezierConfig& config) {
    return make<BezierTo>([&](BezierTo* a) {
        a->_absolute = config;
        a->_end = config.endPosition;
        a->_toEnd = true;
        return a->initWithConfig(duration, config);
    });
}

// Copies from _absolute because each start rewrites _config relative to the node's position.
BezierTo* BezierTo::clone() const { return create(_duration, _absolute); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // update() works with offsets from the start, so the absolute points are converted here, after
    // the base start has set _start.
    _config = {_absolute.controlPoint1 - _start, _absolute.controlPoint2 - _start,
               _absolute.endPosition - _start};
}

CardinalSplineTo* CardinalSplineTo::create(double duration, const std::vector<Vec2>& points,
                                           float tension) {
    return make<CardinalSplineTo>(
        [&](CardinalSplineTo* a) { return a->initWithPoints(duration, points, tension); });
}

bool CardinalSplineTo::initWithPoints(double duration, const std::vector<Vec2>& points, float tension) {
    _points = points;
    _tension = tension;
    return initWithDuration(duration);
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(_duration, _points, _tension); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    // The points are absolute positions, so walking back needs just the opposite order.
    return create(_duration, std::vector<Vec2>(_points.rbegin(), _points.rend()), _tension);
}

// Writes absolute positions and so overrides moves made by others, unlike placeAt(). An empty list
// leaves the node alone while the duration still runs.
void CardinalSplineTo::update(float t) {
    if (!_target || _points.empty()) return;
    size_t last = _points.size() - 1;
    // A single point must be handled here: last - 1 below would wrap round for last = 0.
    if (t >= 1.f || last == 0) {
        _target->setPosition(t >= 1.f ? _points[last] : _points[0]);
        return;
    }
    // The segment that t falls in and the progress within it.
    float scaled = std::max(t, 0.f) * float(last);
    // With 5 points t = 0.625 scales to 2.5, which is segment 2 at u = 0.5. The limit covers a t
    // just under 1 whose product rounds up to last.
    size_t segment = std::min(size_t(scaled), last - 1);
    float u = scaled - float(segment);
    // Indices are signed because the first segment asks for -1. Clamping repeats the end points as
    // the missing neighbours.
    auto at = [&](long i) { return _points[size_t(std::clamp(i, 0L, long(last)))]; };
    long i = long(segment);
    Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Hermite blend whose tangents are (1 - tension) / 2 of the chord
    // around each point.
    float s = (1 - _tension) / 2;
    float u2 = u * u, u3 = u2 * u;
    // The four weights sum to 1. At u = 0 only b1 is 1 and at u = 1 only b2 is, so the path passes
    // through the points at any tension. A tension of 1 makes s = 0, and the node then comes to
    // rest at each point.
    float b0 = -s * u3 + 2 * s * u2 - s * u;
    float b1 = (2 - s) * u3 + (s - 3) * u2 + 1;
    float b2 = (s - 2) * u3 + (3 - 2 * s) * u2 + s * u;
    float b3 = s * u3 - s * u2;
    _target->setPosition(p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3);
}

// --- scale and rotation ---------------------------------------------------

ScaleTo* ScaleTo::create(double duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(double duration, float scaleX, float scaleY) {
    return make<ScaleTo>([&](ScaleTo* a) { return a->initWithScale(duration, scaleX, scaleY); });
}

bool ScaleTo::initWithScale(double duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

// Interpolates from the scale captured at the start, so a scale set by others during the run is
// overwritten.
void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(double duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(double duration, float scaleX, float scaleY) {
    return make<ScaleBy>([&](ScaleBy* a) {
        a->_byX = scaleX;
        a->_byY = scaleY;
        return a->initWithScale(duration, scaleX, scaleY);
    });
}

// Uses the factors, since _endX and _endY hold absolute scales once the action has started.
ScaleBy* ScaleBy::clone() const { return create(_duration, _byX, _byY); }

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 cannot be undone by any factor, and 1 / 0 would give an infinite scale.
    if (_byX == 0 || _byY == 0) return nullptr;
    return create(_duration, 1 / _byX, 1 / _byY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factors apply to the scale found now: a node at 2 scaled by 1.5 ends at 3. This must
    // come after the base start, which reads _startX and _startY.
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

RotateTo* RotateTo::create(double duration, float degrees) {
    return make<RotateTo>([&](RotateTo* a) {
        a->_end = degrees;
        return a->initWithDuration(duration);
    });
}

RotateTo* RotateTo::clone() const { return create(_duration, _end); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The short way: a turn of at most half a circle either way, counted
    // back from the end so that the node finishes on the angle given.
    float diff = std::remainder(_end - target->getRotation(), 360.f);
    // Going from 350 to 10 gives a diff of 20 and a start of -10, so the node turns through 0
    // instead of back through 180. The start may differ from the node's own angle by whole turns,
    // which look the same.
    _start = _end - diff;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(lerp(_start, _end, t));
}

RotateBy* RotateBy::create(double duration, float degrees) {
    return make<RotateBy>([&](RotateBy* a) {
        a->_delta = degrees;
        return a->initWithDuration(duration);
    });
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getRotation();
}

void RotateBy::update(float t) {
    if (!_target) return;
    // Turns made by others since the last write shift the start, as placeAt() does for moves, so
    // turns running together add up.
    _start += _target->getRotation() - _previous;
    _previous = _start + _delta * t;
    _target->setRotation(_previous);
}

// --- opacity and colour ---------------------------------------------------

FadeTo* FadeTo::create(double duration, uint8_t opacity) {
    return make<FadeTo>([&](FadeTo* a) { return a->initWithOpacity(duration, opacity); });
}

bool FadeTo::initWithOpacity(double duration, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fading begins at the opacity the node has now. A FadeIn on a node already at 255 therefore
    // shows no change.
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(toChannel(lerp(_from, _to, t)));
}

FadeIn* FadeIn::create(double duration) {
    return make<FadeIn>([&](FadeIn* a) { return a->initWithOpacity(duration, 255); });
}

FadeIn* FadeIn::clone() const { return create(_duration); }
// Fades to 0 and not to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(double duration) {
    return make<FadeOut>([&](FadeOut* a) { return a->initWithOpacity(duration, 0); });
}

FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

TintTo* TintTo::create(double duration, const Color3B& color) {
    return make<TintTo>([&](TintTo* a) {
        a->_to = color;
        return a->initWithDuration(duration);
    });
}

TintTo* TintTo::create(double duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

TintTo* TintTo::clone() const { return create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor({toChannel(lerp(_from.r, _to.r, t)), toChannel(lerp(_from.g, _to.g, t)),
                       toChannel(lerp(_from.b, _to.b, t))});
}

TintBy* TintBy::create(double duration, int16_t dr, int16_t dg, int16_t db) {
    return make<TintBy>([&](TintBy* a) {
        a->_dr = dr;
        a->_dg = dg;
        a->_db = db;
        return a->initWithDuration(duration);
    });
}

TintBy* TintBy::clone() const { return create(_duration, _dr, _dg, _db); }

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(_duration, int16_t(-_dr), int16_t(-_dg), int16_t(-_db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    // Each value is worked out from the captured colour, so rounding does not build up, and
    // clamping applies to the result alone. From 200 with a change of 100, t = 0.5 gives 250 and t
    // = 1 gives 255.
    _target->setColor({toChannel(_from.r + _dr * t), toChannel(_from.g + _dg * t),
                       toChannel(_from.b + _db * t)});
}

// --- time -----------------------------------------------------------------

DelayTime* DelayTime::create(double duration) {
    return make<DelayTime>([&](DelayTime* a) { return a->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const { return create(_duration); }
// A wait is its own inverse, so a delay does not keep a sequence from being reversed.
DelayTime* DelayTime::reverse() const { return create(_duration); }

// --- Sequence -------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>([&](Sequence* a) { return a->initWithActions(actions); });
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        // Null entries are skipped, so a caller may leave out a part by passing null. An empty
        // sequence has duration 0 and ends on its first step.
        if (!a) continue;
        _actions.pushBack(a);
        total += a->getDuration();
    }
    return initWithDuration(total);
}

Sequence* Sequence::clone() const { return create(clonesOf(_actions)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = _actions.size(); i-- > 0;) {
        FiniteTimeAction* r = _actions[i]->reverse();
        // One child without an inverse makes the whole sequence irreversible.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child starts here. Each one captures the node's state when its turn comes, so a second
    // move begins where the first ended. step() keeps its place in _current, update() in
    // _finished.
    _current = _started = _finished = 0;
    _childStart = _childTime = 0;
}

void Sequence::startChild(size_t index) {
    _actions[index]->startWithTarget(_target);
    // Children start in order, so one count tells which have been started and which stop() must
    // reach.
    _started = index + 1;
    _childTime = 0;
}

void Sequence::stop() {
    for (size_t i = 0; i < _started; ++i) _actions[i]->stop();
    ActionInterval::stop();
}

// With two children of 0.12 s and steps of 0.1 s, the second step brings the elapsed time to 0.2:
// the first child ends, _childStart becomes 0.12 and the second child receives 0.08 at once.
void Sequence::step(double dt) {
    _elapsed += dt;
    while (_current < _actions.size()) {
        FiniteTimeAction* child = _actions[_current];
        if (_current >= _started) startChild(_current);
        stepTo(child, _elapsed - _childStart, _childTime);
        if (!_target) return;  // what the child did stopped this sequence
        if (!child->isDone()) return;
        // The next child is due at this one's end and starts in this same
        // step with what is left.
        child->stop();
        // Adds the nominal duration rather than the time at which the end was noticed, so frame
        // lengths cause no drift.
        _childStart += child->getDuration();
        ++_current;
    }
    _done = true;
}

void Sequence::update(float t) {
    if (!_target || _actions.empty()) return;
    // Under an ease the local time may jump either way: children it passed
    // are brought to their end once, the child it lands in is updated.
    double time = double(t) * _duration;
    double start = 0;
    size_t i = 0;
    // The loop stops short of the last child, which thus receives any progress beyond 1. With
    // children of 1 s and 3 s, t = 0.5 is 2 s: the first is completed and the second gets (2 - 1)
    // / 3.
    for (; i + 1 < _actions.size(); ++i) {
        double d = _actions[i]->getDuration();
        if (time < start + d) break;
        if (i >= _finished) {
            if (i >= _started) startChild(i);
            _actions[i]->update(1);
            if (!_target) return;
            _finished = i + 1;
        }
        start += d;
    }
    FiniteTimeAction* child = _actions[i];
    if (i >= _started) startChild(i);
    double d = child->getDuration();
    child->update(d > 0 ? float((time - start) / d) : 1.f);
    // When time falls back into an earlier child, that child counts as unfinished again and is
    // brought to its end once more when passed.
    _finished = std::min(_finished, i);
}

// --- Spawn ----------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>([&](Spawn* a) { return a->initWithActions(actions); });
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        // The parts run side by side, so the longest sets the duration.
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const { return create(clonesOf(_actions)); }

Spawn* Spawn::reverse() const {
    // A shorter part ran at the start, so its reverse runs at the end.
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        double wait = _duration - a->getDuration();
        // With parts of 1 s and 3 s the reverse of the short one waits 2 s first, so both reversed
        // parts end together.
        reversed.push_back(wait > 0 ? Sequence::create(DelayTime::create(wait), r) : r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All parts start before any is stepped, so each captures the node as it was before the others
    // changed it.
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (FiniteTimeAction* a : _actions) a->stop();
    ActionInterval::stop();
}

void Spawn::step(double dt) {
    _elapsed += dt;
    bool allDone = true;
    for (FiniteTimeAction* a : _actions) {
        // A finished part is not stepped again while longer ones go on. The spawn's end follows
        // its parts and not its own clock; without parts it is done on the first step.
        if (!a->isDone()) {
            a->step(dt);
            if (!_target) return;
        }
        allDone = allDone && a->isDone();
    }
    _done = allDone;
}

void Spawn::update(float t) {
    if (!_target) return;
    double time = double(t) * _duration;
    // With parts of 1 s and 2 s, t = 0.75 is 1.5 s: the short part is held at 1 and the long one
    // gets 0.75.
    for (FiniteTimeAction* a : _actions) {
        double d = a->getDuration();
        float local = d > 0 ? float(time / d) : 1.f;
        // Only the longest parts follow an ease beyond the end.
        if (d < _duration) local = std::min(local, 1.f);
        a->update(local);
        if (!_target) return;
    }
}

// --- Repeat ---------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return make<Repeat>([&](Repeat* a) { return a->initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    // Refused because the duration and every later call need an inner action.
    if (!action) return false;
    _inner = action;
    _times = times;
    return initWithDuration(action->getDuration() * times);
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _count = 0;
    _iterationStart = _innerTime = 0;
    // With no repetitions the inner action is left unstarted, and the first step finds nothing to
    // run and finishes.
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void Repeat::step(double dt) {
    _elapsed += dt;
    // A long frame can finish several rounds. With an inner action of 0.1 s repeated 3 times, a
    // step of 0.25 completes two rounds and gives the third 0.05.
    while (_count < _times) {
        stepTo(_inner.get(), _elapsed - _iterationStart, _innerTime);
        if (!_target) return;
        if (!_inner->isDone()) return;
        _inner->stop();
        _iterationStart += _inner->getDuration();
        _innerTime = 0;
        // Restarting captures the node's present state, so a relative move goes on from where the
        // last round left it. After the final round the inner action stays stopped.
        if (++_count < _times) _inner->startWithTarget(_target);
    }
    _done = true;
}

void Repeat::update(float t) {
    if (!_target || _times == 0) return;
    double d = _inner->getDuration();
    double time = double(t) * _duration;
    unsigned passed = _times;
    // At t = 1, or without an inner duration, all rounds count as passed, which avoids both a
    // division by zero and losing the last round to rounding. With 4 rounds of 0.5 s, t = 0.6 is
    // 1.2 s: two are passed and the third gets 0.4.
    if (t < 1.f && d > 0) passed = unsigned(std::clamp(std::floor(time / d), 0.0, double(_times)));
    while (_count < passed) {
        _inner->update(1);
        if (!_target) return;
        _inner->stop();
        if (++_count < _times) _inner->startWithTarget(_target);
    }
    // Rounds can remain here only if d is above 0, so the division holds.
    if (_count < _times) _inner->update(float((time - _count * d) / d));
}

// --- RepeatForever --------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return make<RepeatForever>([&](RepeatForever* a) { return a->initWithAction(action); });
}

bool RepeatForever::initWithAction(FiniteTimeAction* action) {
    _inner = action;
    return action != nullptr;
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _time = _innerTime = 0;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

void RepeatForever::step(double dt) {
    // The clock restarts with each iteration so that it stays small however
    // long the action runs.
    _time += dt;
    for (;;) {
        // With a body of 0.1 s, a step of 0.25 runs two whole rounds and leaves 0.05 on the clock
        // for the third.
        stepTo(_inner.get(), _time, _innerTime);
        if (!_target || !_inner->isDone()) return;
        double duration = _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(_target);
        _innerTime = 0;
        // A body without duration runs once a frame rather than for ever
        // within one.
        if (duration <= TIME_EPSILON) {
            // There is no duration to subtract, so the clock is cleared; otherwise it would grow
            // with each frame.
            _time = 0;
            return;
        }
        _time -= duration;
    }
}

// --- Paced ----------------------------------------------------------------

Paced* Paced::create(Action* action) {
    // Wraps an action so that it moves on selected frames only, with the time between them saved
    // up and not lost.
    return make<Paced>([&](Paced* a) { return a->initWithAction(action); });
}

Paced* Paced::forever(FiniteTimeAction* body) { return create(RepeatForever::create(body)); }

bool Paced::initWithAction(Action* action) {
    _inner = action;
    return action != nullptr;
}

Paced* Paced::clone() const { return create(_inner->clone()); }

void Paced::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _pending = 0;
    _inner->startWithTarget(target);
}

void Paced::stop() {
    _inner->stop();
    Action::stop();
}

// The test uses the director's frame count and not a counter per action, so paced actions all
// advance on the same frames.
bool Paced::isPacedFrame() { return Director::getInstance().getFrameCount() % EVERY_FRAMES == 0; }

std::optional<double> Paced::takeTime(double& pending, double dt) {
    pending += dt;
    if (!isPacedFrame()) return std::nullopt;
    // Hands over everything saved since the last paced frame and empties the store in one go.
    // Three frames of 1/60 s arrive as a single step of 1/20 s.
    return std::exchange(pending, 0.0);
}

void Paced::step(double dt) {
    if (std::optional<double> run = takeTime(_pending, dt)) _inner->step(*run);
}

// --- TargetedAction -------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return make<TargetedAction>([&](TargetedAction* a) { return a->initWithTarget(target, action); });
}

// Defined here, where node.h is included, so Node is a complete type when the members are
// destroyed.
TargetedAction::~TargetedAction() = default;

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    // Both are required, since starting and stepping use them without a check.
    if (!target || !action) return false;
    _forcedTarget = target;
    _inner = action;
    return initWithDuration(action->getDuration());
}

// The copy acts on the same forced node, whichever node it is later run on.
TargetedAction* TargetedAction::clone() const { return create(_forcedTarget.get(), _inner->clone()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action drives the forced node, while _target remains the node this action runs on
    // and serves to tell whether it was stopped.
    _inner->startWithTarget(_forcedTarget.get());
}

void TargetedAction::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void TargetedAction::step(double dt) {
    _elapsed += dt;
    _inner->step(dt);
    // If the inner effect stopped this action, _done is left as it was. Otherwise the end follows
    // the inner action, not the clock kept here.
    if (_target) _done = _inner->isDone();
}

// Progress passes through unchanged because both actions were given the same duration.
void TargetedAction::update(float t) { _inner->update(t); }

}  // namespace engine
