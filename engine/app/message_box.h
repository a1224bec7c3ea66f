#pragma once
// The system message box: a modal panel over everything (in the director's
// overlay) with an optional title, the text and an OK button. While it is
// open it swallows every touch; OK closes it.
#include <functional>
#include <string>

#include "engine/core/geometry.h"

namespace engine {

// How the box looks. Without pictures (or when a picture's frame is not
// loaded) it is a plain dark panel with a blue button; a game gives its own
// panel, button, font and the button's word, in the language shown.
struct MessageBoxLook {
    // Sprite frames stretched over the panel and the button; empty: none.
    std::string panelFrame;
    std::string buttonFrame;
    std::string font = "arial";
    std::string okText = "OK";
    Color4B titleColor{255, 255, 255, 255};
    Color4B textColor{255, 255, 255, 255};
    Color4B okColor{255, 255, 255, 255};
};

// The look of the boxes shown from now on.
void setMessageBoxLook(MessageBoxLook look);
const MessageBoxLook& getMessageBoxLook();

void showMessageBox(const std::string& title, const std::string& text);
// True while a message box is open.
bool isMessageBoxShown();
// Closes the open message boxes (shutdown and tests).
void closeMessageBoxes();
// Called for every message box shown (the event log); null removes it.
void setMessageBoxObserver(std::function<void(const std::string& title, const std::string& text)> observer);

}  // namespace engine
