#pragma once
// The current window's scratch record: 64 bytes that most kinds load on entering their window
// from a handle kept in the object's runtime attribute 6, and that leaving writes back. Only
// the first 64 bytes of a longer handle move, each way; the rest of it stays as it is.

#include <cstdint>
#include <span>

#include "foundation/handles.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kWindowScratchBytes = 64;

std::span<uint8_t> GetCurrentWindowScratch();
// The loaded scratch handle, none when none is loaded.
MemHandle LoadedScratchHandle();
// The default of the kinds' PortEnter: the current window object's attribute-6 handle is
// loaded (none without one) and its first bytes copied into the scratch record.
void LoadWindowScratch();
// The scratch record written back into the loaded handle, which is then forgotten.
void WriteBackWindowScratch();

// A new handle of the size becomes the loaded scratch handle and the current window's
// attribute 6; false, with nothing changed, when it cannot be made.
bool NewWindowScratch(int32_t size);
// Frees the loaded handle and removes attribute 6.
void FreeWindowScratch();
// A new handle as attribute 6 of the current window, not loaded.
bool NewWindowScratchHandle(int32_t size);
// Frees the current window's attribute-6 handle and removes the attribute; a loaded one is
// forgotten first, so nothing is written into it.
void FreeWindowScratchHandle();
MemHandle ScratchHandleOfObject(CellId object);
// The scratch record while the object's handle is the loaded one, else the handle's bytes,
// else empty.
std::span<uint8_t> ScratchRecordOfObject(CellId object);

}  // namespace korvel
