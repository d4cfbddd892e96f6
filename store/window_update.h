#pragma once
// The update state of a window that shows computed content: when an input changes, the
// window either asks for its update at once (automatic update) or records that its inputs
// changed and waits for the user's "Update This Window". The state lives in the window state
// block: byte 12 holds it, byte 13 is the automatic-update flag; the rotating, XY,
// histogram and side-by-side plots keep it in bits 6 and 7 of their plot flags (byte 14)
// with 2 in byte 12.

#include <cstdint>

#include "foundation/hooks.h"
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
// Unless the current window's state is already 2, sets it to 2 and invalidates the window;
// an open window's refresh is asked for (WindowRefreshRequester).
void RequestWindowUpdate();
// The windows' deferred refresh, which recomputes the windows asked for (nothing while
// unwired).
Upcall<void()>& WindowRefreshRequester();
// With automatic update on, RequestWindowUpdate; otherwise state 1.
void NoteWindowInputsChanged();
// NoteWindowInputsChanged, when the current window's kind shows computed content.
void NoteInputsChangedIfComputed();
// NoteInputsChangedIfComputed with the object's window current.
void NoteObjectInputsChanged(CellId object);

// For objects whose kind keeps an update state: whether the update state of the object's
// window is 2 (false for any other object), and the automatic-update byte written.
bool IsUpdateRequested(CellId object);
void SetAutomaticUpdate(CellId object, uint8_t flag);

// The mark of the current window's title bar: 1 with automatic update (byte 13 is 1), 3
// with its second mode (2), otherwise 2 while the update state is not 0, else 0. Kinds
// without an update state are answered by the window manager's routing by kind.
uint16_t TitleMarkCode();
// While the current window is open, its record takes the mark of its kind; the window
// manager stores it (nothing while unwired).
Upcall<void()>& TitleMarkRefresher();
void RefreshTitleMark();
void ResetWindowUpdateEvents();

}  // namespace korvel
