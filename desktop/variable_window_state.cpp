/*
 * Holds the id lists and the Return key choice that the variable windows share. Each list is a
 * handle of packed four-byte ids; readers get a copy as a vector, and changes reach the handle
 * only through the append, set and renumber functions. InitVariableWindowHandles has to run first,
 * as the lists need live handles to store anything.
 */
#include "desktop/variable_window_state.h"

#include <cstring>

#include "foundation/preferences_record.h"
#include "store/cell_space_passes.h"

namespace korvel {

namespace {

VariableWindowState state;

bool AppendId(MemHandle handle, CellId object) {
  const int32_t size = MemHandleSize(handle);
  // The handle grows before the id is written at its old end, so a failed resize leaves the list
  // unchanged.
  if (!IsLiveMemHandle(handle) || !ResizeMemHandle(handle, size + 4)) return false;
  std::memcpy(MemHandleDataAt(handle, size), &object, sizeof(object));
  return true;
}

std::vector<CellId> IdsOf(MemHandle handle) {
  std::vector<CellId> ids(static_cast<size_t>(MemHandleLongCount(handle)));
  if (!ids.empty()) std::memcpy(ids.data(), MemHandleDataAt(handle, 0), ids.size() * 4);
  return ids;
}

bool SetIds(MemHandle handle, const std::vector<CellId>& ids) {
  const auto size = static_cast<int32_t>(ids.size() * 4);
  if (!IsLiveMemHandle(handle)) return false;
  // Growth happens before the copy and trimming after it, so a failure to grow leaves the old ids
  // whole. Cutting five ids to three copies 12 bytes over the 20, then trims to 12.
  if (size > MemHandleSize(handle) && !ResizeMemHandle(handle, size)) return false;
  if (size > 0) std::memcpy(MemHandleDataAt(handle, 0), ids.data(), static_cast<size_t>(size));
  TrimMemHandle(handle, size);
  return true;
}

// Kept ids move down over dropped ones, so the list only shrinks, which cannot fail.
void RenumberList(MemHandle handle) {
  if (!IsLiveMemHandle(handle)) return;
  std::vector<CellId> ids = IdsOf(handle);
  size_t kept = 0;
  for (CellId id : ids) {
    RenumberCellId(&id);
    // A negative id marks a cell that is gone. kept never passes the read position, so writing
    // into the same vector cannot overwrite an id still to be read: three ids with the middle one
    // gone become two, 8 bytes.
    if (id >= 0) ids[kept++] = id;
  }
  if (kept > 0) std::memcpy(MemHandleDataAt(handle, 0), ids.data(), kept * 4);
  TrimMemHandle(handle, static_cast<int32_t>(kept * 4));
}

}  // namespace

const VariableWindowState& GetVariableWindowState() { return state; }

bool SetClipboardWindows(std::span<const CellId> ids) {
  const MemHandle handle = state.clipboardWindows;
  if (!IsLiveMemHandle(handle) || !ResizeMemHandle(handle, static_cast<int32_t>(ids.size() * 4))) {
    return false;
  }
  if (!ids.empty()) std::memcpy(MemHandleDataAt(handle, 0), ids.data(), ids.size() * 4);
  return true;
}

void ResetVariableWindowState() { state = VariableWindowState{}; }

bool InitVariableWindowHandles() {
  return AllocEmptyMemHandle(&state.editingSequence) &&
         AllocEmptyMemHandle(&state.clipboardWindows);
}

// The preference is what the keys read; the state keeps its copy in step.
void SetReturnKeyAction(ReturnKeyAction action) {
  state.returnKeyAction = action;
  MutablePreferenceOptions().returnKeyAction = static_cast<int16_t>(action);
}

bool AppendToEditingSequence(CellId object) { return AppendId(state.editingSequence, object); }
bool AppendToClipboardWindows(CellId object) { return AppendId(state.clipboardWindows, object); }
std::vector<CellId> EditingSequenceIds() { return IdsOf(state.editingSequence); }
std::vector<CellId> ClipboardWindowIds() { return IdsOf(state.clipboardWindows); }
bool SetEditingSequenceIds(const std::vector<CellId>& ids) { return SetIds(state.editingSequence, ids); }
bool SetClipboardWindowIds(const std::vector<CellId>& ids) { return SetIds(state.clipboardWindows, ids); }

void RenumberVariableWindowLists() {
  RenumberList(state.editingSequence);
  RenumberList(state.clipboardWindows);
}

}  // namespace korvel
