/*
 * Talks to the X server over a connection separate from GDK's, to fake input, look at windows and
 * read pixels. Keys, buttons and motion go in through XTest, which the server treats like events
 * from real devices, while a close request is a message sent to the window. The searches by name
 * and the popup count go over the direct children of the root window. Xlib buffers requests, so
 * the methods that fake input or change a window flush or sync before they return. DISPLAY must
 * name a running server before an XClient is made.
 */
#include "os/gtk/testing/x_client.h"

#include <gdk/gdkx.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <vector>

namespace korvel::os {

unsigned long ToplevelXWindow(GtkWidget* widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  GdkWindow* window = toplevel != nullptr ? gtk_widget_get_window(toplevel) : nullptr;
  // An unrealized widget has no GdkWindow yet. The 0 stands for no window, and ScreenScript::Tick
  // tests for it.
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return 0;
  return gdk_x11_window_get_xid(window);
}

// A null name makes Xlib use DISPLAY.
XClient::XClient() { display_ = XOpenDisplay(nullptr); }

unsigned long XClient::Root() const { return DefaultRootWindow(display_); }

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

// Keysyms the keyboard lacks go on a keycode that has none, as typing tools do.
unsigned XClient::KeycodeFor(unsigned long keysym) {
  KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code != 0) return code;
  int low = 0;
  int high = 0;
  XDisplayKeycodes(display_, &low, &high);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &perCode);
  int spare = 0;
  for (int candidate = high; candidate >= low && spare == 0; --candidate) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i) {
      // The map holds perCode entries for each keycode, beginning at low. With low 8 and perCode
      // 7, keycode 10 starts at entry 14. A keycode is spare only if all its entries are NoSymbol.
      if (map[(candidate - low) * perCode + i] != NoSymbol) empty = false;
    }
    if (empty) spare = candidate;
  }
  XFree(map);
  if (spare == 0) return 0;
  // The plain and the shifted position get the same keysym, so the key gives it with or without
  // Shift.
  KeySym both[2] = {keysym, keysym};
  XChangeKeyboardMapping(display_, spare, 2, both, 1);
  // Waits until the server has taken the mapping, before a caller fakes a key with it. The mapping
  // is not undone afterwards.
  XSync(display_, False);
  return static_cast<unsigned>(spare);
}

void XClient::PressKey(unsigned long keysym) {
  // The key is looked up for the press and again for the release, so both must resolve to the same
  // keycode.
  XTestFakeKeyEvent(display_, KeycodeFor(keysym), True, CurrentTime);
  XFlush(display_);
}

void XClient::ReleaseKey(unsigned long keysym) {
  XTestFakeKeyEvent(display_, KeycodeFor(keysym), False, CurrentTime);
  XFlush(display_);
}

void XClient::TapKey(unsigned long keysym) {
  PressKey(keysym);
  ReleaseKey(keysym);
}

void XClient::TypeText(const std::string& text) {
  for (char c : text) {
    // Latin-1 keysyms equal their character codes, so each byte is typed as one Latin-1 character.
    // The cast keeps bytes above 127 from turning negative.
    unsigned long keysym = static_cast<unsigned char>(c);
    unsigned code = KeycodeFor(keysym);
    // Level 0 is what the key gives without Shift. For 'A' (0x41) that is 'a' (0x61), so Shift is
    // held around the tap; for 'a' the two are equal and it is not.
    bool shifted = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0) != keysym;
    if (shifted) PressKey(XK_Shift_L);
    TapKey(keysym);
    if (shifted) ReleaseKey(XK_Shift_L);
  }
}

void XClient::MovePointer(int rootX, int rootY) {
  // Screen -1 means the screen the pointer is on, and the position counts from the root's corner.
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XFlush(display_);
}

void XClient::PressButton(unsigned button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XFlush(display_);
}

void XClient::ReleaseButton(unsigned button) {
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XFlush(display_);
}

// Unlike a flush, this waits until the server has processed all that was sent.
void XClient::Sync() { XSync(display_, False); }

void XClient::FocusWindow(unsigned long window) {
  // The server refuses focus for a window that is not viewable, and Xlib's default error handler
  // then ends the process. The window must therefore be on the screen first, as ScreenScript::Tick
  // makes sure.
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

unsigned long XClient::MakeWindow(int x, int y, int width, int height, bool overrideRedirect) {
  XSetWindowAttributes attributes{};
  // Override-redirect windows bypass a window manager, and ViewablePopupCount counts them.
  attributes.override_redirect = overrideRedirect ? True : False;
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  Window window = XCreateWindow(display_, DefaultRootWindow(display_), x, y,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel, &attributes);
  // Selected before the window is mapped, as otherwise the MapNotify awaited below would never be
  // sent.
  XSelectInput(display_, window, ExposureMask | StructureNotifyMask);
  XMapRaised(display_, window);
  // Mapped only once the server says so.
  for (;;) {
    XEvent event;
    // Events of other kinds or for other windows that arrive during the wait are taken off the
    // queue and dropped.
    XNextEvent(display_, &event);
    if (event.type == MapNotify && event.xmap.window == window) break;
  }
  return window;
}

void XClient::DestroyWindow(unsigned long window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void XClient::SendDeleteWindow(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. That client
  // decides what to do with it, so the window may still be there on return.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

unsigned long XClient::FindWindowNamed(const std::string& name) {
  return FindWindowByName(name, false);
}

unsigned long XClient::FindWindowNameStarting(const std::string& prefix) {
  return FindWindowByName(prefix, true);
}

std::vector<unsigned long> XClient::TopLevelWindows() {
  std::vector<unsigned long> windows;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // The children come in stacking order, bottom first, and include unmapped windows. That is why
  // the callers check whether a window is viewable.
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) {
    return windows;
  }
  windows.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return windows;
}

unsigned long XClient::FindWindowByName(const std::string& name, bool prefix) {
  for (const unsigned long window : TopLevelWindows()) {
    char* title = nullptr;
    // Windows without a name are passed over.
    if (XFetchName(display_, window, &title) == 0 || title == nullptr) continue;
    const std::string shown = title;
    XFree(title);
    const bool matches = prefix ? shown.starts_with(name) : shown == name;
    // Of several matches the lowest in the stacking order wins.
    if (matches && IsWindowViewable(window)) return window;
  }
  return 0;
}

std::vector<unsigned long> XClient::LongProperty(unsigned long window,
                                                 const std::string& property) {
  std::vector<unsigned long> items;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Reads at most 64 items of 32 bits from the start, so a longer property is cut there. A missing
  // property gives no data and hence an empty result.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0, 64,
                         False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    // The count is in items, not bytes. A long has 8 bytes on 64-bit Linux, so reading the data as
    // 32-bit values would split each item in two.
    items.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

unsigned long XClient::AtomNamed(const std::string& name) {
  // False creates the atom if the server does not know the name yet.
  return XInternAtom(display_, name.c_str(), False);
}

XClient::SizeHints XClient::NormalHints(unsigned long window) {
  SizeHints hints;
  XSizeHints shown{};
  long supplied = 0;
  if (XGetWMNormalHints(display_, window, &shown, &supplied) == 0) return hints;
  // The flags tell which fields the window really set; a pair without its flag keeps the defaults
  // of SizeHints.
  if ((shown.flags & PMinSize) != 0) {
    hints.minWidth = shown.min_width;
    hints.minHeight = shown.min_height;
  }
  if ((shown.flags & PMaxSize) != 0) {
    hints.maxWidth = shown.max_width;
    hints.maxHeight = shown.max_height;
  }
  return hints;
}

std::vector<std::string> XClient::ViewableWindowNames() {
  std::vector<std::string> names;
  for (const unsigned long window : TopLevelWindows()) {
    char* title = nullptr;
    if (XFetchName(display_, window, &title) == 0 || title == nullptr) continue;
    if (IsWindowViewable(window)) names.emplace_back(title);
    // Freed after the test, since the name is copied only for viewable windows.
    XFree(title);
  }
  return names;
}

int XClient::ViewablePopupCount() {
  int popups = 0;
  for (const unsigned long window : TopLevelWindows()) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
        attributes.override_redirect == True && attributes.map_state == IsViewable) {
      ++popups;
    }
  }
  return popups;
}

bool XClient::WindowOrigin(unsigned long window, int* rootX, int* rootY) {
  Window child = 0;
  // Translating the window's own corner gives root coordinates however deeply it is nested,
  // whereas its attributes hold a position relative to the parent.
  return XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, rootX, rootY,
                               &child) != 0;
}

bool XClient::WindowSize(unsigned long window, int* width, int* height) {
  XWindowAttributes attributes{};
  // On failure the caller's numbers stay as they were, which ScreenScript::Picture relies on with
  // its zeros.
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool XClient::IsWindowViewable(unsigned long window) {
  XWindowAttributes attributes{};
  // Viewable means that the window and all its ancestors are mapped; being covered by another
  // window does not matter.
  return XGetWindowAttributes(display_, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

bool XClient::ShownCursor(CursorShown* out) {
  XFixesCursorImage* image = XFixesGetCursorImage(display_);
  if (image == nullptr) return false;
  out->width = image->width;
  out->height = image->height;
  out->hotX = image->xhot;
  out->hotY = image->yhot;
  out->pixels.assign(static_cast<size_t>(image->width) * image->height, 0);
  for (size_t i = 0; i < out->pixels.size(); ++i) {
    // XFixes stores each 32-bit ARGB pixel in an unsigned long, so the pixels are narrowed one by
    // one and not copied as a block.
    out->pixels[i] = static_cast<uint32_t>(image->pixels[i]);
  }
  XFree(image);
  return true;
}

bool XClient::ReadPixels(unsigned long window, int x, int y, int width, int height,
                         Surface* out) {
  if (width <= 0 || height <= 0) return false;
  // The window must be viewable and the rectangle must lie inside it, or the server answers with
  // an error.
  XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  *out = MakeSurface(width, height, 0);
  for (int v = 0; v < height; ++v) {
    for (int h = 0; h < width; ++h) {
      // Rows follow each other without gaps: at width 100, the pixel at h 5 and v 2 is number 205.
      // The mask clears the top byte, which is no part of a 24-bit colour.
      out->pixels[static_cast<size_t>(v) * static_cast<size_t>(width) + static_cast<size_t>(h)] =
          static_cast<uint32_t>(XGetPixel(image, h, v)) & 0xFFFFFFu;
    }
  }
  // Frees the pixel data along with the image structure.
  XDestroyImage(image);
  return true;
}

}  // namespace korvel::os
