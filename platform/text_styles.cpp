#include "platform/text_styles.h"

namespace korvel {

namespace {

TextStyleTable table;

TextStyleEntry DefaultEntry(int32_t style) {
  TextStyleEntry entry;
  if (style == 0) {
    entry.size = 10;
    entry.bold = 1;
  }
  if (style == 5) {
    entry.size = 12;
    entry.bold = 1;
  }
  return entry;
}

}  // namespace

const TextStyleTable& GetTextStyleTable() { return table; }
TextStyleTable& MutableTextStyleTable() { return table; }
void ResetTextStyles() { table = TextStyleTable{}; }

void InitTextStyles(int32_t first, int32_t end) {
  for (int32_t style = first < 0 ? 0 : first; style < end && style < kTextStyleCount; ++style) {
    TextStyleEntry& entry = table.entries[static_cast<size_t>(style)];
    uint8_t reserved = entry.reserved;
    entry = DefaultEntry(style);
    entry.reserved = reserved;
  }
}

void GetTextStyleEntry(int32_t style, TextStyleEntry* out) {
  if (style < 0 || style >= kTextStyleCount) {
    *out = DefaultEntry(style);
    return;
  }
  if (style >= table.count) {
    InitTextStyles(table.count, style + 1);
    table.count = style + 1;
  }
  *out = table.entries[static_cast<size_t>(style)];
}

bool TextStylesSlotHasData() { return table.count > 0; }

bool DefaultTextStylesSlot() {
  table.count = 0;
  return true;
}

}  // namespace korvel
