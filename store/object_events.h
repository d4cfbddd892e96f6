#pragma once
// What the store tells the layers above about objects, as hooks named for the events: the
// orphan check, the window caches and the update queue listen.

#include "foundation/hooks.h"
#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// Nothing may hold the object any more: it was just made and is not filed yet, it lost a
// reference, it was detached from its owner, or what was being made of it failed. The
// orphan check discards it later unless something holds it by then.
Hook<CellId>& ObjectMayBeUnheldHook();
// The object is being discarded and its cell goes next: what holds its id without a
// reference lets go of it.
Hook<CellId>& ObjectDiscardedHook();
// A walk over the stored objects is about to begin (a save, a whole-store pass, Duplicate):
// every cache of stored state is written back first.
Hook<>& StoredStateNeededHook();
// An object's cached values are about to be flushed: the windows' caches of what the values
// are made from are written back first. Unlike a walk, nothing reads the variables' texts,
// so the open variable windows keep their lines as they are (their texts are made from them
// when asked for).
Hook<>& CachedValuesFlushingHook();
// The object's window, open or to be opened, must show what the object holds now.
Hook<CellId>& ObjectNeedsUpdateHook();

// An object that had a name was given another: what shows the name draws it again.
Hook<CellId>& ObjectRenamedHook();
// The object is about to be taken out of the folder's contents (it is still listed there).
Hook<CellId, CellId>& ObjectLeavingFolderHook();
// The object was taken out of the folder's contents.
Hook<CellId, CellId>& ObjectLeftFolderHook();
// The icon's flag word changed from old to the new word.
Hook<CellId, uint16_t, uint16_t>& IconFlagsChangedHook();
// Takes the object out of the corkboard that encloses it (-22); false when it cannot. Until
// one is wired the object stays.
Upcall<bool(CellId)>& CorkboardRemovalUpcall();
// Takes the object off the slide that holds it (-98); false when it cannot. Until one is
// wired the object stays.
Upcall<bool(CellId, CellId)>& SlideRemovalUpcall();

void ResetObjectEvents();

}  // namespace korvel
