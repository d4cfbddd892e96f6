#pragma once
// The main window's keyboard shortcuts ("MAINACC"). A key down that matches one first lets
// the menu bar bring itself up to date, as when a menu opens, then runs the command unless
// the command's item is greyed; either way the key is used up, and types no character.

#include <cstdint>
#include <span>

#include "os/window.h"

namespace korvel {

enum class AcceleratorModifiers : uint8_t {
  Control,
  ControlShift,
  Alt,           // with the key
  AltCharacter,  // with the character the key types, in any shift state
};

inline constexpr char32_t kF4Key = 0xF704;  // not a character: the function key

struct AcceleratorEntry {
  AcceleratorModifiers modifiers;
  char32_t key;  // a capital letter, a digit, a character (AltCharacter), or kF4Key
  uint16_t command;
};

std::span<const AcceleratorEntry> MainAccelerators();

struct AcceleratorState {
  bool loaded = false;
  // The key just used by a shortcut may still send its character: it is dropped.
  bool dropNextCharacter = false;
};

const AcceleratorState& GetAcceleratorState();
void ResetAcceleratorState();
void LoadAccelerators();

// The entry that the key down matches, or nullptr. Modifiers must match exactly, Alt
// characters excepted, whose Shift belongs to the character.
const AcceleratorEntry* MatchAccelerator(const os::Event& keyDown);
// True when the event was a shortcut's (its command is then handled) or the character that
// such a key sends; the window procedure then does not see it.
bool TranslateAccelerator(const os::Event& event);

}  // namespace korvel
