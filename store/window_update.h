#pragma once
// The update state of a window that shows computed content: when an input changes, the
// window either asks for its update at once (automatic update) or records that its inputs
// changed and waits for the user's "Update This Window". The state lives in the window state
// block: byte 12 holds it, byte 13 is the automatic-update flag; the rotating, XY,
// histogram and side-by-side plots keep it in bits 6 and 7 of their plot flags (byte 14)
// with 2 in byte 12.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint8_t kWindowUpToDate = 0;
inline constexpr uint8_t kWindowInputsChanged = 1;
inline constexpr uint8_t kWindowUpdateRequested = 2;

inline constexpr int32_t kUpdateStateOffset = 12;
inline constexpr int32_t kAutomaticUpdateOffset = 13;
inline constexpr int32_t kPlotFlagsOffset = 14;

// Of the current window; 0 when it has no state block.
uint8_t GetWindowUpdateState();
void SetWindowUpdateState(uint8_t updateState);
// A word of two bits: bit 0 clear gives 0, else bit 1 set gives 2, else 1.
uint8_t DecodeUpdateStateBits(uint16_t word);
// Unless the current window's state is already 2, sets it to 2.
void RequestWindowUpdate();
// With automatic update on, RequestWindowUpdate; otherwise state 1.
void NoteWindowInputsChanged();
// NoteWindowInputsChanged with the object's window current, when the window shows
// computed content.
void NoteObjectInputsChanged(CellId object);

}  // namespace korvel
