#pragma once
// For the tests that run the program in their own process: a button of a dialog this process
// shows, clicked through GTK itself, where the test needs the dialog answered whatever has the
// keyboard's focus (a close question at the end of a run).

namespace korvel::os {

// Clicks the button labelled label (mnemonic marks ignored) in the shown window titled title;
// false when there is no such window or button.
bool ClickButtonOfShownWindow(const char* title, const char* label);

}  // namespace korvel::os
