/*
 * Turns clicks in a variable table into popups and drops, and switches its case colours. A press
 * in the header is mapped to a column, the column to an entry of the window's first list, and that
 * variable to the shared popup. The stored state block is read afresh for each action, and only
 * the colour switch writes it back.
 */
#include <algorithm>
#include <vector>

#include "desktop/drop_hilite.h"
#include "desktop/window_argument_slots.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/popup_menus.h"
#include "platform/window_port.h"
#include "plots/corner_popup_items.h"
#include "plots/frame_popups.h"
#include "plots/variable_popup_items.h"
#include "plots/variable_table_window.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"

namespace korvel {

namespace {

constexpr int16_t kColumnPopupList = 58;
constexpr int16_t kRemoveVariableItem = 1;
constexpr int16_t kCornerWordsList = 2;
constexpr int16_t kUseColoursItem = 27;
constexpr int16_t kDontUseColoursItem = 36;

void BuildColumnPopup() {
  AddLocateVariableItems();
  AppendPopupListItem(kColumnPopupList, kRemoveVariableItem, RemoveVariableFromWindow);
}

// The column whose cell span holds h, or -1.
int32_t ColumnAt(const VariableTableStateBlock& block, int32_t h) {
  const std::vector<int32_t> edges = VariableTableColumnEdges(block);
  const std::vector<int16_t> widths = VariableTableColumnWidths(block);
  // Columns scrolled off to the left are skipped, since the search begins at the first shown
  // column.
  for (size_t c = static_cast<size_t>(std::max(block.firstColumn, 0)); c < edges.size(); ++c) {
    const int64_t left = int64_t{edges[c]} - block.horizontalOffset;
    // Edges ascend, so a point left of this column lies in no later one. Two pixels before the
    // text still count, as the drawn cell begins there.
    if (h < left - 2) return -1;
    // The gap belongs to the column on its left. With left 10 and width 40, a hit runs from 8 up
    // to, but not including, 50 plus kColumnGap.
    if (h < left + widths[c] + kColumnGap) return static_cast<int32_t>(c);
  }
  return -1;
}

void BuildCornerPopup() {
  AddCommonCornerItems();
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return;
  // The item names the state that choosing it would bring, so it reads the opposite of the current
  // flag.
  AppendPopupListItem(kCornerWordsList, block.useColours != 0 ? kDontUseColoursItem
                                                              : kUseColoursItem,
                      ToggleVariableTableColours);
}

}  // namespace

void ClickVariableTableContent() {
  switch (GetClickPhase()) {
    case kDragOverPhase:
      HiliteCurrentWindowAsDropTarget();
      return;
    case kDropPhase:
      if (AddSelectedToList(kFirstListKey)) MarkDropTaken();
      return;
    default:
      break;
  }
  VariableTableStateBlock block;
  // A table that is not computed or not sound has no column positions to test against.
  if (!ReadCurrentVariableTable(&block) || block.head.status != 0 ||
      !IsVariableTableSound(block)) {
    return;
  }
  const PixelPoint point = LocalMousePoint();
  // Only the header opens the popup; presses from the first row downwards are ignored.
  if (point.v >= block.firstRowTop) return;
  const int32_t column = ColumnAt(block, point.h);
  int32_t variable = kNoCell;
  // The column number doubles as the index into the list, so table columns and list entries must
  // keep the same order.
  if (column < 0 ||
      !IdInPropertyAt(GetCurrentWindow(), kFirstListKey, column, &variable)) {
    return;
  }
  ShowVariablePopup(variable, kFirstListKey, point.h, point.v, BuildColumnPopup);
}

void VariableTablePopup() { ShowFramePopup(BuildCornerPopup); }

void ToggleVariableTableColours() {
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return;
  block.useColours = block.useColours != 0 ? 0 : 1;
  // The state is stored before the redraw, because drawing reads the block again from the window.
  WriteCurrentVariableTable(block);
  MarkDocumentDirty();
  if (HasCurrentWindowRecord()) RedrawVariableTableArea();
}

}  // namespace korvel
