/*
 * Turns key downs into menu commands by way of a fixed table. TranslateAccelerator takes an event,
 * looks up its row with MatchAccelerator and sends the main window procedure a menu-opening event
 * and then, if allowed, the command. One state object is shared: its loaded flag must be set by
 * LoadAccelerators before a key is translated, and its drop flag links a shortcut to the character
 * event that follows it.
 */
#include "platform/accelerators.h"

#include "os/menu.h"
#include "platform/main_window.h"

namespace korvel {

namespace {

constexpr auto kCtrl = AcceleratorModifiers::Control;
constexpr auto kCtrlShift = AcceleratorModifiers::ControlShift;
constexpr auto kAlt = AcceleratorModifiers::Alt;
constexpr auto kAltChar = AcceleratorModifiers::AltCharacter;

// Two columns side by side, each in its own order; a row may hold a key's variants.
constexpr AcceleratorEntry kMainAccelerators[] = {
    {kAltChar, '-', 3140},                        {kCtrl, 'A', 103},
    {kCtrl, '1', 8011},                           {kCtrl, 'B', 1347},
    {kCtrl, '2', 8012},                           {kCtrl, 'C', 100},
    {kCtrl, '3', 8013},                           {kCtrl, 'D', 132},
    {kCtrl, '4', 8014},                           {kCtrl, 'E', 1348},
    {kCtrl, '5', 8015},                           {kCtrl, 'F', 1057},
    {kAlt, '5', 8002},                            {kCtrl, 'G', 1089}, {kCtrlShift, 'G', 1089},
    {kCtrl, '6', 8016},                           {kCtrl, 'H', 3076},
    {kAlt, '8', 8001},                            {kCtrl, 'I', 131},
    {kAltChar, '=', 136},                         {kCtrl, 'J', 1354},
    {kCtrl, 'K', 1355},                           {kCtrl, 'L', 1697},
    {kCtrl, 'M', 289}, {kCtrlShift, 'M', 289},    {kCtrl, 'N', 1345},
    {kCtrl, 'O', 130},                            {kCtrl, 'P', 75},
    {kCtrl, 'Q', 80},                             {kCtrl, 'R', 110},
    {kCtrl, 'S', 69},                             {kCtrl, 'T', 1091}, {kCtrlShift, 'T', 1091},
    {kCtrl, 'U', 8003},                           {kCtrl, 'V', 101},
    {kCtrl, 'W', 133}, {kCtrlShift, 'W', 133},    {kCtrl, 'X', 99},
    {kCtrl, kF4Key, 133},                         //
    {kCtrl, 'Y', 3009},                           {kCtrl, 'Z', 97},
    {kAltChar, '[', 2918},
};

AcceleratorState state;

// Gives the form in which the table writes a key. Only a to z are folded, so 's' (115) becomes 115
// - 97 + 65 = 83, 'S', while digits and signs pass unchanged. F4 is told by its virtual key, not
// by its code point.
char32_t KeyOf(const os::Event& event) {
  if (event.key == os::VirtualKey::F4) return kF4Key;
  char32_t c = event.codePoint;
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  return c;
}

bool Matches(const AcceleratorEntry& entry, const os::Event& event) {
  switch (entry.modifiers) {
    case AcceleratorModifiers::AltCharacter:
      // Shift is not tested, and the typed character is compared without folding. Alt+Shift with a
      // key that types '=' matches the '=' row, but if it types '+' it does not.
      return event.altDown && !event.controlDown && event.key != os::VirtualKey::F4 &&
             event.codePoint == entry.key;
    // Shift must be up here, so a shortcut that also works with Shift needs a ControlShift row of
    // its own. G has both rows; S has one, and Ctrl+Shift+S matches nothing.
    case AcceleratorModifiers::Control:
      return event.controlDown && !event.shiftDown && !event.altDown && KeyOf(event) == entry.key;
    case AcceleratorModifiers::ControlShift:
      return event.controlDown && event.shiftDown && !event.altDown && KeyOf(event) == entry.key;
    case AcceleratorModifiers::Alt:
      return event.altDown && !event.controlDown && !event.shiftDown && KeyOf(event) == entry.key;
  }
  return false;
}

}  // namespace

std::span<const AcceleratorEntry> MainAccelerators() { return kMainAccelerators; }

const AcceleratorState& GetAcceleratorState() { return state; }
void ResetAcceleratorState() { state = AcceleratorState{}; }
void LoadAccelerators() { state.loaded = true; }

// No event fits two rows, so the order of the table does not affect the result. A new row should
// keep it so, as the first match wins. The pointer leads into the constant table and stays valid.
const AcceleratorEntry* MatchAccelerator(const os::Event& keyDown) {
  if (keyDown.kind != os::EventKind::KeyDown) return nullptr;
  for (const AcceleratorEntry& entry : kMainAccelerators) {
    if (Matches(entry, keyDown)) return &entry;
  }
  return nullptr;
}

bool TranslateAccelerator(const os::Event& event) {
  if (event.kind == os::EventKind::Char && state.dropNextCharacter) {
    state.dropNextCharacter = false;
    return true;
  }
  // The drop flag lasts for one event. After a shortcut that sends no character, the next key down
  // clears it here, and that key's own character gets through.
  state.dropNextCharacter = false;
  if (!state.loaded) return false;
  const AcceleratorEntry* entry = MatchAccelerator(event);
  if (entry == nullptr) return false;
  // Set before the window procedure is called and not touched afterwards, so whatever the calls
  // below do to the state stands.
  state.dropNextCharacter = true;

  os::Event opening;
  opening.kind = os::EventKind::MenuOpening;
  opening.timeMs = event.timeMs;
  // Must come before the lookup below: handling this event can change or remove menu items, and
  // the enabled flag has to be read from the refreshed menu.
  MainWindowProc(opening);
  // A greyed item swallows its shortcut; an id that no menu holds always runs.
  const os::MenuItem* item = os::FindMenuItem(entry->command);
  if (item == nullptr || item->enabled) {
    os::Event command;
    command.kind = os::EventKind::Command;
    command.timeMs = event.timeMs;
    command.command = entry->command;
    MainWindowProc(command);
  }
  return true;
}

}  // namespace korvel
