#pragma once
// A relation object's case-edit record (-63) and the pending state of its case edits: the
// saved relation the edits started from, the vector mapping each current case to its case
// there, and the clipboard and undo lists of the variable windows. What the relation object
// and its variables agree on is the store's (store/variable_relations.h).

#include <cstddef>
#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"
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
// Every member whose current text is set must hold an item per case (else 744); the pending
// edits end: the members commit, the clipboard and undo indices are rebased onto the cases as
// they are now, the index vector and the saved relation are dropped, and an Undo of the last
// case operation is no longer offered. False, the edits still pending, on any failure.
bool CommitRelationEdits(CellId relationObject);
// CommitRelationEdits while edits are pending, else true (also without a record).
bool CommitRelationEditsIfAny(CellId relationObject);
// A new plain variable (type code 3) of the relation holding the values, named. FIXME: plain
// variables keep their values with the variable windows, which do not exist yet; until then
// none is made.
bool MakeVariableFromCell(CellId relation, CellId values, const CountedString& name,
                          CellId* out);

}  // namespace korvel
