/*
 * Switches the current window and keeps one object's state block in a fixed 512-byte cache.
 * EnterWindowPort and LeaveWindowPort change only which object is current; the cache follows
 * later, when GetCurrentWindowState finds that its owner is not the current window, saves the old
 * owner's bytes and loads the new one's. Window records and the port are reached through
 * replaceable upcalls. The state is one file-level record, so every span handed out views the same
 * buffer, and its bytes change at the next change of owner.
 */
#include "store/current_window.h"

#include <algorithm>
#include <cstring>

#include "store/block_store.h"
#include "store/cell_space_passes.h"
#include "store/front_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

CurrentWindowState state;

void NoRecordToEnter(CellId /*object*/) {}
void NoRecordToLeave() {}
uint16_t NoRecordKind() { return kNoWindowKind; }
uint32_t NoPort() { return 0; }
void NoPortToSet(uint32_t /*port*/) {}
bool NoWindowFound(CellId* /*out*/) { return false; }
bool NoWindowMatches(WindowObjectPredicate /*predicate*/, CellId* /*out*/) { return false; }
void NoWindowToVisit(WindowObjectRoutine /*routine*/) {}
void NoRecordOwners() {}
// Without a window manager no object has a window: only the current window is left.
void LeaveCurrentIfAccepted(WindowObjectPredicate predicate, CloseWalkFlags /*flags*/) {
  // With no current window the predicate is not asked, so it is not handed kNoCell; the leave then
  // only runs the leaveRecord upcall.
  if (state.currentWindow == kNoCell || predicate(state.currentWindow)) LeaveWindowPort();
}

WindowManagerUpcalls upcalls;

// The owner's state block; false when it has none. The owner may have been discarded since
// it filled the cache, so its id is tested without posting anything.
bool OwnerBlock(BlockId* block) {
  int32_t value = kNoBlock;
  if (!IsObjectCell(state.cacheOwner) || !GetProperty(state.cacheOwner, kWindowStateKey, &value)) {
    return false;
  }
  *block = value;
  return true;
}

}  // namespace

// Every upcall starts with a callable default, so the functions below call them without testing
// whether one is set.
WindowManagerUpcalls::WindowManagerUpcalls()
    : enterRecord(NoRecordToEnter),
      leaveRecord(NoRecordToLeave),
      currentRecordKind(NoRecordKind),
      port(NoPort),
      setPort(NoPortToSet),
      activeWindowObject(NoWindowFound),
      findWindowObject(NoWindowMatches),
      forEachWindowObject(NoWindowToVisit),
      forEachPlainWindow(NoWindowToVisit),
      renumberRecordOwners(NoRecordOwners),
      objectViewRect(GetSavedObjectViewRect),
      setObjectViewRect(SetSavedObjectViewRect),
      invalidateCurrentContent(NoRecordOwners),
      setObjectWindowFrame(SetSavedObjectViewRect),
      closeWindowsWhere(LeaveCurrentIfAccepted) {}

WindowManagerUpcalls& WindowManager() { return upcalls; }

const CurrentWindowState& GetCurrentWindowStateRecord() { return state; }

void ResetCurrentWindowState() {
  // The cached bytes are discarded here, not saved; a caller that needs them stored must flush
  // first.
  state = CurrentWindowState{};
  upcalls = WindowManagerUpcalls{};
}

CellId GetCurrentWindow() { return state.currentWindow; }
bool IsWindowObjectCurrent() { return state.currentWindow >= 0; }

uint16_t GetCurrentWindowKind() {
  const uint16_t recordKind = upcalls.currentRecordKind();
  if (recordKind != kNoWindowKind) return recordKind;
  const CellId object = state.currentWindow;
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject) return kNoWindowKind;
  return GetCellSubtype(object);
}

bool ObjectHasWindow(CellId object) {
  return IsObjectCell(object) && HasRuntimeAttribute(object, kOpenWindowAttribute);
}

bool ActiveWindowObject(CellId* out) {
  *out = kNoCell;
  return upcalls.activeWindowObject(out);
}

void EnterWindowPort(CellId object) {
  if (object == state.currentWindow) return;
  LeaveWindowPort();
  state.currentWindow = object;
  // The upcall runs after the id is set, so it sees the new object as current. Entering kNoCell
  // ends as a plain leave.
  if (object >= 0) upcalls.enterRecord(object);
}

void LeaveWindowPort() {
  // Runs before the id is cleared, so the upcall can still ask which object is being left.
  upcalls.leaveRecord();
  state.currentWindow = kNoCell;
}

void CloseWindowsWhere(WindowObjectPredicate predicate, CloseWalkFlags flags) {
  upcalls.closeWindowsWhere(predicate, flags);
}

SavedWindowPair CurrentWindowPair() { return SavedWindowPair{upcalls.port(), state.currentWindow}; }

void RestoreWindowState(const SavedWindowPair& saved) {
  if (saved.window >= 0) {
    EnterWindowPort(saved.window);
    return;
  }
  // Leaving keeps the port as it is, so without the second step the port of the window just left
  // would remain.
  LeaveWindowPort();
  upcalls.setPort(saved.port);
}

void RunInObjectWindow(CellId object, WindowRoutine routine) {
  if (object == state.currentWindow) {
    routine();
    return;
  }
  // Taken before the switch; its destructor puts the pair back once the routine has returned.
  const SavedWindowState saved;
  EnterWindowPort(object);
  routine();
}

void detail::CallInObjectWindowCall(CellId object, void* context, WindowCall call) {
  if (object == state.currentWindow) {
    call(context);
    return;
  }
  const SavedWindowState saved;
  EnterWindowPort(object);
  call(context);
}

std::span<uint8_t> GetCurrentWindowState() {
  if (state.cacheOwner != state.currentWindow) {
    // The order matters: saving needs the old owner and then clears it, and loading reads the
    // block of the owner set in between.
    SaveWindowStateCache();
    state.cacheOwner = state.currentWindow;
    LoadWindowStateCache();
  }
  return std::span<uint8_t>(state.stateCache).first(static_cast<size_t>(state.cacheSize));
}

// The cache moves through one lock of the block each way, as many bytes as both hold: every
// window switch takes this path.
void SaveWindowStateCache() {
  BlockId block = kNoBlock;
  if (state.cacheOwner >= 0 && state.cacheSize > 0 && OwnerBlock(&block)) {
    const LockedBlock locked(block, LockedBlock::Access::Write);
    const std::span<uint8_t> bytes = locked.ok() ? locked.bytes() : std::span<uint8_t>();
    // The block may have changed size since it was loaded: 320 cached bytes over a block of now
    // 300 write 300.
    const size_t count = std::min(static_cast<size_t>(state.cacheSize), bytes.size());
    if (count > 0) std::memmove(bytes.data(), state.stateCache.data(), count);
  }
  state.cacheOwner = kNoCell;
  state.cacheSize = 0;
}

void LoadWindowStateCache() {
  // Zeroed first, so each early return leaves an empty cache. The owner stays set, so a window
  // without a block is not looked up again on the next request.
  state.cacheSize = 0;
  BlockId block = kNoBlock;
  if (state.cacheOwner < 0 || !OwnerBlock(&block)) return;
  const LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return;
  const std::span<uint8_t> bytes = locked.bytes();
  const size_t count = std::min(bytes.size(), state.stateCache.size());
  if (count > 0) std::memmove(state.stateCache.data(), bytes.data(), count);
  state.cacheSize = static_cast<int32_t>(count);
}

void FlushWindowStateCache() { SaveWindowStateCache(); }

void ForgetWindowStateCache() {
  state.cacheOwner = kNoCell;
  state.cacheSize = 0;
}

void RenumberWindowObjects() {
  RenumberCellId(&state.currentWindow);
  RenumberCellId(&state.cacheOwner);
  // An owner that went has no block to take the bytes back.
  if (state.cacheOwner < 0) state.cacheSize = 0;
  upcalls.renumberRecordOwners();
}

}  // namespace korvel
