/*
 * Finds the largest drawn width in a text vector, starting from a fixed list string so that an
 * empty vector has a width too.
 */
#include "platform/text_vector_widths.h"

#include <algorithm>

#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "platform/text_drawing.h"

namespace korvel {

namespace {

constexpr int16_t kZeroTextList = 90;
constexpr int16_t kZeroTextItem = 22;

}  // namespace

int16_t WidestItemWidth(const TextVector& vector) {
  CountedString item;
  CopyListString(&item, kZeroTextList, kZeroTextItem);
  int16_t widest = MeasurePascalText(item);
  for (int32_t i = 0; i < vector.count; ++i) {
    // An item that cannot be fetched ends the search with the widest so far.
    if (!GetTextVectorItem(vector, i, &item)) break;
    widest = std::max(widest, MeasurePascalText(item));
  }
  return widest;
}

}  // namespace korvel
