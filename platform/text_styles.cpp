/*
 * Looks up the entry of a numbered style and turns its bold byte into the drawing state. A lookup
 * tries the current window's override block first and then the shared table, which fills itself
 * with defaults as styles are asked for. The table's count marks how far it holds values, so
 * entries at or past it are leftovers until they are filled. The slot functions store that run of
 * entries and read it back.
 */
#include "platform/text_styles.h"

#include <bit>
#include <cstring>

#include "foundation/byte_streams.h"
#include "platform/text_drawing.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

TextStyleTable table;

// Styles other than 0 and 5 keep the struct's initial values, font 3 at size 9 without bold, and
// so does a number outside the table.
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
// Clears the reserved bytes too, which InitTextStyles and DefaultTextStylesSlot leave in place.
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
  // The count describes one unbroken run from 0, so the gap is filled as well: asking for style 3
  // at count 0 sets entries 0 to 3 and makes the count 4.
  if (style >= table.count) {
    InitTextStyles(table.count, style + 1);
    table.count = style + 1;
  }
  *out = table.entries[static_cast<size_t>(style)];
}

namespace {

constexpr int32_t kOverrideMaskBytes = 2;
constexpr int32_t kMaskedStyles = 16;

// The style's entry in the current window's override block; false when there is none.
bool WindowStyleOverride(int32_t style, TextStyleEntry* out) {
  const CellId window = GetCurrentWindow();
  int32_t block = kNoBlock;
  if (style < 0 || style >= kMaskedStyles || !IsObjectCell(window) ||
      !GetProperty(window, kTextStyleOverrideKey, &block) || block < 0) {
    return false;
  }
  std::array<uint8_t, kOverrideMaskBytes> maskBytes{};
  if (BlockSize(block) < kOverrideMaskBytes || !ReadBlockBytes(maskBytes, block, 0, 2)) {
    return false;
  }
  uint16_t mask = 0;
  std::memcpy(&mask, maskBytes.data(), sizeof(mask));
  const auto bit = static_cast<uint16_t>(1u << style);
  if ((mask & bit) == 0) return false;
  // The entries are packed without gaps, so the set bits below the style's own count the entries
  // before it. With mask 0x25 (styles 0, 2 and 5), style 5 has two before it and starts at 2 + 12
  // x 2 = 26.
  const int32_t offset =
      kOverrideMaskBytes + static_cast<int32_t>(sizeof(TextStyleEntry)) *
                               std::popcount(static_cast<uint16_t>(mask & (bit - 1)));
  std::array<uint8_t, sizeof(TextStyleEntry)> entry{};
  if (BlockSize(block) < offset + static_cast<int32_t>(entry.size()) ||
      !ReadBlockBytes(entry, block, offset, static_cast<int32_t>(entry.size()))) {
    return false;
  }
  std::memcpy(out, entry.data(), entry.size());
  return true;
}

}  // namespace

void GetTextStyle(int32_t style, TextStyleEntry* out) {
  if (!WindowStyleOverride(style, out)) GetTextStyleEntry(style, out);
}

void ApplyTextStyle(int32_t style) {
  TextStyleEntry entry;
  GetTextStyle(style, &entry);
  SetBoldFromStyle(entry);
}

void ApplyTextStyleEntry(int32_t style) {
  TextStyleEntry entry;
  GetTextStyleEntry(style, &entry);
  SetBoldFromStyle(entry);
}

// Passes over the window's override; the result is plain as long as the table's entry 1 has a zero
// bold byte.
void ApplyPlainTextStyle() { ApplyTextStyleEntry(1); }

namespace {

// 16-bit fields big-endian in every file; bytes 2 and 3 as they are.
constexpr size_t kEntryBytes = 12;
constexpr std::array<size_t, 5> kWordOffsets = {0, 4, 6, 8, 10};

std::array<uint8_t, kEntryBytes> StoredEntry(const TextStyleEntry& entry) {
  std::array<uint8_t, kEntryBytes> bytes{};
  std::array<uint16_t, 5> words = {entry.font, entry.size, entry.red, entry.green, entry.blue};
  for (size_t i = 0; i < words.size(); ++i) {
    // High byte first whatever the machine's order: size 10 goes to bytes 4 and 5 as 0 and 10.
    bytes[kWordOffsets[i]] = static_cast<uint8_t>(words[i] >> 8);
    bytes[kWordOffsets[i] + 1] = static_cast<uint8_t>(words[i] & 0xFF);
  }
  bytes[2] = entry.reserved;
  bytes[3] = entry.bold;
  return bytes;
}

TextStyleEntry EntryOfStored(const std::array<uint8_t, kEntryBytes>& bytes) {
  auto word = [&](size_t offset) {
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
  };
  TextStyleEntry entry;
  entry.font = word(0);
  entry.reserved = bytes[2];
  entry.bold = bytes[3];
  entry.size = word(4);
  entry.red = word(6);
  entry.green = word(8);
  entry.blue = word(10);
  return entry;
}

}  // namespace

bool WriteTextStylesSlot() {
  if (!WriteStreamLongUnaligned(table.count)) return false;
  for (int32_t i = 0; i < table.count && i < kTextStyleCount; ++i) {
    if (!WriteStreamRaw(StoredEntry(table.entries[static_cast<size_t>(i)]))) return false;
  }
  return true;
}

// The table changes only when the slot was read whole; a read past the end of the file
// ends the slot quietly.
bool ReadTextStylesSlot() {
  int32_t count = 0;
  if (StreamBytesLeft() < 4 || !ReadStreamLongUnaligned(&count)) return false;
  if (count < 0 || count > kTextStyleCount) return false;
  if (StreamBytesLeft() < static_cast<int64_t>(count) * static_cast<int64_t>(kEntryBytes)) {
    return false;
  }
  // The copy starts from the present table, so entries past the count read keep their reserved
  // bytes, which a later fill with defaults preserves.
  std::array<TextStyleEntry, kTextStyleCount> entries = table.entries;
  for (int32_t i = 0; i < count; ++i) {
    std::array<uint8_t, kEntryBytes> bytes{};
    if (!ReadStreamRaw(bytes)) return false;
    entries[static_cast<size_t>(i)] = EntryOfStored(bytes);
  }
  table.entries = entries;
  table.count = count;
  return true;
}

bool TextStylesSlotHasData() { return table.count > 0; }

// Only the count goes back; GetTextStyleEntry then writes defaults over the old entries as far as
// the style it is asked for.
bool DefaultTextStylesSlot() {
  table.count = 0;
  return true;
}

}  // namespace korvel
