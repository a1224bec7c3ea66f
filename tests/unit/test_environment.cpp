// Every unit test runs without a display or a sound card: SDL's offscreen
// video and dummy audio drivers, unless the environment already names others.
#include <cstdlib>

namespace {

struct HeadlessDrivers {
    HeadlessDrivers() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const HeadlessDrivers headlessDrivers;

}  // namespace
