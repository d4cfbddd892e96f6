#pragma once
// Presses on a layout's content: in an unlocked layout the handles, the popup boxes, links by
// Control-click, selection with Shift, and dragging the selection (the canvas growing while
// it is dragged past its edge); in a locked one, window pictures and linked text items act
// as buttons.

#include <cstdint>

#include "desktop/layout_records.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

// The content click's presses and cursor (phases 0 and 1) at the point.
void ClickLayoutPress(PixelPoint point);

// Feedback on the rectangle while the button is down; whether it was released inside.
bool TrackItemPress(const PixelRect& rect, bool rounded);
void PressWindowPictureItem(const LayoutItem& item, const LayoutState& state);
void ScrollToItem(const LayoutItem& item);

// True when a press on an item was taken; the item pressed in *index.
bool ClickLayoutItems(PixelPoint point, int32_t* index);
// Selection at the point, with Shift adding or removing; true for a hit on a selected item.
bool SelectItemsAt(PixelPoint point, bool shift, int32_t* index);
// The drag's routine: past the content's edge the view steps 12 and the canvas grows.
void LayoutAutoScroll(PixelPoint point);

// The popup of a text item or window picture.
void ShowItemPopup(int32_t index);
void SetTextItemJustification(int16_t code);

}  // namespace korvel
