#pragma once
// The button window's click and popup: Control drags or resizes it, the right button opens
// its popup, a press released on its face runs its action, an icon dropped on it sets the
// action.

namespace korvel {

// "Show Command View", "Rename Button" and, while a slide is marked, "Set Destination (m)",
// unless the window is locked; then the note-like windows' items.
void ButtonPopup();
void ClickButton();

}  // namespace korvel
