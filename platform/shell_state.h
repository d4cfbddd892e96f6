#pragma once
// The shell's global records: the input state the window procedure writes, the modifiers of
// the event being delivered, and the record of the main window and its message pump.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "os/window.h"
#include "platform/screen_regions.h"

namespace korvel {

struct CursorSnapshotRecord {
  PixelPoint point;
  bool shift = false;
  bool control = false;
  bool rightButton = false;
};

struct InputState {
  PixelPoint mousePoint;
  bool leftButtonDown = false;
  bool rightButtonDown = false;
  bool shiftKeyDown = false;
  bool controlKeyDown = false;
  bool mouseCaptured = false;
  bool buttonWentDown = false;
  bool escapeKeyDown = false;
  CursorSnapshotRecord cursorSnapshot;
  bool cursorRecheck = false;
  bool cursorResetPending = false;
};

struct EventModifiers {
  bool xModifier = false;            // Shift
  bool yModifier = false;            // Control
  bool rightButtonModifier = false;
  PixelPoint eventPoint;
  uint8_t keyCharacter = 0;          // Mac Roman, or an arrow key 28-31
  bool keyRepeat = false;
};

struct ShellState {
  // The program's arguments (without its name), kept by ProgramEntry before start-up and so
  // kept by the reset.
  std::vector<std::string> commandLine;
  bool maximised = false;
  bool minimised = false;
  bool windowActive = false;
  bool activationApplied = false;
  bool windowsCreated = false;
  bool mainWindowMade = false;
  uint32_t startTimeMs = 0;
  std::optional<os::Event> messageSlot;
  bool messageWaiting = false;
  // The client area the system asked to repaint, or none.
  ScreenRegion pendingUpdateRegion = kNoRegion;
  uint16_t pumpCounter = 0;
  uint32_t lastPollTick = 0;
  bool busy = false;
  uint32_t busyTick = 0;
  uint8_t busyFrame = 0;
  uint32_t lastClickTimeMs = 0;
  PixelPoint lastClickPoint;
};

const InputState& GetInputState();
const EventModifiers& GetEventModifiers();
const ShellState& GetShellState();

InputState& MutableInputState();
EventModifiers& MutableEventModifiers();
ShellState& MutableShellState();

void ResetShellState();

}  // namespace korvel
