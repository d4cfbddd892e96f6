#pragma once
// The menu commands that the decoder's own part of the shell carries out, and what the
// commands ask of the front window. The display toggles of the plots are the plots' own
// (plots/plot_display.h).

#include <cstdint>

#include "foundation/error_state.h"
#include "platform/command_handlers.h"

namespace korvel {

// Posts error 702: "That command has not been implemented yet."
void ReportUnavailableCommand();
// An entry of the Windows submenu: brings the window it stands for to the front.
void SelectWindowFromMenu(CommandWord command);
// Plot Options > Print Black-On-White.
void TogglePrintBlackOnWhite();

// The current window's kind when a window record is current, else the desktop's (10).
uint16_t FrontWindowKind();
// Kinds 19, 22, 23, 24, 27, 29 and 34, which can show white on black.
bool ShowsWhiteOnBlack(uint16_t kind);

}  // namespace korvel
