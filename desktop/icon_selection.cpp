/*
 * Keeps the list of selected icons in the order they were selected, and mirrors membership and the
 * X or Y role in each icon's flag word. Selecting and deselecting change the list first and the
 * flags second, and most other routines here build on those two steps. Routines that call back for
 * each icon walk a copy, so the list may change under them. The last part ties an object to its
 * main view and keeps the open look of its icon in step.
 */
#include "desktop/icon_selection.h"

#include <algorithm>

#include "desktop/desktop_roles.h"
#include "desktop/locate_requests.h"
#include "desktop/name_editing.h"
#include "foundation/error_state.h"
#include "platform/shell_state.h"
#include "platform/window_invalidation.h"
#include "store/block_content.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/locate_walkers.h"
#include "store/cell_space_passes.h"
#include "store/current_window.h"
#include "store/property_table.h"

namespace korvel {

namespace {

IconSelectionState state;

constexpr PropertyKey kFolderHolderKey = -2;
constexpr PropertyKey kWindowContentsKey = -38;

// Cleared as a group before a role is set, so an icon never holds X and Y together.
constexpr uint16_t kRoleBits = kIconSelectedBit | kIconXRoleBit | kIconYRoleBit;

// From the end: a selection is mostly taken apart from its end, so the search is short.
std::vector<CellId>::iterator FindListed(CellId icon) {
  // A reverse iterator's base() lies one element after it, hence the std::next: in {4, 7, 9} the
  // hit on 7 has its base at 9, and one step further gives the base at 7, which erase needs.
  const auto found = std::find(state.selected.rbegin(), state.selected.rend(), icon);
  return found == state.selected.rend() ? state.selected.end() : std::next(found).base();
}

// Membership is bit 0 of the flag word, which only the list's own routines set.
bool IsListed(CellId icon) { return (GetIconFlags(icon) & kIconSelectedBit) != 0; }

// 0 is unselected, 2 selected as X, 1 selected in any other way, even with neither role bit set.
uint16_t RoleCode(uint16_t flags) {
  if ((flags & kIconSelectedBit) == 0) return 0;
  return (flags & kIconXRoleBit) != 0 ? 2 : 1;
}

// An icon already listed keeps its place and only changes role; name editing ends only when a new
// icon joins.
void SelectIconInRole(CellId icon, uint16_t roleBit) {
  if (!IsObjectCell(icon)) return;
  if (!IsListed(icon)) {
    EndNameEditing();
    state.selected.push_back(icon);
  }
  const uint16_t old = GetIconFlags(icon);
  SetIconFlags(icon, static_cast<uint16_t>((old & ~kRoleBits) | kIconSelectedBit | roleBit), old);
}

}  // namespace

const IconSelectionState& GetIconSelectionState() { return state; }
void ResetIconSelectionState() { state = IconSelectionState{}; }

int32_t CountSelectedIcons() { return static_cast<int32_t>(state.selected.size()); }

// The block follows selection order. On false no block was made and nothing is written.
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

// The flag decides whether there is anything to do, so an unselected icon costs no search.
void DeselectIcon(CellId icon) {
  if (!IsListed(icon)) return;
  const auto listed = FindListed(icon);
  if (listed != state.selected.end()) state.selected.erase(listed);
  const uint16_t old = GetIconFlags(icon);
  SetIconFlags(icon, static_cast<uint16_t>(old & ~kRoleBits), old);
}

// The loop ends because every listed icon carries the selected bit; for one without it
// DeselectIcon would return early and the list would not shrink. With no document open the list is
// left as it is.
void DeselectAllIcons() {
  if (!GetDocumentState().documentOpen) return;
  while (!state.selected.empty()) DeselectIcon(state.selected.back());
}

// An icon that an earlier call deselected is still visited, since the copy is fixed at the start.
// A pending error stops the walk before the next icon.
void ForEachSelectedIcon(void (*routine)(CellId icon)) {
  const std::vector<CellId> copy = state.selected;
  for (const CellId icon : copy) {
    if (PollErrorPending()) return;
    routine(icon);
  }
}

// The routine's false result drops that icon from the selection.
void ForEachSelectedIconBackward(bool (*routine)(CellId icon)) {
  const std::vector<CellId> copy = state.selected;
  for (auto at = copy.rbegin(); at != copy.rend(); ++at) {
    if (PollErrorPending()) return;
    if (!routine(*at)) DeselectIcon(*at);
  }
}

// Both modifiers deselect, one alone adds the icon or changes its role, and none makes it the only
// selection, as Y.
void ClickSelectIcon(CellId icon) {
  const EventModifiers& modifiers = GetEventModifiers();
  if (modifiers.xModifier && modifiers.yModifier) {
    DeselectIcon(icon);
  } else if (modifiers.xModifier) {
    SelectIconAsX(icon);
  } else if (modifiers.yModifier) {
    SelectIconAsY(icon);
  } else {
    DeselectAllIcons();
    SelectIconAsY(icon);
  }
}

// Leaves the output untouched unless exactly one icon is selected.
bool GetSingleSelectedIcon(CellId* out) {
  if (state.selected.size() != 1) return false;
  *out = state.selected.front();
  return true;
}

bool RequireSingleSelectedIcon(CellId* out) {
  if (GetSingleSelectedIcon(out)) return true;
  SoundBeep();
  return false;
}

bool IsIconInSelection(CellId icon) { return FindListed(icon) != state.selected.end(); }

// The two checks compare against different words: relayout against the flags last drawn, the
// window marks against the old word. A change from Y to X gives codes 1 and 2 and updates the
// marks; a change of the open look alone leaves the code equal and returns before them.
void TellIconWindowsOfFlags(CellId object, uint16_t word, uint16_t old) {
  int32_t holder = kNoCell;
  if (word != GetDrawnIconFlags(object) && GetProperty(object, kFolderHolderKey, &holder)) {
    MarkWindowForRelayout(holder);
  }
  const uint16_t code = RoleCode(word);
  if (code == RoleCode(old)) return;
  SetWindowSelectionMark(object, code);
  for (const int32_t content : IdsInProperty(object, kWindowContentsKey)) {
    SetWindowSelectionMark(content, code);
  }
}

// The flags are read before DeselectIcon clears them. The target joins at the end of the list, not
// in the source's place, unless it was already listed; an unselected source leaves the target
// unselected too.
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

void ClearIconSelectionAndSelector() {
  DeselectAllIcons();
  ClearSelectorRole();
}

void ClearSelectionThenMarkArguments() {
  ClearIconSelectionAndSelector();
  const CellId object = GetCurrentWindow();
  if (object != kNoCell) WalkArgumentsOf(object);
}

// The copy must come before the deselection, which empties the list. Unlike ForEachSelectedIcon, a
// pending error does not stop this walk.
void ApplyToEachSelectedAfterDeselect(void (*routine)(CellId object)) {
  const std::vector<CellId> copy = state.selected;
  DeselectAllIcons();
  for (const CellId object : copy) routine(object);
}

// An object that is its own main view stores no binding; GetIconOfView relies on that absence.
void SetMainView(CellId object, CellId window) {
  if (!IsObjectCell(object)) return;
  if (window == object) {
    RemoveProperty(object, kBoundObjectKey);
  } else {
    SetProperty(object, kBoundObjectKey, window);
  }
  ShowIconOpenLook(object, ObjectHasWindow(window));
}

// True only for the icon's main view. If view 31 has container 20 and 20 is bound to 31, the icon
// is 20 and the result true; for view 32 in the same container it is false, though the icon is
// still written. Without a binding only the icon's own object counts as its view.
bool GetIconOfView(CellId view, CellId* icon) {
  int32_t container = kNoCell;
  *icon = GetProperty(view, kContainerKey, &container) && IsObjectCell(container) ? container
                                                                                : view;
  int32_t main = kNoCell;
  if (GetProperty(*icon, kBoundObjectKey, &main)) return main == view;
  return *icon == view;
}

void ShowIconOpenLook(CellId icon, bool open) {
  const uint16_t old = GetIconFlags(icon);
  const uint16_t look = open ? kIconOpenLookBit : 0;
  SetIconFlags(icon, static_cast<uint16_t>((old & ~kIconOpenLookBit) | look), old);
}

void ShowOpenLookOfView(CellId view, bool open) {
  CellId icon = kNoCell;
  if (IsObjectCell(view) && GetIconOfView(view, &icon)) ShowIconOpenLook(icon, open);
}

void LocateSelectedIcons() {
  const std::vector<CellId> copy = state.selected;
  for (const CellId icon : copy) {
    if (PollErrorPending()) return;
    PostLocateRequest(icon);
  }
}

// An id that comes back negative is dropped; the others keep their order.
void RemapSelectedIconIds() {
  std::vector<CellId> kept;
  for (CellId id : state.selected) {
    RenumberCellId(&id);
    if (id >= 0) kept.push_back(id);
  }
  state.selected = std::move(kept);
}

// Touches the list only, leaving the flag word as it is, so it does not replace DeselectIcon for
// an object that lives on.
void ForgetSelectedIcon(CellId object) {
  if (state.selected.empty()) return;
  const auto listed = FindListed(object);
  if (listed != state.selected.end()) state.selected.erase(listed);
}

}  // namespace korvel
