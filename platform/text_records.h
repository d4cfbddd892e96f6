#pragma once
// Text records: one run of Mac Roman text with its line layout, its selection and the two
// rects that place it in a window. A window object owns at most one, as its runtime
// attribute 10; the engine works on the record of the current window (the front text),
// which it caches until another window becomes current or the window caches are flushed.
// Every front-text operation does nothing (answering 0, false or an empty rect) when the
// current window has no record.
//
// The record is one handle: the fields below, then line count + 1 16-bit line starts. It
// lives in memory only, so the layout rect and the line count are 32-bit: a long text
// scrolls its layout top far above any 16-bit coordinate. Coordinates are pinned into 16
// bits only where a line is drawn or a rect is handed on.
//
// For the editing operations (platform/text_editing.h) and the windows that hold a text:
// LoadFrontTextFields and StoreFrontTextFields read and write the fixed fields,
// FrontTextBytes is the text, and RebuildLineStarts follows every change of the text or
// the layout width.

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "store/block_table.h"

namespace korvel {

inline constexpr uint16_t kWrapToWidth = 0;
inline constexpr uint16_t kBreakAtReturnsOnly = 65535;
inline constexpr int16_t kCaretFlagEmpty = -255;
inline constexpr int16_t kCaretFlagRange = 0;
// Offsets are signed 16-bit: every text stays below this many bytes.
inline constexpr int32_t kMaxTextRecordBytes = 32767;
// The bottom of a window text's layout rect.
inline constexpr int32_t kWindowTextLayoutBottom = 1024;

// A rect in 32 bits, for the layout rect.
struct TextLayoutRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  friend bool operator==(const TextLayoutRect&, const TextLayoutRect&) = default;
};

struct TextRecordFields {
  TextLayoutRect layoutRect;
  PixelRect visibleRect;
  uint16_t lineHeight = 13;
  uint16_t ascent = 10;
  int16_t selStart = 0;
  int16_t selEnd = 0;
  uint16_t active = 0;       // 1 while the caret or highlight shows
  int16_t caretFlag = kCaretFlagEmpty;
  int16_t length = 0;
  uint16_t padding = 0;
  MemHandle text = kNoMemHandle;
  uint16_t wrapMode = kWrapToWidth;
  uint16_t padding2 = 0;
  int32_t lineCount = 1;
};
static_assert(sizeof(TextRecordFields) == 52);
static_assert(offsetof(TextRecordFields, visibleRect) == 16);
static_assert(offsetof(TextRecordFields, text) == 40);
static_assert(offsetof(TextRecordFields, lineCount) == 48);
inline constexpr int32_t kTextRecordFixedBytes = sizeof(TextRecordFields);

// The 32-bit rect pinned into 16 bits, and a 16-bit rect widened.
PixelRect PinnedTextRect(const TextLayoutRect& rect);
TextLayoutRect WidenedTextRect(const PixelRect& rect);

// The record's fixed fields; false for a handle too short to be a record.
bool ReadTextRecordFields(MemHandle record, TextRecordFields* out);
void WriteTextRecordFields(MemHandle record, const TextRecordFields& fields);
// Line start i of the record, 0 <= i <= line count; 0 outside the table.
int32_t TextRecordLineStart(MemHandle record, int32_t line);
// The record's text; empty for a record without one.
std::span<const uint8_t> TextRecordBytes(const TextRecordFields& fields);
// Builds the line starts again from the text and the layout width; a record that cannot be
// resized keeps its previous table.
void RebuildTextRecordLines(MemHandle record);
// Frees the record and its text.
void FreeTextRecord(MemHandle record);

// The cache.
void FetchFrontTextRecord();
bool HasFrontTextRecord();
// The front record's handle after FetchFrontTextRecord; none without one.
MemHandle FrontTextRecordHandle();
// The cached record stored as the owner's attribute 10 (removed without a record); no owner
// cached after.
void StoreCachedTextRecord();
void ForgetCachedTextWindow();
// A document opened or closed: the cached record forgotten and the owner's attribute 10
// removed.
void DropFrontTextRecord();
// Forgets the front record without freeing it; the creators call it, having disposed of any
// earlier record.
void ClearFrontTextRecord();
void FreeFrontTextRecord();
void DisposeFrontText();
// The front record's fields; false without one.
bool LoadFrontTextFields(TextRecordFields* out);
void StoreFrontTextFields(const TextRecordFields& fields);
std::span<const uint8_t> FrontTextBytes();
void RebuildLineStarts();

// Creation.
// Empty text, selection 0-0, inactive, one empty line, line height 13 and ascent 10; none
// when memory runs out.
MemHandle NewTextRecord(const TextLayoutRect& layoutRect, const PixelRect& visibleRect);
// A text window's record over its content rect, wrapping, its text the block's bytes
// (kNoBlock for none), the selection clamped into it; active when the window is.
bool AttachFrontTextRecord(BlockId textBlock, int32_t selStart, int32_t selEnd,
                           const PixelRect& contentRect);
// One line broken only at returns, the caret after the string, active.
bool NewFreeTextRecord(const CountedString& text, const TextLayoutRect& layoutRect,
                       const PixelRect& visibleRect);
// The same with one rect for both and the whole string selected.
bool NewFreeTextRecordSelected(const CountedString& text, const PixelRect& rect);

// Queries.
int32_t FrontTextLength();
int32_t FrontTextSelStart();
int32_t FrontTextSelEnd();
// The byte at the offset; 0 outside the text.
uint8_t FrontTextCharAt(int32_t offset);
int32_t FrontTextLineCount();
void GetFrontTextLayoutRect(TextLayoutRect* out);
void GetFrontTextVisibleRect(PixelRect* out);
bool FrontTextVisibleRectContains(PixelPoint point);
// The last line whose start is at or before the offset, so an offset at a wrapped line
// boundary belongs to the later line.
int32_t FrontTextLineOfOffset(int32_t offset);
// 0 for a negative line, the length at or past the line count.
int32_t FrontTextLineStart(int32_t line);
// Line count x line height, less one line when the text ends with a return, plus 8.
int32_t FrontTextHeight();

// Geometry.
// A resized text window: the layout's right side follows, the lines are rebuilt, and the
// scroll position comes back within the new range.
void SetFrontTextVisibleRect(const PixelRect& rect);
void SetFrontTextVisibleRectClipped(const PixelRect& rect);
void MoveFrontTextRects(const PixelRect& rect, int32_t dh, int32_t dv);
void CentreFrontTextRects();
void ActivateFrontText();
void DeactivateFrontText();
void InvalidateFrontTextVisibleRect();

}  // namespace korvel
