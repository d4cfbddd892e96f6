#pragma once
// The menu commands that the decoder's own part of the shell carries out.

#include <cstdint>

#include "foundation/error_state.h"
#include "platform/command_handlers.h"

namespace korvel {

// Posts error 702: "That command has not been implemented yet."
void ReportUnavailableCommand();
// An entry of the Windows submenu: brings the window it stands for to the front.
void SelectWindowFromMenu(CommandWord command);
// Plot Options > Show White-On-Black, for the plots and sliders.
void ToggleWhiteOnBlack();
// Plot Options > Print Black-On-White.
void TogglePrintBlackOnWhite();
// Lines > Show.
void ToggleLinesShown();
// Selection > Show Identifying Text.
void ToggleIdentifyingText();

// The current window's kind when a window record is current, else the desktop's (10).
uint16_t FrontWindowKind();
// Kinds 19, 22, 23, 24, 27, 29 and 34, which can show white on black.
bool ShowsWhiteOnBlack(uint16_t kind);

}  // namespace korvel
