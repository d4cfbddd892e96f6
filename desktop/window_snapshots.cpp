/*
 * Draws an object's window into a memory handle and registers that handle as a block. The drawing
 * runs as a callback inside the object's window, so its result comes back through a Snapshot.
 */
#include "desktop/window_snapshots.h"

#include "foundation/handles.h"
#include "platform/kind_switchboard.h"
#include "store/block_store.h"
#include "store/current_window.h"

namespace korvel {

namespace {

struct Snapshot {
  MemHandle picture = kNoMemHandle;
  bool made = false;
};

void RenderCurrentWindow(Snapshot* snapshot) {
  snapshot->made = RenderWindowToPicture(&snapshot->picture);
}

}  // namespace

bool SnapshotObjectWindow(CellId object, BlockId* out) {
  if (!ObjectHasWindow(object)) return false;
  Snapshot snapshot;
  CallInObjectWindow(object, &snapshot, RenderCurrentWindow);
  if (!snapshot.made || snapshot.picture == kNoMemHandle) return false;
  const BlockId block = RegisterBlockHandle(snapshot.picture);
  if (block < 0) {
    // No block took the handle, so it is still this function's to free.
    FreeMemHandle(snapshot.picture);
    return false;
  }
  *out = block;
  return true;
}

}  // namespace korvel
