#pragma once
// Change propagation: when a target changes, the links of its chain under a link key lead to
// its dependents, and for each dependent the invalidation handler of the context it
// recorded the link under runs. A handler first propagates the change to its own object's
// dependents, then drops what the object cached (a flush, a window flag, a model or
// smoother told), then drops the object's recorded links under its context, which are
// recorded afresh at its next computation.
//
// What the store cannot drop itself it tells through a hook per handler, after the object's
// dependents were told and before its links go: the cached data values, the window's
// display, the cached relation, the model and the smoother are the layers above's.
//
// The walk keeps its own stack, so a chain of dependents may be as long as the table. A
// handler whose link is still at the head of its chain when it is done (its object had no
// window, a bad cell, an error pending) has that link removed, so every turn shortens the
// chain; a handler already running on its object, which only a cycle of links can reach,
// is not entered again: its link is removed instead.

#include "foundation/hooks.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

using InvalidationHandler = void (*)(CellId object);

// The object's data (-13), its window's display (-42), its relation (-43), its model's
// results (-53) or its smoother's results (-90) were computed from something that changed.
Hook<CellId>& DataInvalidatedHook();
Hook<CellId>& DisplayInvalidatedHook();
Hook<CellId>& RelationInvalidatedHook();
Hook<CellId>& ModelInvalidatedHook();
Hook<CellId>& SmootherInvalidatedHook();
void ResetChangePropagationEvents();

// Runs the handler of every dependent on the target's chain under the link key.
void PropagateChange(CellId target, PropertyKey linkKey);
void PropagateValueChange(CellId target);
void PropagateSmootherChange(CellId target);
void PropagateRelationChange(CellId target);
void PropagateDisplayChange(CellId target);
void PropagateNameChange(CellId target);
// PropagateChange for every link key property the target has.
void PropagateAllChanges(CellId target);
// Runs the handler of every context key property the object has.
void InvalidateAllContexts(CellId object);

// The handler of one of the eight context keys; false for any other key.
bool ContextHandler(PropertyKey contextKey, InvalidationHandler* handler);

// The handlers, each on its object.
void InvalidateData(CellId object);
void InvalidateDisplay(CellId object);
void InvalidateRelation(CellId object);
void InvalidateComputedObject(CellId object);
void InvalidateModel(CellId object);
void InvalidateName(CellId object);
void InvalidateShortName(CellId object);
void InvalidateSmoother(CellId object);

}  // namespace korvel
