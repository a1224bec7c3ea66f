/*
 * Builds numbered strings and plays the button effect for screens.
 */
#include "ui/screen_helpers.h"

#include <cstdio>

#include "shell/audio.h"

std::string formatNumbered(const char* pattern, int n) {
    char text[64];
    // Results past 63 characters are cut short, still null-terminated.
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

void playButtonSound() { Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON); }
