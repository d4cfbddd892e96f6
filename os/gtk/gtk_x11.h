#pragma once
// What the backend asks of an X11 display directly, kept apart because Xlib's macros (None,
// Status, ...) clash with the names of our own headers.

#include <gtk/gtk.h>

namespace korvel::os {

bool IsX11Display(GdkDisplay* display);
// Whether the key of the keysym is held on the server now; false off X11.
bool X11KeyHeld(GdkDisplay* display, unsigned keysym);
// Whether asking to maximise the window will be honoured: on X11 only when a window manager
// supports it; without one GDK would report the window maximised while it keeps its size.
bool CanMaximise(GtkWidget* window);

}  // namespace korvel::os
