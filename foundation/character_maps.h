#pragma once
// The two maps between Mac Roman, the program's character set, and the Windows code page
// (Windows-1252) of outside text: memory area 35 (Windows to Mac Roman) and area 36 (Mac
// Roman to Windows), entry c - 128 for code c. The pair is a bijection of 128-255, so text
// survives any number of round trips; bytes below 128 are never changed.

#include <cstdint>
#include <span>

namespace korvel {

inline constexpr int32_t kCharacterMapSize = 128;

// Start-up: records the 128 pairs of the built-in table.
void BuildCharacterMaps();
// Records one pair when both codes lie in 128-255; otherwise nothing.
void PairCharacterCodes(int32_t macRomanCode, int32_t windowsCode);
void MacRomanToWindows(std::span<uint8_t> bytes);
void WindowsToMacRoman(std::span<uint8_t> bytes);
// Replaces each byte of 128 or more by table[byte - 128]; nothing without a full table.
void MapHighCharacters(std::span<uint8_t> bytes, std::span<const uint8_t> table);

}  // namespace korvel
