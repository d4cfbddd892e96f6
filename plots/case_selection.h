#pragma once
// A new selection of the front window's relation from a hit byte per case (0 a hit), as the
// plots' brushes and the palettes make it, combined with the old one by the selection mode:
// toggle while Shift is down, else the mode word: 0 replace, 1 toggle, 2 add, 3 remove,
// 4 intersect. The relation's windows are told.

#include <cstdint>
#include <span>

namespace korvel {

enum class SelectionCombine : uint8_t { Replace, Toggle, Add, Remove, Intersect };

// The mode word as a combination; Shift makes it a toggle. A word out of range replaces.
SelectionCombine SelectionCombineFor(int32_t mode, bool shift);
// One case: whether it is selected afterwards.
bool CombinedSelection(SelectionCombine combine, bool selected, bool hit);
// False, changing nothing, when no relation is in front or the bytes are not one per case.
bool ApplyCaseSelection(std::span<const uint8_t> hits);

}  // namespace korvel
