#include "store/store_marking.h"

#include <algorithm>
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
#include "store/name_table_passes.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"

namespace korvel {

namespace {

using enum CellKind;

enum class Step : uint8_t {
  Cell,       // an owned cell, marked with what it holds
  Block,      // a block, marked
  OwnedList,  // a block of cell ids: the block, then each id as a cell
  BlockList,  // a block of block ids: the list, then each listed block
  Chain,      // a property chain from the entry the place names
  Record,     // a record block: the block, then its owned fields in order
  LinkChain,  // a dependent's chain of links
};

// One step of the walk and where its id lives, so that a cut can be written back: a word of
// a cell or a property entry (which do not move while marking runs), or a 32-bit element
// of a block (written through the store, so that the block's disk copy is dropped).
struct Work {
  int32_t* word = nullptr;
  BlockId block = kNoBlock;  // with index, when word is nullptr
  int32_t index = 0;
  int32_t id = -1;
  uint16_t visitor = 0;  // a record's visitor, by its place in the visitor list
  Step step = Step::Cell;
};

// The tables as they stand for one marking; nothing grows or shrinks while it runs.
struct Tables {
  std::span<Cell> cells;
  std::span<uint8_t> cellMarks;
  std::span<PropertyEntry> entries;
  std::span<uint8_t> entryMarks;
  std::span<uint8_t> blockMarks;
};

}  // namespace

struct MarkingState {
  std::vector<Work> stack;
  std::vector<RecordVisitor> visitors;
  std::vector<RecordField> fields;
  Tables tables;
  bool complete = true;
  // The trial walk cuts nothing; it stops where the depth-first one would cut or refuse.
  bool trial = false;
  bool conflict = false;
  bool markedByTrial = false;
};

namespace {

MarkingState state;
Tables& tables = state.tables;

void SeeTables() {
  tables.cells = CellRecords();
  tables.cellMarks = MemHandleBytes(GetCellSpaceState().marks);
  tables.entries = PropertyEntryRecords();
  tables.entryMarks = MemHandleBytes(GetPropertyTableState().marks);
  tables.blockMarks = MemHandleBytes(GetBlockStoreState().marks);
}

// In the trial walk: what the depth-first walk would cut, repair or refuse.
void Conflict() { state.conflict = true; }

PropertyKeyClass KeyClass(PropertyKey key) { return LookUpPropertyKey(key); }

uint16_t VisitorIndex(RecordVisitor visitor) {
  for (size_t i = 0; i < state.visitors.size(); ++i) {
    if (state.visitors[i] == visitor) return static_cast<uint16_t>(i);
  }
  state.visitors.push_back(visitor);
  return static_cast<uint16_t>(state.visitors.size() - 1);
}

void WriteBack(const Work& work, int32_t id) {
  if (work.word != nullptr) {
    *work.word = id;
  } else if (work.block >= 0) {
    WriteBlockLong(work.block, work.index, id);
  }
}

Work At(Step step, int32_t* word) { return Work{word, kNoBlock, 0, *word, 0, step}; }
Work InBlock(Step step, BlockId block, int32_t index, int32_t id) {
  return Work{nullptr, block, index, id, 0, step};
}

void Grow() {
  try {
    state.stack.reserve(std::max<size_t>(4096, state.stack.capacity() * 2));
  } catch (const std::bad_alloc&) {
    state.complete = false;
    PostError(kOutOfMemory);
  }
}

inline void Push(const Work& work) {
  if (state.stack.size() == state.stack.capacity()) Grow();
  if (state.complete) state.stack.push_back(work);
}

bool IsLive(CellId id) {
  return id >= 0 && static_cast<size_t>(id) < tables.cells.size() &&
         tables.cells[static_cast<size_t>(id)].kind != static_cast<uint16_t>(KindFree);
}

bool IsMarked(CellId id) {
  return static_cast<size_t>(id) < tables.cellMarks.size() &&
         tables.cellMarks[static_cast<size_t>(id)] != 0;
}

// Whether taking the step may push further work: a step that cannot is taken at once
// wherever it stands, as it would be when popped right after being pushed.
bool MayPush(const Work& work) {
  switch (work.step) {
    case Step::Cell:
      // A cell already marked (or none) is nothing more to do; a bad one is only cut.
      return work.id >= 0 && IsLive(work.id) && !IsMarked(work.id);
    case Step::Block:
    case Step::BlockList:
    case Step::LinkChain:
      return false;
    default:
      return true;
  }
}

void Take(const Work& work);

// Takes the steps in the order given, as if each were pushed and popped in turn: steps
// that cannot push are taken at once, and from the first one that can, the rest wait on
// the stack in order. The last is always taken at once, its own work then coming next.
template <size_t N>
void TakeInOrder(const std::array<Work, N>& works) {
  if (state.trial) {
    for (const Work& work : works) MayPush(work) ? Push(work) : Take(work);
    return;
  }
  for (size_t i = 0; i < N; ++i) {
    if (i + 1 == N || !MayPush(works[i])) {
      Take(works[i]);
      continue;
    }
    for (size_t j = N; j-- > i;) Push(works[j]);
    return;
  }
}

// A block mark whose cut is written back; true when the block is this reference's.
bool KeepBlock(const Work& work, BlockId* id) {
  *id = work.id;
  if (state.trial) {
    if (*id < 0) return false;
    if (!HoldsBlock(*id) || static_cast<size_t>(*id) >= tables.blockMarks.size() ||
        tables.blockMarks[static_cast<size_t>(*id)] != 0) {
      Conflict();
      return false;
    }
    tables.blockMarks[static_cast<size_t>(*id)] = 1;
    return true;
  }
  MarkBlockReference(id);
  if (*id != work.id) WriteBack(work, *id);
  return *id >= 0;
}

void MarkChain(int32_t* link);

void MarkOneCell(const Work& work) {
  const CellId id = work.id;
  if (id < 0) return;
  if (!IsLive(id)) {
    if (state.trial) {
      Conflict();
      return;
    }
    CheckCell(id);
    MarkDamaged();
    WriteBack(work, kNoCell);
    return;
  }
  uint8_t& mark = tables.cellMarks[static_cast<size_t>(id)];
  if (mark != 0) return;
  mark = 1;
  Cell& cell = tables.cells[static_cast<size_t>(id)];
  switch (static_cast<CellKind>(cell.kind)) {
    case KindString: case KindCaseIndexBlock:
      Take(At(Step::Block, &cell.fcar));
      break;
    case KindCaseMapping:
      TakeInOrder(std::array{At(Step::Block, &cell.fcar), At(Step::Cell, &cell.fcdr),
                             At(Step::Cell, &cell.third)});
      break;
    case KindMappingChain: case KindRefVal:
      TakeInOrder(std::array{At(Step::Cell, &cell.fcar), At(Step::Cell, &cell.fcdr)});
      break;
    case KindCellList: case KindRefValList: case KindRefObjList:
      Take(At(Step::OwnedList, &cell.fcdr));
      break;
    case KindTextVector:
      Take(At(Step::Block, &cell.fcar));
      Take(At(Step::Block, &cell.fcdr));
      break;
    case KindTypedVector: case KindBlockHolder:
      Take(At(Step::Block, &cell.fcdr));
      break;
    case KindRelation: case KindObject: case KindFunctionCall: case KindStatement:
    case KindCodedObject: case KindObject57: case KindIconObject: case KindSmoother:
      MarkChain(&cell.fcar);
      break;
    case KindAlias:
      TakeInOrder(std::array{At(Step::Chain, &cell.fcar), At(Step::Cell, &cell.fcdr)});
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
  for (size_t i = 0; i < ids.size(); ++i) {
    const Work element = InBlock(Step::Cell, block, static_cast<int32_t>(i), ids[i]);
    if (state.trial) {
      MayPush(element) ? Push(element) : Take(element);
      continue;
    }
    if (i + 1 == ids.size() || !MayPush(element)) {
      Take(element);
      continue;
    }
    for (size_t j = ids.size(); j-- > i;) {
      Push(InBlock(Step::Cell, block, static_cast<int32_t>(j), ids[j]));
    }
    return;
  }
}

void MarkBlockListWork(const Work& work) {
  BlockId list = kNoBlock;
  if (!KeepBlock(work, &list)) return;
  if (!state.trial) {
    MarkBlockList(list);
    return;
  }
  const int32_t count = BlockLongCount(list);
  for (int32_t i = 0; i < count; ++i) {
    BlockId listed = kNoBlock;
    BlockId ignored = kNoBlock;
    if (!ReadBlockLong(list, i, &listed)) Conflict();
    if (listed >= 0) KeepBlock(InBlock(Step::Block, list, i, listed), &ignored);
  }
}

// What a property value reaches, by its key's class; Block for a value of no class, which
// marks nothing.
Work ValueWork(PropertyEntry& entry) {
  const PropertyKeyClass key = KeyClass(entry.key);
  switch (key.storageClass) {
    case PropertyStorageClass::OwnedCell:
    case PropertyStorageClass::LinkedCell:
      return At(Step::Cell, &entry.value);
    case PropertyStorageClass::RawBlock:
    case PropertyStorageClass::WeakIdList:
      return At(Step::Block, &entry.value);
    case PropertyStorageClass::OwnedIdList:
    case PropertyStorageClass::SlotList:
      return At(Step::OwnedList, &entry.value);
    case PropertyStorageClass::RecordBlock: {
      Work work = At(Step::Record, &entry.value);
      work.visitor = VisitorIndex(RecordLayoutVisitor(key.layout));
      return work;
    }
    case PropertyStorageClass::BlockList:
      return At(Step::BlockList, &entry.value);
    case PropertyStorageClass::ContextChain:
      return At(Step::LinkChain, &entry.value);
    default:
      return Work{nullptr, kNoBlock, 0, -1, 0, Step::Block};
  }
}

// Whether the entry's value may lead anywhere: not for the classes marking does not follow,
// not for no cell and not for a live cell marked already.
bool Reaches(const PropertyEntry& entry) {
  switch (KeyClass(entry.key).storageClass) {
    case PropertyStorageClass::OwnedCell:
    case PropertyStorageClass::LinkedCell:
      return entry.value >= 0 && !(IsLive(entry.value) && IsMarked(entry.value));
    case PropertyStorageClass::RawBlock:
    case PropertyStorageClass::WeakIdList:
    case PropertyStorageClass::OwnedIdList:
    case PropertyStorageClass::SlotList:
    case PropertyStorageClass::RecordBlock:
    case PropertyStorageClass::BlockList:
    case PropertyStorageClass::ContextChain:
      return entry.value >= 0;
    default:
      return false;
  }
}

// Each entry is marked, then what it holds is followed, then the rest of the chain: the
// rest waits on the stack only while the value has work of its own.
void MarkChain(int32_t* link) {
  for (;;) {
    const int32_t index = *link;
    if (index < 0) return;
    if (static_cast<size_t>(index) >= tables.entries.size() ||
        static_cast<size_t>(index) >= tables.entryMarks.size() ||
        tables.entryMarks[static_cast<size_t>(index)] != 0) {
      // Reached before by another chain or by this one's loop, or outside the table.
      if (state.trial) {
        Conflict();
        return;
      }
      MarkDamaged();
      *link = -1;
      return;
    }
    tables.entryMarks[static_cast<size_t>(index)] = 1;
    PropertyEntry& entry = tables.entries[static_cast<size_t>(index)];
    link = &entry.next;
    if (KeyClass(entry.key).storageClass == PropertyStorageClass::NameRecordIndex) {
      MarkNameRecord(entry.value);
      continue;
    }
    if (!Reaches(entry)) continue;
    const Work value = ValueWork(entry);
    if (state.trial) {
      MayPush(value) ? Push(value) : Take(value);
      continue;
    }
    if (MayPush(value)) {
      Push(At(Step::Chain, &entry.next));
      Push(value);
      return;
    }
    Take(value);
  }
}

void MarkRecord(const Work& work) {
  BlockId block = kNoBlock;
  if (!KeepBlock(work, &block)) return;
  std::vector<RecordField> fields;
  fields.swap(state.fields);
  const bool collected =
      CollectRecordFields(block, state.visitors[work.visitor], &fields);
  std::vector<Work> works;
  if (collected) {
    for (const RecordField& field : fields) {
      Work next = InBlock(Step::Cell, block, field.offset / 4, field.id);
      switch (field.kind) {
        case RecordFieldKind::Cell: break;
        case RecordFieldKind::Block: next.step = Step::Block; break;
        case RecordFieldKind::NestedRecord:
          next.step = Step::Record;
          next.visitor = VisitorIndex(field.visitor);
          break;
        case RecordFieldKind::BlockList: next.step = Step::BlockList; break;
      }
      works.push_back(next);
    }
  }
  fields.swap(state.fields);
  if (!collected && state.trial) Conflict();
  for (size_t i = 0; i < works.size(); ++i) {
    if (state.trial) {
      MayPush(works[i]) ? Push(works[i]) : Take(works[i]);
      continue;
    }
    if (i + 1 == works.size() || !MayPush(works[i])) {
      Take(works[i]);
      continue;
    }
    for (size_t j = works.size(); j-- > i;) Push(works[j]);
    return;
  }
}

void MarkLinkChainStep(const Work& work) {
  if (state.trial) {
    if (!MarkLinkChainUncut(work.id)) Conflict();
    return;
  }
  LinkIndex head = work.id;
  MarkLinkChain(&head);
  if (head != work.id) WriteBack(work, head);
}

void Take(const Work& work) {
  if (state.conflict) return;
  switch (work.step) {
    case Step::Cell: MarkOneCell(work); break;
    case Step::Block: {
      BlockId ignored = kNoBlock;
      if (work.id >= 0) KeepBlock(work, &ignored);
      break;
    }
    case Step::OwnedList: MarkOwnedList(work); break;
    case Step::BlockList: MarkBlockListWork(work); break;
    case Step::Chain: MarkChain(work.word); break;
    case Step::Record: MarkRecord(work); break;
    case Step::LinkChain: MarkLinkChainStep(work); break;
  }
}

// Runs the work and all it reaches. A marking started from inside another (a record walked
// for marking by its own steps) finishes its own work first, as a recursive call would.
void Run(const Work& work) {
  const Tables saved = tables;
  SeeTables();
  const size_t floor = state.stack.size();
  Take(work);
  while (state.stack.size() > floor && !state.conflict) {
    const Work next = state.stack.back();
    state.stack.pop_back();
    Take(next);
  }
  tables = saved;
}

}  // namespace

void ResetMarkingState() { state = MarkingState{}; }

void StartMarking() {
  state.stack.clear();
  state.complete = true;
  state.trial = false;
  state.conflict = false;
}

bool MarkFromRoots(void (*markRoots)(), void (*clearMarks)()) {
  StartMarking();
  state.trial = true;
  markRoots();
  const bool marked = state.complete && !state.conflict;
  StartMarking();
  state.markedByTrial = marked;
  if (marked) return true;
  clearMarks();
  markRoots();
  return MarkingComplete();
}

bool MarkingComplete() { return state.complete; }
bool MarkedByTrial() { return state.markedByTrial; }

void MarkCell(CellId* id) { Run(At(Step::Cell, id)); }

void MarkPropertyChain(int32_t* head) { Run(At(Step::Chain, head)); }

}  // namespace korvel
