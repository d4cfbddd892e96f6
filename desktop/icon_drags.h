#pragma once
// Dragging the selected icons out of an icon window, and what the desktop and folder windows
// do while icons are dragged over them (click phase 2) and dropped on them (phase 3).

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

// From a press on the icon's picture in the current icon window; the mouse at `start`, in
// the window's local coordinates.
void DragSelectedIcons(CellId icon, const PixelPoint& start);
// The desktop's and a folder window's content click in phases 2 and 3 (the phase is
// GetClickPhase()), the mouse in the current window's local coordinates.
void DesktopDragPhase(const PixelPoint& mouse);
void FolderDragPhase(const PixelPoint& mouse);
// The press on a document window's selection box (the hit record's): the window's object is
// selected by the click's modifiers (a double click locates the selected icons instead), the
// frames drawn at once, and the icon dragged as a small outline held 10 pixels right of and
// below its corner.
void SelectionBoxPress();

}  // namespace korvel
