#pragma once
// Per-frame updates and timed callbacks, keyed by target and name.
//
// A timer fires when its accumulated time reaches its delay (first call) or
// its interval (later calls), within TIME_EPSILON, and keeps the remainder,
// so a 0.2 s poll fires at 0.2, 0.4, 0.6 ... s whatever the frame length. A
// timer whose interval is shorter than a frame fires several times in it.
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Node;

inline constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static Scheduler& getInstance();

    // `target` identifies the owner (a node, or any address for engine
    // services); `paused` starts the timer paused.
    void schedule(const Callback& callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls update(dt) of the node every frame, lower priority first; nodes of
    // equal priority in the order they were added.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs once a frame: updates first, then timers in the order they were made.
    void update(double dt);
    void unscheduleAll();

    // Seconds of game time since the start.
    double getTotalTime() const { return _totalTime; }
    // Time dilation; 1 is normal speed.
    void setTimeScale(double scale) { _timeScale = scale; }

private:
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        double interval, delay, elapsed = 0;
        unsigned repeat, timesFired = 0;
        bool paused, useDelay, removed = false;
        unsigned long long order;
    };
    struct Update {
        Node* target;
        int priority;
        bool paused, removed = false;
        unsigned long long order;
    };
    Timer* findTimer(const std::string& key, const void* target);
    const Timer* findTimer(const std::string& key, const void* target) const;
    void fire(Timer& timer, double dt);
    void sortUpdates();

    std::vector<Timer*> _timers;
    std::vector<Update> _updates;
    std::map<const void*, bool> _pausedTargets;
    unsigned long long _nextOrder = 0;
    double _totalTime = 0, _timeScale = 1;
    int _updateDepth = 0;
};

}  // namespace engine
