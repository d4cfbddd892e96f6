#pragma once
// The variable table's window (kind 18): computed from the object's argument list and
// selector, drawn column by column with each case coloured and selected as in the plots,
// scrolled by rows and whole columns, pictured whole. Every routine acts on the current
// window.

#include <cstdint>

#include "desktop/variable_tables/variable_table_state.h"
#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

// The kind's Recompute: status -1 until every step succeeded; a failure leaves the table
// reset (nothing computed, counts -1), which shows the cannot-plot message. An open window's
// bars take the new ranges and its content is drawn.
void ComputeVariableTable();
// The inputs changed: status -1, the table reset, the cached value dropped and an update
// asked for, the bars refreshed.
void VariableTableDataChanged();
// Clean Datafile's removal of computations: the data-changed step in the table's own window.
void DiscardVariableTableComputations(CellId object);

// A stored table is checked before it is drawn: one whose counts disagree with their blocks
// is reset, status -1, and its update asked for. True when the block may be drawn.
bool CheckStoredVariableTable();

// Drawing: the content (and on screen the bars) through the off-screen buffer; the data area
// alone for the case-flag reaction.
void DrawVariableTable();
void RedrawVariableTableArea();
// The whole table, every column and row from the first, header included and erasing off,
// into a picture of (last edge + last width + 10) x (rows x row height + first baseline),
// cut to the largest picture's side.
bool VariableTableToPicture(MemHandle* picture);

// The bars: attached when the window opens (and the stored table checked), detached when it
// closes; ranges and positions follow a resize and a recompute.
void AttachVariableTableScrollBars(uint8_t* open);
void VariableTableResized(const PixelRect& localRect);
// The bar's step: an arrow moves a row or a column, a page rows per page or one column.
void StepScrollVariableTable(bool forward, bool page);
void StepVariableTable(bool vertical, bool forward, bool page);
void ScrollVariableTableToValue(bool vertical);
// The first row and column become these (each clamped to its limit) and the content is
// drawn again.
void ScrollVariableTableTo(int64_t row, int64_t column);

// The content click by phase: a drag of variables over the table highlights it, their drop
// adds them as columns; a press on a column's name pops up the variable's menu.
void ClickVariableTableContent();
// The corner popup: the common corner items, then "Use Colors" or "Don't Use Colors".
void VariableTablePopup();
void ToggleVariableTableColours();

}  // namespace korvel
