#pragma once
// What the menu bar shows and toggles of a plot's display: the white-on-black bit of the plot
// flags, and the common head's lines-shown and identifying-text bytes. The side-by-side plot
// keeps its own lines and identifying text; its routines post error 702 until it is built,
// and so does the identifying text of the other plots.

#include <cstdint>

namespace korvel {

inline constexpr uint8_t kWhiteOnBlackBit = 0x01;  // of the plot flags byte
inline constexpr int32_t kLinesShownOffset = 60;
inline constexpr int32_t kIdentifyingTextOffset = 61;

// Lines > Show and Show Identifying Text for a side-by-side plot in front.
void ToggleSideBySideLines();
void ToggleSideBySideIdentifyingText();
// Show Identifying Text for the other plots.
void TogglePlotIdentifyingText();
// The side-by-side plot's own states, for the menu bar.
bool SideBySideLinesShown();
bool SideBySideShowsIdentifyingText();

}  // namespace korvel
