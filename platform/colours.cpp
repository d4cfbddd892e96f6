#include "platform/colours.h"

#include "foundation/colour_table.h"

namespace korvel {

namespace {
constexpr int32_t kMissingColourPosition = 6;
}  // namespace

int32_t ColourTablePosition(int32_t colourIndex) {
  const int32_t count = ColourEntryCount();
  for (int32_t position = 0; position < count && position < kColourTableSlots; ++position) {
    if (ColourEntryAt(position).index == colourIndex) return position;
  }
  return kMissingColourPosition;
}

}  // namespace korvel
