/*
 * Turns the distance between the visible top and the layout top into a scroll position, and
 * scrolls by moving the layout rect. No position is stored: it is derived from freshly loaded
 * fields, in 64 bits, and pinned to 32 when handed out. ComputeFrontTextScroll just answers where
 * a step would lead; ScrollFrontTextTo is what changes the record and asks for the redraw.
 */
#include "platform/text_record_scrolling.h"

#include <algorithm>

#include "platform/text_records.h"

namespace korvel {

namespace {

int32_t VisibleHeight(const TextRecordFields& fields) {
  return fields.visibleRect.bottom - fields.visibleRect.top;
}

int64_t PositionOf(const TextRecordFields& fields) {
  // With the visible top at 50, a layout top of 54 is position 0, and a layout top of 28 is
  // position 26, two lines of 13.
  return static_cast<int64_t>(fields.visibleRect.top) - fields.layoutRect.top + 4;
}

int32_t ToLong(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t FrontTextScrollPosition() {
  TextRecordFields fields;
  return LoadFrontTextFields(&fields) ? ToLong(PositionOf(fields)) : 0;
}

int32_t FrontTextScrollRange() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return 0;
  // Twenty lines of 13 plus 8 make 268, so a visible height of 100 leaves a range of 168.
  const int64_t content = static_cast<int64_t>(fields.lineCount) * fields.lineHeight + 8;
  return ToLong(std::max<int64_t>(0, content - VisibleHeight(fields)));
}

void ComputeFrontTextScroll(bool forward, bool byPage, int32_t* position) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) {
    *position = 0;
    return;
  }
  const int64_t step =
      byPage ? VisibleHeight(fields) - fields.lineHeight - 8 : int64_t{fields.lineHeight};
  const int64_t moved = PositionOf(fields) + (forward ? step : -step);
  *position = ToLong(std::clamp<int64_t>(moved, 0, FrontTextScrollRange()));
}

void ScrollFrontTextTo(int32_t position) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const int64_t current = PositionOf(fields);
  if (current == position) return;
  // A larger position moves the text up: going from 26 to 39 gives -13. Top and bottom shift alike
  // and the width stays, so the line starts remain valid.
  const int64_t delta = current - position;
  fields.layoutRect.top = ToLong(fields.layoutRect.top + delta);
  fields.layoutRect.bottom = ToLong(fields.layoutRect.bottom + delta);
  StoreFrontTextFields(fields);
  InvalidateFrontTextVisibleRect();
}

void ScrollFrontTextToIf(int32_t position, bool flag) {
  if (flag) ScrollFrontTextTo(position);
}

void ScrollFrontTextToCaret(bool* scrolled) {
  *scrolled = false;
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const int64_t lineTop =
      static_cast<int64_t>(FrontTextLineOfOffset(fields.selStart)) * fields.lineHeight;
  const int64_t position = PositionOf(fields);
  const int64_t height = VisibleHeight(fields) - 8;
  if (lineTop >= position && lineTop + fields.lineHeight <= position + height) return;
  const int64_t target = std::max<int64_t>(0, (2 * lineTop + fields.lineHeight) / 2 - height / 2);
  ScrollFrontTextTo(ToLong(target));
  *scrolled = true;
}

}  // namespace korvel
