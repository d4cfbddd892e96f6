/*
 * Holds the current window's text record in the engine state and runs the front-text operations on
 * it. They reach the record through FetchFrontTextRecord, which on a change of window first stores
 * the old record with its owner, then looks up the new one. Operations load the fixed fields into
 * a local copy, change that and write it back, so a copy is out of date once another call has
 * stored. The line starts behind the fields depend on the text, the wrap mode and the layout
 * width, and a change of these must be followed by a rebuild before lines are looked up.
 */
#include "platform/text_records.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/text_drawing.h"
#include "platform/text_editing.h"
#include "platform/text_engine_state.h"
#include "platform/text_record_scrolling.h"
#include "platform/text_styles.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr uint8_t kReturn = 13;

TextEngineState& Engine() { return MutableTextEngineState(); }

// The pointer leads into the handle's own bytes, so it is taken after a resize and not kept across
// one.
uint8_t* LineStartsOf(MemHandle record) {
  return MemHandleDataAt(record, kTextRecordFixedBytes);
}

}  // namespace

PixelRect PinnedTextRect(const TextLayoutRect& rect) {
  return PixelRect{PinToShort(rect.top), PinToShort(rect.left), PinToShort(rect.bottom),
                   PinToShort(rect.right)};
}

TextLayoutRect WidenedTextRect(const PixelRect& rect) {
  return TextLayoutRect{rect.top, rect.left, rect.bottom, rect.right};
}

bool ReadTextRecordFields(MemHandle record, TextRecordFields* out) {
  const std::span<uint8_t> bytes = MemHandleBytes(record);
  // The size test guards the copy. On false the caller's fields are left as they were.
  if (bytes.size() < static_cast<size_t>(kTextRecordFixedBytes)) return false;
  std::memcpy(out, bytes.data(), sizeof(TextRecordFields));
  return true;
}

void WriteTextRecordFields(MemHandle record, const TextRecordFields& fields) {
  const std::span<uint8_t> bytes = MemHandleBytes(record);
  if (bytes.size() < static_cast<size_t>(kTextRecordFixedBytes)) return;
  std::memcpy(bytes.data(), &fields, sizeof(TextRecordFields));
}

int32_t TextRecordLineStart(MemHandle record, int32_t line) {
  TextRecordFields fields;
  // A line equal to the line count is allowed, because the table has one more entry than there are
  // lines: the last one is the end of the text.
  if (!ReadTextRecordFields(record, &fields) || line < 0 || line > fields.lineCount) return 0;
  const int64_t end = kTextRecordFixedBytes + 2 * (static_cast<int64_t>(line) + 1);
  if (end > MemHandleSize(record)) return 0;
  return ReadUnalignedWord(LineStartsOf(record) + 2 * line);
}

std::span<const uint8_t> TextRecordBytes(const TextRecordFields& fields) {
  const std::span<uint8_t> bytes = MemHandleBytes(fields.text);
  // The stored length is held to 0 ... 32767 and then to the handle's size, so the span stays
  // inside the bytes even if the two disagree. It views the text handle and copies nothing.
  const size_t length = std::clamp<int32_t>(fields.length, 0, kMaxTextRecordBytes);
  return bytes.first(std::min(bytes.size(), length));
}

// Wrapped text gets its table in a separate handle, which replaces the old one when complete.
// Otherwise the returns are counted first, so the record is resized once and filled in place.
// Either way the line count is written along with the table it describes.
void RebuildTextRecordLines(MemHandle record) {
  TextRecordFields fields;
  if (!ReadTextRecordFields(record, &fields)) return;
  const std::span<const uint8_t> text = TextRecordBytes(fields);
  const auto length = static_cast<uint16_t>(text.size());
  if (fields.wrapMode == kWrapToWidth) {
    // The wrap appends behind line start 0, so a failure keeps what it had room for; the
    // previous table is kept whole instead.
    MemHandle starts = kNoMemHandle;
    if (!AllocEmptyMemHandle(&starts)) return;
    int32_t lines = 0;
    // Line start 0 is put in first, and the wrap is told to append from byte 2, just behind it.
    if (AppendWordToMemHandle(0, starts)) {
      const PixelRect width{0, PinToShort(fields.layoutRect.left), 0,
                            PinToShort(fields.layoutRect.right)};
      WrapTextLines(text, width, starts, 2, &lines);
    }
    const int32_t tableBytes = 2 * (lines + 1);
    // Three lines need four starts, 8 bytes; any other size means the table is incomplete. The
    // record is resized as the last test, so an incomplete table never touches it.
    if (lines >= 1 && MemHandleSize(starts) == tableBytes &&
        ResizeMemHandle(record, kTextRecordFixedBytes + tableBytes)) {
      std::memcpy(LineStartsOf(record), MemHandleDataAt(starts, 0),
                  static_cast<size_t>(tableBytes));
      fields.lineCount = lines;
      WriteTextRecordFields(record, fields);
    }
    FreeMemHandle(starts);
    return;
  }
  const auto returns = static_cast<int32_t>(std::count(text.begin(), text.end(), kReturn));
  // The two extra entries are the first line start and the end of the text. Empty text thus gets 0
  // and 0, one empty line.
  if (!ResizeMemHandle(record, kTextRecordFixedBytes + 2 * (returns + 2))) return;
  uint8_t* starts = LineStartsOf(record);
  auto put = [&starts](uint16_t value) {
    std::memcpy(starts, &value, 2);
    starts += 2;
  };
  put(0);
  for (size_t i = 0; i < text.size(); ++i) {
    // A return belongs to the line it ends, so the next line starts one byte later. Four bytes
    // with a return at index 2 give the starts 0, 3 and 4, two lines. The cast fits, since the
    // text is at most 32767 bytes.
    if (text[i] == kReturn) put(static_cast<uint16_t>(i + 1));
  }
  put(length);
  fields.lineCount = returns + 1;
  WriteTextRecordFields(record, fields);
}

void FreeTextRecord(MemHandle record) {
  TextRecordFields fields;
  // The text handle is known only from the record's fields, so it is freed before the record.
  if (ReadTextRecordFields(record, &fields)) FreeMemHandleIfAny(fields.text);
  FreeMemHandleIfAny(record);
}

// The cache.

void FetchFrontTextRecord() {
  const CellId window = GetCurrentWindow();
  if (window == Engine().frontTextOwner) return;
  // This must come before the owner is replaced, because the old record is stored under the owner
  // still cached.
  StoreCachedTextRecord();
  Engine().frontTextOwner = window;
  int32_t value = 0;
  const bool held = window >= 0 && GetRuntimeAttribute(window, kEditableTextAttribute, &value);
  // The attribute holds the handle as a plain number. One that no longer names a live handle
  // counts as no record.
  Engine().frontTextRecord =
      held && IsLiveMemHandle(static_cast<MemHandle>(value)) ? static_cast<MemHandle>(value)
                                                              : kNoMemHandle;
}

bool HasFrontTextRecord() {
  FetchFrontTextRecord();
  return Engine().frontTextRecord != kNoMemHandle;
}

MemHandle FrontTextRecordHandle() { return Engine().frontTextRecord; }

// Writes the cached state back to the window it came from, unless that cell is no longer live.
// Resetting the owner to -1 makes the next fetch for a window read the attribute again.
void StoreCachedTextRecord() {
  const int32_t owner = Engine().frontTextOwner;
  if (IsLiveCell(owner)) {
    if (Engine().frontTextRecord != kNoMemHandle) {
      SetRuntimeAttribute(owner, kEditableTextAttribute,
                          static_cast<int32_t>(Engine().frontTextRecord));
    } else {
      RemoveRuntimeAttribute(owner, kEditableTextAttribute);
    }
  }
  Engine().frontTextOwner = -1;
}

// Nothing is written back here, so the attribute keeps the value it last had.
void ForgetCachedTextWindow() { Engine().frontTextOwner = -1; }

// The owner is needed to find the attribute, so it is reset last. The record's handle is not
// freed.
void DropFrontTextRecord() {
  Engine().frontTextRecord = kNoMemHandle;
  // Once the document's tables are gone there is no attribute left to remove.
  if (IsLiveCell(Engine().frontTextOwner)) {
    RemoveRuntimeAttribute(Engine().frontTextOwner, kEditableTextAttribute);
  }
  Engine().frontTextOwner = -1;
}

// Fetching first makes sure that the record forgotten is the current window's. The attribute is
// brought into line later, when the cached record is stored.
void ClearFrontTextRecord() {
  FetchFrontTextRecord();
  Engine().frontTextRecord = kNoMemHandle;
}

void FreeFrontTextRecord() {
  FetchFrontTextRecord();
  FreeTextRecord(Engine().frontTextRecord);
  Engine().frontTextRecord = kNoMemHandle;
}

void DisposeFrontText() {
  // Deactivating comes first because it marks the visible rect for redraw, and that rect can't be
  // read once the record is freed.
  DeactivateFrontText();
  FreeFrontTextRecord();
}

bool LoadFrontTextFields(TextRecordFields* out) {
  // The test for a record also fetches, so the handle read after it belongs to the current window.
  return HasFrontTextRecord() && ReadTextRecordFields(Engine().frontTextRecord, out);
}

void StoreFrontTextFields(const TextRecordFields& fields) {
  if (HasFrontTextRecord()) WriteTextRecordFields(Engine().frontTextRecord, fields);
}

std::span<const uint8_t> FrontTextBytes() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return {};
  return TextRecordBytes(fields);
}

void RebuildLineStarts() {
  if (HasFrontTextRecord()) RebuildTextRecordLines(Engine().frontTextRecord);
}

// Creation.

MemHandle NewTextRecord(const TextLayoutRect& layoutRect, const PixelRect& visibleRect) {
  MemHandle record = kNoMemHandle;
  // The 4 extra bytes hold two line starts, both set to 0 below, which match the default line
  // count of 1.
  if (!AllocMemHandle(kTextRecordFixedBytes + 4, &record)) return kNoMemHandle;
  TextRecordFields fields;
  if (!AllocEmptyMemHandle(&fields.text)) {
    // The record was allocated first and must not be left behind when its text handle can't be
    // had.
    FreeMemHandle(record);
    return kNoMemHandle;
  }
  fields.layoutRect = layoutRect;
  fields.visibleRect = visibleRect;
  int16_t lineHeight = 0;
  int16_t ascent = 0;
  // The metrics fetched here replace the defaults the struct starts with; the selection, the wrap
  // mode and the line count keep theirs.
  GetLabelLineMetrics(&lineHeight, &ascent);
  fields.lineHeight = static_cast<uint16_t>(lineHeight);
  fields.ascent = static_cast<uint16_t>(ascent);
  WriteTextRecordFields(record, fields);
  std::memset(LineStartsOf(record), 0, 4);
  return record;
}

namespace {

// The new record becomes the front record.
bool InstallFrontRecord(const TextLayoutRect& layoutRect, const PixelRect& visibleRect) {
  // The earlier record is forgotten before the new one is made, so after a failure the window has
  // no front record.
  ClearFrontTextRecord();
  const MemHandle record = NewTextRecord(layoutRect, visibleRect);
  if (record == kNoMemHandle) return false;
  Engine().frontTextRecord = record;
  return true;
}

// Changes the field without rebuilding the lines. The creators call it while the record is still
// empty, so the text inserted next is the first to be broken by the new mode.
void SetFrontWrapMode(uint16_t mode) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  fields.wrapMode = mode;
  StoreFrontTextFields(fields);
}

}  // namespace

bool AttachFrontTextRecord(BlockId textBlock, int32_t selStart, int32_t selEnd,
                           const PixelRect& contentRect) {
  ApplyTextStyleEntry(1);
  // A content rect of top 0, left 0 and right 300 gives a layout from 4 to 296 across, starting at
  // 4. The visible rect stays the full content rect.
  const TextLayoutRect layout{contentRect.top + 4, contentRect.left + 4,
                              kWindowTextLayoutBottom, contentRect.right - 4};
  if (!InstallFrontRecord(layout, contentRect)) return false;
  if (textBlock != kNoBlock) InsertBlockIntoFrontText(textBlock);
  // The selection is set after the insert, when the text its offsets refer to is in place.
  SetFrontTextSelection(selStart, selEnd);
  if (IsCurrentWindowActive()) ActivateFrontText();
  return true;
}

bool NewFreeTextRecord(const CountedString& text, const TextLayoutRect& layoutRect,
                       const PixelRect& visibleRect) {
  if (!InstallFrontRecord(layoutRect, visibleRect)) return false;
  SetFrontWrapMode(kBreakAtReturnsOnly);
  InsertCountedIntoFrontText(text);
  ActivateFrontText();
  return true;
}

bool NewFreeTextRecordSelected(const CountedString& text, const PixelRect& rect) {
  if (!InstallFrontRecord(WidenedTextRect(rect), rect)) return false;
  SetFrontWrapMode(kBreakAtReturnsOnly);
  InsertCountedIntoFrontText(text);
  // The end offset is the longest a text can be, so the whole string is covered without asking for
  // its length.
  SetFrontTextSelection(0, kMaxTextRecordBytes);
  ActivateFrontText();
  return true;
}

// Queries.

int32_t FrontTextLength() {
  TextRecordFields fields;
  return LoadFrontTextFields(&fields) ? fields.length : 0;
}

int32_t FrontTextSelStart() {
  TextRecordFields fields;
  return LoadFrontTextFields(&fields) ? fields.selStart : 0;
}

int32_t FrontTextSelEnd() {
  TextRecordFields fields;
  return LoadFrontTextFields(&fields) ? fields.selEnd : 0;
}

uint8_t FrontTextCharAt(int32_t offset) {
  const std::span<const uint8_t> text = FrontTextBytes();
  // The negative case is tested before the cast, which would turn it into a huge index. A zero
  // byte inside the text gives the same answer as an offset outside it.
  if (offset < 0 || static_cast<size_t>(offset) >= text.size()) return 0;
  return text[static_cast<size_t>(offset)];
}

int32_t FrontTextLineCount() {
  TextRecordFields fields;
  return LoadFrontTextFields(&fields) ? fields.lineCount : 0;
}

void GetFrontTextLayoutRect(TextLayoutRect* out) {
  TextRecordFields fields;
  *out = LoadFrontTextFields(&fields) ? fields.layoutRect : TextLayoutRect{};
}

void GetFrontTextVisibleRect(PixelRect* out) {
  TextRecordFields fields;
  *out = LoadFrontTextFields(&fields) ? fields.visibleRect : PixelRect{};
}

bool FrontTextVisibleRectContains(PixelPoint point) {
  TextRecordFields fields;
  return LoadFrontTextFields(&fields) && RectContainsPoint(PackPoint(point), fields.visibleRect);
}

int32_t FrontTextLineOfOffset(int32_t offset) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields) || fields.lineCount <= 0) return 0;
  const MemHandle record = FrontTextRecordHandle();
  // Line starts ascend: the last one at or before the offset.
  int32_t low = 0;
  int32_t high = fields.lineCount - 1;
  while (low < high) {
    const int32_t middle = low + (high - low + 1) / 2;
    if (TextRecordLineStart(record, middle) <= offset) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

int32_t FrontTextLineStart(int32_t line) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields) || line < 0) return 0;
  // Answering the length here lets a caller take the start of line + 1 as the end of a line, the
  // last one included.
  if (line >= fields.lineCount) return fields.length;
  return TextRecordLineStart(FrontTextRecordHandle(), line);
}

int32_t FrontTextHeight() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return 0;
  const std::span<const uint8_t> text = TextRecordBytes(fields);
  int32_t height = fields.lineCount * fields.lineHeight;
  // A closing return opens an empty last line, which is not counted: three lines of 13 ending so
  // give 39 - 13 + 8 = 34. An empty text still has one line and gives 21.
  if (!text.empty() && text.back() == kReturn) height -= fields.lineHeight;
  return height + 8;
}

// Geometry.

void SetFrontTextVisibleRect(const PixelRect& rect) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  fields.visibleRect = rect;
  fields.layoutRect.right = rect.right - 4;
  // The new width must be in the record before the rebuild, which loads its own copy. The rebuild
  // changes the line count, so the range is asked for after it, and the local fields are not
  // stored again.
  StoreFrontTextFields(fields);
  RebuildLineStarts();
  const int32_t range = FrontTextScrollRange();
  // If the text now fits in fewer lines and the range drops to 60 while the position is 100, the
  // text is scrolled back to 60. A position within the range is left alone.
  if (range < FrontTextScrollPosition()) ScrollFrontTextTo(range);
}

namespace {

PixelRect ClippedToLayoutBottom(PixelRect rect, const TextLayoutRect& layout) {
  if (rect.bottom > layout.bottom) rect.bottom = PinToShort(layout.bottom);
  return rect;
}

}  // namespace

// The layout rect stays as it is, so neither the line breaks nor the layout top changes.
void SetFrontTextVisibleRectClipped(const PixelRect& rect) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  fields.visibleRect = ClippedToLayoutBottom(rect, fields.layoutRect);
  StoreFrontTextFields(fields);
}

// The two rects move differently: the layout shifts by dh and dv, while the visible rect is set
// afresh from the given rect and the port's origin. The layout goes first, because its moved
// bottom limits the visible rect. Its width is unchanged, so the lines stand.
void MoveFrontTextRects(const PixelRect& rect, int32_t dh, int32_t dv) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  fields.layoutRect.top += dv;
  fields.layoutRect.bottom += dv;
  fields.layoutRect.left += dh;
  fields.layoutRect.right += dh;
  const PortGeometry& port = GetPortGeometry();
  fields.visibleRect =
      ClippedToLayoutBottom(ShiftedRect(rect, port.originH, port.originV), fields.layoutRect);
  StoreFrontTextFields(fields);
}

void CentreFrontTextRects() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const int32_t width = MeasureChars(TextRecordBytes(fields));
  // Half the text's width, measured as one run, plus 2, so the finished rects are about 4 wider
  // than the text.
  const int32_t half = width / 2 + 2;
  TextLayoutRect& layout = fields.layoutRect;
  // The same inset is applied to both sides, which keeps the middle in place. For a text 60 wide,
  // half is 32, and a layout from 100 to 200 gets an inset of 18 and becomes 118 to 182. A text
  // wider than the layout makes the inset negative and the rect grows.
  const int32_t layoutInset = (layout.right - layout.left) / 2 - half;
  layout.left += layoutInset;
  layout.right -= layoutInset;
  PixelRect old = fields.visibleRect;
  // The visible rect has its own width, so its inset is worked out separately. The old rect is
  // kept to find what must be redrawn.
  const int32_t visibleInset = (old.right - old.left) / 2 - half;
  const PixelRect fresh{old.top, PinToShort(old.left + visibleInset), old.bottom,
                        PinToShort(old.right - visibleInset)};
  fields.visibleRect = fresh;
  StoreFrontTextFields(fields);
  // When the rect grows, the old one is narrowed by 2 first, so the difference also takes in its
  // former side edges and they are drawn again.
  if (fresh.right - fresh.left > old.right - old.left) ShrinkRect(&old, 2, 0);
  MarkRectDifferenceForRedraw(old, fresh);
}

// Sets the flag and leaves the selection alone. The visible rect is marked even when the record
// was active already.
void ActivateFrontText() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  fields.active = 1;
  StoreFrontTextFields(fields);
  InvalidateFrontTextVisibleRect();
}

// The whole visible rect is marked, so the next drawing leaves out the caret or highlight.
void DeactivateFrontText() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  fields.active = 0;
  StoreFrontTextFields(fields);
  InvalidateFrontTextVisibleRect();
}

void InvalidateFrontTextVisibleRect() {
  TextRecordFields fields;
  if (LoadFrontTextFields(&fields)) MarkRectForRedraw(fields.visibleRect);
}

}  // namespace korvel
