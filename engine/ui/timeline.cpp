/*
 * Plays named frame ranges of keyframed data as an action on a node tree. startWithTarget resolves
 * the node of each track, play selects a range, and step advances the time and has showFrame write
 * the interpolated values to the nodes. When a range ends, finishRound calls the callbacks, which
 * may start another range or drop the timeline, so step checks the state again afterwards. The
 * keyframe data is shared between clones, while the animation list and playback state belong to
 * each timeline.
 */
#include "engine/ui/timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/actions_interval.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {
// The rate of the power eases a keyframe can name.
constexpr float POWER_EASE_RATE = 2;

const TimelineData& emptyData() {
    static const TimelineData data;
    return data;
}

ActionEase* makeEase(TimelineEase kind) {
    // The engine's curves, evaluated through an action that is never run.
    ActionInterval* carrier = DelayTime::create(1);
    switch (kind) {
        case TimelineEase::In: return EaseIn::create(carrier, POWER_EASE_RATE);
        case TimelineEase::Out: return EaseOut::create(carrier, POWER_EASE_RATE);
        case TimelineEase::InOut: return EaseInOut::create(carrier, POWER_EASE_RATE);
        case TimelineEase::SineIn: return EaseSineIn::create(carrier);
        case TimelineEase::SineOut: return EaseSineOut::create(carrier);
        case TimelineEase::SineInOut: return EaseSineInOut::create(carrier);
        case TimelineEase::BackIn: return EaseBackIn::create(carrier);
        case TimelineEase::BackOut: return EaseBackOut::create(carrier);
        case TimelineEase::Linear:
        case TimelineEase::Step: break;
    }
    return nullptr;
}
}  // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    auto* t = new Timeline();
    // Null data is replaced by the static empty data; the deleter does nothing because a static
    // must not be deleted.
    t->_data = data ? std::move(data) : std::shared_ptr<const TimelineData>(&emptyData(), [](const TimelineData*) {});
    // A copy, so removeAnimation changes this timeline and not the shared data.
    t->_animations = t->_data->animations;
    return finishCreate(t, true);
}

// The copy keeps added removals of animations, but not the callbacks or the playback state.
Timeline* Timeline::clone() const {
    Timeline* t = create(_data);
    t->_animations = _animations;
    return t;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _trackNodes.clear();
    _heldNodes.clear();
    for (const TimelineTrack& track : _data->tracks) {
        Node* node = target && target->getName() == track.widget ? target : findWidget(target, track.widget);
        // The root is kept alive by whoever runs this; its descendants by us.
        if (node && node != target) _heldNodes.pushBack(node);
        // Pushed even when null, so that node i still belongs to track i.
        _trackNodes.push_back(node);
    }
    // play may have been called before there was a target; its frame is applied now that the nodes
    // are known.
    if (_playing) showFrame(_frame);
}

void Timeline::stop() {
    _trackNodes.clear();
    _heldNodes.clear();
    Action::stop();
}

bool Timeline::hasAnimation(const std::string& name) const {
    return std::any_of(_animations.begin(), _animations.end(),
                       [&](const TimelineAnimation& a) { return a.name == name; });
}

void Timeline::removeAnimation(const std::string& name) {
    std::erase_if(_animations, [&](const TimelineAnimation& a) { return a.name == name; });
}

bool Timeline::play(const std::string& name, bool loop) {
    auto it = std::find_if(_animations.begin(), _animations.end(),
                           [&](const TimelineAnimation& a) { return a.name == name; });
    if (it == _animations.end()) return false;
    // Copied, so removing the animation from the list does not disturb its playback.
    _current = *it;
    _loop = loop;
    _playing = true;
    _time = 0;
    // Lets step notice that a callback called play, even for the same animation.
    ++_playCount;
    showFrame(_current.from);
    return true;
}

void Timeline::resume() {
    // An empty name means play has not chosen an animation yet, so there is nothing to resume.
    if (!_current.name.empty()) _playing = true;
}

void Timeline::gotoFrameAndPause(int frame) {
    _playing = false;
    showFrame(frame);
}

void Timeline::setAnimationEndCallback(const std::string& name, std::function<void()> callback) {
    for (auto& entry : _endCallbacks)
        if (entry.first == name) {
            // One callback per name. An empty one stays in the list and is skipped by finishRound.
            entry.second = std::move(callback);
            return;
        }
    _endCallbacks.emplace_back(name, std::move(callback));
}

void Timeline::step(double dt) {
    if (!_playing) return;
    // A callback may release the last other reference while this method is still running.
    RefPtr<Timeline> keep(this);
    _time += dt;
    // In seconds: frames 10 to 40 at 60 frames per second last 0.5.
    double length = double(_current.to - _current.from) / _data->frameRate;
    while (_playing) {
        if (_time + TIME_EPSILON < length) {
            showFrame(_current.from + _time * _data->frameRate);
            return;
        }
        showFrame(_current.to);
        unsigned round = _playCount;
        // A range of zero length does not loop, as the time would never fall below its length and
        // the while loop would not end.
        bool again = _loop && length > 0;
        // Cleared before the callbacks run, so that a play or resume made inside one is not
        // undone.
        if (!again) _playing = false;
        finishRound();
        // A callback that played something else has set that going.
        if (round != _playCount || !again) return;
        // The excess carries over: with a length of 0.5, a time of 0.65 becomes 0.15, and frames
        // 10 to 40 at 60 per second go on at frame 19. A long dt can finish several rounds here,
        // with callbacks for each.
        _time -= length;
    }
}

void Timeline::finishRound() {
    std::string name = _current.name;
    for (const auto& entry : _endCallbacks)
        if (entry.first == name && entry.second) {
            // Called through a copy, because the callback may replace its own entry or add one
            // that reallocates the list.
            std::function<void()> callback = entry.second;
            callback();
            break;
        }
    // Runs after the named callback and whatever the animation's name.
    if (_lastFrameCallback) {
        std::function<void()> callback = _lastFrameCallback;
        callback();
    }
}

float Timeline::ease(TimelineEase kind, float t) {
    if (kind == TimelineEase::Linear) return t;
    if (kind == TimelineEase::Step) return 0;
    // Curves are built on first use and kept per kind, so showFrame does not create actions on
    // each frame.
    RefPtr<ActionEase>& curve = _eases[size_t(kind)];
    if (!curve) curve = makeEase(kind);
    return curve ? curve->ease(t) : t;
}

void Timeline::showFrame(double frame) {
    // Sums of frame times miss whole frames by a hair; a keyframe must show
    // on its own frame, not one later.
    double whole = std::round(frame);
    if (std::fabs(frame - whole) < TIME_EPSILON * _data->frameRate) frame = whole;
    _frame = frame;
    // While the timeline has no target _trackNodes is empty, so the frame is recorded but no node
    // changes.
    for (size_t i = 0; i < _trackNodes.size() && i < _data->tracks.size(); ++i) {
        Node* node = _trackNodes[i];
        if (!node) continue;
        const TimelineTrack& track = _data->tracks[i];
        const auto& keys = track.keyframes;
        // Finds the first keyframe after the frame. With keys at 0, 10 and 20, frame 10 yields 20,
        // so the key at 10 already applies. Before the first key or from the last one on, that
        // key's value holds.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                     [](double f, const TimelineKeyframe& k) { return f < k.frame; });
        float value[2];
        if (next == keys.begin() || next == keys.end()) {
            const TimelineKeyframe& k = next == keys.begin() ? keys.front() : keys.back();
            value[0] = k.value[0];
            value[1] = k.value[1];
        } else {
            const TimelineKeyframe& a = *(next - 1);
            const TimelineKeyframe& b = *next;
            float t = float((frame - a.frame) / (b.frame - a.frame));
            // Visibility is not blended: the earlier key's value holds until the next key.
            // Otherwise the earlier key's ease shapes the stretch: from 0 to 100, linear and
            // halfway, gives 50.
            float e = track.property == TimelineProperty::Visible ? 0 : ease(a.ease, t);
            for (int c = 0; c < 2; ++c) value[c] = a.value[c] + (b.value[c] - a.value[c]) * e;
        }
        switch (track.property) {
            case TimelineProperty::Position: node->setPosition(value[0], value[1]); break;
            case TimelineProperty::Scale: node->setScale(value[0], value[1]); break;
            case TimelineProperty::Rotation: node->setRotation(value[0]); break;
            case TimelineProperty::Opacity:
                // Back eases overshoot their end values, so the result is clamped before the cast,
                // which would otherwise wrap 260 to 4.
                node->setOpacity(uint8_t(std::clamp(std::lround(value[0]), 0L, 255L)));
                break;
            case TimelineProperty::Visible: node->setVisible(value[0] >= 0.5f); break;
        }
    }
}

}  // namespace engine
