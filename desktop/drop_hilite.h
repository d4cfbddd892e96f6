#pragma once
// The one drop highlight that dragged icons show on the target under the mouse, and the drag
// loop that asks the windows under the mouse, by click phase 2 (drag over) and 3 (drop),
// whether they take them. The highlight is drawn by inverting, so drawing it again removes it.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/screen_regions.h"
#include "store/cell_space.h"

namespace korvel {

enum class DropHiliteMode : uint16_t {
  kNone = 0,
  kIcon = 1,          // the icon's picture inverted in its holder's window
  kFramedRect = 2,    // a rect's frame in a window
  kInvertedRect = 3,  // a rect inverted in a window
  kPaletteSlot = 4,   // a slot of a floating palette
};

struct DropHilite {
  DropHiliteMode mode = DropHiliteMode::kNone;
  uint16_t paletteSlot = 0;
  CellId icon = kNoCell;
  PixelRect rect{};  // content coordinates of the window (the palette's for a slot)
  CellId window = kNoCell;
};

struct DropHiliteState {
  DropHilite hilite;
  // Set by every highlight call in one pass of the drag feedback, and by a window that takes
  // the drop.
  bool touched = false;
  CellId sourceWindow = kNoCell;  // the window the drag began in, -1 outside a drag
  // The icon position minus the mouse point at the press.
  int16_t grabH = 0;
  int16_t grabV = 0;
  // How far the drag's origin moved while the folder it began in scrolled under it.
  int32_t originShiftH = 0;
};

const DropHiliteState& GetDropHiliteState();
void ResetDropHiliteState();

// Draws the highlight once more: shows it or takes it away.
void ToggleDropHilite();
void ClearDropHilite();
void HiliteIcon(CellId icon);
// The current window's whole content, framed.
void HiliteCurrentWindowAsDropTarget();
// The rect of the current window, inverted.
void HiliteDropRect(const PixelRect& rect);
void HilitePaletteSlot(uint16_t slot, const PixelRect& rect);

// A window took the drop (or showed a highlight).
void MarkDropTaken();
bool WasDropTaken();
void SetGrabOffset(int16_t h, int16_t v);
// The drag's origin moves with a folder scrolled under it by the pixels.
void ShiftDragOrigin(int32_t dh);

// The drag loop of icons: the outline (main-window coordinates) follows the mouse, the
// windows under it are sent click phase 2; after a move the window under the release is
// sent phase 3, and when none took the drop the outline flies back to where it began. The
// drop point (main-window coordinates); false when the mouse never passed the drag slop.
bool DragIconOutline(ScreenRegion outline, PixelPoint* dropPoint);
// One pass of the feedback: phase 2 to the window under the mouse, the highlight cleared
// when that window set none.
void DragFeedback();

}  // namespace korvel
