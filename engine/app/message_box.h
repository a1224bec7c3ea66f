#pragma once
// The system message box: a modal panel over everything (in the director's
// overlay) with an optional title, the text and an OK button. While it is
// open it swallows every touch; OK closes it.
#include <functional>
#include <string>

namespace engine {

void showMessageBox(const std::string& title, const std::string& text);
// True while a message box is open.
bool isMessageBoxShown();
// Closes the open message boxes (shutdown and tests).
void closeMessageBoxes();
// Called for every message box shown (the event log); null removes it.
void setMessageBoxObserver(std::function<void(const std::string& title, const std::string& text)> observer);

}  // namespace engine
