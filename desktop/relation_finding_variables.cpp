#include "desktop/relation_finding_variables.h"

#include <array>
#include <numeric>
#include <span>
#include <vector>

#include "desktop/case_operation_rules.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "platform/message_boxes.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/document.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"

namespace korvel {

namespace {

constexpr PropertyKey kVariableRelationKey = -62;
constexpr int kNotEditableVariableItem = 10;

template <typename T>
bool ReadList(BlockId block, std::optional<std::vector<T>>* out) {
  out->reset();
  if (block == kNoBlock) return true;
  if (!HoldsBlock(block) || BlockSize(block) % static_cast<int32_t>(sizeof(T)) != 0) {
    return RefuseBadArgument();
  }
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const T> items = ElementsOf<const T>(locked.bytes());
  out->emplace(items.begin(), items.end());
  return true;
}

template <typename T>
bool NewListBlock(const std::optional<std::vector<T>>& list, BlockId* out) {
  *out = kNoBlock;
  if (!list) return true;
  const auto bytes = static_cast<int32_t>(list->size() * sizeof(T));
  return NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(list->data()), bytes),
                           bytes, out);
}

template <typename T>
size_t Length(const std::optional<std::vector<T>>& list) {
  return list ? list->size() : 0;
}

// What one case operation reads and will write back.
struct CaseEditRun {
  CellId relation = kNoCell;
  BlockId editBlock = kNoBlock;
  CaseEditRecord edit;
  RelationCaseRecord cases;
  int32_t count = 0;
  CaseEditLists lists;
};

bool ReadCaseEditRun(CellId relationObject, CaseEditRun* run) {
  if (!RelationCellOf(relationObject, &run->relation) ||
      !ReadCaseEditRecord(relationObject, &run->editBlock, &run->edit) ||
      !ReadRelationCaseRecord(run->relation, &run->count, &run->cases)) {
    return ErrorPending() ? false : RefuseBadArgument();
  }
  CaseEditLists& lists = run->lists;
  std::optional<std::vector<uint16_t>> states;
  if (!ReadList(run->edit.clipboardIndices, &lists.clipboardIndices) ||
      !ReadList(run->edit.undoIndices, &lists.undoIndices) ||
      !ReadList(run->edit.caseIndexVector, &lists.indexVector) ||
      !ReadList(run->edit.clipboardWords, &lists.clipboardWords) ||
      !ReadList(run->edit.undoWords, &lists.undoWords) ||
      !ReadList(run->cases.states, &states)) {
    return false;
  }
  lists.states = states ? std::move(*states) : std::vector<uint16_t>{};
  lists.start = run->cases.selectionStart;
  lists.end = run->cases.selectionEnd;
  lists.defaultWord = DefaultCaseWord();
  // A record from a file describes these cases only when every list fits them.
  const auto count = static_cast<size_t>(run->count);
  if (lists.states.size() != count || (lists.indexVector && lists.indexVector->size() != count) ||
      lists.clipboardIndices.has_value() != lists.clipboardWords.has_value() ||
      Length(lists.clipboardIndices) != Length(lists.clipboardWords) ||
      lists.undoIndices.has_value() != lists.undoWords.has_value() ||
      Length(lists.undoIndices) != Length(lists.undoWords) ||
      (run->edit.savedRelation == kNoCell) != !lists.indexVector.has_value() ||
      (run->edit.savedRelation != kNoCell && !IsLiveCell(run->edit.savedRelation))) {
    return RefuseBadArgument();
  }
  return true;
}

// The new blocks of one run, made before anything changes and freed unless handed over.
struct NewCaseEditBlocks {
  std::array<OwnedBlock, 6> blocks;  // clipboard and undo indices and words, vector, states
  CellId privateRelation = kNoCell;
  ~NewCaseEditBlocks() { ReleaseCellIfAny(privateRelation); }
};

enum ListSlot { kClipIndices, kUndoIndices, kClipWords, kUndoWords, kIndexVector, kStates };

bool MakeNewBlocks(const CaseEditRun& run, const CaseEditChanges& changes, bool makePrivate,
                   NewCaseEditBlocks* made) {
  const CaseEditLists& lists = run.lists;
  const bool statesChanged = changes.states || makePrivate;
  const std::optional<std::vector<uint16_t>> states(lists.states);
  if ((changes.clipboardIndices && !NewListBlock(lists.clipboardIndices, made->blocks[kClipIndices].out())) ||
      (changes.undoIndices && !NewListBlock(lists.undoIndices, made->blocks[kUndoIndices].out())) ||
      (changes.clipboardWords && !NewListBlock(lists.clipboardWords, made->blocks[kClipWords].out())) ||
      (changes.undoWords && !NewListBlock(lists.undoWords, made->blocks[kUndoWords].out())) ||
      (changes.indexVector && !NewListBlock(lists.indexVector, made->blocks[kIndexVector].out())) ||
      (statesChanged && !NewListBlock(states, made->blocks[kStates].out()))) {
    return false;
  }
  if (!makePrivate) return true;
  if (!NewRelationWithStates(static_cast<int32_t>(lists.states.size()),
                             made->blocks[kStates].id(), &made->privateRelation)) {
    return false;
  }
  made->blocks[kStates].Release();  // the private relation's record holds it now
  return true;
}

// Hands one new block to its field, freeing the block it held.
void TakeBlock(bool changed, OwnedBlock& made, int32_t* field) {
  if (!changed) return;
  FreeBlockIfAny(*field);
  *field = made.Release();
}

}  // namespace

bool GetFrontVariableRelation(CellId* out) {
  CellId front = kNoCell;
  if (FrontObject(&front) && GetProperty(front, kVariableRelationKey, out)) return true;
  AlertGeneralMessage(kNotEditableVariableItem);
  return false;
}

void TellRelationVariableWindows(CellId, int32_t) {}

bool ApplyCaseEdit(CellId relationObject, int32_t code, int32_t newCases) {
  CaseEditRun run;
  if (!ReadCaseEditRun(relationObject, &run)) return false;
  CaseEditLists& lists = run.lists;
  lists.newCases = newCases;
  CaseEditChanges changes;
  const bool prepares = !CaseOperationKeepsCaseData(code);
  const bool firstEdit = prepares && run.edit.savedRelation == kNoCell;
  if (firstEdit) {
    lists.indexVector.emplace(static_cast<size_t>(run.count));
    std::iota(lists.indexVector->begin(), lists.indexVector->end(), 0);
    changes.indexVector = true;
  }
  if (CaseOperationUsesRange(code) &&
      !(0 <= lists.start && lists.start <= lists.end && lists.end <= run.count)) {
    return RefuseBadArgument();
  }
  ApplyCaseOperationToIndices(code, lists, changes);
  ApplyCaseOperationToStates(code, lists, changes);
  // The saved relation keeps the words the edits started from: a relation cell another holder
  // shares (the saved relation among them) is copied before its words change.
  const bool makePrivate =
      prepares && (firstEdit || GetCellRefCount(run.relation) > 1);
  NewCaseEditBlocks made;
  if (!MakeNewBlocks(run, changes, makePrivate, &made)) {
    if (!ErrorPending()) PostError(kOutOfMemory);
    return false;
  }
  if (prepares) {
    // A member that refuses stops the operation before any record changes.
    if (!BeginRelationMemberChanges(relationObject)) return false;
    MarkDocumentDirty();
  }
  TakeBlock(changes.clipboardIndices, made.blocks[kClipIndices], &run.edit.clipboardIndices);
  TakeBlock(changes.undoIndices, made.blocks[kUndoIndices], &run.edit.undoIndices);
  TakeBlock(changes.clipboardWords, made.blocks[kClipWords], &run.edit.clipboardWords);
  TakeBlock(changes.undoWords, made.blocks[kUndoWords], &run.edit.undoWords);
  TakeBlock(changes.indexVector, made.blocks[kIndexVector], &run.edit.caseIndexVector);
  if (firstEdit) run.edit.savedRelation = RetainCellId(run.relation);
  const auto count = static_cast<int32_t>(lists.states.size());
  RelationCaseRecord record = run.cases;
  if (makePrivate) {
    SetProperty(relationObject, kCachedRelationKey, made.privateRelation);
    ReleaseCell(run.relation);
    run.relation = made.privateRelation;
    made.privateRelation = kNoCell;
    ReadRelationCaseRecord(run.relation, &run.count, &record);
    record.firstVisibleCase = run.cases.firstVisibleCase;
  } else {
    TakeBlock(changes.states, made.blocks[kStates], &record.states);
  }
  record.selectionStart = lists.start;
  record.selectionEnd = lists.end;
  WriteRelationCaseRecord(run.relation, record);
  WriteCaseEditRecord(run.editBlock, run.edit);
  SetCellFcdr(run.relation, count);
  if (prepares) PropagateRelationChange(relationObject);
  TellRelationVariableWindows(relationObject, code);
  return true;
}

bool MoveVariableToRelation(CellId variable, CellId relationObject, CellId target) {
  int32_t count = -1;
  CellId relation = kNoCell;
  if (RelationCellOf(relationObject, &relation)) count = RelationCaseCount(relation);
  if (!AcceptCaseCount(target, &count)) {
    PostError(kVariableDoesNotFitError);
    return false;
  }
  if (!CommitRelationEditsIfAny(relationObject) || !CommitRelationEditsIfAny(target) ||
      !LeaveRelation(variable) || !JoinRelation(variable, target)) {
    return false;
  }
  InvalidateRelation(variable);
  return true;
}

}  // namespace korvel
