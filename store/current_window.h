#pragma once
// The current window: the object whose window is being computed, drawn or edited, and the
// cached copy of its window state block (property -28), written back when another object's
// block is asked for or the cache is flushed. Routines run inside another object's window
// and put the previous one back afterwards; an object without an open window still becomes
// the current window object for the call.
//
// The store keeps which object is current and its cached state block, since the store and
// the formula language compute inside windows; the window manager's records, ports and
// their enter and leave operations join it through hooks of this module when they are
// built. Until then no window is ever open and a window's kind is its object's icon kind.

#include <array>
#include <cstdint>
#include <span>

#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kWindowStateCacheBytes = 512;
inline constexpr uint16_t kNoWindowKind = 0xFFFF;

struct CurrentWindowState {
  CellId currentWindow = kNoCell;
  CellId cacheOwner = kNoCell;
  int32_t cacheSize = 0;  // bytes of the owner's block the cache holds
  std::array<uint8_t, kWindowStateCacheBytes> stateCache{};
};

const CurrentWindowState& GetCurrentWindowStateRecord();
void ResetCurrentWindowState();

CellId GetCurrentWindow();
bool IsWindowObjectCurrent();
// The icon kind of the current window object; 0xFFFF when there is none or it is no icon
// object.
uint16_t GetCurrentWindowKind();
// Whether the object's window is open (its runtime attribute 5).
bool ObjectHasWindow(CellId object);
// The front window's object; false when no window is open. Until the window list exists,
// the front window is the current window when its object's window is open.
bool FrontWindowObject(CellId* out);
// Kinds 13 to 15, 17 to 29, 31 and 34 show content computed from their inputs.
bool ShowsComputedContent(uint16_t windowKind);

// Closes, front to back, every window whose object the predicate accepts; with no window
// records yet only the current window is left.
void CloseWindowsWhere(bool (*predicate)(CellId object));

// Makes the object the current window (-1 for none); nothing when it already is.
void EnterWindowPort(CellId object);
void LeaveWindowPort();

using WindowRoutine = void (*)();
// Runs the routine with the object as the current window, then restores the previous one.
void RunInObjectWindow(CellId object, WindowRoutine routine);

// The cached state block of the current window, as long as the block (at most 512 bytes);
// empty when the window has no state block. Changes reach the stored block when the cache
// changes owner or is flushed.
std::span<uint8_t> GetCurrentWindowState();
void SaveWindowStateCache();
void LoadWindowStateCache();
void FlushWindowStateCache();
// Drops the cache without writing it back (the document is being closed, or its owner is
// released and its id may be taken by another object).
void ForgetWindowStateCache();
// After the cells were compacted: the current window and the cache's owner under their new
// ids (a cache whose owner went is dropped).
void RenumberCurrentWindowIds();

}  // namespace korvel
