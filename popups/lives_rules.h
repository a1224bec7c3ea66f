#pragma once
// What the lives popup shows, as plain values: the countdowns to the next
// life and to full lives, read from the lives clock's state, as mm:ss.
#include <string>

namespace lives {

// Seconds until the clock has refilled every life it refills: none at or
// above MTime::REFILL_BELOW; else the countdown shown (minutes, seconds)
// and a whole refill period for each further life.
int secondsUntilFull(int lives, int minutes, int seconds);
// "mm:ss"; the minutes go past 59 ("134:59"); negative seconds read "00:00".
std::string minutesSeconds(int seconds);

}  // namespace lives
