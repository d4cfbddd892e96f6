/*
 * Keeps a variable table's scroll position, its stored state and its two scroll bars in step.
 * Steps, pages and bar values all become a target row and column for ScrollVariableTableTo, which
 * stores the accepted position, updates the bars and redraws. SetVariableTablePosition decides
 * what position is accepted, so callers may ask for one beyond either end.
 */
#include <algorithm>

#include "platform/scroll_bars.h"
#include "platform/window_port.h"
#include "plots/variable_table_window.h"
#include "store/window_case_flags.h"

namespace korvel {

namespace {

void SetBars(const VariableTableStateBlock& block, const PixelRect& local) {
  const ScrollBarRects rects = ScrollBarRectsOf(local);
  SetScrollBarsGeometry(rects.horizontal, rects.vertical, block.firstColumn, block.firstRow,
                        LargestFirstColumn(block), LargestFirstRow(block));
}

}  // namespace

// The flag makes this a switch: a nonzero flag detaches both bars and clears it, a zero flag
// attaches them and sets it.
void AttachVariableTableScrollBars(uint8_t* open) {
  if (*open != 0) {
    *open = 0;
    DetachScrollBar(false);
    DetachScrollBar(true);
    return;
  }
  *open = 1;
  // A table computed before its window opened takes the cases' flags now.
  if (CheckStoredVariableTable()) ApplyFrontWindowCaseFlags();
  VariableTableStateBlock block;
  // The block is read only now, because the check and the case flags above may have changed the
  // stored state.
  if (!ReadCurrentVariableTable(&block)) return;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const ScrollBarRects rects = ScrollBarRectsOf(local);
  if (!AttachScrollBar(rects.horizontal, false, block.firstColumn, LargestFirstColumn(block)) ||
      !AttachScrollBar(rects.vertical, true, block.firstRow, LargestFirstRow(block))) {
    return;
  }
  // The bars must exist before this call, which sets their geometry and ranges.
  VariableTableResized(local);
}

void VariableTableResized(const PixelRect& localRect) {
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return;
  block.content = ScrollBarRectsOf(localRect).content;
  block.rowsPerPage = VariableTableRowsPerPage(block);
  // A new size changes how many rows fit, so the old position is set again against the new page
  // before the bars are updated.
  SetVariableTablePosition(&block, block.firstRow, block.firstColumn);
  WriteCurrentVariableTable(block);
  SetBars(block, localRect);
}

void ScrollVariableTableTo(int64_t row, int64_t column) {
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return;
  const int32_t oldRow = block.firstRow;
  const int32_t oldColumn = block.firstColumn;
  SetVariableTablePosition(&block, row, column);
  // The comparison uses the accepted position, so a step against either end neither writes nor
  // redraws.
  if (block.firstRow == oldRow && block.firstColumn == oldColumn) return;
  WriteCurrentVariableTable(block);
  if (!HasCurrentWindowRecord()) return;
  // Only the bar whose value changed is set; true stands for the vertical one.
  if (block.firstRow != oldRow) SetScrollBarValue(block.firstRow, true);
  if (block.firstColumn != oldColumn) SetScrollBarValue(block.firstColumn, false);
  RedrawVariableTableArea();
}

void StepScrollVariableTable(bool forward, bool page) {
  StepVariableTable(IsTrackingVerticalBar(), forward, page);
}

void StepVariableTable(bool vertical, bool forward, bool page) {
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return;
  const int64_t sign = forward ? 1 : -1;
  if (vertical) {
    // A page is at least one row, so paging still moves in a window too low for a full row. From
    // row 20 with 12 rows a page, paging back asks for row 8.
    const int64_t rows = page ? std::max<int64_t>(block.rowsPerPage, 1) : 1;
    ScrollVariableTableTo(int64_t{block.firstRow} + sign * rows, block.firstColumn);
  } else {
    // Sideways a page counts as a single column. The sum is made in 64 bits, so it can't overflow
    // before the position is limited.
    ScrollVariableTableTo(block.firstRow, int64_t{block.firstColumn} + sign);
  }
}

void ScrollVariableTableToValue(bool vertical) {
  VariableTableStateBlock block;
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (bar == nullptr || !ReadCurrentVariableTable(&block)) return;
  if (vertical) {
    // The bar gives one coordinate; the other comes from the stored state and so stays unchanged.
    ScrollVariableTableTo(bar->value, block.firstColumn);
  } else {
    ScrollVariableTableTo(block.firstRow, bar->value);
  }
}

}  // namespace korvel
