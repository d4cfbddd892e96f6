#pragma once
// The variable table's state block: the selected variables side by side in one window, one
// column per variable and one row per case the selector lets through. The block is stored in
// the datafile as it is; its cells and blocks are the table's computed content, which a
// recompute makes afresh.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "desktop/window_state_blocks.h"
#include "foundation/pixel_geometry.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"
#include "store/window_case_flags.h"

namespace korvel {

inline constexpr uint16_t kVariableTableKind = 18;
inline constexpr int32_t kVariableTableTypeCode = 6;
// Column geometry: the first edge this far right of the content's left, each next one the
// previous edge plus its width and the gap.
inline constexpr int32_t kFirstColumnInset = 4;
inline constexpr int32_t kColumnGap = 20;

struct VariableTableStateBlock {
  WindowStateBlock head;
  uint8_t flags = 0;  // the common header's flag bytes
  uint8_t flag15 = 1;
  uint8_t flag16 = 1;
  uint8_t padding17 = 0;
  uint16_t padding18 = 0;
  int32_t caseCount = -1;
  BlockId caseWords = kNoBlock;  // one CaseStateWord per case
  PixelRect content;
  int32_t columnCount = -1;  // -1 while not computed
  CellId columnTexts = kNoCell;  // a list of one text vector per column
  CellId names = kNoCell;        // a text vector of the columns' names
  BlockId widths = kNoBlock;     // 16-bit per column
  BlockId edges = kNoBlock;      // 16-bit per column, saturated; drawing sums the widths
  int16_t headerBaseline = 0;
  int16_t firstRowTop = 0;
  int16_t firstRowBaseline = 0;
  int16_t rowHeight = 0;
  int32_t firstRow = 0;
  int32_t firstColumn = 0;
  int32_t horizontalOffset = 0;  // left edge of the first shown column less that of column 0
  int16_t rowsPerPage = 0;
  uint16_t padding78 = 0;
  BlockId mask = kNoBlock;  // one byte per case, 0 included
  uint8_t useColours = 0;
  uint8_t padding85 = 0;
  uint16_t padding86 = 0;
  int32_t rowCount = -1;    // the included cases
  BlockId rows = kNoBlock;  // the included case indices, in case order, 32-bit
};
static_assert(sizeof(VariableTableStateBlock) == 96);
static_assert(offsetof(VariableTableStateBlock, flags) == 14 &&
              offsetof(VariableTableStateBlock, caseCount) == 20 &&
              offsetof(VariableTableStateBlock, caseWords) == 24 &&
              offsetof(VariableTableStateBlock, content) == 28 &&
              offsetof(VariableTableStateBlock, columnCount) == 36 &&
              offsetof(VariableTableStateBlock, columnTexts) == 40 &&
              offsetof(VariableTableStateBlock, names) == 44 &&
              offsetof(VariableTableStateBlock, widths) == 48 &&
              offsetof(VariableTableStateBlock, edges) == 52 &&
              offsetof(VariableTableStateBlock, headerBaseline) == 56 &&
              offsetof(VariableTableStateBlock, firstRowTop) == 58 &&
              offsetof(VariableTableStateBlock, firstRowBaseline) == 60 &&
              offsetof(VariableTableStateBlock, rowHeight) == 62 &&
              offsetof(VariableTableStateBlock, firstRow) == 64 &&
              offsetof(VariableTableStateBlock, firstColumn) == 68 &&
              offsetof(VariableTableStateBlock, horizontalOffset) == 72 &&
              offsetof(VariableTableStateBlock, rowsPerPage) == 76 &&
              offsetof(VariableTableStateBlock, mask) == 80 &&
              offsetof(VariableTableStateBlock, useColours) == 84 &&
              offsetof(VariableTableStateBlock, rowCount) == 88 &&
              offsetof(VariableTableStateBlock, rows) == 92);

// The kind's creator (type code 6): status -1 and an update asked for, nothing computed.
bool CreateVariableTableWindow(CellId object, int32_t typeCode);
void VariableTableStateVisitor();

// The current window's block; false when it is no table's (or a short block).
bool ReadCurrentVariableTable(VariableTableStateBlock* out);
void WriteCurrentVariableTable(const VariableTableStateBlock& block);

// Every cell released and block freed that the computation made, the counts -1; the relation,
// the scroll positions and the colours choice stay.
void ReleaseVariableTableContent(VariableTableStateBlock* block);

// Whether every count of the block agrees with the block or cell that holds its items, and
// the row height is at least 1: only such a block is drawn. A stored table comes from the
// file and is checked before it is first drawn; the case index of each row drawn is checked
// as it is read.
bool IsVariableTableSound(const VariableTableStateBlock& block);

// The columns' left edges in 32 bits, from the content's left edge and the widths; empty
// when the widths cannot be read.
std::vector<int32_t> VariableTableColumnEdges(const VariableTableStateBlock& block);
// The widths as stored; empty when they cannot be read.
std::vector<int16_t> VariableTableColumnWidths(const VariableTableStateBlock& block);

// The scroll limits: the largest first row, max(0, rows - (content height - 14) / row
// height + 1) but never past the last row, and the largest first column,
// max(0, columns - 1).
int32_t LargestFirstRow(const VariableTableStateBlock& block);
int32_t LargestFirstColumn(const VariableTableStateBlock& block);
// (content bottom - first row top) / row height, at least 1: a window shorter than its
// header still pages forward.
int16_t VariableTableRowsPerPage(const VariableTableStateBlock& block);
// The first row and column set (each clamped into its limits) and the horizontal offset
// taken from the edges.
void SetVariableTablePosition(VariableTableStateBlock* block, int64_t row, int64_t column);

}  // namespace korvel
