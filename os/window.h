#pragma once
// The main window's services: its client surface and how it reaches the screen, its event
// queue, the clock, the keyboard state that the program polls, the cursor, the beep and the
// message box. Texts cross here as UTF-8 and characters as Unicode code points.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "os/surface.h"
#include "os/surface_damage.h"

namespace korvel::os {

enum class EventKind : uint8_t {
  Close,
  Move,
  Size,
  Activate,
  Paint,
  KeyDown,
  KeyUp,
  Char,
  MouseMove,
  MouseDown,
  MouseUp,
  MenuOpening,
  Command,
  ClipboardChanged,
  Wheel,
};

// Virtual keys the program tells apart; every other key arrives as Other with its
// translated character following as a Char event.
enum class VirtualKey : uint8_t { Other, Shift, Control, Escape, Left, Up, Right, Down, F4 };

enum class SizeType : uint8_t { Restored, Minimised, Maximised };

enum class MouseButton : uint8_t { None, Left, Right };

struct EventRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  friend bool operator==(const EventRect&, const EventRect&) = default;
};

struct Event {
  EventKind kind = EventKind::Close;
  uint32_t timeMs = 0;  // the clock when the event was queued
  // Mouse events: the pointer in client coordinates and the buttons and keys held.
  int16_t h = 0;
  int16_t v = 0;
  bool leftDown = false;
  bool rightDown = false;
  bool shiftDown = false;
  bool controlDown = false;
  MouseButton button = MouseButton::None;
  // Key events; KeyDown also carries Shift and Control above and Alt here.
  VirtualKey key = VirtualKey::Other;
  bool repeat = false;
  bool altDown = false;
  // Char: the character typed. KeyDown: the character of the key, for the accelerators; 0
  // when it has none.
  char32_t codePoint = 0;
  // Wheel: notches turned, positive away from the user.
  int16_t wheelNotches = 0;
  // Activate: true when the window becomes active.
  bool active = false;
  // Size.
  SizeType sizeType = SizeType::Restored;
  int16_t width = 0;
  int16_t height = 0;
  // Paint: the area to repaint.
  EventRect area;
  // Command: the 16-bit id (menu * 32 + item, or an accelerator's own id).
  uint16_t command = 0;
};

// Which events FetchEventOfKind takes; the rest stay queued.
enum class EventFilter : uint8_t { LeftUp, RightUp, MouseMove, Command };

// The next event, waiting for one when the queue is empty; nullopt only when the backend
// has failed for good.
std::optional<Event> WaitEvent();
// The next event if one is queued, removed from the queue; nullopt when none is.
std::optional<Event> TakeEvent();
// The first queued event that passes the filter, removed; the others stay in order.
std::optional<Event> TakeEventOfKind(EventFilter filter);
void PostEvent(const Event& event);
// Trackers wait here for the pointer instead of spinning: until a pointer move or a release is
// queued (true) or the milliseconds have passed (false), the damage presented first.
// Headless, where no hand can let go, a held button with neither queued is released at its
// last point.
bool WaitMouseEventOrTimeout(uint32_t ms);

// Milliseconds since the backend started, wrapping at 2^32 as the program expects.
uint32_t Milliseconds();
// The calendar clock: seconds since 1 January 1970 UTC, the C time value.
int64_t CalendarSeconds();

// The Escape key: true while it is held with the main window focused, and once after a press
// that has ended since the last call; false whenever the main window lacks the focus.
bool IsEscapeDown();

// The longest time between two clicks of a double click.
uint32_t DoubleClickMilliseconds();

// Waits, the damage presented first (animations pace their frames with it).
void SleepMilliseconds(uint32_t ms);

bool CaptureMouse();
bool ReleaseMouseCapture();

// The system beep; false when it could not be sounded (errno tells why).
bool Beep();

enum class MessageBoxKind : uint8_t { StopOk, WarningYesNo };
enum class MessageBoxAnswer : uint8_t { Ok, Yes, No, Failed };

// A modal message box, its caption the title or, when none, the program's; the text is shown
// as it stands, never read as markup or a format. A question defaults to Yes; Escape and the
// close box answer No.
MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                const std::string& title = {});

// The window's rectangle in screen coordinates.
using WindowRect = SurfaceRect;

struct MainWindowRequest {
  std::string title;
  bool maximised = true;
  // The window's place and size as MainWindowRect reports them; none: the monitor's work
  // area.
  std::optional<WindowRect> placement;
};

// Makes the main window and shows it. Its client area starts all unmade: a Paint of the whole
// area follows, and later Paints only for strips that growing adds.
bool CreateMainWindow(const MainWindowRequest& request);
void DestroyMainWindow();
void SetMainWindowTitle(const std::string& title);
// Shows the window in its restored state.
void ShowMainWindow();
// The window's place and size on the screen; false when there is no window.
bool MainWindowRect(WindowRect* rect);
// The client area's size; false when there is no window.
bool ClientAreaSize(int32_t* width, int32_t* height);
// The primary monitor's size.
bool ScreenSize(int32_t* width, int32_t* height);

// The main window's client area, which the program draws into. Every write must note its
// rectangle (os/surface_damage.h); the damage reaches the screen before the program waits for
// an event, in every other fetch, before a modal window, and when this is called.
Surface& ClientSurface();
void PresentClientSurface();

// Cursors, made from 32 rows of 32 pixels each, the leftmost pixel in bit 31: AND 1 XOR 0 is
// transparent, AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 1 inverts the screen where
// the system can and is black where it cannot. The hot spot is a pixel of the 32 x 32.
using CursorHandle = uint32_t;
inline constexpr CursorHandle kNoCursorHandle = 0;

struct CursorPlanes {
  std::array<uint32_t, 32> andPlane{};
  std::array<uint32_t, 32> xorPlane{};
  int16_t hotH = 0;
  int16_t hotV = 0;
  friend bool operator==(const CursorPlanes&, const CursorPlanes&) = default;
};

// kNoCursorHandle, with errno set, when the cursor cannot be made.
CursorHandle MakeCursorFromPlanes(const CursorPlanes& planes);
// The cursor shown over the client area; kNoCursorHandle is the system's arrow. False for a
// handle that is not live.
bool SetCursor(CursorHandle cursor);
// False for a handle that is not live. The cursor shown may be destroyed: it stays shown
// until another is set.
bool DestroyCursor(CursorHandle cursor);
// The pointer hides over the client area while more hides than shows have been asked.
void HideSystemCursor();
void ShowSystemCursor();

// Bits per pixel of the screen the main window is on.
int32_t ScreenBitsPerPixel();
// Reads the screen's palette from entry 0 into entries (as 0x00RRGGBB): the number read,
// which is 0, with errno set, when the screen has no palette.
int32_t ReadSystemPalette(std::span<uint32_t> entries);

}  // namespace korvel::os
