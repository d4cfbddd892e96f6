#pragma once
// The table of text styles 0-5 (0 titles, 1 body text), kept in slot 1 of the preferences
// file. Of an entry only the bold byte changes drawing; the rest is stored and kept.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvel {

struct TextStyleEntry {
  uint16_t font = 3;
  uint8_t reserved = 0;
  uint8_t bold = 0;  // non-zero: bold
  uint16_t size = 9;
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};
static_assert(sizeof(TextStyleEntry) == 12);
static_assert(offsetof(TextStyleEntry, bold) == 3);
static_assert(offsetof(TextStyleEntry, size) == 4);
static_assert(offsetof(TextStyleEntry, blue) == 10);

inline constexpr int32_t kTextStyleCount = 6;

struct TextStyleTable {
  std::array<TextStyleEntry, kTextStyleCount> entries{};
  int32_t count = 0;  // entries from 0 that hold a value
};

const TextStyleTable& GetTextStyleTable();
TextStyleTable& MutableTextStyleTable();  // for the preferences slot's reader
void ResetTextStyles();

// Sets entries first .. end - 1 to their defaults, leaving their reserved bytes alone.
void InitTextStyles(int32_t first, int32_t end);
// Fills the table up to the style with defaults when it is not there yet, then copies it.
// Style numbers outside 0-5 give the default entry and leave the table as it is.
void GetTextStyleEntry(int32_t style, TextStyleEntry* out);

// The current window's override of the style when its object has one (property -130: a
// 16-bit mask of the styles it overrides, then one entry per set bit in increasing style
// order); otherwise GetTextStyleEntry. A block too short for the style's entry is no
// override.
void GetTextStyle(int32_t style, TextStyleEntry* out);
// The style's bold byte becomes the bold state of text drawing: through the window's
// override, or from the table alone, or for style 1, plain text.
void ApplyTextStyle(int32_t style);
void ApplyTextStyleEntry(int32_t style);
void ApplyPlainTextStyle();

// Slot 1 of the preferences file: the count, then each entry with its 16-bit fields
// big-endian and bytes 2 and 3 as they are.
bool WriteTextStylesSlot();
bool TextStylesSlotHasData();
bool ReadTextStylesSlot();
bool DefaultTextStylesSlot();

}  // namespace korvel
