/*
 * Tells which kind of window is in front and carries out a few menu commands, through state that
 * the window and display modules keep.
 */
#include "platform/menu_handlers.h"

#include "platform/display_globals.h"
#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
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

// The entries are items 1, 2, 3 ... of the Windows submenu, front to back.
void SelectWindowFromMenu(CommandWord command) {
  CellId object = kNoCell;
  // The low 16 bits are the item: 51 << 16 | 2 asks for window 2. When none is found, nothing is
  // selected.
  if (NthWindowObject(command & 0xFFFF, &object)) SelectObjectWindow(object);
}

void TogglePrintBlackOnWhite() { SetPrintBlackOnWhite(!PrintBlackOnWhite()); }

}  // namespace korvel
