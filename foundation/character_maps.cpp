#include "foundation/character_maps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "foundation/memory_areas.h"

namespace korvel {

namespace {

// The Windows code of each Mac Roman code 128-255. A character that both sets have keeps
// its code (103 pairs); the 25 that Windows-1252 lacks, mathematical signs among them, take
// the 25 Windows codes that Mac Roman has no character for.
constexpr std::array<uint8_t, kCharacterMapSize> kMacRomanToWindows = {
    196, 197, 199, 201, 209, 214, 220, 225, 224, 226, 228, 227, 229, 231, 233, 232,  // 128
    234, 235, 237, 236, 238, 239, 241, 243, 242, 244, 246, 245, 250, 249, 251, 252,  // 144
    134, 176, 162, 163, 167, 149, 182, 223, 174, 169, 153, 180, 168, 128, 198, 216,  // 160
    129, 177, 141, 142, 165, 181, 138, 143, 144, 157, 166, 170, 186, 173, 230, 248,  // 176
    191, 161, 172, 158, 131, 154, 178, 171, 187, 133, 160, 192, 195, 213, 140, 156,  // 192
    150, 151, 147, 148, 145, 146, 247, 179, 255, 159, 185, 164, 139, 155, 188, 189,  // 208
    135, 183, 130, 132, 137, 194, 202, 193, 203, 200, 205, 206, 207, 204, 211, 212,  // 224
    190, 210, 218, 219, 217, 208, 136, 152, 175, 215, 221, 222, 184, 240, 253, 254,  // 240
};

bool IsHighCode(int32_t code) { return code >= 128 && code <= 255; }

}  // namespace

void BuildCharacterMaps() {
  for (int32_t i = 0; i < kCharacterMapSize; ++i) {
    PairCharacterCodes(128 + i, kMacRomanToWindows[i]);
  }
}

void PairCharacterCodes(int32_t macRomanCode, int32_t windowsCode) {
  if (!IsHighCode(macRomanCode) || !IsHighCode(windowsCode)) return;
  uint8_t* toMacRoman = AreaByteAddress(kWindowsToMacRomanArea, windowsCode - 128);
  uint8_t* toWindows = AreaByteAddress(kMacRomanToWindowsArea, macRomanCode - 128);
  if (toMacRoman == nullptr || toWindows == nullptr) return;
  *toMacRoman = static_cast<uint8_t>(macRomanCode);
  *toWindows = static_cast<uint8_t>(windowsCode);
}

void MacRomanToWindows(std::span<uint8_t> bytes) {
  MapHighCharacters(bytes, AreaBytes(kMacRomanToWindowsArea));
}

void WindowsToMacRoman(std::span<uint8_t> bytes) {
  MapHighCharacters(bytes, AreaBytes(kWindowsToMacRomanArea));
}

void MapHighCharacters(std::span<uint8_t> bytes, std::span<const uint8_t> table) {
  if (table.size() < kCharacterMapSize) return;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t at = 0;
  while (at < bytes.size()) {
    // Eight ASCII bytes at a time are left as they are.
    while (at + 8 <= bytes.size()) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + at, sizeof word);
      if ((word & kHighBits) != 0) break;
      at += 8;
    }
    const size_t stop = std::min(bytes.size(), at + 8);
    for (; at < stop; ++at) {
      if (bytes[at] >= 128) bytes[at] = table[bytes[at] - 128u];
    }
  }
}

}  // namespace korvel
