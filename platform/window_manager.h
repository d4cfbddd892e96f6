#pragma once
// The window manager's start and the desktop's record. The root record, made once when the
// main window exists, stands for the client area; the desktop record is the root folder's
// window (role 11), the last record of the list while a document is open. The desktop rect
// is the desktop record's, or the client rect without one; its top left is the desktop
// offset that saved window rects are kept relative to.

#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"

namespace korvel {

// Start-up, after the main window: the client rect is kept as the palettes' reference, the
// root record made, and the grey region made empty and marked for recomputation. False when
// the root record cannot be made.
bool InitWindowManager();
// Kind, frame style and layer 0xFFFF, the client rect, its visible region the client area;
// outside the list; made the port.
bool CreateRootRecord();

// The root folder becomes the current window; its record is made behind the backmost record
// with the client rect, frame style 2 and kind 10, highlighted, active, layer 0, and shown,
// as its runtime attribute 5; the desktop is open. False when no record can be made.
bool OpenDesktopWindow();
// The desktop closed: its record hidden and freed, the active record cleared when it was the
// desktop, the attribute removed; no record and no window current.
void CloseDesktopWindow();
bool IsDesktopWindowOpen();

void GetDesktopWindowRect(PixelRect* out);
PixelPoint DesktopOffset();

}  // namespace korvel
