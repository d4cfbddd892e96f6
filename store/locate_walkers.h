#pragma once
// The Locate walkers: for a selected icon, "Users of" selects the icons of the objects that
// use it and "Arguments of" those it uses, walking through expression nodes, statements and
// other nodes without icons until they reach window objects, which have icons.
//
// Both walk an explicit stack, in the order a depth-first recursion would, and skip an
// object that is already on the path being walked: an acyclic graph gives exactly the
// recursion's selection, a cycle (only a damaged file makes one) ends, and a long chain
// needs no stack depth. A graph that reaches one node along very many paths is stopped
// after kLocateVisitsPerCell visits per cell of the document, keeping what it selected.
//
// The walks select nothing themselves: each window object they reach is told through
// ObjectLocatedHook, whose listener (the desktop's icon selection) selects it. The two
// commands are the desktop's (desktop/locate_commands.h).

#include <cstdint>

#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int64_t kLocateVisitsPerCell = 16;

// How an argument walk selects the window objects it reaches.
enum class LocateMode : uint8_t { SelectAsY = 0, SelectAsX = 1, MakeSelector = 2 };

// A walk reached a window object: its icon is selected by the mode (a users walk and
// SelectShownIcon select as Y).
Hook<CellId, LocateMode>& ObjectLocatedHook();

// With the window current, the first object shown in it, by its window kind; a kind without
// a routine shows none.
using FirstShownObjectRoutine = bool (*)(CellId* out);
using FirstShownObjectTable = KindTable<FirstShownObjectRoutine, 36>;
FirstShownObjectTable& FirstShownObjectByKind();
void ResetLocateWalkerEvents();

// Every user (-39) of the object and its owner (-102), with VisitUser: nodes (kinds 50, 52,
// 53, 56, 70) and window objects without an owner link are walked further; window objects
// with one are located with SelectShownIcon.
void WalkUsersOf(CellId object);
// The object's icon as Y when it has -2, else its owner's, climbing until an object has -2
// or no owner.
void SelectShownIcon(CellId object);
// The object's argument keys by the mode each gives; window objects reached are selected
// by the mode, nodes pass the walk on through their own argument keys in the mode they were
// reached by.
void WalkArgumentsOf(CellId object);

// The first object shown in the object's window, found by its kind with the window current.
bool FirstObjectInWindow(CellId object, CellId* out);
// With the window current: the first object its kind shows (FirstShownObjectByKind).
// FIXME: the kinds' routines come with their windows; until then no kind shows one.
bool FirstShownObjectOfWindow(CellId* out);

}  // namespace korvel
