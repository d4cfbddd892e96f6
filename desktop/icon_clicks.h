#pragma once
// Presses in the desktop (kind 10) and folder windows (kind 11): the icon under the mouse,
// selecting it by the modifiers, opening the selection with a double click, dragging it,
// editing its name from a press on its label (a press in the open field goes to its text),
// the rubber band that selects the icons it meets, and the role boxes at the desktop's foot.
// Coordinates are the current window's local ones.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

enum class IconHitPart : uint8_t { kNone, kPicture, kLabel };

struct IconHit {
  CellId icon = kNoCell;
  IconHitPart part = IconHitPart::kNone;
};

// The desktop's icons from the last to the first: the first whose sensitive rect holds the
// mouse is hit on its picture; else, for the same icon, its label rect.
IconHit HitTestIcons(const PixelPoint& mouse);
// A folder window's icon under the mouse, found from its position in the row.
IconHit FolderIconAt(const PixelPoint& mouse);

// Each selected icon's main view (-33), or the object itself, is queued for update; with
// Shift held each queued object is first marked to open at its default place (-109).
void OpenSelectedIcons();

// The kinds' content clicks by the click phase.
void ClickDesktop();
void ClickFolderContent();

// Every content of the current folder window in order through the rubber-band rule, with
// Control taken as up.
void SelectAllInFolder();

// The boxes at the desktop's foot, from its local rect.
PixelRect SelectorBoxRect(const PixelRect& desktop);
PixelRect GroupBoxRect(const PixelRect& desktop);
PixelRect CornerBoxRect(const PixelRect& desktop);

}  // namespace korvel
