#pragma once
// What the variable windows share: the editing sequence (the object ids of the windows typing
// moves between, in order) and the clipboard window list (those whose lines make up the
// clipboard). Both are id lists in handles, made empty at start-up, and follow the cells when
// Clean Datafile compacts them.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/handles.h"
#include "store/cell_space.h"

namespace korvel {

// What the Return key does in a variable window.
enum class ReturnKeyAction : int16_t { InsertRow = 0, ReplaceNextRow = 1 };

struct VariableWindowState {
  MemHandle editingSequence = kNoMemHandle;
  MemHandle clipboardWindows = kNoMemHandle;
  ReturnKeyAction returnKeyAction = ReturnKeyAction::InsertRow;
};

const VariableWindowState& GetVariableWindowState();
void ResetVariableWindowState();
// Start-up: both lists as empty handles.
bool InitVariableWindowHandles();
void SetReturnKeyAction(ReturnKeyAction action);
// Appends the window's object id; a list that cannot grow stays as it was.
bool AppendToEditingSequence(CellId object);
bool AppendToClipboardWindows(CellId object);
// The clipboard window list becomes the ids; one that cannot grow stays as it was.
bool SetClipboardWindows(std::span<const CellId> ids);
std::vector<CellId> EditingSequenceIds();
std::vector<CellId> ClipboardWindowIds();
// The list becomes the ids; a list that cannot grow stays as it was.
bool SetEditingSequenceIds(const std::vector<CellId>& ids);
bool SetClipboardWindowIds(const std::vector<CellId>& ids);
// After compaction: every id takes its new number; one whose cell went leaves its list.
void RenumberVariableWindowLists();

}  // namespace korvel
