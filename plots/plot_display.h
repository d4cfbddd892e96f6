#pragma once
// What the menu bar shows and toggles of a plot's display: the white-on-black bit of the plot
// flags, and the common head's lines-shown and identifying-text bytes. The side-by-side plot
// keeps its own lines and identifying text; its routines post error 702 until it is built,
// and so does the identifying text of the other plots.

#include <cstdint>

#include "platform/menu_state.h"

namespace korvel {

inline constexpr uint8_t kWhiteOnBlackBit = 0x01;  // of the plot flags byte
inline constexpr int32_t kLinesShownOffset = 60;
inline constexpr int32_t kIdentifyingTextOffset = 61;

// The menu commands on the current window's display; the redraws they ask for come with the
// window manager's update passes.
// Plot Options > Show White-On-Black, for the plots and sliders; any other front window has
// it reported as not implemented.
void ToggleWhiteOnBlack();
// The current window's white-on-black flag set so: when it changes it is stored, and an open
// window shows it (bold text off, the record's dark background by the flag). The kinds that
// show it only.
void SetWhiteOnBlack(bool flag);
// An opening window of those kinds takes the flag its block holds.
void ApplyWhiteOnBlack();
// The text of the current window's cannot-plot status (a negative status word) wrapped in
// its content inset by 10 pixels; nothing for any other status.
void DrawCannotPlotMessage();
// The item of string list 3 that tells a cannot-plot status.
int16_t CannotPlotTextItem(int16_t status);
// The plots' corner: in white-on-black display a one-pixel frame of the window, then the
// grow mark 15 pixels in from the bottom right.
void DrawPlotCornerGlyph();
// Lines > Show.
void ToggleLinesShown();
// Selection > Show Identifying Text.
void ToggleIdentifyingText();

// The facts of the front plot's display that the menu bar shows.
void GatherPlotDisplayFacts(MenuFacts* facts);

// Lines > Show and Show Identifying Text for a side-by-side plot in front.
void ToggleSideBySideLines();
void ToggleSideBySideIdentifyingText();
// Show Identifying Text for the other plots.
void TogglePlotIdentifyingText();
// The side-by-side plot's own states, for the menu bar.
bool SideBySideLinesShown();
bool SideBySideShowsIdentifyingText();

}  // namespace korvel
