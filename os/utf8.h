#pragma once
// The UTF-8 codec that every text crossing the os layer goes through.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel::os {

// Decodes the character starting at text[at]; false for anything but the shortest form of
// a scalar value.
bool DecodeUtf8(std::string_view text, size_t at, char32_t* character, size_t* length);
// Appends the character, which must be a scalar value.
void AppendUtf8(char32_t character, std::string* out);
bool IsValidUtf8(std::string_view text);
// How many bytes from text[at] on are ASCII (below 128).
size_t AsciiRunLength(std::string_view text, size_t at);

}  // namespace korvel::os
