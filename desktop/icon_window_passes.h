#pragma once
// What the desktop and folder windows do besides drawing and clicks: the pass that draws
// again the icons whose flag words changed, their keys and edit commands, the desktop
// following a new rectangle (task level 6), the folders' scroll bars brought up to date
// (level 17), an icon scrolled into view, and a folder window's default place.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

// The current icon window's pass for its relayout flag: each icon whose flag word is not the
// drawn one takes it and, when it lies in view, is drawn again. False when a higher level
// stopped it.
bool IconUpdatePass();

// The kinds' KeyPressed: while a name is edited the field takes the key; else Backspace drops
// the selection onto the trash and every other key goes to the operator transforms.
void IconWindowKey();
// The kinds' edit commands (the item of the Edit menu): while a name is edited Cut, Copy,
// Paste and Clear act on its field; else Clear drops the selection onto the trash.
void IconWindowEditCommand(int16_t item);

// The desktop's ContentResized: the name editing ends and level 6 follows.
void DesktopContentResized(const PixelRect& localRect);
// Task level 6. A desktop of at least 128 by 128 that differs from the remembered rect moves
// its icons from the old rect's edges to the new one's, the windows and palettes follow the
// edges, and the new rect is remembered.
void DesktopResized();
// Where a desktop icon at {v, h} goes when the desktop changes from the old rect to the new.
PixelPoint MovedDesktopPoint(const PixelPoint& at, const PixelRect& oldRect,
                             const PixelRect& newRect);

// Task level 17: each open folder window that asked has its position kept within the range
// and its bar set.
void FolderScrollRefresh();
// The current folder window scrolls so that the object's picture lies wholly in view.
void RevealIconInFolder(CellId object);
// The folder kind's default rect, in main-window coordinates.
void FolderDefaultWindowRect(PixelRect* out);

}  // namespace korvel
