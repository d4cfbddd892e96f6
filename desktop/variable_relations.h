#pragma once
// A relation object's case-edit record (-63) and the pending state of its case edits: the
// saved relation the edits started from, the vector mapping each current case to its case
// there, and the clipboard and undo lists of the variable windows. What the relation object
// and its variables agree on is the store's (store/variable_relations.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/text_vectors.h"
#include "store/variable_relations.h"

namespace korvel {

inline constexpr ErrorCode kCaseCountsError = 744;

struct CaseEditRecord {
  uint16_t layoutMark = 0;  // the record walker visits the ids only when it is 0
  uint16_t padding = 0;
  int32_t clipboardIndices = kNoBlock;  // per clipboard line, its case in the saved relation
  int32_t undoIndices = kNoBlock;
  int32_t clipboardWords = kNoBlock;  // the clipboard cases' state words
  int32_t undoWords = kNoBlock;
  int32_t savedRelation = kNoCell;  // the relation before the pending edits, or none
  int32_t caseIndexVector = kNoBlock;  // per current case its saved case, -1 for a new one
};
static_assert(sizeof(CaseEditRecord) == 28);
static_assert(offsetof(CaseEditRecord, clipboardIndices) == 4);
static_assert(offsetof(CaseEditRecord, undoIndices) == 8);
static_assert(offsetof(CaseEditRecord, clipboardWords) == 12);
static_assert(offsetof(CaseEditRecord, undoWords) == 16);
static_assert(offsetof(CaseEditRecord, savedRelation) == 20);
static_assert(offsetof(CaseEditRecord, caseIndexVector) == 24);

// A new relation object's case-edit record: the layout mark 0 and every id -1; the object
// joins the desktop's relation list (-75).
bool NewCaseEditRecord(CellId relationObject);
// The relation object's record block and its fields; false, with 712, when the block is no
// live block of 28 bytes.
bool ReadCaseEditRecord(CellId relationObject, BlockId* block, CaseEditRecord* out);
bool WriteCaseEditRecord(BlockId block, const CaseEditRecord& record);
// The relation object's member variables (-61).
std::vector<CellId> RelationMembers(CellId relationObject);
// Every member begins its change before a case operation changes the relation's cases; false
// when one refused or an error is pending.
bool BeginRelationMemberChanges(CellId relationObject);
// Every member whose current text is set must hold an item per case (else 744); the pending
// edits end: the members commit, the clipboard and undo indices are rebased onto the cases as
// they are now, the index vector and the saved relation are dropped, and an Undo of the last
// case operation is no longer offered. False, the edits still pending, on any failure.
bool CommitRelationEdits(CellId relationObject);
// CommitRelationEdits while edits are pending, else true (also without a record).
bool CommitRelationEditsIfAny(CellId relationObject);
// A new member variable (type code 3) of the relation object, named, with the text (or -1).
// The relation's pending case edits are committed first: when that fails nothing is made.
bool NewMemberVariable(CellId relationObject, CellId text, const CountedString& name,
                       CellId* out);
// The same without text; the value becomes its data (-96) once its length fits the relation,
// and the variable is filed (in its relation's folder unless new objects go elsewhere).
bool MakeVariableFromCell(CellId relationObject, CellId value, const CountedString& name,
                          CellId* out);
// The doubles' block (count = size / 8) as a number vector, then MakeVariableFromCell. The
// block is the vector's from then on: a failure frees it.
bool MakeVariableFromVector(CellId relationObject, BlockId doubles, const CountedString& name,
                            CellId* out);
// The text vector as the new member's text, filed as above; the vector's blocks are the
// text's from then on (freed on failure). Its item count must fit the relation's cases.
bool MakeVariableFromText(CellId relationObject, const TextVector& text,
                          const CountedString& name, CellId* out);
// The same from a text vector cell, which the new member holds a reference to (the caller
// keeps its own).
bool MakeTextVariableFromCell(CellId relationObject, CellId text, const CountedString& name,
                              CellId* out);

}  // namespace korvel
