#pragma once
// Icons dropped on a layout become window pictures of their objects (or name labels, or
// plain pictures with Control held); the popup's picture commands; a layout's pictures
// brought to the current form.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// The content click once no scroll bar took it: presses and the cursor, a drag over and a
// drop on an unlocked layout.
void ClickLayoutContent();
void DropIconsOnLayout();

// The commands of the popup on LayoutPopupItem's window picture.
void UpdateWindowPicture();
// Bit 0 the title, 1 the picture, 2 the picture discarded for a name label.
void ToggleWindowPictureFlag(uint8_t bit);

// Every item's picture, a cleared item's by its former kind, passed through the picture
// conversion; a converted picture replaces the old one, which is freed.
void ConvertLayoutPictures(CellId object);

}  // namespace korvel
