/*
 * Turns the watched time into a number of game steps per frame.
 */
#include "model/ending_pace.h"

namespace ending {

int stepsPerFrame(float watched, bool touched) {
    if (touched || watched >= DEADLINE_SECONDS) return RUSH_SCALE;
    if (watched < CALM_SECONDS) return 1;
    int scale = 2;
    // At 3.0 s the stages at 2.25 and 3.0 have passed, so 2 doubles twice to 8.
    for (float stage = CALM_SECONDS + STAGE_SECONDS; stage <= watched && scale < TOP_SCALE; stage += STAGE_SECONDS)
        scale *= 2;
    return scale;
}

}  // namespace ending
