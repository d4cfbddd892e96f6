#pragma once
// Opening, closing and resizing a variable window: its record, its line columns and its
// scroll bar; the kind's activation and its answer to a redraw of the data area.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

// The kind's open and close hook: a set byte closes the window and is cleared; otherwise
// the window opens and the byte is set when it did.
void VariableWindowOpenClose(uint8_t* open);
bool OpenVariableWindow();
void CloseVariableWindow();
void VariableWindowResized(const PixelRect& localRect);
void ActivateVariableWindow();
void DeactivateVariableWindow();
// The bar shows for an insertion point, the scroll range follows the lines, the rows redraw.
void RedrawVariableWindowData();
// An open window of the variable takes its current text into its lines; when the line count
// or the relation changed, the selection is loaded again. Nothing for a closed window.
void ShowVariableTextInWindow(CellId window, bool relationChanged);
// The same for a value of `count` elements whose text is made only as it is read (see
// ReplaceShownValues); false, with nothing changed, when the window could not take it.
bool ShowVariableValuesInWindow(CellId window, CellId value, int32_t count, bool relationChanged);

}  // namespace korvel
