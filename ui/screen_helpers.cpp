/*
 * Shared helpers for numbered names, the button sound, a missing-screen message and simple node
 * layout.
 */
#include "ui/screen_helpers.h"

#include <cstdio>

#include "engine/app/message_box.h"
#include "shell/audio.h"
#include "shell/res_string.h"

std::string formatNumbered(const char* pattern, int n) {
    // Holds 63 characters plus the terminator; snprintf cuts off longer results.
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

void playButtonSound() { Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON); }

void tellScreenMissing() { engine::showMessageBox("", ResString::getInstance()->get("screen_missing")); }

void placeSideBySide(engine::Node* caption, engine::Node* number, float centreX, float gap) {
    if (!caption || !number) return;
    float captionWidth = caption->getContentSize().width * caption->getScaleX();
    float numberWidth = number->getContentSize().width * number->getScaleX();
    // With widths 100 and 60, gap 10 and centre 240, the caption starts at 155 and the number at
    // 265, ending at 325.
    float left = centreX - (captionWidth + gap + numberWidth) / 2;
    caption->setAnchorPoint({0, caption->getAnchorPoint().y});
    caption->setPositionX(left);
    number->setAnchorPoint({0, number->getAnchorPoint().y});
    number->setPositionX(left + captionWidth + gap);
}

void fitWidth(engine::Node* node, float maxWidth) {
    if (!node) return;
    float width = node->getContentSize().width;
    // Uses the unscaled width, so repeated calls don't compound: 200 into 150 gives 0.75.
    node->setScale(width > maxWidth && width > 0 ? maxWidth / width : 1.0f);
}
