// Every unit test runs without a display or a sound card: SDL's offscreen
// video and dummy audio drivers, unless the environment already names others.
// Texts are English whatever the machine's locale; a test of Chinese says so.
#include <cstdlib>

#include "shell/language.h"

namespace {

struct HeadlessDrivers {
    HeadlessDrivers() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        setLanguage(Language::English);
    }
};

const HeadlessDrivers headlessDrivers;

}  // namespace
