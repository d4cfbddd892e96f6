#pragma once
// The icons selected on the desktop: each icon's flag word (runtime attribute 7: bit 0
// selected, bit 1 the X role, bit 2 the Y role, bit 4 the open look) and the list of the
// selected icons in the order they were selected. Commands take their arguments from it and
// the formula language reads it.
//
// The icon windows do not exist yet: a changed flag word redraws nothing until they do.

#include <cstdint>
#include <vector>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kIconSelectedBit = 0x0001;
inline constexpr uint16_t kIconXRoleBit = 0x0002;
inline constexpr uint16_t kIconYRoleBit = 0x0004;
inline constexpr uint16_t kIconOpenLookBit = 0x0010;

struct IconSelectionState {
  std::vector<CellId> selected;  // SelectedIconList, in selection order
};

const IconSelectionState& GetIconSelectionState();
void ResetIconSelectionState();

uint16_t GetIconFlags(CellId object);
// Stores the word (a word of 0 removes the attribute); nothing when it equals the old one.
void SetIconFlags(CellId object, uint16_t word, uint16_t old);

int32_t CountSelectedIcons();
// A new block of the selected icons' objects, in selection order.
bool SelectedIconObjects(BlockId* out);
// A copy of the list, in selection order.
std::vector<CellId> SelectedIcons();
// Bit 0 of the flag word of the object's container (-34), or of the object itself.
bool IsIconSelected(CellId object);

// Appends an icon not selected yet to the list; then sets bits 0 and 2 (Y) or 0 and 1 (X).
// An icon already in the list changes its role without moving.
void SelectIconAsY(CellId icon);
void SelectIconAsX(CellId icon);
// Clears bits 0-2 of a selected icon and takes it out of the list.
void DeselectIcon(CellId icon);
// From the end of the list until it is empty.
void DeselectAllIcons();
// When the first icon is selected it is deselected and the second selected in its role;
// when it is not, the second is deselected.
void TransferIconSelection(CellId from, CellId to);
// A copy of the selected ids, every icon deselected, then the routine for each copied id.
void ApplyToEachSelectedAfterDeselect(void (*routine)(CellId object));
// The window becomes the object's main view (-33, removed when the window is the object
// itself); the icon's open look follows whether the object's window is open.
void SetMainView(CellId object, CellId window);

// Reveals every selected icon. FIXME: the icon windows that open and scroll to them do not
// exist yet.
void LocateSelectedIcons();
// After the cells were compacted: every id of the list under its new id (an icon whose cell
// went leaves the list).
void RemapSelectedIconIds();
// An object that goes leaves the list.
void ForgetSelectedIcon(CellId object);

}  // namespace korvel
