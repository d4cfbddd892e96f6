#pragma once
// The form in which the built-in string lists are written in the source: one entry per item,
// list after list, items in order. Texts are Mac Roman bytes.

#include <cstdint>

namespace korvel {

struct StringListSource {
  int16_t list;  // -1 ends the table
  const char* text;
};

inline constexpr StringListSource kStringListEnd{-1, ""};

}  // namespace korvel
