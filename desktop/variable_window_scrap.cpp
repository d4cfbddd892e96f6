/*
 * Turns the variable windows' clipboard columns into text on the scrap, and scrap text back into
 * clipboard columns. Going out, the columns are joined row by row with the delimiter between them.
 * Coming in, the text is cut into lines, the relation's windows get clipboard lines to match, and
 * the text goes to the current window or is split over the windows of its sequence. A text vector
 * passed along is either stored in a column or freed by its receiver.
 */
#include "desktop/variable_window_scrap.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "desktop/relation_finding_variables.h"
#include "desktop/text_columns.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_state.h"
#include "foundation/error_state.h"
#include "platform/scrap.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr uint8_t kReturn = 13;
constexpr uint8_t kLineFeed = 10;

void LoadClipboardColumn(LineColumn* out) { *out = LoadLineColumn(kClipboardLines); }

// The column's text becomes the current window's clipboard text; its words stay.
void TakeClipboardText(TextVector* text) {
  const LineColumn lines = LoadLineColumn(kClipboardLines);
  // Owns the text either way: one whose line count differs from the column's would not fit the
  // words that stay, so it is freed.
  if (lines.count() != text->count) {
    FreeTextVector(*text);
    return;
  }
  SetLineColumnText(kClipboardLines, *text);
}

struct SequenceColumns {
  std::vector<CellId> windows;
  size_t next = 0;
};

// Called for one column at a time; next pairs the first column with the first window, the second
// with the second, and so on.
void TakeSequenceColumn(const TextVector& column, void* argument) {
  auto* sequence = static_cast<SequenceColumns*>(argument);
  TextVector text = column;
  if (sequence->next < sequence->windows.size()) {
    CallInObjectWindow(sequence->windows[sequence->next], &text, TakeClipboardText);
  } else {
    FreeTextVector(text);  // columns beyond the sequence are dropped
  }
  ++sequence->next;
}

// Lines end at CR; a text without CR ends them at LF, else LF is dropped.
void SplitTextIntoLines(std::span<const uint8_t> bytes, std::vector<uint8_t>* characters,
                        std::vector<int32_t>* ends) {
  // One CR anywhere settles the line end for the whole text. "ab", CR, LF, "c" gives the
  // characters "abc" with ends 2 and 3.
  const bool hasReturn = std::find(bytes.begin(), bytes.end(), kReturn) != bytes.end();
  const uint8_t lineEnd = hasReturn ? kReturn : kLineFeed;
  bool open = false;
  for (uint8_t byte : bytes) {
    if (byte == lineEnd) {
      ends->push_back(static_cast<int32_t>(characters->size()));
      open = false;
    } else if (byte != kLineFeed) {
      characters->push_back(byte);
      open = true;
    }
  }
  // Closes a last line that lacks a line end; a text ending in one gets no extra empty line.
  if (open) ends->push_back(static_cast<int32_t>(characters->size()));
}

}  // namespace

bool CasesToTextBlock() {
  std::vector<LineColumn> columns;
  for (CellId window : ClipboardWindowIds()) {
    if (!ObjectHasWindow(window)) continue;
    LineColumn column;
    CallInObjectWindow(window, &column, LoadClipboardColumn);
    columns.push_back(column);
  }
  if (columns.empty()) return false;
  int32_t rows = 0;
  // Counted in 64 bits: many rows of many windows can pass what a block holds.
  int64_t bytes = 0;
  for (const LineColumn& column : columns) {
    rows = std::max(rows, column.count());
    int32_t characters = 0;
    if (column.count() > 0 && !TextVectorCharCount(column.text, &characters)) return false;
    bytes += characters;
  }
  // Each row adds one byte per column, a delimiter or the final return: 3 rows of 2 columns add 6.
  bytes += int64_t{rows} * static_cast<int64_t>(columns.size());
  if (bytes > std::numeric_limits<int32_t>::max()) {
    PostError(kOutOfMemory);
    return false;
  }
  std::vector<uint8_t> text;
  text.reserve(static_cast<size_t>(bytes));
  {
    // A deque builds each lock in place and does not move it as others are added. The enclosing
    // scope releases the locks before the new block is made.
    std::deque<LockedTextVector> locked;
    for (const LineColumn& column : columns) {
      locked.emplace_back(column.text, LockedBlock::Access::Read, LockedTextVector::Check::Full);
      if (column.count() > 0 && !locked.back().ok()) return false;
    }
    const uint8_t delimiter = GetTextColumnSettings().delimiter;
    for (int32_t row = 0; row < rows; ++row) {
      for (size_t c = 0; c < columns.size(); ++c) {
        // A column shorter than the longest gives empty fields, so its delimiter is still written
        // and later columns stay in place.
        if (row < columns[c].count()) {
          const std::span<const uint8_t> item = locked[c].Item(row);
          text.insert(text.end(), item.begin(), item.end());
        }
        text.push_back(c + 1 < columns.size() ? delimiter : kReturn);
      }
    }
  }
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(text, static_cast<int32_t>(text.size()), &block)) return false;
  SetScrapBlock(ScrapForm::Text, block);
  return true;
}

bool TextToCases() {
  if (!HasVariableWindowRecord()) return false;
  const CellId window = GetCurrentWindow();
  CellId relationObject = kNoCell;
  BlockId block = kNoBlock;
  if (!GetVariableRelation(window, &relationObject) || relationObject == kNoCell ||
      !GetScrapBlock(ScrapForm::Text, &block)) {
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(BlockSize(block), 0)));
  if (!ReadBlockBytes(bytes, block, 0, static_cast<int32_t>(bytes.size()))) return false;
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  SplitTextIntoLines(bytes, &characters, &ends);
  TextVector lines;
  if (!NewTextVectorFromParts(characters, ends, &lines)) return false;
  // Every window of the relation gets as many empty clipboard lines.
  if (!ApplyCaseEdit(relationObject, -12, lines.count)) {
    FreeTextVector(lines);
    return false;
  }
  const std::vector<CellId> windows = WindowsOfOperation();
  // A negative sequence covers both a window in no sequence and the numbers view; the text then
  // goes whole, delimiters included, into the current window.
  if (CurrentVariableRecord().sequence < 0 || windows.size() < 2) {
    CallInObjectWindow(window, &lines, TakeClipboardText);
  } else {
    SequenceColumns sequence{windows};
    const bool split = SplitLinesIntoColumns(lines, &sequence, TakeSequenceColumn);
    // The callback disposes of the column vectors it receives; the unsplit lines are still held
    // here and are freed whether or not the split worked.
    FreeTextVector(lines);
    if (!split) return false;
  }
  // Reached only after the text was delivered, so a failed split leaves the list of clipboard
  // windows as this function found it.
  SetClipboardWindows(windows);
  return true;
}

}  // namespace korvel
