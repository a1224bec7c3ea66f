/*
 * Writes one log line whose numbers are padded with spaces, not zeros, to a minimum width.
 */
#include "shell/time_mark.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"

void logTimeMark(const char* tag) {
    engine::LocalDateTime now = engine::getLocalDateTime();
    engine::log("TimeData:Y1-%4d,M1-%2d,D1-%2d,H1-%2d,Min1-%2d,S1-%2d\t\t%s", now.year, now.month, now.day, now.hour,
                now.minute, now.second, tag);
}
