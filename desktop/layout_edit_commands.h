#pragma once
// The Edit menu's commands on a layout's items, Lock Layout, and the layout's Undo and
// Select All.

#include <cstdint>

namespace korvel {

// By the Edit item: 1 Undo, 4 Copy (the layout's picture), 5 Paste, 6 Clear, 7 Select All;
// Cut takes nothing from a layout.
void LayoutEditCommand(int16_t item);
void LayoutUndo();
void LayoutSelectAll();
// The clipboard's picture as a plain item centred in the view.
void PasteIntoLayout();
void ToggleLayoutLock();
// Backspace clears the selected items; a locked layout takes no key.
void LayoutKeyPressed();

}  // namespace korvel
