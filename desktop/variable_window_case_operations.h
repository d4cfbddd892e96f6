#pragma once
// The window side of a case operation: what the lines of each variable window become. Every
// window's new columns are made first, each as new blocks, while nothing changes; only when
// every window (and the relation) has what it needs are they taken, which cannot fail, so a
// failure anywhere leaves every window's lines as they were.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "desktop/variable_window_columns.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

enum class LineWordChange : uint8_t { Keep, ClearSelected, SetSelected };

// Column 0 changed inside its own blocks, so that an operation on a few lines of millions
// moves only what follows them: the blocks are grown (or made writable) while nothing
// changes, and the lines are moved at Take, which cannot fail. Until then a grown block is
// cut back when the operation is dropped.
struct ShownLinesInPlace {
  // A run of the new column: lines kept from column 0, copied from column 1 or 2, or empty
  // (column -1).
  struct Part {
    int32_t column = -1;
    int32_t fromLine = 0;
    int32_t fromChar = 0;
    int32_t lines = 0;
    int32_t chars = 0;
    int32_t toLine = 0;
    int32_t toChar = 0;
    LineWordChange words = LineWordChange::Keep;
  };
  bool active = false;
  std::array<Part, 3> parts{};
  int32_t partCount = 0;
  // The words stay with their line numbers (a shift moves values, not cases) and
  // [selectFrom, selectTo) gain the selected bit.
  bool positional = false;
  int32_t selectFrom = 0;
  int32_t selectTo = 0;
  int32_t count = 0;  // lines after
  std::array<BlockId, 3> blocks{kNoBlock, kNoBlock, kNoBlock};  // characters, ends, words
  std::array<int32_t, 3> oldSizes{};
  std::array<int32_t, 3> newSizes{};
};

// One window's columns after the operation and its selection.
struct WindowCaseLines {
  CellId window = kNoCell;
  std::array<LineColumn, kLineColumnCount> next{};
  std::array<bool, kLineColumnCount> made{};  // next[c] was made for this operation
  ShownLinesInPlace inPlace;  // when active, next[0] is column 0 itself, counted after Take
  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;
};

// The columns made for some windows; freed unless taken.
class PreparedCaseLines {
 public:
  PreparedCaseLines() = default;
  PreparedCaseLines(const PreparedCaseLines&) = delete;
  PreparedCaseLines& operator=(const PreparedCaseLines&) = delete;
  ~PreparedCaseLines();
  std::vector<WindowCaseLines>& windows() { return windows_; }
  // Each window, with itself current, takes its columns (the old ones freed) and selection.
  void Take();
  // The characters and lines of window i's column 0 once taken.
  bool ShownSizeAfter(size_t i, int32_t* characters, int32_t* lines) const;

 private:
  std::vector<WindowCaseLines> windows_;
};

// The open variable windows of the relation object's member variables, front to back.
std::vector<CellId> OpenRelationWindows(CellId relationObject);
// Makes every window's columns for the code over lines [start, end) (end -1: the lines whose
// bit 8 is set); n is code -12's line count. A window whose lines do not number `lineCount`
// posts 712; a block that cannot be made posts 710. False leaves everything as it was.
bool PrepareCaseOperationInWindows(std::span<const CellId> windows, int32_t code, int32_t start,
                                   int32_t end, int32_t lineCount, int32_t n,
                                   PreparedCaseLines* out);
// The code in the current window alone, made and taken; false changes nothing.
bool ApplyCaseOperationToWindow(int32_t code, int32_t start, int32_t end, int32_t n);

}  // namespace korvel
