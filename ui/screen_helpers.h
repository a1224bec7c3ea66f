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

// A caption and its number side by side, `gap` points apart, the pair
// centred on `centreX` of their common parent at their own heights: the
// number never runs into the caption, however many digits it has.
void placeSideBySide(engine::Node* caption, engine::Node* number, float centreX, float gap);

// Shrinks `node` to at most `maxWidth` points wide (never grows it).
void fitWidth(engine::Node* node, float maxWidth);
