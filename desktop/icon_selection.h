#pragma once
// The icons selected on the desktop: the list of the selected icons in the order they were
// selected, kept beside each icon's flag word (store/icon_flags.h). Commands take their
// arguments from it and the formula language reads it.

#include <cstdint>
#include <vector>

#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/icon_flags.h"

namespace korvel {

struct IconSelectionState {
  std::vector<CellId> selected;  // SelectedIconList, in selection order
};

const IconSelectionState& GetIconSelectionState();
void ResetIconSelectionState();

int32_t CountSelectedIcons();
// A new block of the selected icons' objects, in selection order.
bool SelectedIconObjects(BlockId* out);
// A copy of the list, in selection order.
std::vector<CellId> SelectedIcons();

// Appends an icon not selected yet to the list, ending any name editing first; then sets
// bits 0 and 2 (Y) or 0 and 1 (X).
// An icon already in the list changes its role without moving.
void SelectIconAsY(CellId icon);
void SelectIconAsX(CellId icon);
// Clears bits 0-2 of a selected icon and takes it out of the list.
void DeselectIcon(CellId icon);
// While a document is open: from the end of the list until it is empty.
void DeselectAllIcons();
// The routine for each selected icon, in selection order (of the selection when the walk
// began); before each call events are polled, and the walk stops on an error or cancel.
void ForEachSelectedIcon(void (*routine)(CellId icon));
// The same from the last to the first; an icon the routine answers false for is deselected.
void ForEachSelectedIconBackward(bool (*routine)(CellId icon));
// A click's selection by the event's modifiers: none, the icon alone as Y; Control adds it
// as Y, Shift as X; both deselect it.
void ClickSelectIcon(CellId icon);
// True when exactly one icon is selected; the Require form beeps when not.
bool GetSingleSelectedIcon(CellId* out);
bool RequireSingleSelectedIcon(CellId* out);
bool IsIconInSelection(CellId icon);
// The listener of IconFlagsChangedHook: an icon whose word is not what was drawn has its
// holder's window laid out again; when its role code (0 none, 1 Y, 2 X) changed, its open
// window and the windows of its contents (-38) show the new code.
void TellIconWindowsOfFlags(CellId object, uint16_t word, uint16_t old);
// When the first icon is selected it is deselected and the second selected in its role;
// when it is not, the second is deselected.
void TransferIconSelection(CellId from, CellId to);
// Every icon deselected and the selector role emptied; the second then marks the current
// window's object's arguments (their icons selected as each argument key says).
void ClearIconSelectionAndSelector();
void ClearSelectionThenMarkArguments();
// A copy of the selected ids, every icon deselected, then the routine for each copied id.
void ApplyToEachSelectedAfterDeselect(void (*routine)(CellId object));
// The icon that shows the view: the view's container (-34), or the view itself. True when
// the view is what opening that icon opens: its main view (-33), or the icon itself when it
// has none.
bool GetIconOfView(CellId view, CellId* icon);
// The open look (bit 4) of the icon on or off.
void ShowIconOpenLook(CellId icon, bool open);
// The listener of the window manager's opening and closing: the icon of the view, when the
// view is its main view, looks open while the view's window is.
void ShowOpenLookOfView(CellId view, bool open);
// The window becomes the object's main view (-33, removed when the window is the object
// itself); the object's icon looks open while that window is.
void SetMainView(CellId object, CellId window);

// Posts a locate request for each selected icon; stops when an error or cancel is pending.
void LocateSelectedIcons();
// After the cells were compacted: every id of the list under its new id (an icon whose cell
// went leaves the list).
void RemapSelectedIconIds();
// An object that goes leaves the list.
void ForgetSelectedIcon(CellId object);

}  // namespace korvel
