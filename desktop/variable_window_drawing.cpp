/*
 * Paints a variable window from the current record and column 0. DrawVariableWindowContent draws
 * the scroll bars, the number box and the rows; the last two go through DrawViaOffscreenBuffer,
 * which takes a plain function, so their painters have no arguments and fetch the record again
 * themselves. Rows are painted in layers: erase, then the lines, then either the open line's text
 * or the insertion bar. The three public functions do nothing when the current window has no
 * variable record.
 */
#include "desktop/variable_window_drawing.h"

#include <algorithm>

#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "foundation/counted_strings.h"
#include "foundation/number_text.h"
#include "foundation/task_levels.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/graphics_state.h"
#include "platform/raster_drawing.h"
#include "platform/scroll_bars.h"
#include "platform/shaded_shapes.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/text_record_drawing.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr uint32_t kBarBlinkTicks = 10;

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would turn a row far down
// into a negative coordinate.
int16_t Short(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

void DrawLineRange() {
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int32_t count = LineCountOf(kShownLines);
  const int64_t end = std::min<int64_t>(int64_t{record.firstVisible} + record.visibleCount, count);
  if (end <= record.firstVisible) return;
  const ShownLinesText shown(std::max(record.firstVisible, 0), static_cast<int32_t>(end));
  if (!shown.ok()) return;
  LockedTextVector text(shown.text(), LockedBlock::Access::Read, LockedTextVector::Check::Light);
  LockedBlock words(shown.words(), LockedBlock::Access::Read);
  if (!text.ok()) return;
  // Without a readable words block the span stays empty, each word reads as 0 and the lines are
  // drawn unselected.
  const std::span<const uint8_t> wordBytes =
      words.ok() ? std::span<const uint8_t>(words.bytes()) : std::span<const uint8_t>();
  const SavedFillColour savedFill;
  // Read before the loop, which changes the fill colour line by line; selected rows need the
  // colour set on entry.
  ColourIndex selectedFill = kBlack;
  GetFillColour(&selectedFill);
  int64_t top = record.rows.top;
  for (int64_t line = std::max(record.firstVisible, 0); line < end; ++line) {
    // The open line keeps its height but is left blank here, since RedrawFrontText follows this
    // pass.
    if (record.editing != 0 && line == record.selectionStart) {
      top += record.rowHeight;
      continue;
    }
    uint16_t word = 0;
    const auto at = static_cast<size_t>(line) * 2;
    // The low byte comes first: bytes 00 01 give 0x0100, which is kLineSelectedBit.
    if (at + 1 < wordBytes.size()) word = static_cast<uint16_t>(wordBytes[at] | (wordBytes[at + 1] << 8));
    const PixelRect row{Short(top), record.rows.left, Short(top + record.rowHeight), record.rows.right};
    int32_t start = 0;
    int32_t stop = 0;
    const bool readable =
        text.ItemBounds(static_cast<int32_t>(line) - shown.firstItem(), &start, &stop);
    if ((word & kLineSelectedBit) != 0) {
      SetFillColour(selectedFill);
      FillRectWithFillColour(row);
      SetFillColour(BackgroundColour());
    } else {
      SetFillColour(ForegroundColour());
    }
    if (readable) {
      PaintGlyphRun(text.characters().subspan(static_cast<size_t>(start),
                                              static_cast<size_t>(stop - start)),
                    record.rows.left + kVariableTextInset, Short(top + VariableWork().baselineOffset));
    }
    top += record.rowHeight;
  }
}

void DrawVariableWindowRows() {
  const VariableWindowRecord& record = CurrentVariableRecord();
  ErasePort();
  DrawLineRange();
  if (record.editing != 0) {
    RedrawFrontText();
    return;
  }
  if (record.barShown != 0 && record.selectionStart >= record.firstVisible &&
      int64_t{record.selectionStart} < int64_t{record.firstVisible} + record.visibleCount) {
    const int16_t top = Short(LineTop(record, record.selectionStart));
    FillRectWithFillColour(PixelRect{top, record.rows.left, Short(top + 1), record.rows.right});
  }
}

// Sequence numbers count from 0 and are shown from 1; a negative one means the window is in no
// sequence, and the box is shaded.
void DrawNumberBoxInside() {
  const VariableWindowRecord& record = CurrentVariableRecord();
  const PixelRect box = SequenceNumberBoxRect(record.contentRect);
  if (record.sequence < 0) {
    ShadeRect(box);
    return;
  }
  EraseRectToBackground(box);
  CountedString text;
  FormatInteger(record.sequence + 1, &text);
  TextStatePair bold;
  SaveBoldState(&bold);
  ClearBold();
  // Bold is cleared before measuring so that the measured width is the drawn one. A box 20 wide
  // with text 6 wide starts the text at left + 8.
  const int32_t width = box.right - box.left;
  const int32_t h = box.left + 1 + (width - MeasurePascalText(text)) / 2;
  const SavedFillColour savedFill;
  SetFillColour(ForegroundColour());
  DrawPascalText(text, h, box.bottom - 3);
  RestoreBoldState(bold);
}

}  // namespace

void DrawSequenceNumberBox() {
  if (!HasVariableWindowRecord()) return;
  DrawViaOffscreenBuffer(SequenceNumberBoxRect(CurrentVariableRecord().contentRect),
                         DrawNumberBoxInside);
}

void RedrawVariableWindowRows() {
  if (!HasVariableWindowRecord()) return;
  DrawViaOffscreenBuffer(CurrentVariableRecord().rows, DrawVariableWindowRows);
}

void DrawVariableWindowContent() {
  if (!HasVariableWindowRecord()) return;
  // A window drawn whole shows its insertion bar and starts its blink over, so that what it
  // shows does not hang on the blink's phase when it was uncovered or moved.
  VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing == 0 && record.selectionStart == record.selectionEnd) {
    record.barShown = 1;
    VariableWork().nextBlinkTick = CurrentTicks() + kBarBlinkTicks;
  }
  // A picture gets the rows alone, without scroll bars or number box.
  if (!GetGraphicsState().drawingForPicture) {
    RedrawScrollBars();
    DrawSequenceNumberBox();
  }
  RedrawVariableWindowRows();
}

}  // namespace korvel
