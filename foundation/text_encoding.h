#pragma once
// Text across the os boundary, which deals in UTF-8 only: inside the program it is Mac
// Roman with CR line ends, outside it is UTF-8 with LF. The standard Mac Roman to Unicode
// table maps every one of the 256 codes to a distinct character, so inside text survives the
// trip out and back; an outside character that Mac Roman lacks comes in as '?'. Outside text
// that is not valid UTF-8 is read as Windows-1252 through the program's character maps.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/counted_strings.h"

namespace korvel {

inline constexpr uint8_t kUnmappableCharacter = '?';

char32_t MacRomanToUnicode(uint8_t code);
// False when Mac Roman has no code for the character.
bool UnicodeToMacRoman(char32_t character, uint8_t* code);
bool IsValidUtf8(std::string_view text);

// CR becomes LF; every other byte its character.
std::string MacRomanToUtf8(std::span<const uint8_t> text);
std::string CountedToUtf8(const CountedString& string);
// CR LF, a lone CR and a lone LF become CR; a leading byte-order mark is dropped.
std::vector<uint8_t> Utf8ToMacRoman(std::string_view text);
// The same, cut at 255 Mac Roman bytes.
void CountedFromUtf8(std::string_view text, CountedString* destination);

// How an outside text file was written, as DecodeOutsideText decides it: a UTF-8 mark or
// valid UTF-8; a UTF-16 mark (FF FE little-endian, FE FF big-endian); Mac Roman when the text
// has line ends and every one is a lone CR; else Windows-1252.
enum class OutsideEncoding : uint8_t { Utf8, Utf16LittleEndian, Utf16BigEndian, MacRoman, Windows1252 };
OutsideEncoding DetectOutsideEncoding(std::span<const uint8_t> bytes);
// Outside text decoded in place to Mac Roman with CR line ends (CR LF, CR and LF each one CR,
// a character Mac Roman lacks '?', a mark dropped); answers the decoded length, never more
// than the bytes given. Nothing here fails: any bytes decode to something.
size_t DecodeOutsideText(std::span<uint8_t> bytes);

// The clipboard's conversions of a text block's bytes. Outside, a line ends in LF alone: each
// CR becomes LF and every LF inside is dropped, so text that came in as CR LF goes out with
// one line end. In, CR LF, CR and LF each become CR.
std::string TextBlockToWindows(std::span<const uint8_t> text);
std::vector<uint8_t> TextBlockFromWindows(std::string_view text);

}  // namespace korvel
