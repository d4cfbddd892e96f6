#include "store/store_marking.h"

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_compaction.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_store.h"
#include "store/cell_space_passes.h"
#include "store/damage_flags.h"
#include "store/link_table.h"
#include "store/link_table_passes.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"

namespace korvel {

namespace {

using enum CellKind;

enum class Step : uint8_t {
  Cell,        // an owned cell, marked with what it holds
  Block,       // a block, marked
  OwnedList,   // a block of cell ids: the block, then each id as a cell
  BlockList,   // a block of block ids: the list, then each listed block
  Chain,       // a property chain from the entry the place names
  Record,      // a record block: the block, then its owned fields in order
  LinkChain,   // a dependent's chain of links
};

// Where the id of a step lives, so that a cut can be written back: a word of a cell or of
// a property entry (which do not move while marking runs) or a 32-bit element of a block
// (written through the store, so that the block's disk copy is dropped).
struct Place {
  int32_t* word = nullptr;
  BlockId block = kNoBlock;
  int32_t index = 0;
};

struct Work {
  Step step = Step::Cell;
  int32_t id = -1;
  Place place;
  RecordVisitor visitor = nullptr;  // of a record
};

}  // namespace

struct MarkingState {
  std::vector<Work> stack;
  std::vector<RecordField> fields;
  bool complete = true;
};

namespace {

MarkingState state;

void WriteBack(const Place& place, int32_t id) {
  if (place.word != nullptr) {
    *place.word = id;
  } else if (place.block >= 0) {
    WriteBlockLong(place.block, place.index, id);
  }
}

Place WordPlace(int32_t* word) { return Place{word, kNoBlock, 0}; }
Place ElementPlace(BlockId block, int32_t index) { return Place{nullptr, block, index}; }

void Push(const Work& work) {
  if (!state.complete) return;
  try {
    state.stack.push_back(work);
  } catch (const std::bad_alloc&) {
    state.complete = false;
    PostError(kOutOfMemory);
  }
}

// Pushes what one step reaches so that it is taken in the order given.
template <size_t N>
void PushInOrder(const std::array<Work, N>& works) {
  for (size_t i = N; i-- > 0;) Push(works[i]);
}

Work CellWork(int32_t* word) { return Work{Step::Cell, *word, WordPlace(word)}; }
Work BlockWork(int32_t* word) { return Work{Step::Block, *word, WordPlace(word)}; }
Work ChainWork(int32_t* word) { return Work{Step::Chain, *word, WordPlace(word)}; }

// A block mark whose cut is written back; true when the block is this reference's.
bool KeepBlock(const Work& work, BlockId* id) {
  *id = work.id;
  MarkBlockReference(id);
  if (*id != work.id) WriteBack(work.place, *id);
  return *id >= 0;
}

void MarkOneCell(const Work& work) {
  const CellId id = work.id;
  if (id < 0) return;
  if (!CheckCell(id)) {
    MarkDamaged();
    WriteBack(work.place, kNoCell);
    return;
  }
  if (!TakeCellMark(id)) return;
  Cell& cell = CellRecords()[static_cast<size_t>(id)];
  switch (static_cast<CellKind>(cell.kind)) {
    case KindString: case KindCaseIndexBlock:
      Push(BlockWork(&cell.fcar));
      break;
    case KindCaseMapping:
      PushInOrder(std::array{BlockWork(&cell.fcar), CellWork(&cell.fcdr), CellWork(&cell.third)});
      break;
    case KindMappingChain: case KindRefVal:
      PushInOrder(std::array{CellWork(&cell.fcar), CellWork(&cell.fcdr)});
      break;
    case KindCellList: case KindRefValList: case KindRefObjList:
      Push(Work{Step::OwnedList, cell.fcdr, WordPlace(&cell.fcdr)});
      break;
    case KindTextVector:
      PushInOrder(std::array{BlockWork(&cell.fcar), BlockWork(&cell.fcdr)});
      break;
    case KindTypedVector: case KindBlockHolder:
      Push(BlockWork(&cell.fcdr));
      break;
    case KindRelation: case KindObject: case KindFunctionCall: case KindStatement:
    case KindCodedObject: case KindObject57: case KindIconObject: case KindSmoother:
      Push(ChainWork(&cell.fcar));
      break;
    case KindAlias:
      PushInOrder(std::array{ChainWork(&cell.fcar), CellWork(&cell.fcdr)});
      break;
    default:
      break;
  }
}

void MarkOwnedList(const Work& work) {
  BlockId block = kNoBlock;
  if (!KeepBlock(work, &block) || !HoldsBlock(block)) return;
  std::vector<int32_t> ids;
  {
    LockedBlock locked(block, LockedBlock::Access::Read);
    if (!locked.ok()) return;
    const std::span<uint8_t> bytes = locked.bytes();
    ids.resize(bytes.size() / 4);
    if (!ids.empty()) std::memcpy(ids.data(), bytes.data(), ids.size() * 4);
  }
  for (size_t i = ids.size(); i-- > 0;) {
    Push(Work{Step::Cell, ids[i], ElementPlace(block, static_cast<int32_t>(i))});
  }
}

void MarkBlockListWork(const Work& work) {
  BlockId list = kNoBlock;
  if (KeepBlock(work, &list)) MarkBlockList(list);
}

// What a property value reaches, by its key's class.
void PushPropertyValue(PropertyEntry& entry) {
  const PropertyKeyClass key = LookUpPropertyKey(entry.key);
  switch (key.storageClass) {
    case PropertyStorageClass::OwnedCell:
    case PropertyStorageClass::LinkedCell:
      Push(CellWork(&entry.value));
      break;
    case PropertyStorageClass::RawBlock:
    case PropertyStorageClass::WeakIdList:
      Push(BlockWork(&entry.value));
      break;
    case PropertyStorageClass::OwnedIdList:
    case PropertyStorageClass::SlotList:
      Push(Work{Step::OwnedList, entry.value, WordPlace(&entry.value)});
      break;
    case PropertyStorageClass::RecordBlock:
      Push(Work{Step::Record, entry.value, WordPlace(&entry.value),
                RecordLayoutVisitor(key.layout)});
      break;
    case PropertyStorageClass::BlockList:
      Push(Work{Step::BlockList, entry.value, WordPlace(&entry.value)});
      break;
    case PropertyStorageClass::ContextChain:
      Push(Work{Step::LinkChain, entry.value, WordPlace(&entry.value)});
      break;
    // Name records are marked with the name table.
    default:
      break;
  }
}

void MarkChainStep(const Work& work) {
  const int32_t index = work.id;
  if (index < 0) return;
  const std::span<PropertyEntry> entries = PropertyEntryRecords();
  if (static_cast<size_t>(index) >= entries.size() || !TakePropertyMark(index)) {
    // Reached before by another chain or by this one's loop, or outside the table.
    MarkDamaged();
    WriteBack(work.place, -1);
    return;
  }
  PropertyEntry& entry = entries[static_cast<size_t>(index)];
  // The rest of the chain after what this entry holds.
  Push(ChainWork(&entry.next));
  PushPropertyValue(entry);
}

void MarkRecord(const Work& work) {
  BlockId block = kNoBlock;
  if (!KeepBlock(work, &block)) return;
  std::vector<RecordField>& fields = state.fields;
  if (!CollectRecordFields(block, work.visitor, &fields)) return;
  for (size_t i = fields.size(); i-- > 0;) {
    const RecordField& field = fields[i];
    const Place place = ElementPlace(block, field.offset / 4);
    switch (field.kind) {
      case RecordFieldKind::Cell: Push(Work{Step::Cell, field.id, place}); break;
      case RecordFieldKind::Block: Push(Work{Step::Block, field.id, place}); break;
      case RecordFieldKind::NestedRecord:
        Push(Work{Step::Record, field.id, place, field.visitor});
        break;
      case RecordFieldKind::BlockList: Push(Work{Step::BlockList, field.id, place}); break;
    }
  }
}

void MarkLinkChainStep(const Work& work) {
  LinkIndex head = work.id;
  MarkLinkChain(&head);
  if (head != work.id) WriteBack(work.place, head);
}

void Take(const Work& work) {
  switch (work.step) {
    case Step::Cell: MarkOneCell(work); break;
    case Step::Block: {
      BlockId ignored = kNoBlock;
      KeepBlock(work, &ignored);
      break;
    }
    case Step::OwnedList: MarkOwnedList(work); break;
    case Step::BlockList: MarkBlockListWork(work); break;
    case Step::Chain: MarkChainStep(work); break;
    case Step::Record: MarkRecord(work); break;
    case Step::LinkChain: MarkLinkChainStep(work); break;
  }
}

// Runs the work and all it reaches. A marking started from inside another (a record walked
// for marking by its own steps) finishes its own work first, as a recursive call would.
void Run(const Work& work) {
  const size_t floor = state.stack.size();
  Push(work);
  while (state.stack.size() > floor) {
    const Work next = state.stack.back();
    state.stack.pop_back();
    Take(next);
  }
}

}  // namespace

void ResetMarkingState() { state = MarkingState{}; }

void StartMarking() {
  state.stack.clear();
  state.complete = true;
}

bool MarkingComplete() { return state.complete; }

void MarkCell(CellId* id) { Run(CellWork(id)); }

void MarkPropertyChain(int32_t* head) { Run(ChainWork(head)); }

}  // namespace korvel
