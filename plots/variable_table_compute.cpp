/*
 * Computes a variable table's stored state: its relation, case words, shown rows, column texts and
 * layout. The steps run in that order, because the rows need the case count and mask, and the
 * layout needs the texts. Status is -1 while nothing valid is held and 0 after every step has
 * succeeded; a failed step releases the content again. The finished block is written back to the
 * window before resizing and drawing, which read it from there. Other entry points discard the
 * content or check a stored table for damage.
 */
#include <algorithm>
#include <span>
#include <vector>

#include "desktop/name_text_vectors.h"
#include "lang/exclusion_masks.h"
#include "lang/object_answers.h"
#include "platform/scroll_bars.h"
#include "platform/text_drawing.h"
#include "platform/text_styles.h"
#include "platform/window_port.h"
#include "plots/case_marks.h"
#include "plots/variable_table_window.h"
#include "desktop/window_cache_updates.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/current_window.h"
#include "store/object_accessors.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/text_vectors.h"
#include "store/window_case_flags.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr int32_t kValuesStyle = 1;
constexpr int32_t kHeaderStyle = 0;

// Window coordinates are 16-bit, so larger values saturate: 40000 becomes 32767 instead of
// wrapping to a negative position.
int16_t Short(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767)); }

// The field's block resized to the bytes, or a new one when it holds none.
bool SizeBlockField(BlockId* field, int32_t bytes) {
  if (HoldsBlock(*field)) return ResizeBlock(*field, bytes);
  *field = kNoBlock;
  return NewBlock(bytes, field);
}

// Without an open window the size comes from the stored rectangle, moved to the origin: top 40 and
// bottom 240 give a height of 200.
PixelRect WindowLocalRect(const VariableTableStateBlock& block) {
  if (HasCurrentWindowRecord()) {
    PixelRect local;
    GetCurrentWindowLocalRect(&local);
    return local;
  }
  return PixelRect{0, 0, Short(int32_t{block.head.rect.bottom} - block.head.rect.top),
                   Short(int32_t{block.head.rect.right} - block.head.rect.left)};
}

// The relation into -46 and the per-case blocks sized to its cases; an open window's words
// take the relation's flags.
bool HoldRelation(CellId object, VariableTableStateBlock* block) {
  OwnedValue relation;
  if (!RelationOfObject(object, relation.out())) return false;
  int32_t count = 0;
  if (!GetRelationCaseCount(relation.id(), &count) || count < 0) return false;
  int32_t held = kNoCell;
  const bool same = GetProperty(object, kShownRelationKey, &held) && held == relation.id();
  // Release hands the new relation over to the property. When the same relation is already held,
  // the local owner keeps the one just fetched.
  if (!same && !ReplaceCellProperty(object, kShownRelationKey, relation.Release())) return false;
  // Each case takes two bytes in the words and one in the mask, so 10 cases need 20 and 10 bytes.
  // If the relation and both sizes still match, the blocks and their words are kept as they are.
  const bool sized = block->caseCount == count && HoldsBlock(block->caseWords) &&
                     BlockSize(block->caseWords) == count * 2 && HoldsBlock(block->mask) &&
                     BlockSize(block->mask) == count;
  if (!same || !sized) {
    // No relation passes with a count of -1, so a resize that fails halfway makes the next call
    // size both blocks again.
    block->caseCount = -1;
    if (!SizeBlockField(&block->caseWords, count * 2) || !SizeBlockField(&block->mask, count)) {
      return false;
    }
    block->caseCount = count;
    LockedBlock words(block->caseWords, LockedBlock::Access::Write);
    if (!words.ok()) return false;
    const std::span<uint16_t> w = ElementsOf<uint16_t>(words.bytes());
    // A different relation or size gives every case the default word, since old words would belong
    // to other cases.
    std::fill(w.begin(), w.end(), DefaultCaseWord());
  }
  if (ObjectHasWindow(object)) {
    // ApplyFrontWindowCaseFlags is given no block, so the new block ids and count must be stored
    // in the window before it runs.
    WriteCurrentVariableTable(*block);
    ApplyFrontWindowCaseFlags();
  }
  return true;
}

// Cases the selector does not select are excluded; the rows are the others in case order.
bool BuildRows(CellId object, VariableTableStateBlock* block) {
  const int32_t count = block->caseCount;
  {
    LockedBlock mask(block->mask, LockedBlock::Access::Write);
    if (!mask.ok()) return false;
    // A zero byte means the case is shown. The lock ends with this scope, before the mask is
    // passed on by id.
    std::fill(mask.bytes().begin(), mask.bytes().end(), uint8_t{0});
  }
  // A missing selector, or one that is no object cell, excludes nothing; only a selector that
  // fails to evaluate stops the computation.
  int32_t selector = kNoCell;
  if (GetProperty(object, kSelectorKey, &selector) && IsObjectCell(selector) &&
      !ExcludeUnselectedCases(selector, block->mask, count)) {
    return false;
  }
  if (!MarkCasesFromBytes(block->caseWords, block->mask, count)) return false;
  std::vector<int32_t> rows;
  {
    LockedBlock mask(block->mask, LockedBlock::Access::Read);
    if (!mask.ok()) return false;
    const std::span<uint8_t> bytes = mask.bytes();
    rows.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), uint8_t{0})));
    for (int32_t i = 0; i < count; ++i) {
      // Rows hold case indices, not values: mask bytes 0, 1, 0, 0 give the rows 0, 2, 3 and a row
      // count of 3.
      if (bytes[static_cast<size_t>(i)] == 0) rows.push_back(i);
    }
  }
  // Four bytes for each shown case. The count is set only after the block exists, so it does not
  // describe a block that was not made.
  if (!NewBlock(static_cast<int32_t>(rows.size() * 4), &block->rows)) return false;
  block->rowCount = static_cast<int32_t>(rows.size());
  LockedBlock stored(block->rows, LockedBlock::Access::Write);
  if (!stored.ok()) return false;
  std::copy(rows.begin(), rows.end(), ElementsOf<int32_t>(stored.bytes()).begin());
  return true;
}

// The widest drawn item of the column's text vector in the current style.
bool WidestItem(CellId column, int32_t* out) {
  TextVector vector;
  if (!GetTextVectorOfCell(column, &vector)) return false;
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!locked.ok()) return false;
  int32_t widest = 0;
  for (int32_t i = 0; i < locked.count(); ++i) {
    const std::span<const uint8_t> item = locked.Item(i);
    // Widths depend on the font, so the caller must have applied the values style before this
    // runs.
    widest = std::max<int32_t>(widest, MeasureChars(item));
  }
  *out = widest;
  return true;
}

bool LayOutColumns(VariableTableStateBlock* block) {
  const int32_t n = block->columnCount;
  std::vector<int32_t> widths(static_cast<size_t>(n), 0);
  TextStatePair bold;
  SaveBoldState(&bold);
  // The values are measured in their own style first and the names in the header style afterwards.
  // Measuring either in the wrong style would give columns that do not fit the drawn text.
  ApplyTextStyle(kValuesStyle);
  block->rowHeight = GetTextLineHeight();
  int16_t valuesAscent = 0;
  int16_t valuesDescent = 0;
  GetFontAscentDescent(&valuesAscent, &valuesDescent);
  bool ok = true;
  for (int32_t c = 0; c < n && ok; ++c) {
    CellId column = kNoCell;
    ok = GetListCellElement(block->columnTexts, c, &column) &&
         WidestItem(column, &widths[static_cast<size_t>(c)]);
  }
  ApplyTextStyle(kHeaderStyle);
  TextVector names;
  ok = ok && GetTextVectorOfCell(block->names, &names);
  for (int32_t c = 0; c < n && ok; ++c) {
    CountedString name;
    ok = GetTextVectorItem(names, c, &name);
    // The wider of name and values wins: values of 30 pixels under a name of 52 give a column of
    // 52.
    widths[static_cast<size_t>(c)] =
        std::max<int32_t>(widths[static_cast<size_t>(c)], MeasurePascalText(name));
  }
  int16_t headerAscent = 0;
  int16_t headerDescent = 0;
  GetFontAscentDescent(&headerAscent, &headerDescent);
  // The text state is restored before the failure return, so a failed layout does not leave the
  // header style behind.
  RestoreBoldState(bold);
  if (!ok) return false;
  {
    LockedBlock widthBlock(block->widths, LockedBlock::Access::Write);
    LockedBlock edgeBlock(block->edges, LockedBlock::Access::Write);
    if (!widthBlock.ok() || !edgeBlock.ok()) return false;
    const std::span<int16_t> storedWidths = ElementsOf<int16_t>(widthBlock.bytes());
    const std::span<int16_t> storedEdges = ElementsOf<int16_t>(edgeBlock.bytes());
    // The edges run on in 64 bits; the stored ones saturate, drawing sums the widths.
    int64_t edge = int64_t{block->content.left} + kFirstColumnInset;
    for (int32_t c = 0; c < n; ++c) {
      storedWidths[static_cast<size_t>(c)] = Short(widths[static_cast<size_t>(c)]);
      storedEdges[static_cast<size_t>(c)] = Short(edge);
      // The step uses the stored, already limited width, so these edges agree with edges summed
      // from the widths block. A first edge of 10 and width of 52 put the next edge at 62 plus the
      // gap.
      edge += int64_t{storedWidths[static_cast<size_t>(c)]} + kColumnGap;
    }
  }
  // With content top 0, header ascent 10 and descent 3, the header baseline is 15 and the first
  // row starts at 26; a values ascent of 9 puts its baseline at 35.
  block->headerBaseline = Short(int32_t{block->content.top} + headerAscent + 5);
  block->firstRowTop = Short(int32_t{block->headerBaseline} + headerDescent + 8);
  block->firstRowBaseline = Short(int32_t{block->firstRowTop} + valuesAscent);
  // This comes last because it is given the block, whose row height and row positions have only
  // now been set.
  block->rowsPerPage = VariableTableRowsPerPage(*block);
  return true;
}

bool ComputeSteps(CellId object, VariableTableStateBlock* block) {
  if (!HoldRelation(object, block)) return false;
  BlockId list = kNoBlock;
  int32_t n = 0;
  // An object without a list is a table of no columns, not a failure.
  if (!GetFirstListAndCount(object, &list, &n)) {
    list = kNoBlock;
    n = 0;
  }
  block->columnCount = n;
  if (!SizeBlockField(&block->widths, n * 2) || !SizeBlockField(&block->edges, n * 2)) {
    return false;
  }
  if (!BuildRows(object, block)) return false;
  if (n > 0) {
    if (!TextVectorsOfObjects(list, n, &block->columnTexts) ||
        !MakeNameTextVector(list, n, &block->names)) {
      return false;
    }
  } else {
    BlockId empty = kNoBlock;
    TextVector none;
    // An empty table still gets real, empty cells for texts and names, because LayOutColumns reads
    // the names even when there are no columns.
    if (!NewEmptyListCell(0, &empty, &block->columnTexts) || !NewTextVector(0, &none) ||
        !NewTextVectorCell(none, &block->names)) {
      return false;
    }
  }
  return LayOutColumns(block);
}

}  // namespace

void ComputeVariableTable() {
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return;
  const CellId object = GetCurrentWindow();
  // The status stays -1 through all the steps, including the store made inside HoldRelation, so a
  // half-built table is not taken for a finished one.
  block.head.status = -1;
  ReleaseVariableTableContent(&block);
  block.content = ScrollBarRectsOf(WindowLocalRect(block)).content;
  if (ComputeSteps(object, &block)) {
    block.head.status = 0;
  } else {
    // Whatever the steps had built before the failure is released, and the status written below is
    // still -1.
    ReleaseVariableTableContent(&block);
  }
  // The old scroll position is set again, as the new table may have fewer rows or columns.
  SetVariableTablePosition(&block, block.firstRow, block.firstColumn);
  WriteCurrentVariableTable(block);
  // Without a window record the result is only stored; scroll bars and drawing wait until the
  // window opens.
  if (HasCurrentWindowRecord()) {
    VariableTableResized(WindowLocalRect(block));
    DrawVariableTable();
  }
}

void VariableTableDataChanged() {
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return;
  block.head.status = -1;
  ReleaseVariableTableContent(&block);
  // The emptied block is stored before the update is asked for, so nothing that runs from there
  // finds ids of released content.
  WriteCurrentVariableTable(block);
  DropCachedValueAndUpdate();
  if (HasCurrentWindowRecord()) VariableTableResized(WindowLocalRect(block));
}

void DiscardVariableTableComputations(CellId object) {
  // VariableTableDataChanged works on the current window, so the object's port is entered first.
  SavedWindowState saved;
  EnterWindowPort(object);
  // An open window's refresh computes it again.
  VariableTableDataChanged();
}

bool CheckStoredVariableTable() {
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block)) return false;
  // True means that nothing had to be reset, not that there is a table to draw: one that is not
  // computed passes too.
  if (block.head.status != 0) return true;
  if (IsVariableTableSound(block)) return true;
  ReleaseVariableTableContent(&block);
  block.head.status = -1;
  WriteCurrentVariableTable(block);
  // The damaged content is already gone from the stored state, so the requested update starts from
  // an uncomputed table.
  RequestWindowUpdate();
  return false;
}

}  // namespace korvel
