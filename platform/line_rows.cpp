/*
 * Converts between line numbers and pixel rows in 64 bits; results bound for a rect are clamped to
 * 16 bits at the end, so a far line lands at the limit instead of wrapping round.
 */
#include "platform/line_rows.h"

#include <algorithm>

namespace korvel {

namespace {

int16_t PinToInt16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

int64_t VisibleRowCount(int32_t rowsTop, int32_t rowsBottom, int32_t rowHeight) {
  if (rowHeight < 1) return 0;
  // Widened before subtracting so that extreme edges cannot overflow. A bottom above the top gives
  // 0 rows.
  return std::max<int64_t>(0, (static_cast<int64_t>(rowsBottom) - rowsTop) / rowHeight);
}

int64_t MaxFirstVisibleLine(int64_t lineCount, int32_t rowsTop, int32_t rowsBottom,
                            int32_t rowHeight) {
  return std::max<int64_t>(0, lineCount + 1 - VisibleRowCount(rowsTop, rowsBottom, rowHeight));
}

int64_t RowTopOfLine(int64_t line, int64_t firstVisible, int32_t rowsTop, int32_t rowHeight) {
  // Both lines lie in 32 bits, so their difference times a 32-bit height fits in 64.
  const int64_t rows = std::clamp<int64_t>(line - firstVisible, INT32_MIN * 2LL, INT32_MAX * 2LL);
  return rows * rowHeight + rowsTop;
}

int16_t PinnedRowTopOfLine(int64_t line, int64_t firstVisible, int32_t rowsTop,
                           int32_t rowHeight) {
  return PinToInt16(RowTopOfLine(line, firstVisible, rowsTop, rowHeight));
}

int16_t ClampedRowTopOfLine(int64_t line, int64_t firstVisible, int32_t rowsTop,
                            int32_t rowsBottom, int32_t rowHeight) {
  // Tested before the row count, so the first visible line gets the rows' top even when no row
  // fits.
  if (line <= firstVisible) return PinToInt16(rowsTop);
  if (line - firstVisible >= VisibleRowCount(rowsTop, rowsBottom, rowHeight)) {
    return PinToInt16(rowsBottom);
  }
  return PinnedRowTopOfLine(line, firstVisible, rowsTop, rowHeight);
}

}  // namespace korvel
