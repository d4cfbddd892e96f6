#pragma once
// Each icon's flag word, runtime attribute 7 of its object: bit 0 selected, bit 1 the X role,
// bit 2 the Y role, bit 4 the open look; and the word as the icon was last drawn (attribute
// 4). The desktop's icon selection sets the words; the formula language's name lookup reads
// whether an icon is selected.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kIconSelectedBit = 0x0001;
inline constexpr uint16_t kIconXRoleBit = 0x0002;
inline constexpr uint16_t kIconYRoleBit = 0x0004;
inline constexpr uint16_t kIconOpenLookBit = 0x0010;

uint16_t GetIconFlags(CellId object);
// Stores the word (a word of 0 removes the attribute) and tells IconFlagsChangedHook;
// nothing when it equals the old one.
void SetIconFlags(CellId object, uint16_t word, uint16_t old);
// The word as the icon was last drawn (runtime attribute 4), which the icon windows copy the
// flag word into when they redraw it.
uint16_t GetDrawnIconFlags(CellId object);
void SetDrawnIconFlags(CellId object, uint16_t word);

// Bit 0 of the flag word of the object's container (-34), or of the object itself.
bool IsIconSelected(CellId object);

}  // namespace korvel
