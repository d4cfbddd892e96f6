#pragma once
// Drawing a layout: its items in index order, their popup boxes, captions, handles and
// rounded frames, the page boundaries, and the open text field over them; the layout rendered
// to a picture, and the name labels that stand for an object's window.

#include <cstdint>

#include "desktop/layout_records.h"
#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// The object's name, three spaces and the snapshot's date and time.
void ItemCaptionText(const WindowPictureRecord& record, CountedString* out);
// Above a window picture whose title is shown and whose picture is not discarded, as wide as
// its caption text measured without bold; empty otherwise.
PixelRect ItemCaptionRect(const LayoutItem& item, const LayoutState& state);

void DrawLayoutContent();
void DrawLayoutItems();
void DrawItemList(const LayoutState& state);
void DrawItemCaption(const LayoutItem& item, const LayoutState& state);
void DrawItemDecorations(const LayoutItem& item, const LayoutState& state);
void DrawPageBreaks(const LayoutState& state);

// The selected items, or with none selected the whole extent, cut to their bounds and drawn
// as for a picture, in a new handle the caller owns.
bool RenderLayoutToPicture(MemHandle* out);
// The object's name in bold, in a picture 24 wider than the name and 8 taller than a label
// line, as a block of the store.
bool MakeNameLabel(CellId object, BlockId* out);

}  // namespace korvel
