#pragma once
// Making picture items of a layout (plain pictures and window pictures linked to an object),
// replacing an item's picture, and the Clear and Undo of items. The layout object owns every
// block of its items and lists each linked object in its -47.

#include <cstdint>

#include "desktop/layout_records.h"
#include "store/cell_space.h"

namespace korvel {

// A plain picture item: placed at (h, v) from the view's top-left and selected, or centred
// in the view and not selected. False when the picture has no bounds.
bool MakePictureItem(const LayoutState& state, BlockId picture, int32_t h, int32_t v,
                     bool placed, LayoutItem* out);
// Adds the picture as an item; the picture belongs to the layout from here on, and is freed
// when no item can hold it.
bool AddPictureItem(LayoutState& state, BlockId picture, int32_t h, int32_t v, bool placed);
// The same as a window picture linked to the object (flags 3, or 6 for a name label), its
// top below the caption band, the object appended to the layout's -47. Without a record it
// becomes a plain picture; when it cannot be appended, nothing of it stays.
bool AddWindowPictureItem(CellId layout, LayoutState& state, BlockId picture, int32_t h,
                          int32_t v, bool placed, CellId object, uint8_t flags);
// The item of kind 1 or 2 takes the picture (and its size); for other kinds, or a picture
// without bounds, the picture is freed.
bool ReplaceItemPicture(LayoutState& state, int32_t index, BlockId picture);
// Width and height become the item's picture's, each at most 2048.
void ResetItemSize(LayoutState& state, int32_t index);
// Remove Link: the item becomes a plain picture of its record's picture.
void RemoveWindowLink(CellId layout, LayoutState& state, int32_t index);

// The selected items become cleared (kept for one Undo), their links dropped; window
// pictures become plain pictures first. The previous Clear's items go for good. True when
// an item was cleared.
bool ClearSelectedItems(CellId layout, LayoutState& state);
// The cleared items come back unselected; what cannot come back is deleted.
void UndoLayoutClear(CellId layout, LayoutState& state);

}  // namespace korvel
