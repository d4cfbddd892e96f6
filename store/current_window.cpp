#include "store/current_window.h"

#include <algorithm>

#include "store/block_content.h"
#include "store/cell_space_passes.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

CurrentWindowState state;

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

const CurrentWindowState& GetCurrentWindowStateRecord() { return state; }
void ResetCurrentWindowState() { state = CurrentWindowState{}; }

CellId GetCurrentWindow() { return state.currentWindow; }
bool IsWindowObjectCurrent() { return state.currentWindow >= 0; }

uint16_t GetCurrentWindowKind() {
  const CellId object = state.currentWindow;
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject) return kNoWindowKind;
  return GetCellSubtype(object);
}

bool ObjectHasWindow(CellId object) {
  return IsObjectCell(object) && HasRuntimeAttribute(object, kOpenWindowAttribute);
}

bool FrontWindowObject(CellId* out) {
  *out = kNoCell;
  const CellId current = GetCurrentWindow();
  if (!IsWindowObjectCurrent() || !ObjectHasWindow(current)) return false;
  *out = current;
  return true;
}

bool ShowsComputedContent(uint16_t windowKind) {
  return (windowKind >= 13 && windowKind <= 15) || (windowKind >= 17 && windowKind <= 29) ||
         windowKind == 31 || windowKind == 34;
}

void EnterWindowPort(CellId object) {
  if (object == state.currentWindow) return;
  LeaveWindowPort();
  state.currentWindow = object;
}

void LeaveWindowPort() { state.currentWindow = kNoCell; }

void CloseWindowsWhere(bool (*predicate)(CellId object)) {
  if (state.currentWindow == kNoCell || predicate(state.currentWindow)) LeaveWindowPort();
}

void RunInObjectWindow(CellId object, WindowRoutine routine) {
  if (object == state.currentWindow) {
    routine();
    return;
  }
  const CellId saved = state.currentWindow;
  EnterWindowPort(object);
  routine();
  if (saved >= 0) {
    EnterWindowPort(saved);
  } else {
    LeaveWindowPort();
  }
}

std::span<uint8_t> GetCurrentWindowState() {
  if (state.cacheOwner != state.currentWindow) {
    SaveWindowStateCache();
    state.cacheOwner = state.currentWindow;
    LoadWindowStateCache();
  }
  return std::span<uint8_t>(state.stateCache).first(static_cast<size_t>(state.cacheSize));
}

void SaveWindowStateCache() {
  BlockId block = kNoBlock;
  if (state.cacheOwner >= 0 && OwnerBlock(&block)) {
    const int32_t count = std::min(state.cacheSize, BlockSize(block));
    WriteBlockBytes(state.stateCache, block, 0, count);
  }
  state.cacheOwner = kNoCell;
  state.cacheSize = 0;
}

void LoadWindowStateCache() {
  state.cacheSize = 0;
  BlockId block = kNoBlock;
  if (state.cacheOwner < 0 || !OwnerBlock(&block)) return;
  const int32_t count = std::min(BlockSize(block), kWindowStateCacheBytes);
  if (ReadBlockBytes(state.stateCache, block, 0, count)) state.cacheSize = count;
}

void FlushWindowStateCache() { SaveWindowStateCache(); }

void ForgetWindowStateCache() {
  state.cacheOwner = kNoCell;
  state.cacheSize = 0;
}

void RenumberCurrentWindowIds() {
  RenumberCellId(&state.currentWindow);
  RenumberCellId(&state.cacheOwner);
  if (state.cacheOwner < 0) state.cacheSize = 0;
}

}  // namespace korvel
