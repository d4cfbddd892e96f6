#pragma once
// Duplicate: a copy of an object together with everything it owns (a window with its state
// block, a folder with its contents, a formula with its expression tree), sharing what the
// copied objects only use (variables, relations, other windows' data).
//
// While a duplicate is made each source object carries -19 naming its copy (or itself, for a
// shared object that was looked up); every -19 goes again however the duplicate ends. The
// collection and the copying of trees recurse as deep as folders nest and trees go, one level
// of the nesting bound each: objects that name each other (a damaged file) end there with 708,
// and the duplicate then fails whole before anything is placed, its copies left to the
// orphan check.
//
// Placing the copies of icon objects (the selection, the folders, the update queue) and the
// two commands are the user interface's: IconObjectCopiedHook tells of each copy to place,
// Data > "&Duplicate" is the desktop's (desktop/duplicate_icons.h) and "Redo in New Window"
// the plots' update popup's (plots/redo_in_new_window.h).

#include <cstdint>
#include <vector>

#include "foundation/hooks.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

struct DuplicateState {
  CellId copyRoot = kNoCell;  // the object whose copy the caller wants; then that copy
};

const DuplicateState& GetDuplicateState();
void ResetDuplicateState();
// The object whose copy the next duplicate hands back in the state, -1 for none.
void SetDuplicateCopyRoot(CellId object);

// Step 4 of a duplicate, for each collected icon or window object that got a copy, in the
// order collected: the copy is to be placed (source, copy). The copy root is still the
// source's, as the caller set it.
Hook<CellId, CellId>& IconObjectCopiedHook();
// A formula window without an owner is copied as a new result variable over the copy of its
// tree (tree copy, out variable); false, failing the copy, while none is wired.
Upcall<bool(CellId, CellId*)>& NewResultVariableUpcall();
void ResetDuplicateEvents();

// The record published while a source's properties are copied.
struct DuplicateCopyRecord {
  CellId source = kNoCell;
  CellId copy = kNoCell;
};

// The object and what it owns; true when a copy was made.
bool DuplicateObject(CellId object, CellId* out);

using DuplicateCollector = void (*)(CellId start);
// The common driver: collect, write the windows' state back, copy every collected source's
// properties, place the copies of icon objects, hand back the root's copy, remove every -19.
// False when the duplicate failed.
bool DuplicateClosure(CellId start, DuplicateCollector collector);
// Makes the empty copy of an object not collected yet, then collects what it owns.
void CollectForDuplicate(CellId object);
// An empty cell of the source's kind: a relation of the same case count, an untyped object,
// a statement, coded object, icon object or smoother of the same code; false for any other.
bool NewCellLike(CellId source, CellId* out);
// The object's copy when it has one; else a call node is copied, a formula window without an
// owner becomes a new result variable over a copy of its tree, and anything else maps to
// itself. The answer becomes the object's -19.
bool CopyOrMap(CellId object, CellId* out);
bool CopyCallNode(CellId node, CellId* out);

// What CopyProperty does with a key.
enum class CopyRule : uint8_t {
  Dropped,          // not copied
  NameRecord,       // a new name record with the same fields and name
  Value,            // the plain value as it is
  Block,            // a copy of the block
  BlockList,        // a copy of the block list and of every listed block
  CellIdBlock,      // a copy of the block of cell ids, every cell retained
  SharedCell,       // the same cell, retained
  RecordBlock,      // a copy of the record block, walked by its layout
  IdList,           // a copy of the id list, members replaced by their copies
  ReferenceList,    // rebuilt member by member with CopyOrMap, with back references
  Reference,        // CopyOrMap, linked as a reference
  InternalLink,     // the referenced object's copy, only when it has one other than itself
  MappedCell,       // the value's copy when it has one, else the value, retained
  DependencyChain,  // the chain re-created from the copy to the mapped targets
  VariableRelation, // the copy joins the mapped relation object
  RelationRecord,   // a copy of the relation record, the copy listed among the relations
  Pair16,           // LinkPair16 (mapped value, copy)
  Pair25,           // LinkPair25
  Pair31,           // LinkPair31
};
CopyRule CopyRuleOfKey(PropertyKey key);
// One property of the source onto the copy published in the callback context, by the key's
// rule; false when it could not be copied.
bool CopyProperty(CellId source, PropertyKey key, int32_t value);

// The check before the front derived variable's window is edited.
bool PrepareFormulaForEdit();
// The same check of the window's object, front or not: without an edit context it refuses
// while an update is pending; with one it needs a computed object, whose context it drops.
bool ConfirmTextWindowEditable(CellId window);

}  // namespace korvel
