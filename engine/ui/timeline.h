#pragma once
// A layout's timeline: keyframes of its widgets' position, scale, rotation,
// opacity and visibility on one frame axis at a frame rate, and named
// animations that are ranges of that axis ("jinru" frames 0 to 30, "act"
// frames 40 to 100, ...).
//
// The timeline is an action run on the layout's root. It does nothing until
// an animation is played; play shows the animation's first frame at once,
// and then every step moves on by the elapsed time exactly (frame = first +
// seconds x rate), so an animation of N frames at rate R ends on the step at
// which N / R seconds have passed. At its last frame a looping animation goes
// on from its first frame with the time left over; a single one stops there.
// Either way the end callbacks run each time the last frame is reached.
//
// Between two keyframes a value follows the earlier keyframe's ease;
// visibility and Step keyframes hold until the next keyframe. Before the
// first keyframe a track holds the first value, after the last the last.
// Tracks name their widget; a track whose widget the root does not hold
// animates nothing.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/ease.h"
#include "engine/core/node.h"

namespace engine {

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible };

enum class TimelineEase { Linear, In, Out, InOut, SineIn, SineOut, SineInOut, BackIn, BackOut, Step };
inline constexpr size_t TIMELINE_EASE_COUNT = size_t(TimelineEase::Step) + 1;

struct TimelineKeyframe {
    int frame = 0;
    // Position and scale use both; rotation (degrees), opacity (0..255) and
    // visibility (0 or 1) only the first.
    float value[2] = {0, 0};
    TimelineEase ease = TimelineEase::Linear;
};

struct TimelineTrack {
    std::string widget;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKeyframe> keyframes;  // by frame, no frame twice, not empty
};

struct TimelineAnimation {
    std::string name;
    int from = 0, to = 0;  // first and last frame, from <= to
};

struct TimelineData {
    static constexpr float DEFAULT_FRAME_RATE = 60;
    float frameRate = DEFAULT_FRAME_RATE;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineAnimation> animations;
};

class Timeline : public Action {
public:
    // Null data makes a timeline without animations.
    static Timeline* create(std::shared_ptr<const TimelineData> data);
    Timeline* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }

    bool hasAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    const std::vector<TimelineAnimation>& getAnimations() const { return _animations; }
    // From the animation's first frame; false, changing nothing, when there
    // is no animation of that name.
    bool play(const std::string& name, bool loop);
    void pause() { _playing = false; }
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }
    // The animation played last ("" before any).
    const std::string& getAnimationName() const { return _current.name; }
    // Shows a frame and stops playing.
    void gotoFrameAndPause(int frame);
    // The frame shown last (fractional between keyframe steps).
    double getCurrentFrame() const { return _frame; }
    float getFrameRate() const { return _data->frameRate; }

    // Runs each time the named animation reaches its last frame.
    void setAnimationEndCallback(const std::string& name, std::function<void()> callback);
    // Runs each time any animation reaches its last frame.
    void setLastFrameCallback(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }

private:
    Timeline() = default;
    void showFrame(double frame);
    float ease(TimelineEase kind, float t);
    void finishRound();

    std::shared_ptr<const TimelineData> _data;
    std::vector<TimelineAnimation> _animations;
    // The node each track animates (null: none found), the root's descendants held.
    std::vector<Node*> _trackNodes;
    RefVector<Node> _heldNodes;
    std::array<RefPtr<ActionEase>, TIMELINE_EASE_COUNT> _eases;
    std::vector<std::pair<std::string, std::function<void()>>> _endCallbacks;
    std::function<void()> _lastFrameCallback;

    TimelineAnimation _current;
    bool _playing = false, _loop = false;
    double _time = 0;   // seconds since the current round began
    double _frame = 0;
    unsigned _playCount = 0;  // tells a callback's new play from the round that ran it
};

}  // namespace engine
