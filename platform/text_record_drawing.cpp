/*
 * Draws the front text record line by line: it pins coordinates, cuts each line out of the text,
 * paints its glyphs and then lays the caret or highlight over them. Widths are summed from
 * CharWidth, so drawing and selection edges agree. Callers draw straight to the port, erase and
 * redraw the layout's area, or redraw one rectangle through an offscreen buffer.
 */
#include "platform/text_record_drawing.h"

#include <algorithm>

#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/text_records.h"

namespace korvel {

namespace {

constexpr uint8_t kReturn = 13;

// Positions are computed in 64 bits and pinned at the end, so a line far outside the port sticks
// at the 16-bit edge instead of wrapping back into view.
PixelRect PinnedRect(int64_t top, int64_t left, int64_t bottom, int64_t right) {
  auto pin = [](int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
  };
  return PixelRect{pin(top), pin(left), pin(bottom), pin(right)};
}

int32_t PinnedLong(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

struct LineSpan {
  int32_t start = 0;
  int32_t end = 0;         // the next line's start
  int32_t visibleEnd = 0;  // before a final return
  bool last = false;
};

void DrawSelection(const TextRecordFields& fields, std::span<const uint8_t> text,
                   const LineSpan& line, int64_t lineTop) {
  const std::span<const uint8_t> bytes =
      text.subspan(static_cast<size_t>(line.start),
                   static_cast<size_t>(line.visibleEnd - line.start));
  const int64_t textLeft = static_cast<int64_t>(fields.layoutRect.left) + 1;
  const int64_t lineBottom = lineTop + fields.lineHeight;
  if (fields.selStart == fields.selEnd) {
    const int32_t caret = fields.selStart;
    // For "ab\rcd" the first line has visibleEnd 2 and the second starts at 3, so a caret at 2 or
    // 3 is drawn on one line only. It shows only while the flag is negative.
    if (fields.caretFlag >= 0 || caret < line.start || caret > line.visibleEnd) return;
    const int64_t h = fields.layoutRect.left + LinePenOffset(bytes, caret - line.start);
    FillRectWithFillColour(PinnedRect(lineTop, h, lineBottom, h + 1));
    return;
  }
  // Compared with line.end, which includes the return, so a line with only its return selected is
  // highlighted too.
  if (!(line.start < fields.selEnd && fields.selStart < line.end)) return;
  const bool startsHere = fields.selStart >= line.start;
  const bool endsHere = fields.selEnd < line.end || line.last;
  // A selection that comes from the line above or runs on to the next fills to the visible rect's
  // edge. With "ab\rcd" and 1 to 4 selected, the first line is filled from 'b' to the right edge,
  // the second from the left edge to the end of 'c'.
  int64_t left = fields.visibleRect.left;
  int64_t right = fields.visibleRect.right;
  const int32_t first = std::max<int32_t>(fields.selStart, line.start);
  const int32_t beyond = std::min<int32_t>(fields.selEnd, line.visibleEnd);
  const int64_t firstOffset = LinePenOffset(bytes, first - line.start);
  if (startsHere) left = textLeft + firstOffset;
  if (endsHere) right = textLeft + LinePenOffset(bytes, fields.selEnd - line.start);
  const SavedFillColour saved;
  SetFillColour(kTextHighlightColour);
  FillRectWithFillColour(PinnedRect(lineTop, left, lineBottom, right));
  // The fill has covered the glyphs already painted, so the selected ones are painted again in the
  // background colour. When only the return is selected there are none.
  UseBackgroundColour();
  if (beyond > first) {
    PaintGlyphRun(bytes.subspan(static_cast<size_t>(first - line.start),
                                static_cast<size_t>(beyond - first)),
                  PinnedLong(textLeft + firstOffset), PinnedLong(lineTop + fields.ascent));
  }
}

// The pen's shift of a line, its trailing blanks not counted, within the layout's width
// less the pixel of margin on each side.
int64_t AlignmentShift(const TextRecordFields& fields, std::span<const uint8_t> line,
                       TextLineAlignment alignment) {
  if (alignment == TextLineAlignment::kLeft) return 0;
  size_t shown = line.size();
  while (shown > 0 && line[shown - 1] == ' ') --shown;
  const int64_t room = static_cast<int64_t>(fields.layoutRect.right) - fields.layoutRect.left - 2 -
                       LinePenOffset(line, static_cast<int32_t>(shown));
  // A line too wide for the layout starts at the left whatever the alignment. Otherwise a layout
  // 100 wide and a line of 58 leave 40: the shift is 20 centred, 40 to the right.
  if (room <= 0) return 0;
  return alignment == TextLineAlignment::kCentre ? room / 2 : room;
}

void EraseAndDrawTextLines() {
  ErasePort();
  DrawTextLines();
}

}  // namespace

int64_t LinePenOffset(std::span<const uint8_t> line, int32_t count) {
  // A negative count gives 0 and a large one stops at the line's end, so callers may pass offsets
  // beyond the visible bytes.
  const size_t n = std::min(line.size(), static_cast<size_t>(std::max(count, 0)));
  int64_t pen = 0;
  for (size_t i = 0; i < n; ++i) pen += CharWidth(line[i]);
  return pen;
}

void DrawTextLines() { DrawTextLinesAligned(TextLineAlignment::kLeft); }

void DrawTextLinesAligned(TextLineAlignment alignment) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const MemHandle record = FrontTextRecordHandle();
  const std::span<const uint8_t> text = TextRecordBytes(fields);
  const auto length = static_cast<int32_t>(text.size());
  const PixelRect port = GetPortGeometry().portRect;
  int64_t lineTop = fields.layoutRect.top;
  for (int32_t i = 0; i < fields.lineCount; ++i, lineTop += fields.lineHeight) {
    // Lines run downwards, so the first one below the port ends the loop. One above it is only
    // skipped, and the loop header still advances lineTop.
    if (lineTop >= port.bottom) break;
    if (lineTop + fields.lineHeight <= port.top) continue;
    LineSpan line;
    // Line starts are held within the text and in order, because subspan with an offset or count
    // beyond the bytes is undefined.
    line.start = std::min(TextRecordLineStart(record, i), length);
    line.end = std::clamp(TextRecordLineStart(record, i + 1), line.start, length);
    line.visibleEnd = line.end;
    if (line.end > line.start && text[static_cast<size_t>(line.end - 1)] == kReturn) {
      --line.visibleEnd;
    }
    line.last = i == fields.lineCount - 1;
    const std::span<const uint8_t> bytes = text.subspan(
        static_cast<size_t>(line.start), static_cast<size_t>(line.visibleEnd - line.start));
    PaintGlyphRun(bytes,
                  PinnedLong(static_cast<int64_t>(fields.layoutRect.left) + 1 +
                             AlignmentShift(fields, bytes, alignment)),
                  PinnedLong(lineTop + fields.ascent));
    // DrawSelection measures from the unshifted left edge, so a caret or highlight would miss the
    // glyphs of a centred or right-aligned line.
    if (fields.active != 0 && alignment == TextLineAlignment::kLeft) {
      DrawSelection(fields, text, line, lineTop);
    }
  }
}

void RedrawFrontText() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const PortGeometry& port = GetPortGeometry();
  PixelRect area;
  if (!IntersectRects(PinnedTextRect(fields.layoutRect), port.portRect, &area)) return;
  // While printing, the lines are drawn without erasing the area first.
  if (!port.printingFlag) EraseRectToBackground(area);
  DrawTextLines();
}

void DrawFrontTextInRect(const PixelRect& rect) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  PixelRect area;
  if (!IntersectRects(rect, fields.visibleRect, &area)) return;
  // The erase and the drawing both happen in the buffer, limited to the part of the rect that the
  // text shows.
  DrawViaOffscreenBuffer(area, EraseAndDrawTextLines);
}

}  // namespace korvel
