#pragma once
// The wall clock the game reads (the lives refill, exit times, seeds, the
// log's time marks). Every read of the date or time goes through here so that
// `--clock S` can pin it: the clock then starts at S and advances with the
// game's own time, the virtual frames of a headless run or the real time of a
// window.
#include <optional>

namespace engine {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1 to 12
    int hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    static Clock& getInstance();

    // Back to the machine's real clock (the default).
    void useRealTime();
    // Starts the clock at `startSeconds`. A virtual clock then moves only by
    // `advance`; a real one with the time elapsed since this call.
    void start(double startSeconds, bool virtualTime);
    // One frame of game time passed (headless runs); ignored unless the clock
    // is virtual. Counted in frames, not summed in seconds, so that a whole
    // number of seconds of frames reads as that whole second exactly.
    void advanceFrame();

    // Seconds since the epoch, with a fraction.
    double getWallClockSeconds() const;
    // The same instant in the machine's local time zone.
    LocalDateTime getLocalDateTime() const;

private:
    Clock() = default;
    enum class Mode { Real, FromStartReal, FromStartVirtual };
    Mode _mode = Mode::Real;
    double _startSeconds = 0;
    double _steadyAtStart = 0;
    unsigned long long _virtualFrames = 0;
};

// Seconds of a clock that never jumps (frame pacing, timings); its zero
// means nothing.
double getMonotonicSeconds();

// Shorthands for the two reads the game makes.
inline double getWallClockSeconds() { return Clock::getInstance().getWallClockSeconds(); }
inline LocalDateTime getLocalDateTime() { return Clock::getInstance().getLocalDateTime(); }

}  // namespace engine
