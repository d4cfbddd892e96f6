#pragma once
// The mark phase of garbage collection: from a root, every cell, property entry, block and
// dependency link it reaches is marked, following cells by kind, property values by their
// key's storage class and records by their layout. The first reference to reach a block,
// an entry or a link keeps it; a second one is cut to -1, and so is an id that names no
// live cell.
//
// The walk runs depth first in the order a recursive walk would take, but on a work stack
// of its own, so that a long chain of objects or properties is never the depth of the
// machine stack. The mark arrays of every table must exist.

#include <cstdint>

#include "store/cell_space.h"
#include "store/record_walker.h"

namespace korvel {

// A negative id stays; a bad one (CheckCell posts 712 or 713) becomes -1.
void MarkCell(CellId* id);
// Marks the chain from its head and what its entries hold; an entry reached a second time
// (by another chain, or a loop) is cut from the chain just before it.
void MarkPropertyChain(int32_t* head);

// Whether every marking since StartMarking could follow all it reached. False after the
// work stack could not grow: what was not followed is then unmarked, and nothing may be
// swept.
bool MarkingComplete();
// Before a mark phase.
void StartMarking();

// Marks what the roots (marked by markRoots with MarkCell) reach. A trial walk runs first
// that takes each entry's chain to its end before what the entries hold, which follows
// memory far better, and cuts nothing: in a store where nothing is reached twice and every
// id is good the marks are the same in any order. When it meets anything the depth-first
// walk would cut or refuse, the marks are made anew (clearMarks) and the depth-first walk
// runs, which decides what is cut.
bool MarkFromRoots(void (*markRoots)(), void (*clearMarks)());
// Whether the last MarkFromRoots was done by its trial walk alone.
bool MarkedByTrial();

struct MarkingState;
void ResetMarkingState();

}  // namespace korvel
