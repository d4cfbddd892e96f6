#pragma once
// An open variable window's record (the window's scratch record, in its 64 bytes) and the
// working state the kind's routines act on while the window is current: PortEnter copies the
// record in, PortLeave copies it back. The layout of the rows follows from the content rect
// and the row height; line positions are computed in 64 bits and saturate where a rect
// takes them.

#include <cstddef>
#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int16_t kNotInSequence = -1;
inline constexpr int16_t kNumbersViewSequence = -2;
inline constexpr int16_t kVariableRowHeight = 13;
inline constexpr int16_t kVariableBaselineOffset = 10;
// The text starts this far right of a row's left edge.
inline constexpr int16_t kVariableTextInset = 10;

struct VariableWindowRecord {
  PixelRect contentRect;
  int32_t firstVisible = 0;
  int32_t visibleCount = 0;
  PixelRect textArea;
  PixelRect rows;
  uint8_t editing = 0;     // a line is open in a text record
  uint8_t barShown = 0;    // the insertion bar is drawn
  uint16_t padding = 0;
  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;  // -1: the selection is the lines whose bit 8 is set
  int16_t sequence = kNotInSequence;
  int16_t rowHeight = kVariableRowHeight;
};
static_assert(sizeof(VariableWindowRecord) == 48);
static_assert(offsetof(VariableWindowRecord, firstVisible) == 8);
static_assert(offsetof(VariableWindowRecord, textArea) == 16);
static_assert(offsetof(VariableWindowRecord, rows) == 24);
static_assert(offsetof(VariableWindowRecord, editing) == 32);
static_assert(offsetof(VariableWindowRecord, selectionStart) == 36);
static_assert(offsetof(VariableWindowRecord, sequence) == 44);

struct VariableWindowWork {
  VariableWindowRecord record;
  CellId window = kNoCell;  // whose record is loaded; none between windows
  int16_t baselineOffset = kVariableBaselineOffset;
  uint32_t nextBlinkTick = 0;
  int32_t selectionLength = 0;
};

VariableWindowWork& VariableWork();
VariableWindowRecord& CurrentVariableRecord();
void ResetVariableWindowWork();
// Whether the current window is an open variable window whose record is loaded.
bool HasVariableWindowRecord();

// The kind's PortEnter and PortLeave.
void EnterVariableWindowPort();
void LeaveVariableWindowPort();

// The layout of the content rect, with the record's row height and first visible line.
void ComputeVariableWindowLayout(VariableWindowRecord* record, const PixelRect& content);
PixelRect VariableScrollBarRect(const PixelRect& content);
PixelRect SequenceNumberBoxRect(const PixelRect& content);
// y(line) in 64 bits, and clamped to the rows rect.
int64_t LineTop(const VariableWindowRecord& record, int64_t line);
int16_t ClampedLineTop(const VariableWindowRecord& record, int64_t line);
// max(0, lines + 1 - rows / row height).
int32_t MaxFirstVisibleLine(const VariableWindowRecord& record, int32_t lineCount);

}  // namespace korvel
