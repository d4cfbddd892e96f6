#pragma once
// The commands that make text windows: a derived variable's formula window, scratch pads and
// notes.

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// A new untyped object with a derived variable's formula window (no update pending), named.
bool NewDerivedVariableWindow(const CountedString& name, CellId* out);
// A new scratch pad, named, the text cell (or none) its text, filed and queued to open.
bool NewScratchPadObject(CellId textCell, const CountedString& name, CellId* out);
// New > ScratchPad: "Scratch", numbered when the folder new objects go to has one.
void NewScratchPad();
// New > Note: a note, filed and queued like any new object until corkboards hold them.
void NewNote();

}  // namespace korvel
