#pragma once
// A top-level window's rectangle as the program sees it: the place is the frame's, the size
// the window's own, so a rectangle read here and given back as a place puts the window where
// it was.

#include <gtk/gtk.h>

#include "os/window.h"

namespace korvel::os {

inline WindowRect PlacedWindowRect(GtkWindow* window) {
  gint x = 0;
  gint y = 0;
  gint width = 0;
  gint height = 0;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &width, &height);
  return WindowRect{y, x, y + height, x + width};
}

}  // namespace korvel::os
