#include "os/gtk/gtk_keys.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

namespace korvel::os {

namespace {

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

}  // namespace

std::span<const KeyTableRow> KeyTable() { return kKeyTable; }

VirtualKey VirtualKeyOf(unsigned keyval) {
  const KeyTableRow* row = RowOf(keyval);
  return row != nullptr ? row->key : VirtualKey::Other;
}

char32_t TableCharacterOf(unsigned keyval) {
  const KeyTableRow* row = RowOf(keyval);
  return row != nullptr ? row->typed : kNone;
}

}  // namespace korvel::os
