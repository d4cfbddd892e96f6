#pragma once
// Counted strings written as C++ text in tests, and back.

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/counted_strings.h"

namespace korvel::fixtures {

inline CountedString Counted(std::string_view text) {
  CountedString string;
  const size_t length = std::min<size_t>(text.size(), kCountedStringMaxLength);
  string.bytes[0] = static_cast<uint8_t>(length);
  std::copy_n(text.begin(), length, string.bytes.begin() + 1);
  return string;
}

inline std::string TextOf(const CountedString& string) {
  std::span<const uint8_t> text = CountedText(string);
  return {text.begin(), text.end()};
}

}  // namespace korvel::fixtures
