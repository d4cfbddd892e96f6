#pragma once
// Hit masks combined into a relation's selection: one byte per case, 0 for a case the gesture
// (or a search) hit, and the selection mode that says what a hit does to the case's selected
// bit (bit 8 of its flag word).

#include <cstdint>
#include <span>

namespace korvel {

enum class SelectionMode : int16_t { Replace = 0, Toggle = 1, Add = 2, Remove = 3, Intersect = 4 };

// Toggle while Shift is down, else the selection-modes palette's mode.
SelectionMode SelectionModeFor(bool shiftDown);
// Bit 8 of each flag word by the mode; a mode outside the five replaces. Flags past the mask
// are left alone.
void CombineSelection(std::span<const uint8_t> mask, std::span<uint16_t> flags, SelectionMode mode);
// The mask into the front window relation's flags with SelectionModeFor (Shift); the
// document is marked changed and every window of the relation told. False without a front
// relation or when the mask does not have one byte per case.
bool ApplyCaseSelection(std::span<const uint8_t> mask);

}  // namespace korvel
