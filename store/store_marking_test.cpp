#include "store/store_marking.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "store/block_compaction.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space_passes.h"
#include "store/dependency_links.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/link_table_passes.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"
#include "store/store_passes.h"
#include "testing/object_store.h"
#include "testing/random_store.h"

namespace korvel {
namespace {

using enum CellKind;

// The marking rules as a recursive walk, written down as they read: each field is followed
// to its end before the next one is looked at.
struct RecursiveMarking {
  static void Cell(int32_t* id) {
    if (*id < 0) return;
    if (!CheckCell(*id)) {
      *id = kNoCell;
      return;
    }
    if (!TakeCellMark(*id)) return;
    korvel::Cell& cell = CellRecords()[static_cast<size_t>(*id)];
    switch (static_cast<CellKind>(cell.kind)) {
      case KindString: case KindCaseIndexBlock: MarkBlockReference(&cell.fcar); break;
      case KindCaseMapping:
        MarkBlockReference(&cell.fcar);
        Cell(&cell.fcdr);
        Cell(&cell.third);
        break;
      case KindMappingChain: case KindRefVal:
        Cell(&cell.fcar);
        Cell(&cell.fcdr);
        break;
      case KindCellList: case KindRefValList: case KindRefObjList: List(&cell.fcdr); break;
      case KindTextVector:
        MarkBlockReference(&cell.fcar);
        MarkBlockReference(&cell.fcdr);
        break;
      case KindTypedVector: case KindBlockHolder: MarkBlockReference(&cell.fcdr); break;
      case KindAlias:
        Chain(&cell.fcar);
        Cell(&cell.fcdr);
        break;
      default:
        if (IsObjectKind(static_cast<CellKind>(cell.kind))) Chain(&cell.fcar);
        break;
    }
  }

  // The block, then each id it holds as a cell.
  static void List(int32_t* block) {
    MarkBlockReference(block);
    if (*block < 0 || !HoldsBlock(*block)) return;
    for (int32_t i = 0; i < BlockLongCount(*block); ++i) {
      int32_t id = -1;
      ReadBlockLong(*block, i, &id);
      const int32_t before = id;
      Cell(&id);
      if (id != before) WriteBlockLong(*block, i, id);
    }
  }

  static void Record(int32_t* block, RecordVisitor visitor) {
    MarkBlockReference(block);
    if (*block < 0) return;
    std::vector<RecordField> fields;
    if (!CollectRecordFields(*block, visitor, &fields)) return;
    for (const RecordField& field : fields) {
      int32_t id = field.id;
      switch (field.kind) {
        case RecordFieldKind::Cell: Cell(&id); break;
        case RecordFieldKind::Block: MarkBlockReference(&id); break;
        case RecordFieldKind::NestedRecord: Record(&id, field.visitor); break;
        case RecordFieldKind::BlockList:
          MarkBlockReference(&id);
          if (id >= 0) MarkBlockList(id);
          break;
      }
      if (id != field.id) WriteBlockLong(*block, field.offset / 4, id);
    }
  }

  static void Chain(int32_t* link) {
    if (*link < 0) return;
    if (*link >= GetPropertyTableState().allocprop || !TakePropertyMark(*link)) {
      *link = -1;
      return;
    }
    PropertyEntry& entry = PropertyEntryRecords()[static_cast<size_t>(*link)];
    const PropertyKeyClass key = LookUpPropertyKey(entry.key);
    switch (key.storageClass) {
      case PropertyStorageClass::OwnedCell:
      case PropertyStorageClass::LinkedCell:
        Cell(&entry.value);
        break;
      case PropertyStorageClass::RawBlock:
      case PropertyStorageClass::WeakIdList:
        MarkBlockReference(&entry.value);
        break;
      case PropertyStorageClass::OwnedIdList:
      case PropertyStorageClass::SlotList:
        List(&entry.value);
        break;
      case PropertyStorageClass::RecordBlock:
        Record(&entry.value, RecordLayoutVisitor(key.layout));
        break;
      case PropertyStorageClass::BlockList:
        MarkBlockReference(&entry.value);
        if (entry.value >= 0) MarkBlockList(entry.value);
        break;
      case PropertyStorageClass::ContextChain:
        MarkLinkChain(&entry.value);
        break;
      default:
        break;
    }
    Chain(&entry.next);
  }
};

// The marks of every table and everything the tables hold.
struct Marked {
  StoreImageForTest image;
  std::vector<uint8_t> cells, entries, links, blocks;
  bool operator==(const Marked&) const = default;
};

std::vector<uint8_t> BytesOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {bytes.begin(), bytes.end()};
}

// A random store, damaged where marking must cut: two objects share a property chain, a
// chain loops, two lists and two records share their blocks, lists name bad and freed
// cells, and a dependent's chain of links loops.
void BuildDamagedStore(uint32_t seed) {
  const RandomStore store = BuildRandomStore({seed, 40, true});
  const std::vector<CellId>& objects = store.objects;
  SetPropertyChainHead(objects[4], GetPropertyChainHead(objects[1]));
  int32_t last = GetPropertyChainHead(objects[7]);
  while (PropertyEntryRecords()[static_cast<size_t>(last)].next >= 0) {
    last = PropertyEntryRecords()[static_cast<size_t>(last)].next;
  }
  PropertyEntryRecords()[static_cast<size_t>(last)].next = GetPropertyChainHead(objects[7]);
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(4, &list));
  const CellId freed = IntegerCellForTest(3);
  ReleaseCell(freed);
  const int32_t ids[] = {objects[2], 99999, freed, objects[5]};
  for (int32_t i = 0; i < 4; ++i) WriteBlockLong(list, i, ids[i]);
  ASSERT_TRUE(AddProperty(objects[0], -93, list));
  ASSERT_TRUE(AddProperty(objects[3], -105, list));
  int32_t record = kNoBlock;
  for (CellId object : objects) {
    if (GetProperty(object, -63, &record)) break;
  }
  if (record >= 0) {
    ASSERT_TRUE(AddProperty(objects[6], -63, record));
  }
  const LinkIndex link = AddDependencyLink(objects[0], objects[9], kDataContextKey, kValueLinkKey);
  ASSERT_NE(link, kNoLink);
  LinkRecords()[static_cast<size_t>(link)].nextOfDependent = link;
}

void MarkFreeEntries() {
  ClearBlockMarks();
  MarkFreeCells();
  MarkFreePropertyEntries();
  MarkFreeLinks();
}

// The marks and the tables after marking from the roots by the routine given, or, without
// one, by the breadth-first trial falling back to the depth-first walk.
Marked MarkWith(void (*markRoots)()) {
  EXPECT_TRUE(NewBlockMarks() && NewCellMarks() && NewPropertyMarks() && NewLinkMarks());
  MarkFreeEntries();
  if (markRoots != nullptr) {
    StartMarking();
    markRoots();
  } else {
    EXPECT_TRUE(MarkFromRoots(MarkCellRoots, MarkFreeEntries));
  }
  ClearError();
  Marked marked{ImageOfStoreForTest(), BytesOf(GetCellSpaceState().marks),
                BytesOf(GetPropertyTableState().marks), BytesOf(GetDependencyLinkState().table.marks),
                BytesOf(GetBlockStoreState().marks)};
  FreeBlockMarks();
  FreeCellMarks();
  FreePropertyMarks();
  FreeLinkMarks();
  return marked;
}

class StoreMarking : public ObjectStoreTest {};

void MarkRecursively() {
  RecursiveMarking::Cell(&MutableCellSpaceState().singleCaseRelation);
  RecursiveMarking::Cell(&MutableCellSpaceState().errorCell);
}

// The store of the seed, damaged or sound, marked by the recursive walk and by the engine
// (its depth-first walk, and the trial that falls back to it).
TEST_F(StoreMarking, TheWorkStackMarksAndCutsAsTheRecursiveWalkDoes) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    const bool damaged = seed % 3 != 0;
    auto build = [&] {
      FreeTestObjectStore();
      ASSERT_TRUE(NewTestObjectStore());
      if (damaged) {
        BuildDamagedStore(seed);
      } else {
        BuildRandomStore({seed, 40, false});
      }
    };
    ASSERT_NO_FATAL_FAILURE(build());
    const Marked recursive = MarkWith(MarkRecursively);
    for (void (*engine)() : {MarkCellRoots, static_cast<void (*)()>(nullptr)}) {
      ASSERT_NO_FATAL_FAILURE(build());
      const StoreImageForTest built = ImageOfStoreForTest();
      const Marked marked = MarkWith(engine);
      EXPECT_EQ(marked.image != built, damaged);  // only a damaged store has cuts
      if (engine == nullptr) {
        EXPECT_EQ(MarkedByTrial(), !damaged);
      }
      EXPECT_TRUE(MarkingComplete());
      EXPECT_EQ(marked.cells, recursive.cells);
      EXPECT_EQ(marked.entries, recursive.entries);
      EXPECT_EQ(marked.links, recursive.links);
      EXPECT_EQ(marked.blocks, recursive.blocks);
      EXPECT_EQ(marked.image, recursive.image);
    }
  }
}

// A structure as deep as it is long is marked without a machine stack as deep.
TEST_F(StoreMarking, AChainOfAMillionCellsIsMarked) {
  constexpr int32_t kDepth = 1000000;
  CellId next = IntegerCellForTest(-1);
  for (int32_t i = 0; i < kDepth; ++i) {
    CellId pair = kNoCell;
    ASSERT_TRUE(NewRefValCell(next, SingleCaseRelation(), &pair));
    ReleaseCell(next);
    next = pair;
  }
  ASSERT_TRUE(AddProperty(SingleCaseRelation(), -8, next));
  const size_t live = LiveCells().size();
  ReleaseCell(IntegerCellForTest(7));  // one free cell
  ASSERT_TRUE(FindStoreOrphans());
  EXPECT_EQ(LiveCells().size(), live);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
