/*
 * Manages the state block of a table window: makes the first one, copies it out of and back into
 * the current window, releases its computed content and works out column edges and scroll limits.
 * Callers change a copy, which reaches the window when it is written back. A new or released block
 * has counts of -1, which the soundness check refuses until a computation fills them in.
 */
#include "desktop/variable_tables/variable_table_state.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "desktop/folder_windows.h"
#include "platform/window_records.h"
#include "store/block_views.h"
#include "store/cell_readers.h"
#include "store/current_window.h"
#include "store/record_walker.h"
#include "store/text_vectors.h"

namespace korvel {

bool CreateVariableTableWindow(CellId object, int32_t) {
  // The member defaults leave the counts at -1 and the blocks and cells empty, so just the head
  // needs values here.
  VariableTableStateBlock block;
  block.head.kind = kVariableTableKind;
  PixelRect rect;
  GetNewPlotWindowRect(&rect);
  // The rectangle keeps its size but moves to the origin: top 40, left 10, bottom 340, right 510
  // gives 0, 0, 300, 500.
  block.head.rect = PixelRect{0, 0, static_cast<int16_t>(rect.bottom - rect.top),
                              static_cast<int16_t>(rect.right - rect.left)};
  block.head.status = -1;
  block.head.updateState = 2;
  std::array<uint8_t, sizeof(VariableTableStateBlock)> bytes{};
  std::memcpy(bytes.data(), &block, sizeof block);
  return CreateObjectWindow(object, kVariableTableKind, bytes);
}

// The steps must follow the struct's layout field by field, since one wrong width would shift the
// fields after it. The alignment steps cross the padding from 17 to 20, 78 to 80 and 85 to 88.
// Fields holding a block or cell id have their own calls and must not be skipped as plain numbers.
void VariableTableStateVisitor() {
  WalkSkipWord();    // kind
  WalkSkipEight();   // rect
  WalkSkipWord();    // status
  WalkSkipByte();    // update state
  WalkSkipByte();    // automatic update
  WalkSkipByte();    // 14 flags
  WalkSkipByte();    // 15
  WalkSkipByte();    // 16
  WalkAlign4();
  WalkSkipLong();    // 20 case count
  WalkBlockField();  // 24 case words
  WalkSkipEight();   // 28 content rect
  WalkSkipLong();    // 36 columns
  WalkCellField();   // 40 the columns' texts
  WalkCellField();   // 44 the names
  WalkBlockField();  // 48 widths
  WalkBlockField();  // 52 edges
  WalkSkipWord();    // 56 header baseline
  WalkSkipWord();    // 58 first row top
  WalkSkipWord();    // 60 first row baseline
  WalkSkipWord();    // 62 row height
  WalkSkipLong();    // 64 first row
  WalkSkipLong();    // 68 first column
  WalkSkipLong();    // 72 horizontal offset
  WalkSkipWord();    // 76 rows per page
  WalkAlign4();
  WalkBlockField();  // 80 mask
  WalkSkipByte();    // 84 use colours
  WalkAlign4();
  WalkSkipLong();    // 88 rows
  WalkBlockField();  // 92 the rows' cases
}

bool ReadCurrentVariableTable(VariableTableStateBlock* out) {
  const std::span<uint8_t> bytes = GetCurrentWindowState();
  // The size is checked before the copy, the kind after it, so a false result can still leave
  // another kind's bytes in the output.
  if (bytes.size() < sizeof(VariableTableStateBlock)) return false;
  std::memcpy(out, bytes.data(), sizeof *out);
  return out->head.kind == kVariableTableKind;
}

void WriteCurrentVariableTable(const VariableTableStateBlock& block) {
  const std::span<uint8_t> bytes = GetCurrentWindowState();
  if (bytes.size() < sizeof block) return;
  std::memcpy(bytes.data(), &block, sizeof block);
}

namespace {

// The id is checked before the release, and the field is emptied either way, so releasing the same
// block twice does no harm.
void ReleaseCellField(CellId* cell) {
  if (*cell > 0 && CheckCell(*cell)) ReleaseCell(*cell);
  *cell = kNoCell;
}

void FreeBlockField(BlockId* block) {
  if (HoldsBlock(*block)) FreeBlock(*block);
  *block = kNoBlock;
}

// With no items the block may be absent or present, but not a dead id. The product is taken in 64
// bits, so a large stored count cannot wrap round to a small size; three 16-bit items need 6
// bytes.
bool BlockHolds(BlockId block, int64_t count, int64_t elementBytes) {
  if (count == 0) return block == kNoBlock || HoldsBlock(block);
  return HoldsBlock(block) && int64_t{BlockSize(block)} >= count * elementBytes;
}

}  // namespace

void ReleaseVariableTableContent(VariableTableStateBlock* block) {
  ReleaseCellField(&block->columnTexts);
  ReleaseCellField(&block->names);
  FreeBlockField(&block->widths);
  FreeBlockField(&block->edges);
  FreeBlockField(&block->rows);
  block->columnCount = -1;
  block->rowCount = -1;
}

bool IsVariableTableSound(const VariableTableStateBlock& block) {
  // Negative counts go first, because the size checks below would accept a block of any size for
  // them.
  if (block.columnCount < 0 || block.rowCount < 0 || block.caseCount < 0) return false;
  if (block.rowHeight < 1 || block.rowCount > block.caseCount) return false;
  if (!BlockHolds(block.widths, block.columnCount, 2) ||
      !BlockHolds(block.edges, block.columnCount, 2) ||
      !BlockHolds(block.rows, block.rowCount, 4) ||
      !BlockHolds(block.caseWords, block.caseCount, 2)) {
    return false;
  }
  // The list must have one entry per column and the names one item per column; the texts inside
  // the list are not opened here.
  int32_t count = 0;
  if (!CheckCell(block.columnTexts) || !GetListCellCount(block.columnTexts, &count) ||
      count != block.columnCount) {
    return false;
  }
  TextVector names;
  if (!CheckCell(block.names) || !GetTextVectorOfCell(block.names, &names) ||
      names.count != block.columnCount) {
    return false;
  }
  return true;
}

std::vector<int16_t> VariableTableColumnWidths(const VariableTableStateBlock& block) {
  if (block.columnCount <= 0 || !BlockHolds(block.widths, block.columnCount, 2)) return {};
  LockedBlock widths(block.widths, LockedBlock::Access::Read);
  if (!widths.ok()) return {};
  const std::span<int16_t> stored = ElementsOf<int16_t>(widths.bytes());
  // The size check above makes this range lie inside the block, and the copy lets the lock end on
  // return.
  return std::vector<int16_t>(stored.begin(), stored.begin() + block.columnCount);
}

std::vector<int32_t> VariableTableColumnEdges(const VariableTableStateBlock& block) {
  const std::vector<int16_t> widths = VariableTableColumnWidths(block);
  std::vector<int32_t> edges(widths.size());
  // With the content's left at 0 and widths 50 and 30, the edges are 4 and 74. The sum runs in 64
  // bits and is clamped only as it is stored, so many wide columns cannot overflow it.
  int64_t edge = int64_t{block.content.left} + kFirstColumnInset;
  for (size_t i = 0; i < widths.size(); ++i) {
    edges[i] = static_cast<int32_t>(std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX));
    edge += int64_t{widths[i]} + kColumnGap;
  }
  return edges;
}

int32_t LargestFirstRow(const VariableTableStateBlock& block) {
  if (block.rowHeight < 1 || block.rowCount <= 0) return 0;
  const int32_t height = int32_t{block.content.bottom} - block.content.top;
  // A content height of 214 with rows 10 high gives 20 shown; of 100 rows the largest first row is
  // then 81, and of 5 rows it is 0.
  const int64_t shown = (height - 14) / block.rowHeight;
  // A window too short to show a row still keeps its last row in reach, not past it.
  const int64_t largest = std::min<int64_t>(int64_t{block.rowCount} - shown + 1, block.rowCount - 1);
  return static_cast<int32_t>(std::max<int64_t>(0, largest));
}

int32_t LargestFirstColumn(const VariableTableStateBlock& block) {
  return std::max(0, block.columnCount - 1);
}

int16_t VariableTableRowsPerPage(const VariableTableStateBlock& block) {
  if (block.rowHeight < 1) return 1;
  const int32_t rows = (int32_t{block.content.bottom} - block.firstRowTop) / block.rowHeight;
  // The upper clamp keeps the count within the 16-bit field; a content bottom of 300, a first row
  // top of 40 and rows 12 high give 21.
  return static_cast<int16_t>(std::clamp(rows, 1, 32767));
}

// Positions come in 64 bits, so one past the 32-bit range is clamped, not wrapped. The content,
// counts, row height and widths must be current, since the limits and edges are taken from them.
void SetVariableTablePosition(VariableTableStateBlock* block, int64_t row, int64_t column) {
  block->firstRow =
      static_cast<int32_t>(std::clamp<int64_t>(row, 0, LargestFirstRow(*block)));
  const int32_t first =
      static_cast<int32_t>(std::clamp<int64_t>(column, 0, LargestFirstColumn(*block)));
  block->firstColumn = first;
  const std::vector<int32_t> edges = VariableTableColumnEdges(*block);
  // The edges are empty when the widths cannot be read, and the offset is then 0. With edges 4 and
  // 74, first column 1 gives 70.
  block->horizontalOffset =
      static_cast<size_t>(first) < edges.size() ? edges[static_cast<size_t>(first)] - edges[0] : 0;
}

}  // namespace korvel
