/*
 * Computes the built-in colours from a few rules and a short list, and writes them to the colour
 * table's memory area in a fixed creation order. The order is worked out at compile time;
 * BuildColourTable walks it, turns each index into a colour and hands it to AddColourEntry. The
 * place of an entry comes from the shared counter, not from the loop, so the palette positions
 * hold only if the counter starts at zero.
 */
#include "foundation/colour_table.h"

#include <array>

#include "foundation/memory_areas.h"

namespace korvel {

namespace {

// A component as the fraction numerator / denominator of full scale: rounded to the
// nearest 1/65536, full scale itself stored as 65535.
constexpr uint16_t Fraction(uint32_t numerator, uint32_t denominator) {
  // Full scale must leave here: the formula below would give 65536, which the cast wraps to 0.
  if (numerator >= denominator) return 65535;
  // Adding half the divisor rounds to nearest: 9/10 gives (1179648 + 10) / 20 = 58982.
  return static_cast<uint16_t>((numerator * 65536 * 2 + denominator) / (2 * denominator));
}

struct Rgb {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

constexpr uint16_t kFull = 65535;

// The ring of 64 saturated hues: six runs of eleven, each holding one component at full
// scale and another at zero while the third moves by tenths up to (or down from) one half
// and by twelfths beyond it.
constexpr Rgb HueColour(uint32_t index) {
  // Index 0 closes the ring, between 63 with green at 8/10 and 1 with green at full scale.
  if (index == 0) return {0, Fraction(9, 10), kFull};
  if (index <= 11) return {0, kFull, Fraction(11 - index, 10)};
  if (index <= 16) return {Fraction(index - 11, 10), kFull, 0};
  // The twelfths run from 7/12 at index 17 to 12/12 at index 22, which Fraction turns into 65535.
  if (index <= 22) return {Fraction(index - 10, 12), kFull, 0};
  if (index <= 27) return {kFull, Fraction(34 - index, 12), 0};
  if (index <= 33) return {kFull, Fraction(33 - index, 10), 0};
  if (index <= 38) return {kFull, 0, Fraction(index - 33, 10)};
  if (index <= 44) return {kFull, 0, Fraction(index - 32, 12)};
  if (index <= 49) return {Fraction(56 - index, 12), 0, kFull};
  if (index <= 55) return {Fraction(55 - index, 10), 0, kFull};
  return {0, Fraction(index - 55, 10), kFull};
}

constexpr Rgb GreyColour(uint32_t index) {
  // White needs its own case: (80 - 64) * 4096 is 65536, one more than 16 bits hold.
  if (index == 80) return {kFull, kFull, kFull};
  const auto level = static_cast<uint16_t>((index - 64) * 4096);
  return {level, level, level};
}

constexpr std::array<Rgb, 11> kSpecialColours = {{
    {0x3333, 0xFFFF, 0x9999},  // 81
    {0xCCCC, 0xCCCC, 0xFFFF},  // 82
    {0xA8F6, 0xE666, 0xA8F6},  // 83
    {0xFFFF, 0xCCCC, 0x9999},  // 84
    {0xFFFF, 0xAE14, 0xAE14},  // 85
    {0xE666, 0xA8F6, 0xE666},  // 86
    {0xFFFF, 0x6666, 0x3333},  // 87
    {0x6666, 0x0000, 0x6666},  // 88
    {0x0000, 0x6464, 0x1111},  // 89
    {0x9900, 0x9900, 0xCC00},  // 90
    {0x6E96, 0x8104, 0x8A3C},  // 91
}};

constexpr Rgb BuiltinColour(uint32_t index) {
  if (index < 64) return HueColour(index);
  if (index <= 80) return GreyColour(index);
  // The index must not pass 91, the last of the eleven listed colours.
  return kSpecialColours[index - 81];
}

// The palette positions 0 to 91, by colour index.
constexpr std::array<uint16_t, kBuiltinColourCount> CreationOrder() {
  std::array<uint16_t, kBuiltinColourCount> order{};
  constexpr std::array<uint16_t, 17> kFirst = {80, 64, 72, 76, 1,  11, 22, 28, 33,
                                               44, 55, 60, 68, 81, 87, 91, 0};
  // The four groups fill the array exactly: 17 + 55 + 12 + 8 = 92. An index placed early has to be
  // left out of the loops below, or it would appear twice.
  size_t next = 0;
  for (uint16_t index : kFirst) order[next++] = index;
  for (uint16_t index = 2; index < 64; ++index) {
    if (index != 11 && index != 22 && index != 28 && index != 33 && index != 44 &&
        index != 55 && index != 60) {
      order[next++] = index;
    }
  }
  for (uint16_t index = 65; index < 80; ++index) {
    if (index != 68 && index != 72 && index != 76) order[next++] = index;
  }
  constexpr std::array<uint16_t, 8> kLast = {82, 83, 85, 84, 86, 88, 89, 90};
  for (uint16_t index : kLast) order[next++] = index;
  return order;
}

constexpr std::array<uint16_t, kBuiltinColourCount> kCreationOrder = CreationOrder();

}  // namespace

void BuildColourTable() {
  for (uint16_t index : kCreationOrder) {
    const Rgb colour = BuiltinColour(index);
    AddColourEntry(index, colour.red, colour.green, colour.blue);
  }
}

void AddColourEntry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue) {
  int16_t position = 0;
  if (!TakeCounterValue(kColourCounter, &position)) return;
  if (position < 0 || position >= kColourTableSlots) return;
  const int32_t word = position * 4;
  // Components above 32767 become negative words, 65535 being stored as -1; the cast to uint16_t
  // in ColourEntryAt brings them back.
  SetAreaWord(kColourTableArea, word, static_cast<int16_t>(index));
  SetAreaWord(kColourTableArea, word + 1, static_cast<int16_t>(red));
  SetAreaWord(kColourTableArea, word + 2, static_cast<int16_t>(green));
  SetAreaWord(kColourTableArea, word + 3, static_cast<int16_t>(blue));
}

int32_t ColourEntryCount() { return GetCounter(kColourCounter); }

ColourEntry ColourEntryAt(int32_t position) {
  if (position < 0 || position >= kColourTableSlots) return ColourEntry{0, 0, 0, 0};
  auto word = [position](int32_t field) {
    return static_cast<uint16_t>(GetAreaWord(kColourTableArea, position * 4 + field));
  };
  return ColourEntry{word(0), word(1), word(2), word(3)};
}

}  // namespace korvel
