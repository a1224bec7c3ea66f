#pragma once
// The lives clock: one life back every 300 seconds while the player has
// fewer than 30, caught up on the time the game was closed, ticking once a
// second while it runs, and telling its listeners (the map menu) the lives
// and the countdown after every counted tick.
//
// The catch-up keeps everything it counts. Time away is spent first on the
// countdown that was running (the one of this process, or, on a new clock, a
// whole period started at the last exit), then in whole periods of 300 s;
// every life gained is stored at once, whatever the count, and the countdown
// goes on with the seconds left of the period that is under way. A launch
// runs the catch-up twice (getInstance, then init again): the second pass
// sees no time passed and changes nothing.
//
// All wall-clock time comes from engine::Clock, so `--clock` pins it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

class MTime : public engine::Ref {
public:
    using Listener = std::function<void(int lives, int minutes, int seconds)>;

    // One life every period, shown as a countdown from 4:59 to 0:00; the tick
    // that finds 0:00 adds the life.
    static constexpr int REFILL_PERIOD = 300;
    static constexpr int COUNTDOWN_START_MINUTES = 4;
    static constexpr int COUNTDOWN_START_SECONDS = 59;
    // The clock refills only while the stored lives are below this (also
    // when the lives limit is higher), and never above the limit.
    static constexpr int REFILL_BELOW = 30;
    static constexpr float TICK_INTERVAL = 1.0f;

    // Creates the clock on first use and runs init.
    static MTime* getInstance();
    // Whether the clock exists (asked where creating it would be wrong, as
    // a scene that goes after the shutdown purged it).
    static bool hasInstance();
    static void purge();
    ~MTime() override;

    // Clock second 0, lives from the profile (a fresh profile gets its 30),
    // then the catch-up.
    void init();
    // The catch-up and the start of ticking; the text is not used.
    void netTime(const std::string& unused);
    // The scheduled tick: one second more, and a counted tick while counting.
    void dida(float dt);
    // One counted tick: the countdown runs down, at 0:00 a life is added, and
    // the listeners hear (lives, minutes, seconds).
    void hpCD();
    // Another part changed the lives: re-read them, start or stop counting.
    void updateHP();
    // Seconds until the lives are full (negative above the limit, 0 at it);
    // stores the clock second as the exit time and stops ticking.
    int getSecondUntilFull();

    void addFunc(const Listener& listener);
    // The map scene calls it when it exits: its menu's listener must not
    // outlive the menu.
    void removeAllFuncs();

    int getClockSecond() const { return _clockSecond; }
    int getCountdownMinutes() const { return _minutes; }
    int getCountdownSeconds() const { return _seconds; }
    int getLives() const { return _lives; }
    bool isCounting() const { return _counting; }
    bool isTicking() const;
    size_t getFuncCount() const { return _listeners.size(); }

private:
    MTime() = default;
    // Ticks until the next life: 1 at 0:00, 300 at 4:59.
    int ticksToNextLife() const { return _minutes * 60 + _seconds + 1; }
    void setTicksToNextLife(int ticks);
    void restartCountdown();
    void catchUp(long long elapsed, int limit);

    std::vector<Listener> _listeners;
    int _clockSecond = 0;
    int _seconds = 0;
    int _minutes = 0;
    int _lives = 0;
    bool _counting = false;
};
