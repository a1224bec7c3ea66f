#include "ui/screen_helpers.h"

#include <cstdio>

#include "engine/app/message_box.h"
#include "shell/audio.h"
#include "shell/res_string.h"

std::string formatNumbered(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

void playButtonSound() { Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON); }

void tellScreenMissing() { engine::showMessageBox("", ResString::getInstance()->get("screen_missing")); }
