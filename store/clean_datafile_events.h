#pragma once
// What Clean Datafile's steps hand to the owners of what they clean: hooks named for what a
// step found, and what each window kind drops of what its window computed. Their listeners
// and rows are filled in startup/wiring.cpp.

#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

// Remove Computations: the built-in call node's cached values go.
Hook<CellId>& CachedValuesObsoleteHook();
// Clear Action Variables: the variable, which is no action variable, drops what it keeps
// beyond its data.
Hook<CellId>& VariableNeedsClearingHook();
// Clean up template: the socket is to stand for nothing.
Hook<CellId>& SocketNeedsEmptyingHook();
// Clean up template has unfiled what it removes: the orphan check runs now on what it
// queued.
Hook<>& TemplateCleanedHook();

// Remove Computations, by window kind 0 to 35, for the kinds whose windows show computed
// content: what the window drops of it, run with the window current. A kind without a row
// keeps nothing computed.
using ComputationDiscard = void (*)(CellId object);
using ComputationDiscardTable = KindTable<ComputationDiscard, 36>;
ComputationDiscardTable& ComputationDiscardsByKind();

// By window kind: what brings the pictures the object's window keeps to the current form.
// Every Clean Datafile runs it over the window objects before its steps.
using PictureConversion = void (*)(CellId object);
using PictureConversionTable = KindTable<PictureConversion, 36>;
PictureConversionTable& PictureConversionsByKind();

void ResetCleanDatafileEvents();

}  // namespace korvel
