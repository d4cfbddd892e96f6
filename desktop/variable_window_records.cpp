/*
 * Holds the one working record that variable window routines act on, and derives row and scroll
 * positions from a record. Entering a port loads the window's scratch bytes into the shared state
 * and leaving stores them, so a change made in between lasts only through the leave. The geometry
 * functions keep no state of their own.
 */
#include "desktop/variable_window_records.h"

#include <algorithm>
#include <cstring>

#include "platform/window_scratch.h"
#include "store/current_window.h"

namespace korvel {

namespace {

VariableWindowWork work;

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t Short(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

VariableWindowWork& VariableWork() { return work; }
VariableWindowRecord& CurrentVariableRecord() { return work.record; }
void ResetVariableWindowWork() { work = VariableWindowWork{}; }

bool HasVariableWindowRecord() {
  return work.window != kNoCell && work.window == GetCurrentWindow();
}

// The record lives in the window's scratch handle, which this kind reads and writes itself
// rather than loading it as the shared scratch record.
void EnterVariableWindowPort() {
  const std::span<uint8_t> scratch = ScratchRecordOfObject(GetCurrentWindow());
  // A scratch too small for the record leaves no window loaded, which HasVariableWindowRecord then
  // reports.
  if (scratch.size() < sizeof(VariableWindowRecord)) {
    work.window = kNoCell;
    return;
  }
  std::memcpy(&work.record, scratch.data(), sizeof(VariableWindowRecord));
  work.window = GetCurrentWindow();
}

void LeaveVariableWindowPort() {
  // Stores only when the loaded record is the current window's, so it cannot land in another
  // window's scratch.
  if (HasVariableWindowRecord()) {
    const std::span<uint8_t> scratch = ScratchRecordOfObject(GetCurrentWindow());
    if (scratch.size() >= sizeof(VariableWindowRecord)) {
      std::memcpy(scratch.data(), &work.record, sizeof(VariableWindowRecord));
    }
  }
  work.window = kNoCell;
}

PixelRect VariableScrollBarRect(const PixelRect& c) {
  return PixelRect{Short(c.top + 14), Short(c.right - 13), Short(c.bottom - 14), c.right};
}

PixelRect SequenceNumberBoxRect(const PixelRect& c) {
  return PixelRect{c.top, Short(c.right - 13), Short(c.top + 13), c.right};
}

void ComputeVariableWindowLayout(VariableWindowRecord* record, const PixelRect& content) {
  record->contentRect = content;
  record->textArea = PixelRect{content.top, content.left, content.bottom, Short(content.right - 14)};
  record->rows = record->textArea;
  record->rows.top = Short(record->textArea.top + 3);
  const int32_t height = std::max<int32_t>(record->rowHeight, 1);
  const int32_t span = record->textArea.bottom - record->rows.top;
  // Counts whole rows: a text area from 0 to 100 has rows from 3, and 97 / 13 gives 7, ending at
  // 94.
  record->visibleCount = std::max(0, span / height);
  record->rows.bottom = Short(int64_t{record->rows.top} + int64_t{record->visibleCount} * height);
}

int64_t LineTop(const VariableWindowRecord& record, int64_t line) {
  return (line - record.firstVisible) * record.rowHeight + record.rows.top;
}

int16_t ClampedLineTop(const VariableWindowRecord& record, int64_t line) {
  if (line <= record.firstVisible) return record.rows.top;
  if (line - record.firstVisible >= record.visibleCount) return record.rows.bottom;
  return Short(LineTop(record, line));
}

int32_t MaxFirstVisibleLine(const VariableWindowRecord& record, int32_t lineCount) {
  const int64_t height = std::max<int16_t>(record.rowHeight, 1);
  const int64_t rows = (record.rows.bottom - record.rows.top) / height;
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{lineCount} + 1 - rows, 0, INT32_MAX));
}

}  // namespace korvel
