#pragma once
// Dialogs and choosers stay on the screen: each fits the work area of the monitor its owner
// is on and is placed inside it, with or without a window manager to see to it.

#include <gtk/gtk.h>

namespace korvel::os {

// The work area of the monitor that shows the owner (else the primary monitor's); false when
// the display has no monitor.
bool OwnerWorkArea(GtkWindow* owner, GdkRectangle* area);
// Caps a resizable window's size at the work area, and moves any window back inside
// whenever it is placed so that part of it lies outside. Call before the window is shown,
// after its resizability is settled.
void KeepInsideWorkArea(GtkWindow* window, GtkWindow* owner);
// A dialog of fixed size: a dialog to the window manager, with no minimise or maximise
// button and no resizing. Call before the window is realised.
void MakeFixedSizeDialog(GtkWindow* window);

}  // namespace korvel::os
