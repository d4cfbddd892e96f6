#pragma once
// The orphan check: objects that nothing may hold any more (new objects, the former target
// of a dropped reference) wait in the discard queue, each marked with property -24, and
// task level 1 discards those that nothing uses.
//
// An object's users and the objects it owns are discarded before it; a user whose own
// discard is in progress only leaves the users list, and the first one that stays keeps
// the object too (asked interactively, the icon-in-use or relation dialog says why). Then
// the object leaves its holders (folders, owners, corkboards), is deselected, drops the
// dependencies it recorded and tells its dependents; its properties are released (the
// name record, roles, references and reference lists, records and blocks, the queues'
// marks, its relation and its pair links), the targets of its references going to the
// orphan check. The recursion is one level of the program's nesting bound each.

#include <cstdint>
#include <vector>

#include "foundation/handles.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr ErrorCode kTrashIconOpenError = 719;
inline constexpr ErrorCode kTrashIconSharedError = 740;

struct TrashState {
  MemHandle discardQueue = kNoMemHandle;  // 32-bit object ids
  int32_t queueCount = 0;
  int32_t queueCapacity = 0;
  bool emptying = false;  // set while Empty Trash discards the trash's contents
  std::vector<CellId> discardStack;  // the objects whose discard is in progress
  // Whether the trash icon was last drawn full; inverted to make the next check redraw it.
  bool iconShowsFull = false;
};

const TrashState& GetTrashState();
void ResetTrashState();
// The trash holds something (Empty Trash is enabled).
bool TrashHoldsSomething();
// While a document is open: when whether the trash holds something differs from what its
// icon last showed, the icon is queued for redraw. Run after every move into or out of a
// folder.
void UpdateTrashPicture();
// The listener of ObjectLeftFolderHook.
void NoteObjectLeftFolder(CellId object, CellId folder);
// Start-up: the discard queue as an empty handle.
bool InitTrashList();

// Unless the object carries -24: appends it to the queue, marks it and posts level 1.
void QueueObjectForDiscard(CellId object);
// Takes the object out of the queue and removes its mark.
void RemoveFromDiscardQueue(CellId object);
bool IsDiscardable(CellId object);
bool CanDiscard(CellId object, bool interactive);
bool DiscardObject(CellId object, bool interactive);
// Task level 1.
void ProcessDiscardQueue();
// Special > Empty Trash: the trash's contents are discarded, the last first, asking about
// what cannot go; the first that stays, or a cancel, ends it, and what was discarded stays
// discarded. When all went, the orphan check and the icons' redraw run, and unless either
// was pre-empted the computed-object queue, the name index and the scratch file's unused
// tail go.
void EmptyTrash();
// The orphan check to the end, without yielding, before a whole-document pass: what stays
// in use leaves the queue.
void RunDiscardQueue();
// After the cells were compacted: every queued id under its new id (one whose cell went
// leaves the queue).
void RenumberDiscardQueue();
// The queue forgets every object and their marks, when the document they belong to goes.
void ClearDiscardQueue();
// Inverts the remembered state of the trash icon, so that the next check redraws it; run
// after a state block is read and after a new document is made.
void ForceTrashIconRefresh();

}  // namespace korvel
