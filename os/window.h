#pragma once
// The main window's services: its event queue, the clock, the keyboard state that the
// program polls, the beep and the message box. Text crosses here as UTF-8 and characters as
// Unicode; the program converts them to and from its own Mac Roman.

#include <cstdint>
#include <optional>
#include <string>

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
  // Char: the Unicode character typed. KeyDown: the character of the key, for the
  // accelerators: a letter or digit as the key names it whatever the shift level and layout,
  // any other key the character it types; 0 when it has none.
  char32_t character = 0;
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

// Milliseconds since the backend started, wrapping at 2^32 as the program expects.
uint32_t Milliseconds();
// The calendar clock: seconds since 1 January 1970 UTC, the C time value.
int64_t CalendarSeconds();

// The Escape key, as it is now; false whenever the main window does not have the focus.
bool IsEscapeDown();

bool CaptureMouse();
bool ReleaseMouseCapture();

// The system beep; false when it could not be sounded (errno tells why).
bool Beep();

enum class MessageBoxKind : uint8_t { StopOk, WarningYesNo };
enum class MessageBoxAnswer : uint8_t { Ok, Yes, No, Failed };

// A modal message box with a UTF-8 text and an empty caption.
MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text);

// A rectangle in pixels: screen coordinates for windows, client ones for the client area.
struct WindowRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

bool CreateMainWindow();
void DestroyMainWindow();

}  // namespace korvel::os
