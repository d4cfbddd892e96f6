#pragma once
// Layout objects and their windows: making one (type code 265), the current window's state
// block, and what runs when a layout closes or its document opens.

#include <cstdint>

#include "desktop/layout_records.h"
#include "store/cell_space.h"

namespace korvel {

// Makes the object a layout: its two empty blocks and its 60-byte state block. False, the
// blocks freed, when a block or the window cannot be made.
bool CreateLayoutWindow(CellId object, int32_t typeCode);
// New > Layout.
void NewLayout();

// The current window's state block; false for a block too short to be a layout's.
bool ReadCurrentLayout(LayoutState* out);
void WriteCurrentLayout(const LayoutState& state);

// The layout's reset as its document opens: a layout always opens unlocked.
void UnlockLayout();
// Before the window closes: the field's text becomes its item and every cleared item is
// deleted for good. False, the window staying open, when the text cannot be kept.
bool CommitLayout();

}  // namespace korvel
