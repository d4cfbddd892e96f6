#pragma once
// How a key reaches the program: the virtual key it counts as and, for keys whose character
// no input method types (BackSpace, Tab, Return, keypad Enter, Escape), the character that
// follows it. Every other key is Other, and the input method says what it types. A key down
// also names its key for the shortcuts: a letter or digit by the key, whatever the layout
// or the shift level, and any other key by the character it types.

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

// One symbol of a key: its group (layout), shift level and GDK key value.
struct KeyLevel {
  int group;
  int level;
  unsigned keyval;
};

// The character a key down carries, from the symbols of its key and the group and key value
// it was typed with: the typed character when it is an ASCII letter or digit; else the first
// ASCII letter or digit of the key in the typed group, lowest level first (the digit row of
// layouts that shift to digits, Shift with a digit), then in the other groups (a Latin
// layout beside a Cyrillic one); else the typed character, 0 when it has none. Keypad keys
// carry what they type.
char32_t KeyNameOf(std::span<const KeyLevel> levels, int typedGroup, unsigned typedKeyval);

}  // namespace korvel::os
