#pragma once
// The popups and clicks of the corkboard and the picture window that build on the note-like
// windows' popup items.

namespace korvel {

// The corkboard's frame popup: the Lock or Unlock item alone.
void CorkboardFrameClick();
// "Paste", then "Choose Lib", or "Change Lib" and "Refresh", unless the window is locked;
// then the note-like windows' items.
void BuildPicturePopup();
// Control drags or grows the window in its corkboard, the right button opens the picture
// popup, a drag over highlights the window unless it is locked.
void ClickPictureWindow();

}  // namespace korvel
