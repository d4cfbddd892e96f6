#include "desktop/trash.h"

#include <algorithm>

#include "desktop/computed_object_queue.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_selection.h"
#include "desktop/trash_dialogs.h"
#include "desktop/window_caches.h"
#include "foundation/error_state.h"
#include "foundation/nesting_bound.h"
#include "foundation/task_levels.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_store.h"
#include "store/cell_space_passes.h"
#include "store/change_propagation.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_accessors.h"
#include "store/object_events.h"
#include "store/object_holders.h"
#include "store/object_pairs.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/record_walker.h"
#include "store/role_slots.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr TaskLevel kDiscardLevel = 1;
constexpr TaskLevel kIconRedrawLevel = 18;
// Runtime attributes run from 1 to this.
constexpr RuntimeAttributeKey kLastRuntimeAttribute = 10;
constexpr PropertyKey kTrashContentsKey = -6;
constexpr PropertyKey kRelationListKey = -75;
constexpr PropertyKey kRelationVariablesKey = -61;

TrashState state;

// How the discard treats a property of the object (the last step before its cell is
// released); keys not named here need nothing.
enum class Handling : uint8_t {
  PassOver,
  FreeBlock,
  FreeBlockList,
  ReleaseCellSlots,
  ReleaseCell,
  ReleaseRecord,
  DropTargetLink,
  // The dependents recorded under a link key are told that the object changed.
  TellDependents,
  FreeNameRecord,
  ForgetRoles,
  LeaveIconRedrawQueue,
  LeaveComputedObjectQueue,
  UnlinkReference,
  UnlinkReferenceList,
  LeaveRelationList,
  LeaveRelation,
  UnlinkContainer,
  UnlinkCompanion,
  UnlinkComment,
  UnlinkDisplay,
};

Handling HandlingOf(PropertyKey key) {
  switch (key) {
    case -169: case -158: case -157: case -132: case -130: case -129: case -110:
      return Handling::FreeBlock;
    case -167:
      return Handling::FreeBlockList;
    case -165: case -164: case -156:
      return Handling::ReleaseCellSlots;
    case -131:
      return Handling::ReleaseCell;
    case -84: case -83: case -82: case -81: case -52: case -28:
      return Handling::ReleaseRecord;
    case -35:
      return Handling::DropTargetLink;
    case -73:
      return Handling::LeaveIconRedrawQueue;
    case -74:
      return Handling::LeaveComputedObjectQueue;
    case -1:
      return Handling::FreeNameRecord;
    case -163:
      return Handling::ForgetRoles;
    case -151: case -150: case -64: case -41: case -40: case -37: case -36: case -21:
    case -20: case -3:
      return Handling::UnlinkReference;
    case -155: case -48: case -47:
      return Handling::UnlinkReferenceList;
    case -58: case -56: case -54: case -51: case -49: case -44: case -12:
      return Handling::TellDependents;
    case -63:
      return Handling::LeaveRelationList;
    case -62:
      return Handling::LeaveRelation;
    case -34:
      return Handling::UnlinkContainer;
    case -31:
      return Handling::UnlinkCompanion;
    case -25:
      return Handling::UnlinkComment;
    case -16:
      return Handling::UnlinkDisplay;
    default:
      return Handling::PassOver;
  }
}

// The record layout of the blocks that ReleaseRecord frees, by key.
RecordLayoutCode RecordLayoutOf(PropertyKey key) {
  switch (key) {
    case -52: return kAnalysisRecordLayout;
    case -28: return kWindowStateLayout;
    case -63: return kRelationRecordLayout;
    default: return static_cast<RecordLayoutCode>(kSmootherRecord5Layout + (-81 - key));
  }
}

// The objects an object owns, discarded before it: single ones, and lists whose last id goes
// first; a relation's variables (-61) go without asking.
bool IsOwnedSingleKey(PropertyKey key) {
  switch (key) {
    case -166: case -104: case -103: case -101: case -32: case -29: case -10: return true;
    default: return false;
  }
}

// Of the icons whose discard is under way, the innermost one filed in a folder other than
// the one refused: the user's view of what cannot go. The refused object when there is none.
CellId IconToExplain(CellId refused) {
  for (auto at = state.discardStack.rbegin(); at != state.discardStack.rend(); ++at) {
    if (*at == refused || !IsObjectCell(*at)) continue;
    if (GetCellKind(*at) == CellKind::KindIconObject && IsShownInFolder(*at)) return *at;
  }
  return refused;
}

bool HasAnyRuntimeAttribute(CellId object) {
  for (RuntimeAttributeKey key = 1; key <= kLastRuntimeAttribute; ++key) {
    if (HasRuntimeAttribute(object, key)) return true;
  }
  return false;
}

bool IsOwnedListKey(PropertyKey key) {
  switch (key) {
    case -105: case -99: case -93: case -38: case -23: case -6: case -61: return true;
    default: return false;
  }
}

bool IsOwnedKey(PropertyKey key) { return IsOwnedSingleKey(key) || IsOwnedListKey(key); }

bool OnDiscardStack(CellId object) {
  return std::find(state.discardStack.begin(), state.discardStack.end(), object) !=
         state.discardStack.end();
}

// The frame of one DiscardObject call in progress, so that the users being discarded
// already are recognised.
class DiscardFrame {
 public:
  explicit DiscardFrame(CellId object) { state.discardStack.push_back(object); }
  ~DiscardFrame() { state.discardStack.pop_back(); }
  DiscardFrame(const DiscardFrame&) = delete;
  DiscardFrame& operator=(const DiscardFrame&) = delete;
};

// The last id of the list kept under the key, without copying the list; false when it is
// empty or absent.
bool LastIdOf(CellId object, PropertyKey key, int32_t* out) {
  int32_t block = kNoBlock;
  return GetProperty(object, key, &block) && LastIdInBlock(block, out);
}

// The held object is discarded; an entry that still names it afterwards (a store whose
// release did not reach back) is dropped all the same, so that each turn makes progress.
bool DiscardHeld(CellId object, PropertyKey key, CellId held, bool list, bool interactive) {
  if (held < 0) return list ? RemoveIdFromProperty(object, key, held) : RemoveProperty(object, key);
  if (!DiscardObject(held, interactive)) return false;
  if (!list) {
    int32_t value = kNoCell;
    if (GetProperty(object, key, &value) && value == held) RemoveProperty(object, key);
    return true;
  }
  int32_t last = kNoCell;
  if (LastIdOf(object, key, &last) && last == held) RemoveIdFromProperty(object, key, held);
  return true;
}

// Every user, the last first, is discarded; one whose discard is in progress only leaves
// the list. Fails on a cancel and on the first user that stays.
bool DiscardUsers(CellId object, bool interactive) {
  while (HasProperty(object, kUsersListKey)) {
    if (PollErrorPending()) return false;
    CellId user = kNoCell;
    if (!LastIdOf(object, kUsersListKey, &user)) {
      if (ErrorPending()) return false;
      RemoveProperty(object, kUsersListKey);
      break;
    }
    if (OnDiscardStack(user) || !IsObjectCell(user)) {
      RemoveIdFromProperty(object, kUsersListKey, user);
      continue;
    }
    if (!DiscardHeld(object, kUsersListKey, user, true, interactive)) return false;
  }
  return true;
}

// The objects held under the owning keys, from the head of the chain each time.
bool DiscardOwned(CellId object, bool interactive) {
  PropertyKey key = 0;
  int32_t value = -1;
  while (FirstPropertyWhere(object, IsOwnedKey, &key, &value)) {
    if (IsOwnedSingleKey(key)) {
      if (!DiscardHeld(object, key, value, false, interactive)) return false;
      continue;
    }
    int32_t last = kNoCell;
    if (!LastIdOf(object, key, &last)) {
      if (ErrorPending()) return false;
      RemoveProperty(object, key);
      continue;
    }
    // A relation's variables go without asking; the relation's own dialog explains one that
    // stays.
    if (key != kRelationVariablesKey) {
      if (!DiscardHeld(object, key, last, true, interactive)) return false;
      continue;
    }
    if (!DiscardHeld(object, key, last, true, false)) {
      if (interactive && !ErrorPending()) ShowRelationInUseDialog(object);
      return false;
    }
  }
  return true;
}

bool IsReleased(PropertyKey key) { return HandlingOf(key) != Handling::PassOver; }

// Tells the dependents under the link key; the chain's property goes with its last link,
// and a damaged chain's property goes all the same, so that the scan moves on.
void TellDependentsOf(CellId object, PropertyKey key) {
  PropagateChange(object, key);
  if (HasProperty(object, key)) RemoveProperty(object, key);
}

void ReleaseHeldValue(PropertyKey key, int32_t value) {
  switch (HandlingOf(key)) {
    case Handling::FreeBlock:
      FreeBlockIfAny(value);
      break;
    case Handling::FreeBlockList:
      if (value != kNoBlock) FreeBlockList(value);
      break;
    case Handling::ReleaseCellSlots:
      if (value != kNoBlock) ReleaseCellBlock(value);
      break;
    case Handling::ReleaseCell:
      ReleaseCellIfAny(value);
      break;
    case Handling::ReleaseRecord:
    case Handling::LeaveRelationList:
      if (value != kNoBlock) ReleaseRecordBlock(value, RecordLayoutOf(key));
      break;
    case Handling::DropTargetLink:
      if (IsObjectCell(value)) RemoveProperty(value, -35);
      break;
    case Handling::FreeNameRecord:
      FreeNameRecord(value);
      break;
    default:
      break;
  }
}

// The object is the second of a pair whose first the entry names.
void UnlinkPairOf(CellId object, PropertyKey key, CellId first) {
  if (!IsObjectCell(first)) return;
  switch (HandlingOf(key)) {
    case Handling::UnlinkContainer: UnlinkFromContainer(first, object); break;
    case Handling::UnlinkCompanion: UnlinkPair31(first, object); break;
    case Handling::UnlinkComment: UnlinkPair25(first, object); break;
    case Handling::UnlinkDisplay: UnlinkPair16(first, object); break;
    default: break;
  }
}

void LeaveDesktopRelationList(CellId relation) {
  CellId desktop = kNoCell;
  if (GetRoleObject(kRootFolderRole, &desktop) && IsObjectCell(desktop)) {
    RemoveIdFromProperty(desktop, kRelationListKey, relation);
  }
}

// Releases what the entry holds and removes it; an entry whose routine removes it itself is
// removed all the same where a damaged store leaves it.
bool ReleaseProperty(CellId object, PropertyKey key, int32_t value) {
  switch (HandlingOf(key)) {
    case Handling::TellDependents:
      TellDependentsOf(object, key);
      return true;
    case Handling::ForgetRoles:
      ForgetObjectRoles(object);
      break;
    case Handling::UnlinkReference:
      UnlinkReference(object, key);
      break;
    case Handling::UnlinkReferenceList:
      UnlinkListReferences(object, key);
      break;
    case Handling::LeaveIconRedrawQueue:
      RemoveFromIconRedrawQueue(object);
      break;
    case Handling::LeaveComputedObjectQueue:
      RemoveFromComputedObjectQueue(object);
      break;
    case Handling::LeaveRelation:
      if (!LeaveRelation(object)) return false;
      break;
    case Handling::UnlinkContainer:
    case Handling::UnlinkCompanion:
    case Handling::UnlinkComment:
    case Handling::UnlinkDisplay:
      UnlinkPairOf(object, key, value);
      break;
    case Handling::LeaveRelationList:
      LeaveDesktopRelationList(object);
      [[fallthrough]];
    default:
      if (!RemoveProperty(object, key)) return false;
      ReleaseHeldValue(key, value);
      return true;
  }
  return !HasProperty(object, key) || RemoveProperty(object, key);
}

bool IsDiscardKind(CellKind kind) {
  switch (kind) {
    case CellKind::KindRelation:
    case CellKind::KindObject:
    case CellKind::KindFunctionCall:
    case CellKind::KindStatement:
    case CellKind::KindCodedObject:
    case CellKind::KindAlias:
    case CellKind::KindObject57:
    case CellKind::KindSmoother:
      return true;
    default:
      return false;
  }
}

std::span<int32_t> QueueIds() {
  const std::span<uint8_t> bytes = MemHandleBytes(state.discardQueue);
  const size_t count = std::min(bytes.size() / 4, static_cast<size_t>(state.queueCount));
  return {reinterpret_cast<int32_t*>(bytes.data()), count};
}

bool AppendToQueue(CellId object) {
  if (state.queueCount == state.queueCapacity) {
    const int64_t wanted = static_cast<int64_t>(state.queueCount) + state.queueCount / 4 + 20;
    const auto capacity = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX / 4));
    if (capacity <= state.queueCapacity || !ResizeMemHandle(state.discardQueue, capacity * 4)) {
      if (!ErrorPending()) PostError(kOutOfMemory);
      return false;
    }
    state.queueCapacity = capacity;
  }
  SetMemHandleLong(state.discardQueue, state.queueCount++, object);
  return true;
}

void RemoveQueueEntry(int32_t index) {
  ShiftMemHandleDown(state.discardQueue, index * 4, (index + 1) * 4, state.queueCount * 4);
  --state.queueCount;
}

}  // namespace

const TrashState& GetTrashState() { return state; }
bool TrashHoldsSomething() {
  CellId trash = kNoCell;
  return GetRoleObject(kTrashRole, &trash) && IdCountInProperty(trash, kTrashContentsKey) > 0;
}

void NoteObjectLeftFolder(CellId /*object*/, CellId /*folder*/) { UpdateTrashPicture(); }

void UpdateTrashPicture() {
  CellId trash = kNoCell;
  if (!GetDocumentState().documentOpen || !GetRoleObject(kTrashRole, &trash)) return;
  if (TrashHoldsSomething() == state.iconShowsFull) return;
  state.iconShowsFull = !state.iconShowsFull;
  QueueIconRedraw(trash);
}
void ResetTrashState() { state = TrashState{}; }

bool InitTrashList() {
  state.queueCount = 0;
  state.queueCapacity = 0;
  return AllocEmptyMemHandle(&state.discardQueue);
}

void QueueObjectForDiscard(CellId object) {
  if (!IsObjectCell(object) || HasProperty(object, kDiscardMarkKey)) return;
  if (!AppendToQueue(object)) return;
  if (!SetProperty(object, kDiscardMarkKey, -1)) {
    RemoveQueueEntry(state.queueCount - 1);
    return;
  }
  PostTask(kDiscardLevel);
}

void RemoveFromDiscardQueue(CellId object) {
  const std::span<int32_t> ids = QueueIds();
  const auto found = std::find(ids.begin(), ids.end(), object);
  if (found != ids.end()) RemoveQueueEntry(static_cast<int32_t>(found - ids.begin()));
  if (IsObjectCell(object)) RemoveProperty(object, kDiscardMarkKey);
}

bool IsDiscardable(CellId object) {
  if (!CheckCell(object)) return false;
  switch (GetCellKind(object)) {
    case CellKind::KindStatement:
    case CellKind::KindCodedObject:
    case CellKind::KindIconObject:
    case CellKind::KindSmoother:
      break;
    default:
      return true;
  }
  // These go only from the trash while it is emptied, or as orphans whose holder chain
  // reaches neither the trash nor the desktop.
  CellId trash = kNoCell;
  if (!GetRoleObject(kTrashRole, &trash)) return false;
  bool reachedRoot = false;
  if (IsInsideOf(object, trash, &reachedRoot)) return state.emptying && object != trash;
  return !reachedRoot;
}

bool CanDiscard(CellId object, bool interactive) {
  if (!IsDiscardable(object)) {
    if (interactive && !ErrorPending()) ShowIconInUseDialog(IconToExplain(object));
    return false;
  }
  const CellKind kind = GetCellKind(object);
  if (kind == CellKind::KindIconObject) {
    if (HasRuntimeAttribute(object, kSharedIconAttribute)) {
      if (interactive) PostError(kTrashIconSharedError);
      return false;
    }
    if (HasRuntimeAttribute(object, kOpenWindowAttribute)) {
      if (interactive) PostError(kTrashIconOpenError);
      return false;
    }
    return true;
  }
  return IsDiscardKind(kind);
}

bool DiscardObject(CellId object, bool interactive) {
  NestingLevel level;
  if (!level.ok()) return false;
  DiscardFrame frame(object);
  if (!CanDiscard(object, interactive)) return false;
  if (!DiscardUsers(object, interactive) || !DiscardOwned(object, interactive)) return false;
  if (!IsLiveCell(object) || !UnlinkObjectFromHolders(object)) return false;
  FlushWindowCaches();
  // A selected icon lets go of the selection; one that still carries runtime state (a
  // window, a share) stays.
  if (GetCellKind(object) == CellKind::KindIconObject && HasAnyRuntimeAttribute(object)) {
    DeselectIcon(object);
    if (HasAnyRuntimeAttribute(object)) return false;
  }
  // What the object recorded it reads no more.
  DropRecordedDependencies(object);
  // Each handled entry is released and removed, and the scan starts again from the head.
  PropertyKey key = 0;
  int32_t value = -1;
  while (FirstPropertyWhere(object, IsReleased, &key, &value)) {
    if (!ReleaseProperty(object, key, value)) return false;
  }
  if (HasProperty(object, kDiscardMarkKey)) RemoveFromDiscardQueue(object);
  ObjectDiscardedHook().Tell(object);
  ReleaseCell(object);
  return true;
}

void RunDiscardQueue() {
  while (state.queueCount > 0) {
    const CellId object = QueueIds()[static_cast<size_t>(state.queueCount - 1)];
    const int32_t before = state.queueCount;
    if (IsObjectCell(object)) {
      FlushWindowCaches();
      if (DiscardObject(object, false) && state.queueCount < before) continue;
    }
    if (state.queueCount == before) {
      RemoveQueueEntry(state.queueCount - 1);
      if (IsObjectCell(object)) RemoveProperty(object, kDiscardMarkKey);
    }
  }
  ClearTask(kDiscardLevel);
}

void ClearDiscardQueue() {
  for (const CellId id : QueueIds()) {
    if (IsObjectCell(id)) RemoveProperty(id, kDiscardMarkKey);
  }
  state.queueCount = 0;
  ClearTask(kDiscardLevel);
}

// The replaced document's trash is drawn afresh with its desktop: the byte follows what the
// trash holds now. (Toggled, it was wrong after an odd number of replacements, as opening a
// datafile at start-up makes, and the first drop into the empty trash then left it drawn
// empty.)
void ForceTrashIconRefresh() { state.iconShowsFull = TrashHoldsSomething(); }

void RenumberDiscardQueue() {
  const std::span<int32_t> ids = QueueIds();
  int32_t kept = 0;
  for (int32_t id : ids) {
    RenumberCellId(&id);
    if (id >= 0) ids[static_cast<size_t>(kept++)] = id;
  }
  state.queueCount = kept;
}

void ProcessDiscardQueue() {
  while (state.queueCount > 0) {
    const CellId object = QueueIds()[static_cast<size_t>(state.queueCount - 1)];
    const int32_t before = state.queueCount;
    // An id that names no object any more is dropped: reporting it would post an error,
    // whose report runs first and then this level again, round and round.
    if (!IsObjectCell(object)) {
      RemoveQueueEntry(state.queueCount - 1);
      continue;
    }
    // The window caches first, so that no cache names an object whose id may be reused.
    FlushWindowCaches();
    if (DiscardObject(object, false) && state.queueCount < before) continue;
    if (PollTaskPreemption()) return;
    // In use: it stays, and is checked again when it is next queued.
    if (state.queueCount == before) RemoveFromDiscardQueue(object);
  }
  ClearTask(kDiscardLevel);
}

namespace {

// Discards the trash's contents, the last first, until one stays or a cancel comes; true
// when nothing stayed.
bool DiscardTrashContents() {
  CellId trash = kNoCell;
  if (!GetRoleObject(kTrashRole, &trash) || !IsObjectCell(trash)) return true;
  while (!ErrorPending()) {
    CellId content = kNoCell;
    if (!LastIdOf(trash, kTrashContentsKey, &content)) return !ErrorPending();
    // An id that names no object (a damaged file) only leaves the list.
    if (!IsObjectCell(content)) {
      RemoveIdFromProperty(trash, kTrashContentsKey, content);
      continue;
    }
    if (!DiscardObject(content, true)) return false;
    // A discard that left its id in the list (a damaged holder link) ends the emptying
    // rather than trying the same content again.
    CellId after = kNoCell;
    if (LastIdOf(trash, kTrashContentsKey, &after) && after == content) return false;
  }
  return false;
}

}  // namespace

void EmptyTrash() {
  state.emptying = true;
  const bool emptied = DiscardTrashContents();
  state.emptying = false;
  UpdateTrashPicture();
  if (!emptied || ErrorPending()) return;
  ProcessDiscardQueue();
  if (TaskIsPending(kDiscardLevel)) return;
  RunIconRedrawQueue();
  if (TaskIsPending(kIconRedrawLevel)) return;
  ClearComputedObjectQueue();
  DiscardNameIndex();
  TrimScratchFile();
}

}  // namespace korvel
