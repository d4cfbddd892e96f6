/*
 * Keeps a relation object, its member variables and its pending case edits in step. Pending edits
 * live in a record block owned by the relation object; they count as pending while that record
 * names a saved relation. Committing gives the members their final texts, translates the
 * remembered case indices to the current cases and drops the saved state. Making a member goes
 * through that commit first, so a new variable never joins in the middle of an edit. The makers
 * for vectors, texts and cells build on one another and differ mainly in who owns the input.
 */
#include "desktop/variable_relations.h"

#include <algorithm>
#include <span>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/variable_objects.h"
#include "desktop/variable_values.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "foundation/shared_helpers.h"
#include "store/relation_finding.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kCaseEditRecordKey = -63;
constexpr PropertyKey kRelationsKey = -75;
constexpr PropertyKey kRelationVariablesKey = -61;
// The edit state of the variable windows' case operations.
constexpr int16_t kCaseEditState = 3;
constexpr int32_t kMemberVariableTypeCode = 3;

// The bytes are a view of the caller's record, so they are valid only as long as that record is.
std::span<const uint8_t> BytesOf(const CaseEditRecord& record) {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof(record)};
}

// An index the vector holds at position p becomes p; one it no longer holds (a case cut since
// the edits began) becomes -1.
bool RebaseIndices(BlockId block, const std::vector<int32_t>& positionOf) {
  // No block means no remembered cases, which counts as success.
  if (block == kNoBlock) return true;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  for (int32_t& index : ElementsOf<int32_t>(locked.bytes())) {
    // With positions {1, -1, 0}, the indices {0, 1, 2} become {1, -1, 0}; a negative or too large
    // index becomes -1 instead of reading outside the table.
    index = index >= 0 && static_cast<size_t>(index) < positionOf.size() ? positionOf[index] : -1;
  }
  return true;
}

// Inverts the index vector, from saved case per current position to current position per saved
// case. For three saved cases, the vector {2, 0, -1, 2} gives {1, -1, 0}: case 0 is now at 1, case
// 1 is gone, and case 2 is first found at 0. The -1 of a new case is skipped.
bool PositionsInIndexVector(BlockId vector, int32_t savedCount, std::vector<int32_t>* out) {
  LockedBlock locked(vector, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  out->assign(static_cast<size_t>(std::max(savedCount, 0)), -1);
  const std::span<const int32_t> indices = ElementsOf<const int32_t>(locked.bytes());
  for (size_t p = 0; p < indices.size(); ++p) {
    const int32_t index = indices[p];
    // A case pasted twice is held at two positions: the first is its place.
    if (index >= 0 && index < savedCount && (*out)[index] == -1) {
      (*out)[index] = static_cast<int32_t>(p);
    }
  }
  return true;
}

}  // namespace

// Returns a copy of the list without ids that are no longer object cells, so callers can change
// the members' properties while they go through it. No property or no live block gives an empty
// list.
std::vector<CellId> RelationMembers(CellId relationObject) {
  std::vector<CellId> members;
  BlockId block = kNoBlock;
  if (!GetProperty(relationObject, kRelationVariablesKey, &block) || !HoldsBlock(block)) {
    return members;
  }
  for (int32_t i = 0; i < BlockLongCount(block); ++i) {
    int32_t id = kNoCell;
    if (IdAt(block, i, &id) && IsObjectCell(id)) members.push_back(id);
  }
  return members;
}

bool BeginRelationMemberChanges(CellId relationObject) {
  const std::vector<CellId> members = RelationMembers(relationObject);
  // An error already pending also counts as a refusal, even when every member began its change.
  return BeginVariableChanges(members) && !ErrorPending();
}

bool NewCaseEditRecord(CellId relationObject) {
  const CaseEditRecord record;
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(BytesOf(record), sizeof(record), &block)) return false;
  if (!SetProperty(relationObject, kCaseEditRecordKey, block)) {
    // The block belongs to the relation object only once the property is set; until then it has to
    // be freed here.
    FreeBlock(block);
    return false;
  }
  const CellId desktop = GetRoleSlotState().roles[kRootFolderRole];
  if (IsObjectCell(desktop)) AddIdToProperty(desktop, kRelationsKey, relationObject);
  return true;
}

// Also hands out the block id, which callers need to write the changed record back. The size must
// match exactly, so a block of another layout is never read as a record.
bool ReadCaseEditRecord(CellId relationObject, BlockId* block, CaseEditRecord* out) {
  if (!GetProperty(relationObject, kCaseEditRecordKey, block)) return RefuseBadArgument();
  if (!HoldsBlock(*block) || BlockSize(*block) != static_cast<int32_t>(sizeof(CaseEditRecord))) {
    return RefuseBadArgument();
  }
  return ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(out), sizeof(*out)), *block, 0,
                        sizeof(*out));
}

bool WriteCaseEditRecord(BlockId block, const CaseEditRecord& record) {
  return WriteBlockBytes(BytesOf(record), block, 0, sizeof(record));
}

// Works in two phases: checks, new texts, locks and reservations first, then the changes. Add any
// new step that can fail to the first phase, or a failure would leave some members committed and
// others not.
bool CommitRelationEdits(CellId relationObject) {
  BlockId block = kNoBlock;
  CaseEditRecord record;
  if (!ReadCaseEditRecord(relationObject, &block, &record)) return false;
  CellId relation = kNoCell;
  const std::vector<CellId> members = RelationMembers(relationObject);
  // A relation object without a relation cell counts as having 0 cases, so members must then have
  // no text or an empty one.
  const int32_t count = RelationCellOf(relationObject, &relation) ? RelationCaseCount(relation) : 0;
  for (const CellId member : members) {
    const int32_t items = VariableTextCount(member);
    // A count of -1 means the member has no current text, so there is nothing to compare.
    if (items != -1 && items != count) {
      PostError(kCaseCountsError);
      return false;
    }
  }
  // Everything that can fail comes first, so that a failure leaves the edits pending with
  // every member, record and block as it was.
  struct MadeText {
    CellId member = kNoCell;
    CellId text = kNoCell;
    CellId textBefore = kNoCell;
  };
  std::vector<MadeText> made;
  // Releases the texts made so far; the members have not been given them yet.
  const auto fail = [&made] {
    for (const MadeText& m : made) {
      ReleaseCellIfAny(m.text);
      ReleaseCellIfAny(m.textBefore);
    }
    return false;
  };
  for (const CellId member : members) {
    MadeText m{member};
    if (ErrorPending() || !MakeVariableText(member, &m.text, &m.textBefore)) return fail();
    made.push_back(m);
    // A member being changed whose text could not be made would lose its values.
    VariableCells cells;
    if (ReadVariableCells(member, &cells) && cells.holder != kNoCell &&
        cells.currentText == kNoCell && m.text == kNoCell) {
      return fail();
    }
  }
  // Without a saved relation nothing is pending, and committing is a failure. Callers that cannot
  // know use CommitRelationEditsIfAny.
  if (ErrorPending() || record.savedRelation == kNoCell) return fail();
  std::vector<int32_t> positionOf;
  if (record.caseIndexVector != kNoBlock &&
      !PositionsInIndexVector(record.caseIndexVector, RelationCaseCount(record.savedRelation),
                              &positionOf)) {
    return fail();
  }
  // A trial lock for writing on each block the second phase writes to. Each lock ends with its
  // pass, so the blocks are free again when they are really written.
  for (const BlockId written : {block, record.clipboardIndices, record.undoIndices}) {
    if (written == kNoBlock) continue;
    LockedBlock locked(written, LockedBlock::Access::Write);
    if (!locked.ok()) return fail();
  }
  for (const CellId member : members) {
    if (!ReserveVariableTextChange(member)) return fail();
  }
  // Makes room for one more property entry per member, ahead of the second phase.
  if (!ReservePropertyEntries(static_cast<int32_t>(members.size()))) return fail();
  // From here on nothing fails.
  for (const MadeText& m : made) SetMadeVariableText(m.member, m.text, m.textBefore);
  for (const CellId member : members) CommitVariableChange(member);
  // Without an index vector there is no translation to apply, and the clipboard and undo indices
  // stay as they are.
  if (record.caseIndexVector != kNoBlock) {
    RebaseIndices(record.clipboardIndices, positionOf);
    RebaseIndices(record.undoIndices, positionOf);
    FreeBlock(record.caseIndexVector);
  }
  ReleaseCell(record.savedRelation);
  // The ids are cleared in the local copy and written back together, so the stored record does not
  // go on naming the freed vector or the released relation.
  record.caseIndexVector = kNoBlock;
  record.savedRelation = kNoCell;
  WriteCaseEditRecord(block, record);
  // Only the state left by a case operation is cleared; any other edit state stays.
  if (GetEditState() == kCaseEditState) ClearEditState();
  return true;
}

// Having no record is fine, but a record that cannot be read is a failure, so a damaged block
// stops the caller.
bool CommitRelationEditsIfAny(CellId relationObject) {
  if (!HasProperty(relationObject, kCaseEditRecordKey)) return true;
  BlockId block = kNoBlock;
  CaseEditRecord record;
  if (!ReadCaseEditRecord(relationObject, &block, &record)) return false;
  return record.savedRelation == kNoCell || CommitRelationEdits(relationObject);
}

bool NewMemberVariable(CellId relationObject, CellId text, const CountedString& name,
                       CellId* out) {
  *out = kNoCell;
  // Comes before the object is made: a new member has no part in the pending edits, and a failed
  // commit then leaves nothing to take back.
  if (!CommitRelationEditsIfAny(relationObject)) return false;
  CellId variable = kNoCell;
  if (!NewObjectCell(&variable)) return false;
  if (!CreateVariableWindow(variable, kMemberVariableTypeCode) ||
      !JoinRelation(variable, relationObject) ||
      (text != kNoCell && !SetVariableText(variable, text))) {
    // The orphan check the creator queued takes what was made.
    return false;
  }
  // Named only after joining and taking its text have succeeded.
  NameNewObject(variable, name);
  *out = variable;
  return true;
}

bool MakeVariableFromCell(CellId relationObject, CellId value, const CountedString& name,
                          CellId* out) {
  *out = kNoCell;
  int32_t count = 0;
  // The length is tested before anything is made, so a value that does not fit leaves no
  // half-built variable. SetVariableData asks again when it stores the value.
  if (!GetValueLength(value, &count) || !AcceptCaseCount(relationObject, &count)) return false;
  CellId variable = kNoCell;
  if (!NewMemberVariable(relationObject, kNoCell, name, &variable) ||
      !SetVariableData(variable, value)) {
    return false;
  }
  PlaceNewObject(variable);
  *out = variable;
  return true;
}

// Once the number vector cell exists it owns the block, so releasing the cell replaces freeing the
// block. On success the variable's own reference keeps the cell alive after the release here.
bool MakeVariableFromVector(CellId relationObject, BlockId doubles, const CountedString& name,
                            CellId* out) {
  *out = kNoCell;
  if (!CheckBlockId(doubles)) return false;
  CellId numbers = kNoCell;
  if (!NewNumberVectorCell(doubles, BlockDoubleCount(doubles), &numbers)) {
    FreeBlock(doubles);
    return false;
  }
  const bool made = MakeVariableFromCell(relationObject, numbers, name, out);
  ReleaseCell(numbers);
  return made;
}

// Ownership moves as for doubles: the text's blocks are freed directly only if the cell could not
// be made, and afterwards they go with the cell's last reference.
bool MakeVariableFromText(CellId relationObject, const TextVector& text,
                          const CountedString& name, CellId* out) {
  *out = kNoCell;
  CellId cell = kNoCell;
  if (!NewTextVectorCell(text, &cell)) {
    FreeTextVector(text);
    return false;
  }
  const bool made = MakeTextVariableFromCell(relationObject, cell, name, out);
  ReleaseCell(cell);
  return made;
}

bool MakeTextVariableFromCell(CellId relationObject, CellId text, const CountedString& name,
                              CellId* out) {
  *out = kNoCell;
  TextVector vector;
  if (!GetTextVectorOfCell(text, &vector)) return false;
  // The count is copied because the relation is given a pointer to it and may change it.
  int32_t count = vector.count;
  if (!AcceptCaseCount(relationObject, &count) ||
      !NewMemberVariable(relationObject, text, name, out)) {
    return false;
  }
  PlaceNewObject(*out);
  return true;
}

}  // namespace korvel
