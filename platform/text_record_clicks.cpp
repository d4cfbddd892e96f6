/*
 * Maps a point to a text offset and uses that to follow a held mouse button. Each new pointer
 * position is measured afresh and the selection is set between it and the offset of the press, in
 * either direction.
 */
#include "platform/text_record_clicks.h"

#include <algorithm>

#include "platform/mouse_tracking.h"
#include "platform/text_drawing.h"
#include "platform/text_editing.h"
#include "platform/text_record_drawing.h"
#include "platform/text_records.h"
#include "platform/update_passes.h"
#include "platform/window_port.h"

namespace korvel {

namespace {

constexpr uint8_t kReturn = 13;

}  // namespace

int32_t FrontTextOffsetAtPoint(PixelPoint point) {
  TextRecordFields fields;
  // A line height of 0 would divide by zero below.
  if (!LoadFrontTextFields(&fields) || fields.lineHeight == 0) return 0;
  const int64_t line = (static_cast<int64_t>(point.v) - fields.layoutRect.top) / fields.lineHeight;
  if (line < 0) return 0;
  if (line >= fields.lineCount) return fields.length;
  const std::span<const uint8_t> text = TextRecordBytes(fields);
  const auto length = static_cast<int32_t>(text.size());
  const int32_t start = std::min(FrontTextLineStart(static_cast<int32_t>(line)), length);
  int32_t end = std::clamp(FrontTextLineStart(static_cast<int32_t>(line) + 1), start, length);
  // Leaves the return out, so a click beyond the line's last glyph puts the caret before it and
  // not on the next line.
  if (end > start && text[static_cast<size_t>(end - 1)] == kReturn) --end;
  // Glyphs are drawn one pixel inside the layout's left edge.
  const int64_t h = static_cast<int64_t>(point.h) - fields.layoutRect.left - 1;
  int32_t k = start;
  int64_t before = 0;  // the pen offset of byte k - 1 of the line
  int64_t pen = 0;     // the pen offset of byte k
  while (k < end) {
    before = pen;
    pen += CharWidth(text[static_cast<size_t>(k)]);
    ++k;
    if (pen > h) {
      // For a glyph from 10 to 16 the middle is 13: h = 12 steps back to the boundary before it, h
      // = 13 keeps the one after.
      if (h < (before + pen) / 2) --k;
      break;
    }
  }
  return k;
}

void TrackTextClick() {
  PixelPoint point;
  PixelPoint last;
  bool first = true;
  int32_t anchor = 0;
  bool down = true;
  while (down) {
    // The first pass does not wait, so even a very short click sets the caret.
    if (!first) WaitForPointer();
    down = MouseStillDownLocal(&point);
    UpdateCurrentWindowNow();
    if (!first && point == last) continue;
    const int32_t offset = FrontTextOffsetAtPoint(point);
    if (first) anchor = offset;
    first = false;
    last = point;
    SetFrontTextSelection(std::min(anchor, offset), std::max(anchor, offset));
  }
}

void RunFrontTextOperation() {
  if (HasFrontTextRecord()) TrackTextClick();
}

void TrackFrontTextClickOrWait() {
  if (HasFrontTextRecord()) {
    TrackTextClick();
    return;
  }
  PixelPoint point;
  while (MouseStillDown(&point)) WaitForPointer();
}

}  // namespace korvel
