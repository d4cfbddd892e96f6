#pragma once
// The socket window's click: Control drags or resizes it, a press opens its popup, a single
// selected icon dropped on it is plugged in.

namespace korvel {

void ClickSocket();
// The socket's popup items, for the current window's socket.
void BuildSocketPopup();

}  // namespace korvel
