#pragma once
// The main window's services: its event queue, the clock, the keyboard state that the
// program polls, the beep and the message box. Text crosses here as Mac Roman inside the
// program; each backend converts at its own edge.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "os/surface.h"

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
  // Key events.
  VirtualKey key = VirtualKey::Other;
  bool repeat = false;
  uint8_t character = 0;  // Char: Mac Roman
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

// A modal message box with a Mac Roman text and an empty caption.
MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& macRomanText);

bool CreateMainWindow();
void DestroyMainWindow();

// The main window's client area as a surface, sized to it; drawing into it shows.
Surface& ClientSurface();
// Bits per pixel of the screen the main window is on.
int32_t ScreenBitsPerPixel();
// Reads the screen's palette from entry 0 into entries (as 0x00RRGGBB): the number read,
// which is 0, with errno set, when the screen has no palette.
int32_t ReadSystemPalette(std::span<uint32_t> entries);

}  // namespace korvel::os
