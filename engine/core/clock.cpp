/*
 * Tells the time from the system clock, or from a chosen start moved on by the steady clock or by
 * counted frames. useRealTime and start pick the source and reset the count. In virtual time the
 * clock then stands still until advanceFrame is called.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/director.h"

namespace engine {

namespace {
double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double getMonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Clock& Clock::getInstance() {
    static Clock clock;
    return clock;
}

void Clock::useRealTime() {
    _mode = Mode::Real;
    _virtualFrames = 0;
}

void Clock::start(double startSeconds, bool virtualTime) {
    _mode = virtualTime ? Mode::FromStartVirtual : Mode::FromStartReal;
    _startSeconds = startSeconds;
    // Later changes to the system clock can't shift time measured from this steady reading.
    _steadyAtStart = getMonotonicSeconds();
    _virtualFrames = 0;
}

void Clock::advanceFrame() {
    if (_mode == Mode::FromStartVirtual) ++_virtualFrames;
}

double Clock::getWallClockSeconds() const {
    switch (_mode) {
        case Mode::Real: return systemSeconds();
        case Mode::FromStartReal: return _startSeconds + (getMonotonicSeconds() - _steadyAtStart);
        // Dividing the whole count avoids the rounding error that adding up frame lengths would
        // gather.
        case Mode::FromStartVirtual: return _startSeconds + double(_virtualFrames) / Director::FRAMES_PER_SECOND;
    }
    return systemSeconds();
}

LocalDateTime Clock::getLocalDateTime() const {
    // Floor keeps times before the epoch in the right second: -0.5 becomes -1, where the cast
    // alone gives 0.
    std::time_t t = std::time_t(std::floor(getWallClockSeconds()));
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace engine
