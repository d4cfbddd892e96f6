#pragma once
// Text between the host and the stream. The host's texts are Windows-1252; the stream carries
// Mac Roman, converted through Unicode with the standard tables (Mac Roman's 219 is the
// currency sign), and a character Mac Roman lacks becomes '?'. Numbers become text and text
// numbers in the C locale, whatever locale the host process runs in.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvex {

inline constexpr uint8_t kUnmappable = '?';

// False for the five codes Windows-1252 leaves undefined.
bool Windows1252ToUnicode(uint8_t code, char32_t* character);
// '?' for a character Windows-1252 lacks.
uint8_t UnicodeToWindows1252(char32_t character);
uint8_t WindowsToMacRoman(uint8_t code);
void ConvertWindowsToMacRoman(std::span<uint8_t> text);
std::string WindowsToMacRomanText(std::string_view text);
// For file names and what the dialogs show: the five undefined codes stand for the control
// characters of the same number, so nothing is lost.
std::string WindowsToUtf8(std::string_view text);
void AppendUtf8(char32_t character, std::string* text);

// printf's "%g" and "%d".
std::string FormatShortest(double value);
std::string FormatInteger(int32_t value);

// The number that the text begins with (after blanks and a sign), else 0.
double LeadingNumber(std::string_view text);
// The whole text, blanks around it aside, as a number; false when it is none.
bool ParseNumberText(std::string_view text, double* value);

// Counted texts of the host.
std::string_view CountedText(const uint8_t* counted);

}  // namespace tolvex
