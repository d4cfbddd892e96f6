/*
 * Converts between a window's content rectangle and the frame around it, and divides the title bar
 * into its parts. The conversions all rest on one table of margins by frame style, applied
 * outwards or inwards. For values, the frame is also expressed relative to the corkboard that
 * holds the object and to the desktop's offset; reading subtracts these and writing adds them
 * back. The title bar is cut from its ends inwards, so the order of the cuts decides where each
 * box lies.
 */
#include "platform/window_frames.h"
#include "platform/window_geometry.h"

#include "foundation/preferences_store.h"
#include "platform/pixel_rects.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "store/front_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int16_t kCloseBoxOnRightFlag = 65;

// How far the frame reaches beyond each side of the content.
struct FrameMargins {
  int32_t top = 0;
  // Serves the left, the right and the bottom alike; only the top has a margin of its own.
  int32_t side = 0;
};

FrameMargins MarginsOf(uint16_t frameStyle) {
  switch (frameStyle) {
    case kTitledFrame:
    case kPaletteFrame:
      // The bar begins 14 above the content, and the frame reaches one row beyond it.
      return FrameMargins{15, 1};
    case kDesktopFrame:
    case kThinFrame:
      return FrameMargins{1, 1};
    default:
      // An unknown style has no margins, so frame and content are the same rectangle.
      return FrameMargins{};
  }
}

// A sign of 1 grows and -1 shrinks, and one undoes the other as long as no edge is pinned. A
// titled content of top 16, left 2, bottom 600 and right 266 gives a frame of 1, 1, 601 and 267.
PixelRect Grown(const PixelRect& rect, const FrameMargins& margins, int32_t sign) {
  return PixelRect{PinToShort(rect.top - sign * margins.top),
                   PinToShort(rect.left - sign * margins.side),
                   PinToShort(rect.bottom + sign * margins.side),
                   PinToShort(rect.right + sign * margins.side)};
}

// A box and its gap taken off one end of the bar.
void CutBox(bool fromRight, PixelRect* bar, PixelRect* box, PixelRect* gap) {
  // The bar is shortened in place, first by the box and then by a gap of one pixel, so the next
  // cut starts where this one ended.
  if (fromRight) {
    TakeTrailingStrip(0, kTitleBoxSide, bar, box);
    TakeTrailingStrip(0, 1, bar, gap);
  } else {
    TakeLeadingStrip(0, kTitleBoxSide, bar, box);
    TakeLeadingStrip(0, 1, bar, gap);
  }
}

}  // namespace

PixelRect ExpandToFrameRect(const PixelRect& rect, uint16_t frameStyle) {
  return Grown(rect, MarginsOf(frameStyle), 1);
}

PixelRect ShrinkToContentRect(const PixelRect& rect, uint16_t frameStyle) {
  return Grown(rect, MarginsOf(frameStyle), -1);
}

uint16_t FrameStyleOfObject(CellId object) {
  return static_cast<uint16_t>(GetPropertyOr(object, kFrameStyleKey, kTitledFrame));
}

uint16_t CurrentFrameStyle() {
  // An open record's own style comes first, then the property of the current window's object, and
  // the titled style when there is neither.
  const OpenWindowRecord* record = WindowRecordOf(CurrentWindowRecord());
  if (record != nullptr) return record->frameStyle;
  const CellId object = GetCurrentWindow();
  return object >= 0 ? FrameStyleOfObject(object) : kTitledFrame;
}

PixelRect ContentToFrameRect(const PixelRect& rect) {
  return ExpandToFrameRect(rect, CurrentFrameStyle());
}

PixelRect FrameToContentRect(const PixelRect& rect) {
  return ShrinkToContentRect(rect, CurrentFrameStyle());
}

PixelRect FrameToContentRectPlain(const PixelRect& rect) {
  return ShrinkToContentRect(rect, kTitledFrame);
}

void FrameExtraSize(int32_t* width, int32_t* height) {
  // Adds to the caller's values instead of setting them: a titled window gains 2 in width and 16
  // in height.
  const FrameMargins margins = MarginsOf(CurrentFrameStyle());
  *width += 2 * margins.side;
  *height += margins.top + margins.side;
}

void FrameRectOfObject(CellId object, PixelRect* out) {
  PixelRect rect;
  // An empty rectangle is handed on as it is. Margins would turn an all-zero one into -15, -1, 1,
  // 1, and the caller's test for emptiness would no longer see it.
  GetOpenOrSavedWindowRect(object, &rect);
  *out = RectIsEmpty(rect) ? rect : ExpandToFrameRect(rect, FrameStyleOfObject(object));
}

namespace {

// The top left of the corkboard the object lies in, or (0, 0).
PixelPoint CorkboardOrigin(CellId object) {
  int32_t corkboard = kNoCell;
  if (!GetProperty(object, kWindowParentKey, &corkboard)) return PixelPoint{};
  PixelRect board;
  GetOpenOrSavedWindowRect(corkboard, &board);
  // The vertical coordinate comes first. A closed corkboard still counts, with its saved
  // rectangle.
  return PixelPoint{board.top, board.left};
}

}  // namespace

bool FrameRectForValue(CellId object, PixelRect* out) {
  *out = PixelRect{};
  if (!IsObjectCell(object)) return false;
  FrameRectOfObject(object, out);
  // Still a success: an object without a rectangle yields the empty one, not shifted.
  if (RectIsEmpty(*out)) return true;
  const PixelPoint board = CorkboardOrigin(object);
  const PixelPoint offset = DesktopOffset();
  // With a frame top of 101, a corkboard top of 50 and an offset of 20, the value is 31.
  ShiftRect(out, -(int32_t{board.h} + offset.h), -(int32_t{board.v} + offset.v));
  return true;
}

void SetObjectWindowFrameFromValue(CellId object, const PixelRect& rect) {
  if (!IsObjectCell(object)) return;
  const PixelPoint board = CorkboardOrigin(object);
  const PixelPoint offset = DesktopOffset();
  // The reverse of reading: the shift comes first, as the value describes the frame, and the
  // margins come off afterwards. The 31 becomes 101 again, and a titled content starts at 116.
  const PixelRect content = ShrinkToContentRect(
      ShiftedRect(rect, int32_t{board.h} + offset.h, int32_t{board.v} + offset.v),
      FrameStyleOfObject(object));
  SetObjectWindowContentRect(object, content);
}

TitleBarParts TitleBarPartsOf(const OpenWindowRecord& record, bool closeBoxOnRight) {
  TitleBarParts parts;
  const PixelRect& content = record.rect;
  // For a content top of 100 the bar runs from 86 to 99 and the separator from 99 to 100.
  parts.bar = PixelRect{PinToShort(content.top - 14), content.left, PinToShort(content.top - 1),
                        content.right};
  parts.separator =
      PixelRect{PinToShort(content.top - 1), content.left, content.top, content.right};
  const bool titled = record.frameStyle == kTitledFrame;
  // A palette has its close box whatever noBoxes says; for other styles a nonzero value removes
  // the boxes.
  parts.hasBoxes = record.frameStyle == kPaletteFrame || record.noBoxes == 0;
  PixelRect bar = parts.bar;
  if (parts.hasBoxes) CutBox(closeBoxOnRight, &bar, &parts.closeBox, &parts.closeGap);
  // Cut after the close box, so when both are on the right the zoom box lies to the left of it.
  if (titled && parts.hasBoxes) CutBox(true, &bar, &parts.zoomBox, &parts.zoomGap);
  // A negative updateBox means the window has none. Otherwise it goes at the left, after the close
  // box if that is there too.
  if (titled && record.updateBox >= 0) CutBox(false, &bar, &parts.updateBox, &parts.updateGap);
  if (titled) CutBox(true, &bar, &parts.selectionBox, &parts.selectionGap);
  // The title gets what the cuts have left, so it widens when boxes are missing.
  parts.titleArea = bar;
  return parts;
}

TitleBarParts TitleBarPartsOf(const OpenWindowRecord& record) {
  return TitleBarPartsOf(record, GetFlagPreference(kCloseBoxOnRightFlag));
}

}  // namespace korvel
