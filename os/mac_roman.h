#pragma once
// Mac Roman, the program's own character set, and Unicode, which text outside the program
// uses on Linux. Bytes below 128 are ASCII in both.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvel::os {

char32_t MacRomanToUnicode(uint8_t byte);
// '?' for a character that Mac Roman lacks.
uint8_t UnicodeToMacRoman(char32_t code);

std::string MacRomanToUtf8(std::string_view macRoman);
// Every character becomes one byte; a character Mac Roman lacks and every byte of a
// malformed UTF-8 sequence become '?'.
std::string Utf8ToMacRoman(std::string_view utf8);

}  // namespace korvel::os
