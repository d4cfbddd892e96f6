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
#include "store/cell_space.h"

namespace korvel {

// One window's columns after the operation and its selection.
struct WindowCaseLines {
  CellId window = kNoCell;
  std::array<LineColumn, kLineColumnCount> next{};
  std::array<bool, kLineColumnCount> made{};  // next[c] was made for this operation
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
