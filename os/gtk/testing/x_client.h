#pragma once
// A second client of the X server, as another program on the desktop would be: it types and
// moves the pointer through XTest (GTK's XInput2 path drops the events that GTK's own test
// helpers synthesise), takes and gives the focus, covers windows, and reads back what the
// server shows.

#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "os/surface.h"

// Xlib's own header stays out: its macros (None, Status, ...) clash with our names.
struct _XDisplay;

namespace korvel::os {

// The X window of a realised GTK widget's top level, or 0.
unsigned long ToplevelXWindow(GtkWidget* widget);

class XClient {
 public:
  XClient();
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool IsOpen() const { return display_ != nullptr; }
  unsigned long Root() const;
  _XDisplay* XDisplay() const { return display_; }

  // Keys by their keysym; a keysym the keyboard lacks is first given a spare keycode.
  void PressKey(unsigned long keysym);
  void ReleaseKey(unsigned long keysym);
  void TapKey(unsigned long keysym);
  // Types printable ASCII, with Shift where the keyboard needs it.
  void TypeText(const std::string& text);
  void MovePointer(int rootX, int rootY);
  void PressButton(unsigned button);
  void ReleaseButton(unsigned button);
  // Waits until the server has handled everything sent so far.
  void Sync();

  void FocusWindow(unsigned long window);
  // A plain window of this client's own, mapped, which can take the focus.
  unsigned long MakeWindow(int x, int y, int width, int height, bool overrideRedirect);
  void DestroyWindow(unsigned long window);
  // The window manager's request to close a top-level window.
  void SendDeleteWindow(unsigned long window);

  // A viewable top-level window whose name is the text, or 0.
  unsigned long FindWindowNamed(const std::string& name);
  // A viewable window whose name begins with the prefix (the main window's names the
  // document after the program).
  unsigned long FindWindowNameStarting(const std::string& prefix);
  // The names of the viewable top-level windows that have one.
  std::vector<std::string> ViewableWindowNames();
  // How many viewable top-level windows pass the window manager by (menus open on the screen).
  int ViewablePopupCount();
  // The window's place on the root window; false when it is not viewable.
  bool WindowOrigin(unsigned long window, int* rootX, int* rootY);
  bool WindowSize(unsigned long window, int* width, int* height);
  bool IsWindowViewable(unsigned long window);
  // A property of 32-bit items (cardinals, atoms, hint words) as the server holds it; empty
  // when the window has none. AtomNamed gives an atom's value to compare with.
  std::vector<unsigned long> LongProperty(unsigned long window, const std::string& property);
  unsigned long AtomNamed(const std::string& name);
  // The size hints the window manager would honour: minimum and maximum size, 0 when unset.
  struct SizeHints {
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
  };
  SizeHints NormalHints(unsigned long window);

  // The cursor the server shows now: its 32-bit ARGB pixels, row after row, and hot spot.
  struct CursorShown {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
  };
  bool ShownCursor(CursorShown* out);

  // The pixels the server holds for part of a window, as 0x00RRGGBB.
  bool ReadPixels(unsigned long window, int x, int y, int width, int height, Surface* out);

 private:
  unsigned long FindWindowByName(const std::string& name, bool prefix);
  // The root window's children, bottom first.
  std::vector<unsigned long> TopLevelWindows();
  unsigned KeycodeFor(unsigned long keysym);

  _XDisplay* display_ = nullptr;
};

}  // namespace korvel::os
