#pragma once
// Small helpers that the game's screens share.
#include <string>

#include "engine/ui/widget.h"

// `pattern` with one int filled in ("star_%d.png" with 2 gives "star_2.png").
std::string formatNumbered(const char* pattern, int n);

// Buttons act when a touch ends on them.
inline bool isTouchEnded(engine::Widget::TouchEventType type) {
    return type == engine::Widget::TouchEventType::Ended;
}

// The sound every button makes.
void playButtonSound();

// Tells the player that a screen cannot be opened: its layout is missing or
// damaged in the game's data.
void tellScreenMissing();
