/*
 * Runs case operations on a relation object and moves variables between relations. ApplyCaseEdit
 * copies the affected part of the relation's records into a CaseEditRun, lets the operation rules
 * change those copies, and then builds the new blocks, grown blocks and window lines that the
 * result needs. Until that point the stored entries are unchanged and the destructors undo the
 * preparation. After the members agree, it commits without an early return: lists, index vector,
 * relation cell, count and records, then windows and change propagation. The splice helpers join
 * the edited part to the entries around it.
 */
#include "desktop/relation_finding_variables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <span>
#include <vector>

#include "desktop/case_operation_rules.h"
#include "desktop/variable_window_case_operations.h"
#include "desktop/variable_window_scrolling.h"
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

// Keeps an absent list apart from an empty one: kNoBlock leaves the optional without a value,
// while a block of zero bytes gives a list with no entries. A size that is not a whole number of
// entries is refused.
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

// Entries [first, end) of a block already checked to hold them.
template <typename T>
bool ReadPart(BlockId block, int32_t first, int32_t end, std::vector<T>* out) {
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const T> items = ElementsOf<const T>(locked.bytes());
  out->assign(items.begin() + first, items.begin() + end);
  return true;
}

// The reverse of ReadList: a list without a value succeeds and leaves kNoBlock, so a rule that
// removes a list ends up clearing its field.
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

// The product is taken in 64 bits so that a large count cannot wrap round and match a small block.
bool HoldsEntries(BlockId block, int32_t count, int32_t size) {
  return HoldsBlock(block) && BlockSize(block) == static_cast<int64_t>(count) * size;
}

// What one case operation reads and will write back.
struct CaseEditRun {
  CellId relation = kNoCell;
  // The block that edit was read from, to which ApplyCaseEdit writes the changed record back.
  BlockId editBlock = kNoBlock;
  CaseEditRecord edit;
  RelationCaseRecord cases;
  // The cases of the whole relation before the operation, not just those in the part.
  int32_t count = 0;
  int32_t partLength = 0;  // the cases the rules are handed, from lists.base on
  CaseEditLists lists;
};

bool ReadCaseEditRun(CellId relationObject, int32_t code, CaseEditRun* run) {
  if (!RelationCellOf(relationObject, &run->relation) ||
      !ReadCaseEditRecord(relationObject, &run->editBlock, &run->edit) ||
      !ReadRelationCaseRecord(run->relation, &run->count, &run->cases)) {
    // An error already posted by one of the readers is kept. A plain refusal without one becomes a
    // bad-argument error.
    return ErrorPending() ? false : RefuseBadArgument();
  }
  CaseEditLists& lists = run->lists;
  if (!ReadList(run->edit.clipboardIndices, &lists.clipboardIndices) ||
      !ReadList(run->edit.undoIndices, &lists.undoIndices) ||
      !ReadList(run->edit.clipboardWords, &lists.clipboardWords) ||
      !ReadList(run->edit.undoWords, &lists.undoWords)) {
    return false;
  }
  const int32_t count = run->count;
  const BlockId vector = run->edit.caseIndexVector;
  const int32_t start = run->cases.selectionStart;
  const int32_t end = run->cases.selectionEnd;
  // A record from a file describes these cases only when every list fits them.
  if (!(run->cases.states == kNoBlock ? count == 0 : HoldsEntries(run->cases.states, count, 2)) ||
      (vector != kNoBlock && !HoldsEntries(vector, count, 4)) ||
      lists.clipboardIndices.has_value() != lists.clipboardWords.has_value() ||
      Length(lists.clipboardIndices) != Length(lists.clipboardWords) ||
      lists.undoIndices.has_value() != lists.undoWords.has_value() ||
      Length(lists.undoIndices) != Length(lists.undoWords) ||
      (run->edit.savedRelation == kNoCell) != (vector == kNoBlock) ||
      (run->edit.savedRelation != kNoCell && !IsLiveCell(run->edit.savedRelation)) ||
      (CaseOperationUsesRange(code) && !(0 <= start && start <= end && end <= count))) {
    return RefuseBadArgument();
  }
  // Only the part the code reads is copied out: a range of a few cases of millions moves
  // nothing else.
  int32_t base = 0;
  if (CaseOperationUsesRange(code)) {
    base = start;
    run->partLength = end - start;
  } else if (CaseOperationUsesSelection(code)) {
    // An operation on the selection reads the words of every case with base 0. A code of neither
    // kind leaves partLength 0, and no states or index entries are copied.
    run->partLength = count;
  }
  lists.base = base;
  // The rules see positions counted from base. For a range operation on cases 10 to 13, base is
  // 10, partLength 3, start 0 and end 3; ApplyCaseEdit adds base back afterwards.
  lists.start = start - base;
  lists.end = end - base;
  lists.defaultWord = DefaultCaseWord();
  if (run->partLength > 0 &&
      !ReadPart(run->cases.states, base, base + run->partLength, &lists.states)) {
    return false;
  }
  if (vector != kNoBlock) {
    // The list is given a value even when the part is empty, because its presence tells the rules
    // that an index vector exists.
    lists.indexVector.emplace();
    if (run->partLength > 0 &&
        !ReadPart(vector, base, base + run->partLength, &*lists.indexVector)) {
      return false;
    }
  }
  return true;
}

// One per-case block whose part [base, base + oldLength) the rules replaced by `part`.
template <typename T>
struct PartSplice {
  int32_t base = 0;
  int32_t oldLength = 0;
  std::span<const T> part;
  // The relation's length after the splice: 10 cases with a part of 3 replaced by 1 entry give 8.
  int32_t NewCount(int32_t count) const {
    return count - oldLength + static_cast<int32_t>(part.size());
  }
};

// A new block of the spliced entries: the source's outside the part, or the case numbers
// when there is no source (the identity vector of a first edit).
template <typename T>
bool NewSplicedBlock(BlockId source, int32_t count, const PartSplice<T>& splice, OwnedBlock* out) {
  const int32_t newCount = splice.NewCount(count);
  if (!NewBlockOfElements(newCount, static_cast<int32_t>(sizeof(T)), out->out())) return false;
  LockedBlock made(out->id(), LockedBlock::Access::Write);
  if (!made.ok()) return false;
  const std::span<T> to = ElementsOf<T>(made.bytes());
  const auto head = static_cast<size_t>(splice.base);
  // Counts the entries after the replaced part. With count 10, base 4 and oldLength 3, three
  // entries follow, and tailAt puts them right behind the new part whatever its length.
  const auto tail = static_cast<size_t>(count - splice.base - splice.oldLength);
  std::copy(splice.part.begin(), splice.part.end(), to.begin() + splice.base);
  const auto tailAt = to.begin() + splice.base + static_cast<std::ptrdiff_t>(splice.part.size());
  if (source == kNoBlock) {
    std::iota(to.begin(), to.begin() + splice.base, T{0});
    // The numbering resumes at the old position. With base 4 and oldLength 3 the tail starts at 7,
    // so each entry still names the case it stood for before the edit.
    std::iota(tailAt, tailAt + static_cast<std::ptrdiff_t>(tail),
              static_cast<T>(splice.base + splice.oldLength));
    return true;
  }
  LockedBlock from(source, LockedBlock::Access::Read);
  if (!from.ok()) return false;
  const std::span<const T> old = ElementsOf<const T>(from.bytes());
  std::copy(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(head), to.begin());
  std::copy(old.end() - static_cast<std::ptrdiff_t>(tail), old.end(), tailAt);
  return true;
}

// A block spliced where it is: grown (or made resident and writable) before anything changes,
// then moved inside and trimmed, which cannot fail. Until Apply a grown block is trimmed back.
class InPlaceSplice {
 public:
  // Prepare alone may have grown the block. Its old entries are still in place then, so cutting
  // the added bytes restores it.
  ~InPlaceSplice() {
    if (grown_) TrimBlock(block_, oldSize_);
  }
  template <typename T>
  bool Prepare(BlockId block, int32_t count, const PartSplice<T>& splice) {
    block_ = block;
    oldSize_ = BlockSize(block);
    const int64_t newSize = static_cast<int64_t>(splice.NewCount(count)) * sizeof(T);
    if (newSize > oldSize_) {
      if (!ResizeBlock(block, static_cast<int32_t>(newSize))) return false;
      grown_ = true;
      return true;
    }
    // A block that need not grow is locked for writing once here, so that a failure shows up now
    // and not in the middle of the commit.
    LockedBlock locked(block, LockedBlock::Access::Write);
    return locked.ok();
  }
  template <typename T>
  void Apply(int32_t count, const PartSplice<T>& splice) {
    // Cleared first, so that the destructor no longer cuts the block back to its old size.
    grown_ = false;
    const auto size = static_cast<int32_t>(sizeof(T));
    const int32_t newSize = splice.NewCount(count) * size;
    {
      LockedBlock locked(block_, LockedBlock::Access::Write);
      if (!locked.ok()) return;
      uint8_t* bytes = locked.bytes().data();
      const int32_t tailFrom = (splice.base + splice.oldLength) * size;
      const int32_t tailTo = (splice.base + static_cast<int32_t>(splice.part.size())) * size;
      // The tail moves before the part is copied in, since a longer part would overwrite it. For
      // ten 2-byte words with base 4, oldLength 1 and a part of 3, bytes 10 to 19 move to 14, then
      // 6 bytes go in at 8.
      if (oldSize_ > tailFrom) {
        std::memmove(bytes + tailTo, bytes + tailFrom, static_cast<size_t>(oldSize_ - tailFrom));
      }
      if (!splice.part.empty()) {
        std::memcpy(bytes + splice.base * size, splice.part.data(), splice.part.size_bytes());
      }
    }
    // Trimmed after the inner scope has dropped its lock and the tail has moved down, so the bytes
    // cut off are no longer needed.
    if (newSize < oldSize_) TrimBlock(block_, newSize);
  }

 private:
  BlockId block_ = kNoBlock;
  int32_t oldSize_ = 0;
  bool grown_ = false;
};

// The new blocks of one run, made (and the blocks changed in place grown) before anything
// changes; freed, or trimmed back, unless handed over.
struct NewCaseEditBlocks {
  std::array<OwnedBlock, 6> blocks;  // clipboard and undo indices and words, vector, states
  InPlaceSplice vectorSplice;
  InPlaceSplice statesSplice;
  bool vectorInPlace = false;
  bool statesInPlace = false;
  // Owned here until ApplyCaseEdit hangs it on the relation object and sets this to kNoCell;
  // otherwise the destructor releases it.
  CellId privateRelation = kNoCell;
  ~NewCaseEditBlocks() { ReleaseCellIfAny(privateRelation); }
};

// Indexes NewCaseEditBlocks::blocks, so the order and number of these names must stay in step with
// that array.
enum ListSlot { kClipIndices, kUndoIndices, kClipWords, kUndoWords, kIndexVector, kStates };

PartSplice<int32_t> VectorSplice(const CaseEditRun& run) {
  // Static because the returned splice keeps a span and not a copy. For the same reason a splice
  // is good just as long as the run's lists stay alive and unchanged.
  static const std::vector<int32_t> none;
  const std::vector<int32_t>& part = run.lists.indexVector ? *run.lists.indexVector : none;
  return {run.lists.base, run.partLength, part};
}

PartSplice<uint16_t> StatesSplice(const CaseEditRun& run) {
  return {run.lists.base, run.partLength, run.lists.states};
}

bool MakeNewBlocks(const CaseEditRun& run, const CaseEditChanges& changes, bool firstEdit,
                   bool makePrivate, NewCaseEditBlocks* made) {
  const CaseEditLists& lists = run.lists;
  // A list that the rules did not flag gets no block, and TakeBlock later leaves its field alone.
  if ((changes.clipboardIndices && !NewListBlock(lists.clipboardIndices, made->blocks[kClipIndices].out())) ||
      (changes.undoIndices && !NewListBlock(lists.undoIndices, made->blocks[kUndoIndices].out())) ||
      (changes.clipboardWords && !NewListBlock(lists.clipboardWords, made->blocks[kClipWords].out())) ||
      (changes.undoWords && !NewListBlock(lists.undoWords, made->blocks[kUndoWords].out()))) {
    return false;
  }
  const BlockId vector = run.edit.caseIndexVector;
  if (firstEdit) {
    // A first edit has no stored vector to splice into, so the entries outside the part are filled
    // with their own case numbers.
    if (!NewSplicedBlock(kNoBlock, run.count, VectorSplice(run), &made->blocks[kIndexVector])) {
      return false;
    }
  } else if (changes.indexVector && vector != kNoBlock) {
    if (!made->vectorSplice.Prepare(vector, run.count, VectorSplice(run))) return false;
    made->vectorInPlace = true;
  }
  if (makePrivate) {
    // The saved relation keeps the old words; the new cell gets the spliced copy.
    if (!NewSplicedBlock(run.cases.states, run.count, StatesSplice(run), &made->blocks[kStates]) ||
        !NewRelationWithStates(StatesSplice(run).NewCount(run.count), made->blocks[kStates].id(),
                               &made->privateRelation)) {
      return false;
    }
    made->blocks[kStates].Release();  // the private relation's record holds it now
  } else if (changes.states && run.cases.states != kNoBlock) {
    // The relation cell is held by nobody else here, so its words can change where they are
    // instead of being copied whole.
    if (!made->statesSplice.Prepare(run.cases.states, run.count, StatesSplice(run))) return false;
    made->statesInPlace = true;
  } else if (changes.states) {
    // A relation without a state block has no cases, as ReadCaseEditRun checked, so the new block
    // consists of the part alone.
    if (!NewSplicedBlock(kNoBlock, 0, StatesSplice(run), &made->blocks[kStates])) return false;
  }
  return true;
}

// Hands one new block to its field, freeing the block it held.
void TakeBlock(bool changed, OwnedBlock& made, int32_t* field) {
  // An unchanged list keeps its block. A changed one without a new block leaves the field at
  // kNoBlock.
  if (!changed) return;
  FreeBlockIfAny(*field);
  *field = made.Release();
}

}  // namespace

bool GetFrontVariableRelation(CellId* out) {
  CellId front = kNoCell;
  // The alert covers both failures: no front object, and a front object without a relation
  // property.
  if (FrontObject(&front) && GetProperty(front, kVariableRelationKey, out)) return true;
  AlertGeneralMessage(kNotEditableVariableItem);
  return false;
}

void TellRelationVariableWindows(CellId relationObject, int32_t code) {
  TellOpenMemberWindows(relationObject, code);
}

bool ApplyCaseEdit(CellId relationObject, int32_t code, int32_t newCases) {
  CaseEditRun run;
  if (!ReadCaseEditRun(relationObject, code, &run)) return false;
  CaseEditLists& lists = run.lists;
  lists.newCases = newCases;
  CaseEditChanges changes;
  // Codes that keep the case data need no index vector, private relation, dirty mark or
  // propagation.
  const bool prepares = !CaseOperationKeepsCaseData(code);
  const bool firstEdit = prepares && run.edit.savedRelation == kNoCell;
  if (firstEdit) {
    // The vector starts as the identity over the part. With base 10 and partLength 3 it holds 10,
    // 11, 12, and the rules then change it as they do the words.
    lists.indexVector.emplace(static_cast<size_t>(run.partLength));
    std::iota(lists.indexVector->begin(), lists.indexVector->end(), lists.base);
    changes.indexVector = true;
  }
  // Both calls work on the copies in lists and record in changes what must be stored, so a later
  // failure leaves the relation's own blocks as they were.
  ApplyCaseOperationToIndices(code, lists, changes);
  ApplyCaseOperationToStates(code, lists, changes);
  // The saved relation keeps the words the edits started from: a relation cell another holder
  // shares (the saved relation among them) is copied before its words change.
  const bool makePrivate =
      prepares && (firstEdit || GetCellRefCount(run.relation) > 1);
  NewCaseEditBlocks made;
  if (!MakeNewBlocks(run, changes, firstEdit, makePrivate, &made)) {
    // A preparation step that failed without posting an error is reported as lack of memory.
    if (!ErrorPending()) PostError(kOutOfMemory);
    return false;
  }
  // Every open window's lines are made too before anything changes.
  PreparedCaseLines lines;
  const std::vector<CellId> windows = OpenRelationWindows(relationObject);
  if (!PrepareCaseOperationInWindows(windows, code, run.cases.selectionStart,
                                     run.cases.selectionEnd, run.count, newCases, &lines)) {
    return false;
  }
  if (prepares) {
    // A member that refuses stops the operation before any record changes.
    if (!BeginRelationMemberChanges(relationObject)) return false;
    MarkDocumentDirty();
  }
  // From here to the end nothing returns early; every step that could still refuse has to come
  // before this line.
  TakeBlock(changes.clipboardIndices, made.blocks[kClipIndices], &run.edit.clipboardIndices);
  TakeBlock(changes.undoIndices, made.blocks[kUndoIndices], &run.edit.undoIndices);
  TakeBlock(changes.clipboardWords, made.blocks[kClipWords], &run.edit.clipboardWords);
  TakeBlock(changes.undoWords, made.blocks[kUndoWords], &run.edit.undoWords);
  if (firstEdit) {
    TakeBlock(true, made.blocks[kIndexVector], &run.edit.caseIndexVector);
  } else if (made.vectorInPlace) {
    made.vectorSplice.Apply(run.count, VectorSplice(run));
  }
  // The edit record gets its own reference to the old relation before the relation object's
  // reference is released below. In the opposite order the cell could die in between.
  if (firstEdit) run.edit.savedRelation = RetainCellId(run.relation);
  // The new count follows from the edited words: 100 cases with a part of 5 emptied become 95.
  const int32_t count = StatesSplice(run).NewCount(run.count);
  RelationCaseRecord record = run.cases;
  if (makePrivate) {
    // The property takes over the new cell, so the old one is released by hand and
    // made.privateRelation is cleared to keep the destructor away from it.
    SetProperty(relationObject, kCachedRelationKey, made.privateRelation);
    ReleaseCell(run.relation);
    run.relation = made.privateRelation;
    made.privateRelation = kNoCell;
    int32_t privateCount = 0;
    // Read back to get the private relation's own state block. Writing run.cases there would make
    // both relations name the old block.
    ReadRelationCaseRecord(run.relation, &privateCount, &record);
    record.firstVisibleCase = run.cases.firstVisibleCase;
  } else if (made.statesInPlace) {
    made.statesSplice.Apply(run.count, StatesSplice(run));
  } else {
    TakeBlock(changes.states, made.blocks[kStates], &record.states);
  }
  // Back from positions within the part to case numbers: start 0 with base 10 is case 10.
  record.selectionStart = lists.base + lists.start;
  record.selectionEnd = lists.base + lists.end;
  // The count first: the record is written only beside a state block of count words.
  SetCellFcdr(run.relation, count);
  WriteRelationCaseRecord(run.relation, record);
  WriteCaseEditRecord(run.editBlock, run.edit);
  // The windows take their prepared lines before they are told of the operation, so they handle it
  // with lines that match the new count.
  lines.Take();
  if (prepares) PropagateRelationChange(relationObject);
  TellRelationVariableWindows(relationObject, code);
  return true;
}

bool MoveVariableToRelation(CellId variable, CellId relationObject, CellId target) {
  // Stays -1 when the object has no relation cell to count the cases of.
  int32_t count = -1;
  CellId relation = kNoCell;
  if (RelationCellOf(relationObject, &relation)) count = RelationCaseCount(relation);
  // Asked before the variable leaves anything, so a target with another case count turns it away
  // while it is still in its old relation.
  if (!AcceptCaseCount(target, &count)) {
    PostError(kVariableDoesNotFitError);
    return false;
  }
  // The order matters: open edits of both relations are committed first, and the variable leaves
  // its old relation before it joins the new one.
  if (!CommitRelationEditsIfAny(relationObject) || !CommitRelationEditsIfAny(target) ||
      !LeaveRelation(variable) || !JoinRelation(variable, target)) {
    return false;
  }
  InvalidateRelation(variable);
  return true;
}

}  // namespace korvel
