/*
 * Keeps the update state of the current window and turns a change of inputs into a request for an
 * update or a mark in the title bar. A notice about an object makes its window current, passes the
 * test for computed content and then splits on the automatic-update byte. State goes through the
 * current window's block, so the right window must be current first; blocks too short for a byte
 * are read as defaults and left unwritten.
 */
#include "store/window_update.h"

#include <span>

#include "foundation/handles.h"
#include "store/current_window.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

Upcall<void()> windowRefreshRequester{DoNothing};

constexpr uint8_t kPlotUpdateBits = 0xC0;
constexpr uint8_t kPlotUpToDateBit = 0x80;
constexpr uint8_t kPlotInputsChangedBit = 0x40;

bool KeepsUpdateInPlotFlags(uint16_t kind) {
  return kind == 19 || kind == 22 || kind == 23 || kind == 24;
}


}  // namespace

uint8_t GetWindowUpdateState() {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() <= kUpdateStateOffset) return kWindowUpToDate;
  const uint8_t update = block[kUpdateStateOffset];
  // The plot flags count only while byte 12 holds 2. For kind 22 with flags 0x41, an update byte
  // of 2 gives 1, but an update byte of 0 gives 0.
  if (update != kWindowUpdateRequested || !KeepsUpdateInPlotFlags(GetCurrentWindowKind()) ||
      block.size() <= kPlotFlagsOffset) {
    return update;
  }
  const uint8_t flags = block[kPlotFlagsOffset];
  // Tested first, so bit 6 wins when both bits are set: 0xC0 reads as 1.
  if ((flags & kPlotInputsChangedBit) != 0) return kWindowInputsChanged;
  if ((flags & kPlotUpToDateBit) != 0) return kWindowUpToDate;
  return kWindowUpdateRequested;
}

void SetWindowUpdateState(uint8_t updateState) {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() <= kUpdateStateOffset) return;
  if (!KeepsUpdateInPlotFlags(GetCurrentWindowKind()) || block.size() <= kPlotFlagsOffset) {
    block[kUpdateStateOffset] = updateState;
    return;
  }
  // Without a 2 here GetWindowUpdateState would answer from this byte and ignore the bits written
  // below.
  block[kUpdateStateOffset] = kWindowUpdateRequested;
  uint8_t bits = 0;
  if (updateState == kWindowUpToDate) bits = kPlotUpToDateBit;
  if (updateState == kWindowInputsChanged) bits = kPlotInputsChangedBit;
  // Both bits are cleared before one is set, so the lower six survive: 0xFF becomes 0xBF for state
  // 0 and 0x3F for state 2.
  block[kPlotFlagsOffset] =
      static_cast<uint8_t>((block[kPlotFlagsOffset] & ~kPlotUpdateBits) | bits);
}

uint8_t DecodeUpdateStateBits(uint16_t word) {
  if ((word & 1U) == 0) return kWindowUpToDate;
  return (word & 2U) != 0 ? kWindowUpdateRequested : kWindowInputsChanged;
}

void RequestWindowUpdate() {
  if (GetWindowUpdateState() == kWindowUpdateRequested) return;
  SetWindowUpdateState(kWindowUpdateRequested);
  WindowManager().invalidateCurrentContent();
  // The state is already 2 here, so a refresh that looks for requested windows finds this one.
  if (ObjectHasWindow(GetCurrentWindow())) windowRefreshRequester();
}

void NoteWindowInputsChanged() {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() > kAutomaticUpdateOffset && block[kAutomaticUpdateOffset] != 0) {
    RequestWindowUpdate();
  } else {
    SetWindowUpdateState(kWindowInputsChanged);
    // Comes after the state is written, because TitleMarkCode reads it.
    RefreshTitleMark();
  }
}

void NoteInputsChangedIfComputed() {
  if (IsComputedKind(GetCurrentWindowKind())) NoteWindowInputsChanged();
}

void NoteObjectInputsChanged(CellId object) {
  RunInObjectWindow(object, NoteInputsChangedIfComputed);
}

namespace {
// The reader handed to RunInObjectWindow returns nothing, so its answer travels through this
// variable; IsUpdateRequested clears it first so that an earlier answer cannot remain.
bool updateRequested = false;
void ReadUpdateRequested() { updateRequested = GetWindowUpdateState() == kWindowUpdateRequested; }
void WriteAutomaticUpdate(uint8_t flag) {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() > kAutomaticUpdateOffset) block[kAutomaticUpdateOffset] = flag;
}
}  // namespace

bool IsUpdateRequested(CellId object) {
  if (!HasUpdateStateKind(object)) return false;
  updateRequested = false;
  RunInObjectWindow(object, ReadUpdateRequested);
  return updateRequested;
}

void SetAutomaticUpdate(CellId object, uint8_t flag) {
  if (HasUpdateStateKind(object)) CallInObjectWindow(object, flag, WriteAutomaticUpdate);
}

uint16_t TitleMarkCode() {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() > kAutomaticUpdateOffset) {
    if (block[kAutomaticUpdateOffset] == 1) return 1;
    if (block[kAutomaticUpdateOffset] == 2) return 3;
  }
  return GetWindowUpdateState() != kWindowUpToDate ? 2 : 0;
}

namespace {
void NoTitleMark() {}
Upcall<void()> titleMarkRefresher{NoTitleMark};
}  // namespace

Upcall<void()>& TitleMarkRefresher() { return titleMarkRefresher; }

void RefreshTitleMark() {
  if (ObjectHasWindow(GetCurrentWindow())) titleMarkRefresher();
}

Upcall<void()>& WindowRefreshRequester() { return windowRefreshRequester; }

void ResetWindowUpdateEvents() {
  titleMarkRefresher.Clear();
  windowRefreshRequester.Clear();
}

}  // namespace korvel
