#include "profile/m_time.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "profile/user_data.h"

namespace {

MTime* s_instance = nullptr;

constexpr const char* TICK_KEY = "MTime::dida";

UserData& profile() { return *UserData::getInstance(); }

int wallClockSecond() { return int(std::floor(engine::getWallClockSeconds())); }

}  // namespace

MTime* MTime::getInstance() {
    if (!s_instance) {
        s_instance = new MTime();
        s_instance->init();
    }
    return s_instance;
}

bool MTime::hasInstance() { return s_instance != nullptr; }

void MTime::purge() {
    if (!s_instance) return;
    MTime* clock = s_instance;
    s_instance = nullptr;
    clock->release();
}

MTime::~MTime() { engine::Scheduler::getInstance().unscheduleAllForTarget(this); }

void MTime::init() {
    _clockSecond = 0;
    _lives = profile().getHp();
    netTime("0");
}

void MTime::netTime(const std::string&) {
    int now = wallClockSecond();
    _clockSecond = now;
    // The new exit time and the lives it pays land together: a game killed
    // between them would lose the time away for good.
    profile().atomically([&] {
        int last = profile().getLastExitTime();
        profile().setLastExitTime(now);
        int limit = profile().getHpLimit();
        _lives = profile().getHp();
        // A clock set backwards (or a tampered exit time) gives no time at
        // all; the difference is taken wide so no stored value can overflow it.
        if (_lives < REFILL_BELOW) catchUp(std::max(0LL, (long long)now - last), limit);
    });
    engine::Scheduler::getInstance().schedule([this](float dt) { dida(dt); }, this, TICK_INTERVAL,
                                              engine::REPEAT_FOREVER, 0, false, TICK_KEY);
}

void MTime::catchUp(long long elapsed, int limit) {
    // The time away first runs out the countdown under way; a clock that was
    // not counting starts a whole period at the last exit.
    long long toNext = _counting ? ticksToNextLife() : REFILL_PERIOD;
    long long gained = 0;
    if (elapsed < toNext) {
        toNext -= elapsed;
    } else {
        long long rest = elapsed - toNext;
        gained = 1 + rest / REFILL_PERIOD;
        toNext = REFILL_PERIOD - rest % REFILL_PERIOD;
    }
    long long lives = std::min<long long>((long long)_lives + gained, limit);
    if (lives != _lives) {
        _lives = int(lives);
        profile().setHp(_lives);
        engine::log("MTime::netTime %lld lives gained, %d stored", gained, _lives);
    }
    _counting = true;
    if (_lives >= limit) {
        restartCountdown();
    } else {
        setTicksToNextLife(int(toNext));
    }
}

void MTime::dida(float) {
    ++_clockSecond;
    if (_counting) hpCD();
}

void MTime::hpCD() {
    _lives = profile().getHp();
    if (_lives >= REFILL_BELOW) return;
    int limit = profile().getHpLimit();
    if (_seconds > 0) {
        --_seconds;
    } else if (_minutes > 0) {
        --_minutes;
        _seconds = 59;
    } else {
        restartCountdown();
        _lives = std::min(_lives + 1, limit);
        profile().setHp(_lives);
        if (_lives == limit) _counting = false;
    }
    // A listener may add or remove listeners; this tick tells those that were
    // there when it began.
    std::vector<Listener> listeners = _listeners;
    for (const Listener& listener : listeners)
        if (listener) listener(_lives, _minutes, _seconds);
}

void MTime::updateHP() {
    _lives = profile().getHp();
    int limit = profile().getHpLimit();
    if (_lives < limit && !_counting) {
        _counting = true;
        restartCountdown();
    } else if (_lives == limit) {
        _counting = false;
    }
}

int MTime::getSecondUntilFull() {
    _lives = profile().getHp();
    int limit = profile().getHpLimit();
    // At or above the limit there is nothing to count down: a countdown left
    // standing from the last refill must not promise a refill that never comes.
    long long seconds = ((long long)limit - _lives) * REFILL_PERIOD;
    if (_lives < limit) seconds += _minutes * 60 + _seconds;
    profile().setLastExitTime(_clockSecond);
    engine::Scheduler::getInstance().unschedule(TICK_KEY, this);
    return int(std::clamp<long long>(seconds, INT_MIN, INT_MAX));
}

bool MTime::isTicking() const { return engine::Scheduler::getInstance().isScheduled(TICK_KEY, this); }

void MTime::addFunc(const Listener& listener) { _listeners.push_back(listener); }

void MTime::removeAllFuncs() { _listeners.clear(); }

void MTime::setTicksToNextLife(int ticks) {
    int left = std::clamp(ticks, 1, REFILL_PERIOD) - 1;
    _minutes = left / 60;
    _seconds = left % 60;
}

void MTime::restartCountdown() {
    _minutes = COUNTDOWN_START_MINUTES;
    _seconds = COUNTDOWN_START_SECONDS;
}
