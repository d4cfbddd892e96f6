#pragma once
// The main window's geometry as the program reads it, its caption and showing it, and the
// system pointer's visibility.

#include "foundation/counted_strings.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

// The window's screen rectangle; false, with the system error posted and the rectangle left
// as it was, when it cannot be read.
bool GetMainWindowRect(PixelRect* rect);
// {0, 0, client height, client width}; {0, 0, 256, 256} and a posted system error when the
// client area cannot be read.
void GetMainClientRect(PixelRect* rect);
bool RectTouchesClientArea(const PixelRect& rect);
// {0, 0, screen height, screen width}.
void GetScreenRect(PixelRect* rect);

// Whether the two rectangles have a pixel in common; an empty one has none.
bool RectsShareAPixel(const PixelRect& a, const PixelRect& b);

// The caption, from Mac Roman.
void SetMainWindowText(const CountedString& title);
void ShowMainWindow();
void HideSystemCursor();
void ShowSystemCursor();
// Asked before memory-heavy operations and as start-up's last step; always true.
bool OperationMayProceed();

}  // namespace korvel
