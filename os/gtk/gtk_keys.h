#pragma once
// How a key reaches the program: the virtual key it counts as and, for keys whose character
// no input method types (BackSpace, Tab, Return, keypad Enter, Escape), the character that
// follows it. Every other key is Other, and the input method says what it types.

#include <cstdint>
#include <span>

#include "os/window.h"

namespace korvel::os {

struct KeyTableRow {
  unsigned keyval;    // a GDK key value
  VirtualKey key;
  char32_t typed;     // 0: none of its own
};

std::span<const KeyTableRow> KeyTable();

VirtualKey VirtualKeyOf(unsigned keyval);
// The character the key types by the table; 0 when the table gives none.
char32_t TableCharacterOf(unsigned keyval);

}  // namespace korvel::os
