/*
 * Moves bytes between one shared scratch buffer and the memory handle that a window object names
 * in its runtime attribute. Loading fills the buffer and remembers the handle; writing back copies
 * the buffer out and forgets the handle, so the two bracket the work done in a window. While a
 * handle is loaded the buffer holds the newer bytes, which is why lookups prefer the buffer.
 */
#include "platform/window_scratch.h"

#include <algorithm>

#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/property_table.h"

namespace korvel {

namespace {

WindowManagerState& State() { return MutableWindowManagerState(); }

MemHandle HandleOfAttribute(int32_t value) {
  return static_cast<MemHandle>(static_cast<uint32_t>(value));
}

int32_t AttributeOfHandle(MemHandle handle) {
  return static_cast<int32_t>(static_cast<uint32_t>(handle));
}

// At most the scratch record's size moves between it and the handle.
int32_t BytesThatMove(MemHandle handle) {
  // A 40-byte handle moves 40 bytes and a 100-byte one moves 64, so the copy stays within both
  // sides.
  return std::min(MemHandleSize(handle), kWindowScratchBytes);
}

bool SetScratchAttribute(CellId object, MemHandle handle) {
  // Having no object to carry the attribute counts as success, so NewWindowScratch can still load
  // the handle.
  if (!IsObjectCell(object)) return true;
  const int32_t value = AttributeOfHandle(handle);
  if (HasRuntimeAttribute(object, kWindowHandleAttribute)) {
    return SetRuntimeAttribute(object, kWindowHandleAttribute, value);
  }
  return AddRuntimeAttribute(object, kWindowHandleAttribute, value);
}

void LoadFrom(MemHandle handle) {
  // Cleared first, so a short or absent handle leaves zeros instead of the bytes loaded before it.
  State().scratch.fill(0);
  State().scratchHandle = handle;
  if (handle == kNoMemHandle) return;
  ReadMemHandleBytes(State().scratch, handle, 0, BytesThatMove(handle));
}

}  // namespace

std::span<uint8_t> GetCurrentWindowScratch() { return State().scratch; }
MemHandle LoadedScratchHandle() { return State().scratchHandle; }

void LoadWindowScratch() {
  if (!IsWindowObjectCurrent()) return;
  LoadFrom(ScratchHandleOfObject(GetCurrentWindow()));
}

void WriteBackWindowScratch() {
  const MemHandle handle = State().scratchHandle;
  if (handle == kNoMemHandle) return;
  // A handle that is no longer live gets no bytes, yet it is forgotten below all the same.
  if (IsLiveMemHandle(handle)) {
    WriteMemHandleBytes(State().scratch, handle, 0, BytesThatMove(handle));
  }
  State().scratchHandle = kNoMemHandle;
}

bool NewWindowScratch(int32_t size) {
  MemHandle handle = kNoMemHandle;
  if (!AllocMemHandle(size, &handle)) return false;
  if (!SetScratchAttribute(GetCurrentWindow(), handle)) {
    FreeMemHandle(handle);
    return false;
  }
  LoadFrom(handle);
  return true;
}

void FreeWindowScratch() {
  const MemHandle handle = State().scratchHandle;
  State().scratchHandle = kNoMemHandle;
  if (handle == kNoMemHandle) return;
  const CellId object = GetCurrentWindow();
  // The attribute is removed only while it still names this handle; if it names another one by
  // now, that one stays attached.
  if (ScratchHandleOfObject(object) == handle) {
    RemoveRuntimeAttribute(object, kWindowHandleAttribute);
  }
  FreeMemHandleIfAny(handle);
}

bool NewWindowScratchHandle(int32_t size) {
  MemHandle handle = kNoMemHandle;
  if (!AllocMemHandle(size, &handle)) return false;
  if (!SetScratchAttribute(GetCurrentWindow(), handle)) {
    FreeMemHandle(handle);
    return false;
  }
  return true;
}

void FreeWindowScratchHandle() {
  const CellId object = GetCurrentWindow();
  const MemHandle handle = ScratchHandleOfObject(object);
  if (handle == kNoMemHandle) return;
  if (State().scratchHandle == handle) State().scratchHandle = kNoMemHandle;
  RemoveRuntimeAttribute(object, kWindowHandleAttribute);
  FreeMemHandleIfAny(handle);
}

MemHandle ScratchHandleOfObject(CellId object) {
  int32_t value = 0;
  if (!IsObjectCell(object) || !GetRuntimeAttribute(object, kWindowHandleAttribute, &value)) {
    return kNoMemHandle;
  }
  return HandleOfAttribute(value);
}

std::span<uint8_t> ScratchRecordOfObject(CellId object) {
  const MemHandle handle = ScratchHandleOfObject(object);
  if (handle == kNoMemHandle) return {};
  if (handle == State().scratchHandle) return State().scratch;
  return MemHandleBytes(handle);
}

}  // namespace korvel
