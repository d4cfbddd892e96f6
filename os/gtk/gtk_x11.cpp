/*
 * Asks the X server only after checking the display's backend, since other backends have no Xlib
 * connection.
 */
#include "os/gtk/gtk_x11.h"

#include <gdk/gdkx.h>

namespace korvel::os {

bool IsX11Display(GdkDisplay* display) {
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

bool X11KeyHeld(GdkDisplay* display, unsigned keysym) {
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  KeyCode code = XKeysymToKeycode(x, keysym);
  // Keycode 0 means no key carries the keysym.
  if (code == 0) return false;
  char keys[32] = {};
  XQueryKeymap(x, keys);
  // One bit per keycode, lowest first: code 38 is bit 6 of byte 4.
  return ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1) != 0;
}

bool CanMaximise(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  // Off X11 there is no such hint, so maximising is assumed to work.
  if (!GDK_IS_X11_DISPLAY(display)) return true;
  return gdk_x11_screen_supports_net_wm_hint(
             gtk_widget_get_screen(window),
             gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")) == TRUE;
}

}  // namespace korvel::os
