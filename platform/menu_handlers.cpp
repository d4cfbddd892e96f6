#include "platform/menu_handlers.h"

#include <span>

#include "store/current_window.h"
#include "platform/display_globals.h"
#include "plots/plot_display.h"
#include "plots/window_update.h"

namespace korvel {

namespace {

constexpr uint16_t kDesktopKind = 10;
constexpr uint16_t kSideBySidePlotKind = 24;

bool WindowRecordCurrent() {
  return IsWindowObjectCurrent() && ObjectHasWindow(GetCurrentWindow());
}

// The cached state block's byte, when the block reaches it.
uint8_t* StateByte(int32_t offset) {
  std::span<uint8_t> block = GetCurrentWindowState();
  if (static_cast<int32_t>(block.size()) <= offset) return nullptr;
  return &block[static_cast<size_t>(offset)];
}

}  // namespace

uint16_t FrontWindowKind() {
  return WindowRecordCurrent() ? GetCurrentWindowKind() : kDesktopKind;
}

bool ShowsWhiteOnBlack(uint16_t kind) {
  switch (kind) {
    case 19: case 22: case 23: case 24: case 27: case 29: case 34: return true;
    default: return false;
  }
}

void ReportUnavailableCommand() { PostError(kUnavailableCommandError); }

// The window manager's list of windows, which maps an entry back to its window, does not
// exist yet; until it does no entry stands for a window.
void SelectWindowFromMenu(CommandWord /*command*/) {}

// The redraws these toggles ask for come with the window manager's update passes.
void ToggleWhiteOnBlack() {
  if (!WindowRecordCurrent() || !ShowsWhiteOnBlack(GetCurrentWindowKind())) return;
  if (uint8_t* flags = StateByte(kPlotFlagsOffset)) *flags ^= kWhiteOnBlackBit;
}

void TogglePrintBlackOnWhite() { SetPrintBlackOnWhite(!PrintBlackOnWhite()); }

void ToggleLinesShown() {
  if (!WindowRecordCurrent()) return;
  if (GetCurrentWindowKind() == kSideBySidePlotKind) {
    ToggleSideBySideLines();
  } else {
    if (uint8_t* shown = StateByte(kLinesShownOffset)) *shown = *shown == 0 ? 1 : 0;
  }
}

void ToggleIdentifyingText() {
  if (!WindowRecordCurrent()) return;
  if (GetCurrentWindowKind() == kSideBySidePlotKind) {
    ToggleSideBySideIdentifyingText();
  } else {
    TogglePlotIdentifyingText();
  }
}

}  // namespace korvel
