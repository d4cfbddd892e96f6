#include "desktop/icon_selection.h"

#include <algorithm>

#include "store/block_content.h"
#include "store/cell_space_passes.h"
#include "store/current_window.h"
#include "store/property_table.h"

namespace korvel {

namespace {

IconSelectionState state;

constexpr uint16_t kRoleBits = kIconSelectedBit | kIconXRoleBit | kIconYRoleBit;

bool IsListed(CellId icon) {
  return std::find(state.selected.begin(), state.selected.end(), icon) != state.selected.end();
}

void SelectIconInRole(CellId icon, uint16_t roleBit) {
  if (!IsObjectCell(icon)) return;
  if (!IsListed(icon)) state.selected.push_back(icon);
  const uint16_t old = GetIconFlags(icon);
  SetIconFlags(icon, static_cast<uint16_t>((old & ~kRoleBits) | kIconSelectedBit | roleBit), old);
}

}  // namespace

const IconSelectionState& GetIconSelectionState() { return state; }
void ResetIconSelectionState() { state = IconSelectionState{}; }

int32_t CountSelectedIcons() { return static_cast<int32_t>(state.selected.size()); }

bool SelectedIconObjects(BlockId* out) {
  if (!NewBlockOfLongs(CountSelectedIcons(), out)) return false;
  for (size_t i = 0; i < state.selected.size(); ++i) {
    WriteBlockLong(*out, static_cast<int32_t>(i), state.selected[i]);
  }
  return true;
}

std::vector<CellId> SelectedIcons() { return state.selected; }

void SelectIconAsY(CellId icon) { SelectIconInRole(icon, kIconYRoleBit); }
void SelectIconAsX(CellId icon) { SelectIconInRole(icon, kIconXRoleBit); }

void DeselectIcon(CellId icon) {
  const auto listed = std::find(state.selected.begin(), state.selected.end(), icon);
  if (listed == state.selected.end()) return;
  state.selected.erase(listed);
  const uint16_t old = GetIconFlags(icon);
  SetIconFlags(icon, static_cast<uint16_t>(old & ~kRoleBits), old);
}

void DeselectAllIcons() {
  while (!state.selected.empty()) DeselectIcon(state.selected.back());
}

void TransferIconSelection(CellId from, CellId to) {
  const uint16_t flags = GetIconFlags(from);
  if ((flags & kIconSelectedBit) == 0 || !IsListed(from)) {
    DeselectIcon(to);
    return;
  }
  DeselectIcon(from);
  if ((flags & kIconXRoleBit) != 0) {
    SelectIconAsX(to);
  } else {
    SelectIconAsY(to);
  }
}

void ApplyToEachSelectedAfterDeselect(void (*routine)(CellId object)) {
  const std::vector<CellId> copy = state.selected;
  DeselectAllIcons();
  for (const CellId object : copy) routine(object);
}

void SetMainView(CellId object, CellId window) {
  if (window == object) {
    RemoveProperty(object, kBoundObjectKey);
  } else {
    SetProperty(object, kBoundObjectKey, window);
  }
  const uint16_t old = GetIconFlags(object);
  const uint16_t look = ObjectHasWindow(object) ? kIconOpenLookBit : 0;
  SetIconFlags(object, static_cast<uint16_t>((old & ~kIconOpenLookBit) | look), old);
}

void LocateSelectedIcons() {}

void RemapSelectedIconIds() {
  std::vector<CellId> kept;
  for (CellId id : state.selected) {
    RenumberCellId(&id);
    if (id >= 0) kept.push_back(id);
  }
  state.selected = std::move(kept);
}

void ForgetSelectedIcon(CellId object) {
  state.selected.erase(std::remove(state.selected.begin(), state.selected.end(), object),
                       state.selected.end());
}

}  // namespace korvel
