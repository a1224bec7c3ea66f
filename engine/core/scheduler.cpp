#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/node.h"

namespace engine {

Scheduler& Scheduler::getInstance() {
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
    for (Timer* t : _timers)
        if (!t->removed && t->target == target && t->key == key) return t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(const Callback& callback, const void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    if (Timer* existing = findTimer(key, target)) {
        // Re-scheduling a running key only changes its interval.
        existing->interval = interval;
        return;
    }
    auto* t = new Timer{callback, target, key, interval, delay, 0, repeat, 0,
                        paused || isTargetPaused(target), delay > 0, false, _nextOrder++};
    _timers.push_back(t);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* t = findTimer(key, target)) t->removed = true;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (Timer* t : _timers)
        if (t->target == target) t->removed = true;
    unscheduleUpdate(target);
    _pausedTargets.erase(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    for (auto& u : _updates)
        if (u.target == target && !u.removed) return;
    _updates.push_back({target, priority, paused || isTargetPaused(target), false, _nextOrder++});
    // While the updates are being called the new one waits at the end (it
    // starts next frame); sorting now would move the others under the loop.
    if (_updateDepth == 0) sortUpdates();
}

void Scheduler::sortUpdates() {
    auto byPriority = [](const Update& a, const Update& b) { return a.priority < b.priority; };
    if (std::is_sorted(_updates.begin(), _updates.end(), byPriority)) return;
    std::stable_sort(_updates.begin(), _updates.end(), byPriority);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : _updates)
        if (u.target == target) u.removed = true;
}

void Scheduler::pauseTarget(const void* target) {
    _pausedTargets[target] = true;
    for (Timer* t : _timers)
        if (t->target == target) t->paused = true;
    for (auto& u : _updates)
        if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    _pausedTargets.erase(target);
    for (Timer* t : _timers)
        if (t->target == target) t->paused = false;
    for (auto& u : _updates)
        if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _pausedTargets.find(target);
    return it != _pausedTargets.end() && it->second;
}

void Scheduler::fire(Timer& t, double dt) {
    t.elapsed += dt;
    // Fire as often as the accumulated time allows, keeping the remainder.
    while (!t.removed && !t.paused) {
        double due = t.useDelay ? t.delay : t.interval;
        if (t.elapsed + TIME_EPSILON < due) break;
        double passed = due > 0 ? due : t.elapsed;
        t.elapsed -= passed;
        if (t.elapsed < TIME_EPSILON) t.elapsed = 0;
        t.useDelay = false;
        ++t.timesFired;
        bool last = t.repeat != REPEAT_FOREVER && t.timesFired > t.repeat;
        if (last) t.removed = true;
        // The callback receives the time since its previous call. It is
        // called in place: timers are only deleted between frames.
        t.callback(float(passed));
        // Every-frame timers fire once a frame, the frame their delay ends
        // included.
        if (t.interval <= 0) break;
    }
}

void Scheduler::update(double dt) {
    dt *= _timeScale;
    _totalTime += dt;
    ++_updateDepth;

    // Updates and timers added during this pass (by actions, updates or
    // other timers) start counting next frame: a timer made in frame N with
    // a delay of d fires on the first frame at least d after frame N.
    size_t updateCount = _updates.size();
    size_t timerCount = _timers.size();

    ActionManager::getInstance().update(dt);

    for (size_t i = 0; i < updateCount && i < _updates.size(); ++i) {
        Update u = _updates[i];
        if (u.removed || u.paused) continue;
        RefPtr<Node> keep(u.target);
        u.target->update(float(dt));
    }

    for (size_t i = 0; i < timerCount && i < _timers.size(); ++i) {
        Timer* t = _timers[i];
        if (t->removed || t->paused) continue;
        fire(*t, dt);
    }

    --_updateDepth;
    if (_updateDepth == 0) {
        auto isRemoved = [](const Timer* t) { return t->removed; };
        if (std::any_of(_timers.begin(), _timers.end(), isRemoved)) {
            auto dead = std::stable_partition(_timers.begin(), _timers.end(),
                                              [](Timer* t) { return !t->removed; });
            for (auto it = dead; it != _timers.end(); ++it) delete *it;
            _timers.erase(dead, _timers.end());
        }
        _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                      [](const Update& u) { return u.removed; }),
                       _updates.end());
        sortUpdates();
    }
}

void Scheduler::unscheduleAll() {
    for (Timer* t : _timers) t->removed = true;
    for (auto& u : _updates) u.removed = true;
    if (_updateDepth == 0) {
        for (Timer* t : _timers) delete t;
        _timers.clear();
        _updates.clear();
    }
    _pausedTargets.clear();
}

}  // namespace engine
