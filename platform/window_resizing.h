#pragma once
// Sizing the current window, and the desktop following the main window's client area.

#include <cstdint>

namespace korvel {

// The current record resized keeping its top left (hidden, set, shown): the old local rect
// is kept as the previous one, the kind's ContentResized runs with the new local rect, and a
// corkboard's members are marked for a placement check. Nothing when the size is unchanged.
void ApplyCurrentWindowSize(int32_t width, int32_t height);
// The open desktop takes the client area's size, and the root region follows.
void ResizeDesktop();
// The window manager's step after the main window changed size: ResizeDesktop, or only the
// root region without a desktop.
void MainWindowResized();

}  // namespace korvel
