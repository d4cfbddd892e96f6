#include "platform/menu_handlers.h"

#include "platform/display_globals.h"
#include "platform/window_port.h"
#include "store/current_window.h"

namespace korvel {

namespace {

constexpr uint16_t kDesktopKind = 10;

}  // namespace

uint16_t FrontWindowKind() {
  return HasCurrentWindowRecord() ? GetCurrentWindowKind() : kDesktopKind;
}

bool ShowsWhiteOnBlack(uint16_t kind) {
  switch (kind) {
    case 19: case 22: case 23: case 24: case 27: case 29: case 34: return true;
    default: return false;
  }
}

void ReportUnavailableCommand() { PostError(kUnavailableCommandError); }

// FIXME: the entry's window (NthWindowObject of its item number) is brought to the front
// with the window manager's activation and ordering; until then an entry does nothing.
void SelectWindowFromMenu(CommandWord /*command*/) {}

void TogglePrintBlackOnWhite() { SetPrintBlackOnWhite(!PrintBlackOnWhite()); }

}  // namespace korvel
