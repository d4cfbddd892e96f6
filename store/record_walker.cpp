#include "store/record_walker.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "desktop/relation_records.h"
#include "plots/smoother_records.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

namespace {

RecordWalkCursor walk;

// The visitors by layout code. Layouts 0 (window state blocks by window kind), 1 (analysis
// records by record type), 4 (plot records) and 8 (smoother records by smoother code) get
// their visitors with the windows, plots and analyses that own those records.
constexpr std::array<RecordVisitor, 9> kLayoutVisitors = {
    EmptyRecordVisitor,      // 0 window state block
    EmptyRecordVisitor,      // 1 analysis record
    CaseFlagRecordVisitor,   // 2 selector case-flag record of a relation
    RelationRecordVisitor,   // 3 relation record
    EmptyRecordVisitor,      // 4 plot records
    SmootherRecordVisitor5,  // 5
    SmootherRecordVisitor6,  // 6
    SmootherRecordVisitor7,  // 7
    EmptyRecordVisitor,      // 8 smoother record by smoother code
};

class WalkScope {
 public:
  WalkScope(BlockId block, WalkOperation operation) : saved_(walk) {
    walk = RecordWalkCursor{block, BlockSize(block), 0, operation};
  }
  ~WalkScope() { walk = saved_; }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  RecordWalkCursor saved_;
};

bool FieldInside(int32_t width) {
  return walk.cursor >= 0 && static_cast<int64_t>(walk.cursor) + width <= walk.size;
}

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

void WriteLongField(int32_t value) {
  std::array<uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &value, 4);
  WriteBlockBytes(bytes, walk.block, walk.cursor, 4);
}

// Runs step(id) on the id field at the cursor (aligned to 4 first), and writes back
// what the step leaves when it changed.
template <typename Step>
void IdField(Step step) {
  WalkAlign4();
  int32_t id = -1;
  if (ReadLongField(&id)) {
    const int32_t before = id;
    step(&id);
    if (id != before) WriteLongField(id);
  }
  Advance(4);
}

void CopyListedBlocks(BlockId* list) {
  BlockId copy = kNoBlock;
  DuplicateBlock(*list, &copy);
  *list = copy;
  if (copy < 0) return;
  const int32_t count = BlockLongCount(copy);
  for (int32_t i = 0; i < count; ++i) {
    int32_t listed = kNoBlock;
    if (!ReadBlockLong(copy, i, &listed) || listed == kNoBlock) continue;
    DuplicateBlockInPlace(&listed);
    WriteBlockLong(copy, i, listed);
  }
}

}  // namespace

const RecordWalkCursor& CurrentRecordWalk() { return walk; }

void EmptyRecordVisitor() {}

void FreeBlockList(BlockId list) {
  const int32_t count = BlockLongCount(list);
  for (int32_t i = 0; i < count; ++i) {
    int32_t listed = kNoBlock;
    if (ReadBlockLong(list, i, &listed)) FreeBlockIfAny(listed);
  }
  FreeBlock(list);
}

RecordVisitor RecordLayoutVisitor(RecordLayoutCode layout) {
  if (layout < 0 || static_cast<size_t>(layout) >= kLayoutVisitors.size()) {
    return EmptyRecordVisitor;
  }
  return kLayoutVisitors[static_cast<size_t>(layout)];
}

void WalkRecordBlock(BlockId block, RecordVisitor visitor, WalkOperation operation) {
  if (block < 0 || !CheckBlockId(block)) return;
  WalkScope scope(block, operation);
  visitor();
}

void WalkRecordBlockByLayout(BlockId block, RecordLayoutCode layout, WalkOperation operation) {
  WalkRecordBlock(block, RecordLayoutVisitor(layout), operation);
}

void ReleaseRecordBlock(BlockId block, RecordLayoutCode layout) {
  if (block < 0 || !CheckBlockId(block)) return;
  WalkRecordBlockByLayout(block, layout, WalkOperation::Release);
  FreeBlockIfAny(block);
}

bool DuplicateRecordBlock(BlockId block, BlockId* out, RecordLayoutCode layout) {
  if (!DuplicateBlock(block, out)) return false;
  WalkRecordBlockByLayout(*out, layout, WalkOperation::Duplicate);
  return true;
}

void WalkAlign2() { Advance(walk.cursor & 1); }

void WalkAlign4() {
  WalkAlign2();
  if (walk.cursor % 4 != 0) Advance(2);
}

void WalkAlign8() {
  WalkAlign4();
  if (walk.cursor % 8 != 0) Advance(4);
}

void WalkSkipByte() { Advance(1); }

void WalkSkipWord() {
  WalkAlign2();
  Advance(2);
}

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

void WalkSkipEight() {
  WalkAlign2();
  Advance(8);
}

void WalkSkip17() { Advance(17); }
void WalkSkip32() { Advance(32); }

// The operations from merge shift to validation come with the whole-store passes.
void WalkCellField() {
  IdField([](int32_t* id) {
    switch (walk.operation) {
      case WalkOperation::Release: ReleaseCellIfAny(*id); break;
      case WalkOperation::Duplicate: RetainCellIfAny(*id); break;
      default: break;
    }
  });
}

void WalkWeakCellField() {
  IdField([](int32_t*) {});
}

void WalkBlockField() {
  IdField([](int32_t* id) {
    switch (walk.operation) {
      case WalkOperation::Release: FreeBlockIfAny(*id); break;
      case WalkOperation::Duplicate: DuplicateBlockInPlace(id); break;
      default: break;
    }
  });
}

void WalkWeakBlockField() {
  IdField([](int32_t*) {});
}

void WalkNestedRecordBlock(RecordVisitor visitor) {
  IdField([visitor](int32_t* id) {
    if (*id == kNoBlock) return;
    switch (walk.operation) {
      case WalkOperation::Release:
        WalkRecordBlock(*id, visitor, WalkOperation::Release);
        FreeBlockIfAny(*id);
        break;
      case WalkOperation::Duplicate: {
        BlockId copy = kNoBlock;
        DuplicateBlock(*id, &copy);
        WalkRecordBlock(copy, visitor, WalkOperation::Duplicate);
        *id = copy;
        break;
      }
      default:
        break;
    }
  });
}

void WalkBlockListField() {
  IdField([](int32_t* id) {
    if (*id == kNoBlock) return;
    switch (walk.operation) {
      case WalkOperation::Release: FreeBlockList(*id); break;
      case WalkOperation::Duplicate: CopyListedBlocks(id); break;
      default: break;
    }
  });
}

int32_t WalkGetCursor() { return walk.cursor; }
void WalkSetCursor(int32_t cursor) { walk.cursor = cursor; }
int32_t WalkBytesLeft() { return walk.size - walk.cursor; }

}  // namespace korvel
