#pragma once
// Actions that take time: moves, jumps, scales, turns, fades, tints, paths,
// delays, and the sequences, spawns and repeats that combine them.
//
// Every interval action keeps its elapsed time in seconds as a double and is
// done on the first step at which that time reaches its duration (within
// TIME_EPSILON). Combinators pass time on exactly: each part of a sequence
// (or iteration of a repeat) is due when the durations before it have
// passed, and starts in that same step with the time left over, so a chain
// ends when the sum of its durations has passed whatever the frame length.
// They keep the clocks themselves and never step a part backwards, so any
// FiniteTimeAction that ends after its duration fits in. A duration that is
// not positive completes on the first step.
//
// By-actions (MoveBy, JumpBy, BezierBy, RotateBy) add their change to what
// the node does meanwhile, so two of them on one node add up.
#include <concepts>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/geometry.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return _done; }
    // Seconds stepped since the start.
    double getElapsed() const { return _elapsed; }

protected:
    // Negative durations count as zero.
    bool initWithDuration(double duration);
    double _elapsed = 0;
    bool _done = false;
};

// --- moves ------------------------------------------------------------------

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, Vec2 delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDelta(double duration, Vec2 delta);
    // Moves to start + offset at progress t, keeping what others moved the
    // node by since the last update.
    void placeAt(Vec2 offset, float t);

    Vec2 _delta, _start, _previous, _origin;
    // To-actions: the position to land on exactly.
    Vec2 _end;
    bool _toEnd = false;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(double duration, Vec2 position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
};

// `jumps` hops of `height` points while travelling by `delta`.
class JumpBy : public MoveBy {
public:
    static JumpBy* create(double duration, Vec2 delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void update(float t) override;

protected:
    bool initWithJump(double duration, Vec2 delta, float height, int jumps);
    float _height = 0;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(double duration, Vec2 position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
};

// A cubic Bézier path from the start through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1, controlPoint2, endPosition;
};

// The path's points are offsets from where the node starts.
class BezierBy : public MoveBy {
public:
    static BezierBy* create(double duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void update(float t) override;

protected:
    bool initWithConfig(double duration, const BezierConfig& config);
    BezierConfig _config;  // relative to the start while running
};

// The path's points are positions in the parent.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(double duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    BezierConfig _absolute;
};

// A cardinal spline through the points (positions in the parent), spending
// an equal share of the duration on each segment. Tension 0 gives a
// Catmull-Rom curve, 1 straight lines.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(double duration, const std::vector<Vec2>& points, float tension);
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    void update(float t) override;
    const std::vector<Vec2>& getPoints() const { return _points; }

private:
    bool initWithPoints(double duration, const std::vector<Vec2>& points, float tension);
    std::vector<Vec2> _points;
    float _tension = 0;
};

// --- scale and rotation -----------------------------------------------------

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithScale(double duration, float scaleX, float scaleY);
    float _endX = 1, _endY = 1;
    float _startX = 1, _startY = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(double duration, float scale);
    static ScaleBy* create(double duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    float _byX = 1, _byY = 1;
};

// Turns to an angle (clockwise degrees) the short way round, ending exactly
// on the angle given.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(double duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _end = 0, _start = 0;
};

// Turns by an angle (clockwise degrees).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0, _start = 0, _previous = 0;
};

// --- opacity and colour -----------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithOpacity(double duration, uint8_t opacity);
    uint8_t _to = 255, _from = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(double duration, const Color3B& color);
    static TintTo* create(double duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _to, _from;
};

// Adds signed amounts to the colour's channels, each kept within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(double duration, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t _dr = 0, _dg = 0, _db = 0;
    Color3B _from;
};

// --- time -------------------------------------------------------------------

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}
};

// The actions one after another. Null entries (a factory that failed) are
// skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
        requires(std::convertible_to<Actions*, FiniteTimeAction*> && ...)
    static Sequence* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    // Progress set from outside (under an ease).
    void update(float t) override;

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void startChild(size_t index);

    RefVector<FiniteTimeAction> _actions;
    size_t _current = 0;   // the child running now
    size_t _started = 0;   // children [0, _started) have been started
    size_t _finished = 0;  // under an ease: children [0, _finished) are at their end
    double _childStart = 0;  // when the current child is due, in the sequence's time
    double _childTime = 0;   // seconds given to the current child
};

// The actions at the same time; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
        requires(std::convertible_to<Actions*, FiniteTimeAction*> && ...)
    static Spawn* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    void update(float t) override;

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    RefVector<FiniteTimeAction> _actions;
};

// The action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

private:
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 0, _count = 0;
    double _iterationStart = 0;  // when the current iteration is due
    double _innerTime = 0;       // seconds given to the current iteration
};

// The action again and again until stopped. A body without duration runs
// once a frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

private:
    bool initWithAction(FiniteTimeAction* action);
    RefPtr<FiniteTimeAction> _inner;
    // Seconds since the current iteration was due (a hair below zero when the
    // last one ended within TIME_EPSILON of a frame's end).
    double _time = 0;
    double _innerTime = 0;  // seconds given to the current iteration
};

// Runs an endless ambient action (a bob, a pulse, a shimmer) at a quarter of
// the frame rate, on the same frames as every other paced action, with the
// time gathered since. Such a motion moves a pixel or two a second; the
// frames between show nothing new, so a screen at rest costs nothing to
// draw three frames in four.
class Paced : public Action {
public:
    static constexpr unsigned long long EVERY_FRAMES = 4;
    static Paced* create(Action* action);
    // `body` again and again for ever, paced: the sea's slow life, a bob.
    static Paced* forever(FiniteTimeAction* body);
    // Whether paced things move in this frame.
    static bool isPacedFrame();
    // Gathers a frame of `dt` into `pending`; on a paced frame, the time to
    // run now (and `pending` starts over).
    static std::optional<double> takeTime(double& pending, double dt);
    Paced* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return _inner->isDone(); }

private:
    bool initWithAction(Action* action);
    RefPtr<Action> _inner;
    double _pending = 0;  // seconds not yet given to the action
};

// Runs the action on another node while this one's action list holds it.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    TargetedAction* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    void update(float t) override;

private:
    bool initWithTarget(Node* target, FiniteTimeAction* action);
    RefPtr<Node> _forcedTarget;
    RefPtr<FiniteTimeAction> _inner;
};

}  // namespace engine
