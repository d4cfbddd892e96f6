/*
 * Applies one operation to the ids held inside a record block: release, duplicate, shift for a
 * merge, renumber, mark, count or validate. A visitor describes a record by calling the Walk
 * functions in field order; these share one cursor, which carries the block, the offset and the
 * operation in force. The block-level entry points find a visitor by layout code, in some layouts
 * through the record's leading word, then open a new cursor and run it. Nested records take the
 * same path one level deeper. Rows of the visitor tables have to be filled before such walks,
 * because an operation that needs every id refuses a record known to hold undescribed ones.
 */
#include "store/record_walker.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/error_state.h"
#include "store/block_compaction.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/block_validation.h"
#include "store/cell_space.h"
#include "store/cell_space_loading.h"
#include "store/cell_space_passes.h"
#include "store/damage_flags.h"
#include "store/store_marking.h"

namespace korvel {

namespace {

// The state of the walk in progress, shared by the Walk functions. WalkScope replaces it for each
// block and puts it back, so a visitor finds its own record here again after a nested walk.
RecordWalkCursor walk;

// The registry of the records whose ids their owners have described: tables by a record's
// layout and leading word, whose rows the owners fill at start-up. A row nobody filled is
// none, a record kind that holds ids not described yet; a kind that holds no ids by nature
// answers the empty visitor unless its owner fills its row.
RecordVisitorTables tables;

// Window state blocks of kinds 12 to 34 hold ids; every other kind's, and the folder's
// block (11), holds none.
constexpr int64_t kFirstWindowKindWithIds = 12;
constexpr int64_t kLastWindowKindWithIds = 34;
// Analysis records of these types, and smoother records of these codes (lowess, trewess),
// hold ids.
constexpr std::array<int64_t, 4> kAnalysisRecordTypesWithIds = {2, 5, 13, 14};
constexpr std::array<int64_t, 2> kSmootherCodesWithIds = {257, 259};

// A filled row wins. Without one, a listed key gives null (ids nobody described) and another key
// gives the empty visitor. For analysis records with no rows filled, type 5 gives null and type 3
// gives EmptyRecordVisitor.
template <typename Table, size_t N>
RecordVisitor KeyedVisitorOf(const Table& table, const std::array<int64_t, N>& keysWithIds,
                             int64_t key) {
  const RecordVisitor visitor = table.Lookup(key);
  if (visitor != nullptr) return visitor;
  return std::find(keysWithIds.begin(), keysWithIds.end(), key) != keysWithIds.end()
             ? nullptr
             : EmptyRecordVisitor;
}

// The same rule with a range, inclusive at both ends: unfilled kinds 12 and 34 give null, 11 and
// 35 the empty visitor.
RecordVisitor WindowStateVisitorOf(uint16_t kind) {
  const RecordVisitor visitor = tables.windowStates.Lookup(kind);
  if (visitor != nullptr) return visitor;
  return kind >= kFirstWindowKindWithIds && kind <= kLastWindowKindWithIds ? nullptr
                                                                           : EmptyRecordVisitor;
}

// Callers must keep the two results apart: null means the record holds ids that cannot be found,
// EmptyRecordVisitor that it holds none.
RecordVisitor LeadingWordVisitor(RecordLayoutCode layout, uint16_t word) {
  switch (layout) {
    case kWindowStateLayout: return WindowStateVisitorOf(word);
    case kAnalysisRecordLayout:
      return KeyedVisitorOf(tables.analysisRecords, kAnalysisRecordTypesWithIds, word);
    case kSmootherRecord8Layout:
      return KeyedVisitorOf(tables.smootherRecords, kSmootherCodesWithIds, word);
    default: return EmptyRecordVisitor;
  }
}

// Layouts 0, 1 and 8: the leading word chooses the visitor, which walks the record from its
// start. A record of an undescribed kind is walked as one without ids.
template <RecordLayoutCode Layout>
void ByLeadingWord() {
  const int32_t start = WalkGetCursor();
  const uint16_t word = WalkReadWord();
  const RecordVisitor visitor = LeadingWordVisitor(Layout, word);
  if (visitor == nullptr || visitor == EmptyRecordVisitor) return;
  // The visitor describes the record from its first field, so the leading word is given back and
  // read or skipped again.
  WalkSetCursor(start);
  visitor();
}

// Saves the whole cursor before opening a block at offset 0, and restores it on leaving. The
// block's size is taken once, here, and bounds the field reads of the walk. A copy would restore
// the cursor a second time, so copying is barred.
class WalkScope {
 public:
  WalkScope(BlockId block, WalkOperation operation, std::vector<RecordField>* fields)
      : saved_(walk) {
    walk = RecordWalkCursor{block, BlockSize(block), 0, operation, saved_.depth + 1, fields};
  }
  ~WalkScope() { walk = saved_; }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  RecordWalkCursor saved_;
};

bool FieldInside(int32_t width) {
  // Added in 64 bits so that a cursor near INT32_MAX cannot wrap. In a block of 10 bytes a 4-byte
  // field fits at 6 but not at 8.
  return walk.cursor >= 0 && static_cast<int64_t>(walk.cursor) + width <= walk.size;
}

// Stops at INT32_MAX instead of overflowing. The cursor may pass the record's end; the reads there
// fail FieldInside, so a visitor can run to its last field on a short record.
void Advance(int32_t width) {
  walk.cursor = static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(walk.cursor) + width, INT32_MAX));
}

// The 32-bit field at the cursor; false, reading nothing, past the record's end.
bool ReadLongField(int32_t* value) {
  if (!FieldInside(4)) return false;
  std::array<uint8_t, 4> bytes{};
  if (!ReadBlockBytes(bytes, walk.block, walk.cursor, 4)) return false;
  std::memcpy(value, bytes.data(), 4);
  return true;
}

// Makes no bounds check of its own: call it only after ReadLongField has succeeded at the same
// cursor.
void WriteLongField(int32_t value) {
  std::array<uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &value, 4);
  WriteBlockBytes(bytes, walk.block, walk.cursor, 4);
}

bool Collecting() { return walk.fields != nullptr && walk.operation == WalkOperation::Mark; }

// Runs step(id) on the id field at the cursor (aligned to 4 first), and writes back what
// the step leaves when it changed. A marking walk that collects fields only notes it.
template <typename Step>
void IdField(RecordFieldKind kind, RecordVisitor nested, Step step) {
  WalkAlign4();
  int32_t id = -1;
  if (ReadLongField(&id)) {
    if (Collecting()) {
      // Noted with the offset after alignment, empty ids included. The step is skipped, so a
      // nested record is listed with its visitor but not entered.
      walk.fields->push_back(RecordField{kind, walk.cursor, id, nested});
    } else {
      const int32_t before = id;
      // The step may walk a nested block; its scope restores the cursor, so the write below still
      // lands on this field.
      step(&id);
      if (id != before) WriteLongField(id);
    }
  }
  // Moves on even when the field could not be read, so later fields keep their offsets.
  Advance(4);
}

// A weak field is never collected: marking does not follow it.
template <typename Step>
void WeakIdField(Step step) {
  WalkAlign4();
  int32_t id = -1;
  if (ReadLongField(&id) && !Collecting()) {
    const int32_t before = id;
    step(&id);
    if (id != before) WriteLongField(id);
  }
  Advance(4);
}

void CopyListedBlocks(BlockId* list) {
  // Starts empty so that, if the duplication stores nothing, the field does not go on naming the
  // source record's list.
  BlockId copy = kNoBlock;
  DuplicateBlockListDeep(*list, &copy);
  *list = copy;
}

bool RefusedAsUnknown() {
  PostError(kInternalInconsistency);
  return false;
}

// Operations that change or count what a record holds may not skip ids they cannot see.
bool NeedsEveryId(WalkOperation operation) {
  return operation != WalkOperation::Release && operation != WalkOperation::Validate;
}

}  // namespace

const RecordWalkCursor& CurrentRecordWalk() { return walk; }

void EmptyRecordVisitor() {}

// Never null. For the three leading-word layouts the choice waits until the word is read, so an
// undescribed kind does not show here; WalkRecordBlockByLayout therefore asks IsRecordBlockKnown
// first.
RecordVisitor RecordLayoutVisitor(RecordLayoutCode layout) {
  switch (layout) {
    case kWindowStateLayout: return ByLeadingWord<kWindowStateLayout>;
    case kAnalysisRecordLayout: return ByLeadingWord<kAnalysisRecordLayout>;
    case kSmootherRecord8Layout: return ByLeadingWord<kSmootherRecord8Layout>;
    default: {
      // A layout whose visitor is not described yet (the plot records) walks nothing.
      const RecordVisitor visitor = tables.layouts.Lookup(layout);
      return visitor != nullptr ? visitor : EmptyRecordVisitor;
    }
  }
}

RecordVisitorTables& RecordVisitors() { return tables; }

void ResetRecordVisitors() { tables.Clear(); }

bool IsRecordBlockKnown(BlockId block, RecordLayoutCode layout) {
  if (!HoldsBlock(block)) return true;
  switch (layout) {
    case kWindowStateLayout:
    case kAnalysisRecordLayout:
    case kSmootherRecord8Layout: {
      uint16_t word = 0;
      // A block shorter than 2 bytes is judged by the word 0, as WalkReadWord would return for it;
      // a failed read counts as not known.
      if (BlockSize(block) >= 2 && !ReadBlockWord(block, 0, &word)) return false;
      return LeadingWordVisitor(layout, word) != nullptr;
    }
    default: {
      // Layouts outside the table hold nothing to walk.
      const bool inTable =
          layout >= 0 && layout < static_cast<RecordLayoutCode>(RecordLayoutVisitorTable::kSize);
      return !inTable || tables.layouts.Filled(layout);
    }
  }
}

bool WalkRecordBlock(BlockId block, RecordVisitor visitor, WalkOperation operation) {
  if (block < 0 || !CheckBlockId(block)) return false;
  // Nested records can chain, even in a circle when ids are damaged. The depth limit ends the
  // recursion and flags the damage.
  if (walk.depth >= kMaxRecordWalkDepth) {
    MarkDamaged();
    return RefusedAsUnknown();
  }
  // Without a visitor, Release and Validate succeed and walk nothing; the other operations post an
  // error and fail.
  if (visitor == nullptr) return !NeedsEveryId(operation) || RefusedAsUnknown();
  // The field list is handed on from the cursor being replaced, which is how CollectRecordFields
  // reaches this walk.
  WalkScope scope(block, operation, walk.fields);
  visitor();
  return true;
}

bool WalkRecordBlockByLayout(BlockId block, RecordLayoutCode layout, WalkOperation operation) {
  if (NeedsEveryId(operation) && !IsRecordBlockKnown(block, layout)) return RefusedAsUnknown();
  return WalkRecordBlock(block, RecordLayoutVisitor(layout), operation);
}

void ReleaseRecordBlock(BlockId block, RecordLayoutCode layout) {
  if (block < 0 || !CheckBlockId(block)) return;
  // The walk comes before the free because the ids are read from the block. The block is freed
  // whatever the walk returns.
  WalkRecordBlockByLayout(block, layout, WalkOperation::Release);
  FreeBlockIfAny(block);
}

bool DuplicateRecordBlock(BlockId block, BlockId* out, RecordLayoutCode layout) {
  // Asked before copying, so a refusal leaves no copy behind.
  if (!IsRecordBlockKnown(block, layout)) return RefusedAsUnknown();
  if (!DuplicateBlock(block, out)) return false;
  // The byte copy still holds the source's ids; walking the copy gives it its own blocks and its
  // own references to cells.
  WalkRecordBlockByLayout(*out, layout, WalkOperation::Duplicate);
  return true;
}

bool ShiftRecordBlock(BlockId block, RecordLayoutCode layout) {
  return WalkRecordBlockByLayout(block, layout, WalkOperation::MergeShift);
}

bool RenumberRecordBlock(BlockId block, RecordLayoutCode layout) {
  return WalkRecordBlockByLayout(block, layout, WalkOperation::Renumber);
}

bool MarkRecordBlock(BlockId block, RecordLayoutCode layout) {
  return WalkRecordBlockByLayout(block, layout, WalkOperation::Mark);
}

bool CountRecordBlockReferences(BlockId block, RecordLayoutCode layout) {
  return WalkRecordBlockByLayout(block, layout, WalkOperation::CountReferences);
}

void CheckRecordBlock(BlockId block, RecordLayoutCode layout) {
  WalkRecordBlockByLayout(block, layout, WalkOperation::Validate);
}

// The list is emptied first, even if the walk then fails. It is set on the current cursor only for
// the call, and the earlier list is put back.
bool CollectRecordFields(BlockId block, RecordVisitor visitor, std::vector<RecordField>* out) {
  out->clear();
  std::vector<RecordField>* saved = walk.fields;
  walk.fields = out;
  const bool walked = WalkRecordBlock(block, visitor, WalkOperation::Mark);
  walk.fields = saved;
  return walked;
}

void WalkAlign2() { Advance(walk.cursor & 1); }

// From 5 the cursor goes to 6, then 8; from 2 it goes straight to 4.
void WalkAlign4() {
  WalkAlign2();
  if (walk.cursor % 4 != 0) Advance(2);
}

// From 9 it goes through 10 and 12 to 16.
void WalkAlign8() {
  WalkAlign4();
  if (walk.cursor % 8 != 0) Advance(4);
}

void WalkSkipByte() { Advance(1); }

void WalkSkipWord() {
  WalkAlign2();
  Advance(2);
}

// Returns 0 when the word lies past the end, and still moves on by 2.
uint16_t WalkReadWord() {
  WalkAlign2();
  uint16_t value = 0;
  if (FieldInside(2)) {
    std::array<uint8_t, 2> bytes{};
    if (ReadBlockBytes(bytes, walk.block, walk.cursor, 2)) std::memcpy(&value, bytes.data(), 2);
  }
  Advance(2);
  return value;
}

void WalkSkipLong() {
  WalkAlign4();
  Advance(4);
}

void WalkSkipDouble() {
  WalkAlign8();
  Advance(8);
}

// Aligned to 2 only, unlike WalkSkipDouble: from 2 this ends at 10, while the double ends at 16.
void WalkSkipEight() {
  WalkAlign2();
  Advance(8);
}

// No alignment before or after: from 0 the cursor is left at 17, and a word that follows starts at
// 18.
void WalkSkip17() { Advance(17); }
void WalkSkip32() { Advance(32); }

void WalkCellField() {
  IdField(RecordFieldKind::Cell, nullptr, [](int32_t* id) {
    switch (walk.operation) {
      case WalkOperation::Release: ReleaseCellIfAny(*id); break;
      // The copy keeps the same id and adds a reference, where an owned block is duplicated and
      // gets a new id.
      case WalkOperation::Duplicate: RetainCellIfAny(*id); break;
      case WalkOperation::MergeShift: ShiftMergedCellId(id); break;
      case WalkOperation::Renumber: RenumberCellId(id); break;
      case WalkOperation::Mark: MarkCell(id); break;
      case WalkOperation::CountReferences: CountCellReference(*id); break;
      case WalkOperation::Validate: {
        // A bad owned id stays in the record: the mark pass cuts it.
        int32_t copy = *id;
        CheckCellIdField(&copy);
        break;
      }
    }
  });
}

// The record does not own this cell, so releasing, duplicating, marking and counting pass it by.
// Its id must still follow a shift or renumbering, and a validation may rewrite it.
void WalkWeakCellField() {
  WeakIdField([](int32_t* id) {
    switch (walk.operation) {
      case WalkOperation::MergeShift: ShiftMergedCellId(id); break;
      case WalkOperation::Renumber: RenumberCellId(id); break;
      case WalkOperation::Validate: CheckCellIdField(id); break;
      default: break;
    }
  });
}

void WalkBlockField() {
  IdField(RecordFieldKind::Block, nullptr, [](int32_t* id) {
    switch (walk.operation) {
      case WalkOperation::Release: FreeBlockIfAny(*id); break;
      case WalkOperation::Duplicate: DuplicateBlockInPlace(id); break;
      case WalkOperation::MergeShift: ShiftMergedBlockId(id); break;
      case WalkOperation::Renumber: RenumberBlockId(id); break;
      case WalkOperation::Mark: MarkBlockReference(id); break;
      case WalkOperation::CountReferences: break;
      case WalkOperation::Validate: CheckBlockIdField(id); break;
    }
  });
}

void WalkWeakBlockField() {
  WeakIdField([](int32_t* id) {
    switch (walk.operation) {
      case WalkOperation::MergeShift: ShiftMergedBlockId(id); break;
      case WalkOperation::Renumber: RenumberBlockId(id); break;
      case WalkOperation::Validate: CheckBlockIdField(id); break;
      default: break;
    }
  });
}

// The order in each case matters. Release walks the contents before freeing the block that holds
// them; Duplicate walks the copy, not the source; shift and renumber correct the id first, since
// the nested walk opens the block by it.
void WalkNestedRecordBlock(RecordVisitor visitor) {
  IdField(RecordFieldKind::NestedRecord, visitor, [visitor](int32_t* id) {
    if (*id == kNoBlock) return;
    const WalkOperation operation = walk.operation;
    switch (operation) {
      case WalkOperation::Release:
        WalkRecordBlock(*id, visitor, operation);
        FreeBlockIfAny(*id);
        break;
      case WalkOperation::Duplicate: {
        BlockId copy = kNoBlock;
        DuplicateBlock(*id, &copy);
        WalkRecordBlock(copy, visitor, operation);
        *id = copy;
        break;
      }
      case WalkOperation::MergeShift:
        ShiftMergedBlockId(id);
        WalkRecordBlock(*id, visitor, operation);
        break;
      case WalkOperation::Renumber:
        RenumberBlockId(id);
        WalkRecordBlock(*id, visitor, operation);
        break;
      case WalkOperation::Mark:
        MarkBlockReference(id);
        // Tested again because the call above may have changed the id in the field.
        if (*id != kNoBlock) WalkRecordBlock(*id, visitor, operation);
        break;
      case WalkOperation::CountReferences:
        WalkRecordBlock(*id, visitor, operation);
        break;
      case WalkOperation::Validate:
        CheckBlockIdField(id);
        if (*id != kNoBlock) WalkRecordBlock(*id, visitor, operation);
        break;
    }
  });
}

// The field names a block that itself lists blocks. Shift and renumber correct the list's own id
// first, then use the new id to reach the entries.
void WalkBlockListField() {
  IdField(RecordFieldKind::BlockList, nullptr, [](int32_t* id) {
    if (*id == kNoBlock) return;
    switch (walk.operation) {
      case WalkOperation::Release: FreeBlockList(*id); break;
      case WalkOperation::Duplicate: CopyListedBlocks(id); break;
      case WalkOperation::MergeShift:
        ShiftMergedBlockId(id);
        ShiftMergedBlockList(*id);
        break;
      case WalkOperation::Renumber:
        RenumberBlockId(id);
        RenumberBlockList(*id);
        break;
      case WalkOperation::Mark:
        MarkBlockReference(id);
        if (*id != kNoBlock) MarkBlockList(*id);
        break;
      case WalkOperation::CountReferences: break;
      case WalkOperation::Validate:
        CheckBlockIdField(id);
        if (*id != kNoBlock) CheckBlockList(*id);
        break;
    }
  });
}

int32_t WalkGetCursor() { return walk.cursor; }
void WalkSetCursor(int32_t cursor) { walk.cursor = cursor; }
// Negative once the cursor has passed the end: size 10 and cursor 12 give -2. A loop over trailing
// items should compare with the item's size, not test for zero.
int32_t WalkBytesLeft() { return walk.size - walk.cursor; }

}  // namespace korvel
