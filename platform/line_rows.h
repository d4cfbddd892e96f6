#pragma once
// Lines shown in rows of one height from a rows top, the first visible line in the first
// row (the variable windows' rows). Line numbers and counts reach 2^31 - 1, so the
// arithmetic is 64-bit; a row's top is pinned into 16 bits where a rect takes it.

#include <cstdint>

namespace korvel {

// The rows that fit between the rows' top and bottom; 0 for a row height below 1.
int64_t VisibleRowCount(int32_t rowsTop, int32_t rowsBottom, int32_t rowHeight);
// max(0, line count + 1 - the rows that fit): one empty row stays reachable below the last
// line.
int64_t MaxFirstVisibleLine(int64_t lineCount, int32_t rowsTop, int32_t rowsBottom,
                            int32_t rowHeight);
// (line - first visible) x row height + rows top.
int64_t RowTopOfLine(int64_t line, int64_t firstVisible, int32_t rowsTop, int32_t rowHeight);
int16_t PinnedRowTopOfLine(int64_t line, int64_t firstVisible, int32_t rowsTop,
                           int32_t rowHeight);
// The rows' top for a line at or above the first visible, the rows' bottom from the visible
// count on.
int16_t ClampedRowTopOfLine(int64_t line, int64_t firstVisible, int32_t rowsTop,
                            int32_t rowsBottom, int32_t rowHeight);

}  // namespace korvel
