/*
 * Answers two separate questions about a key. VirtualKeyOf and TableCharacterOf look the key value
 * up in one constant table and fall back to Other and 0 when it is not there. KeyNameOf ignores
 * that table and works from the symbols on the key, so that a shortcut finds its letter or digit
 * under other layouts and shift levels. Nothing here keeps state between calls.
 */
#include "os/gtk/gtk_keys.h"

#include <gdk/gdkkeysyms.h>

#include <gdk/gdk.h>

#include <algorithm>
#include <vector>

namespace korvel::os {

namespace {

// Zero also reads as false, which KeyNameOf relies on when it tests a result in an if.
constexpr char32_t kNone = 0;

// Keypad Enter types 3, which the text engine may take as Return.
constexpr KeyTableRow kKeyTable[] = {
    {GDK_KEY_Shift_L, VirtualKey::Shift, kNone},
    {GDK_KEY_Shift_R, VirtualKey::Shift, kNone},
    {GDK_KEY_Control_L, VirtualKey::Control, kNone},
    {GDK_KEY_Control_R, VirtualKey::Control, kNone},
    {GDK_KEY_Escape, VirtualKey::Escape, 27},
    {GDK_KEY_Left, VirtualKey::Left, kNone},
    {GDK_KEY_KP_Left, VirtualKey::Left, kNone},
    {GDK_KEY_Up, VirtualKey::Up, kNone},
    {GDK_KEY_KP_Up, VirtualKey::Up, kNone},
    {GDK_KEY_Right, VirtualKey::Right, kNone},
    {GDK_KEY_KP_Right, VirtualKey::Right, kNone},
    {GDK_KEY_Down, VirtualKey::Down, kNone},
    {GDK_KEY_KP_Down, VirtualKey::Down, kNone},
    {GDK_KEY_F4, VirtualKey::F4, kNone},
    {GDK_KEY_BackSpace, VirtualKey::Other, 8},
    {GDK_KEY_Tab, VirtualKey::Other, 9},
    {GDK_KEY_ISO_Left_Tab, VirtualKey::Other, 9},
    {GDK_KEY_KP_Tab, VirtualKey::Other, 9},
    {GDK_KEY_Return, VirtualKey::Other, 13},
    {GDK_KEY_KP_Enter, VirtualKey::Other, 3},
};

const KeyTableRow* RowOf(unsigned keyval) {
  const auto* row = std::find_if(std::begin(kKeyTable), std::end(kKeyTable),
                                 [keyval](const KeyTableRow& r) { return r.keyval == keyval; });
  return row == std::end(kKeyTable) ? nullptr : row;
}

// One unbroken range of key values, which takes in the keypad's arrows and Enter as well as its
// digits.
bool IsKeypad(unsigned keyval) { return keyval >= GDK_KEY_KP_Space && keyval <= GDK_KEY_KP_Equal; }

bool IsAsciiLetterOrDigit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The first letter or digit among the key's symbols of the groups chosen, lowest level first.
char32_t FirstLetterOrDigit(std::span<const KeyLevel> levels, int group, bool inGroup) {
  // Sorted in a copy because the caller's symbols are read-only and may come in any order.
  std::vector<KeyLevel> sorted(levels.begin(), levels.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const KeyLevel& a, const KeyLevel& b) {
    return a.group != b.group ? a.group < b.group : a.level < b.level;
  });
  for (const KeyLevel& level : sorted) {
    // With typed group 1, inGroup true keeps only group 1 and false keeps every group but 1.
    // Keypad symbols are passed over, so they never name a key.
    if ((level.group == group) != inGroup || IsKeypad(level.keyval)) continue;
    char32_t c = gdk_keyval_to_unicode(level.keyval);
    if (IsAsciiLetterOrDigit(c)) return c;
  }
  return kNone;
}

}  // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const KeyTableRow> KeyTable() { return kKeyTable; }

VirtualKey VirtualKeyOf(unsigned keyval) {
  const KeyTableRow* row = RowOf(keyval);
  return row != nullptr ? row->key : VirtualKey::Other;
}

char32_t TableCharacterOf(unsigned keyval) {
  const KeyTableRow* row = RowOf(keyval);
  return row != nullptr ? row->typed : kNone;
}

char32_t KeyNameOf(std::span<const KeyLevel> levels, int typedGroup, unsigned typedKeyval) {
  char32_t typed = gdk_keyval_to_unicode(typedKeyval);
  // A keypad key stops here even without a character: KP_End gives 0, not the 1 on its other
  // level.
  if (IsAsciiLetterOrDigit(typed) || IsKeypad(typedKeyval)) return typed;
  // Shift with 1 types an exclamation mark, and level 0 of the same group gives 1.
  if (char32_t named = FirstLetterOrDigit(levels, typedGroup, true)) return named;
  // A Cyrillic letter typed in group 1 finds no ASCII there and takes the s of group 0.
  if (char32_t named = FirstLetterOrDigit(levels, typedGroup, false)) return named;
  return typed;
}

}  // namespace korvel::os
