#pragma once
// The link window's click: Control drags or resizes it, the right button opens the popup of
// note-like windows, a press released inside the link follows it.

namespace korvel {

void ClickLink();

}  // namespace korvel
