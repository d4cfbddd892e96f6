#pragma once
// Walks over the document windows of the list, front to back, palettes skipped. Each walk
// takes the windows' objects first and then visits those whose window is still open, so a
// routine may open or close windows; a window opened meanwhile is not visited.

#include <cstdint>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "store/block_table.h"
#include "store/cell_space.h"
#include "store/current_window.h"

namespace korvel {

// The objects of the document windows (the desktop included), front to back.
std::vector<CellId> DocumentWindowObjects();
// Those without an enclosing record, the desktop skipped.
std::vector<CellId> PlainWindowObjects();

// The first window whose object the predicate accepts.
bool FindWindowObject(WindowObjectPredicate predicate, CellId* out);
// Every document window, the desktop included.
void ForEachWindowObject(WindowObjectRoutine routine);
// Every document window without an enclosing record, the desktop skipped.
void ForEachPlainWindow(WindowObjectRoutine routine);
// For an object in a corkboard, each member of that corkboard (property -23) with an open
// window; otherwise ForEachPlainWindow.
void ForEachWindowInContainer(CellId object, WindowObjectRoutine routine);
// The object of the n-th (from 1) document window without an enclosing record.
bool NthWindowObject(int32_t n, CellId* out);
// The object lies in no corkboard (it has no property -22).
bool IsNotInCorkboard(CellId object);

namespace detail {
using CollectPredicateCall = bool (*)(void* context, CellId object);
bool CollectWindowObjectsCall(void* context, CollectPredicateCall predicate, BlockId* out);
template <typename Argument>
struct CollectRun {
  Argument argument;
  bool (*predicate)(CellId, Argument);
  static bool Test(void* context, CellId object) {
    auto* run = static_cast<CollectRun*>(context);
    return run->predicate(object, run->argument);
  }
};
}  // namespace detail
// A new block of the 32-bit object ids of the document windows without an enclosing record
// whose object satisfies predicate(object, argument), front to back; false when the block
// cannot be made.
template <typename Argument>
bool CollectWindowObjects(Argument argument, bool (*predicate)(CellId object, Argument argument),
                          BlockId* out) {
  detail::CollectRun<Argument> run{argument, predicate};
  return detail::CollectWindowObjectsCall(&run, &detail::CollectRun<Argument>::Test, out);
}

// The open window's rect; else the saved rect of the object's name record moved by the
// desktop offset (an empty saved rect as it is); else the new-window rect for plots.
void GetOpenOrSavedWindowRect(CellId object, PixelRect* out);
// The same rect moved to (0, 0).
void GetWindowLocalRect(CellId object, PixelRect* out);

}  // namespace korvel
