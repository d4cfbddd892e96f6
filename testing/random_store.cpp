/*
 * Builds a pseudo-random object store from a seed, and works out by a walk of its own which cells
 * and blocks the store's roots reach. Builder creates all objects first, then gives them
 * properties, then links them, and last lists the roots in the store. Reacher starts from the
 * single-case relation and the error cell, so it finds the roots through that property and not
 * through the list Builder returns. Both sides use the table in RecordLayoutsForTest, one to write
 * records and the other to read them, so a change there alters both.
 */
#include "testing/random_store.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "desktop/trash.h"
#include "foundation/counted_strings.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/dependency_links.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/property_table.h"

namespace korvel {

namespace {

using enum CellKind;

// The order of the draws from rng_ decides the store: adding, dropping or moving a call to Below
// changes what a seed builds from there on. A seed may also give another store under another
// standard library, which is free to choose how uniform_int_distribution works. A failed
// EXPECT_TRUE is reported, but building goes on.
class Builder {
 public:
  explicit Builder(const RandomStoreOptions& options) : options_(options), rng_(options.seed) {}

  RandomStore Build() {
    for (int32_t i = 0; i < options_.objects; ++i) store_.objects.push_back(NewObject(i));
    // Properties can refer to any object, so all objects must exist before the first is furnished.
    for (CellId object : store_.objects) Furnish(object);
    for (int32_t i = 0; i < options_.objects; ++i) Link();
    // A third of the objects are roots; what they do not reach is garbage.
    for (size_t i = 0; i < store_.objects.size(); i += 3) {
      // The default 40 objects give 14 roots, at 0, 3, 6 up to 39. Kinds repeat every five objects
      // and roots every three, so roots of all five kinds turn up.
      store_.roots.push_back(store_.objects[i]);
      EXPECT_TRUE(AddIdToProperty(SingleCaseRelation(), kRootsKey, store_.objects[i]));
    }
    return store_;
  }

 private:
  // Both bounds of the distribution are included, hence n - 1: Below(5) gives 0 to 4. n must be at
  // least 1.
  int32_t Below(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng_); }
  bool OneIn(int32_t n) { return Below(n) == 0; }
  // Draws up to options_.objects, so it may be called only once the list is full.
  CellId AnyObject() { return store_.objects[static_cast<size_t>(Below(options_.objects))]; }

  // The kind follows from the index and not from chance; NewIdList relies on icon objects standing
  // at the multiples of five.
  CellId NewObject(int32_t index) {
    CellId object = kNoCell;
    switch (index % 5) {
      case 0: EXPECT_TRUE(NewIconObjectCell(25, &object)); break;
      case 1: EXPECT_TRUE(NewFunctionCallCell(10, &object)); break;
      case 2: EXPECT_TRUE(NewStatementCell(3, &object)); break;
      case 3: EXPECT_TRUE(NewCodedObjectCell(5, &object)); break;
      default: EXPECT_TRUE(NewSmootherCell(257, &object)); break;
    }
    // The orphan check is not what these tests are about.
    if (HasProperty(object, kDiscardMarkKey)) RemoveFromDiscardQueue(object);
    // The object at index 7 gets tag 1007, so no two objects share one.
    EXPECT_TRUE(AddProperty(object, kTagKey, 1000 + index));
    return object;
  }

  BlockId NewBytes(int32_t size) {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlock(size, &block));
    for (int32_t i = 0; i < size; ++i) WriteBlockByte(block, i, Below(256));
    return block;
  }

  CellId NewInteger() {
    CellId cell = kNoCell;
    EXPECT_TRUE(NewIntegerCell(Below(1 << 20), &cell));
    return cell;
  }

  // A value cell of a random kind, owned by the caller.
  CellId NewValue() {
    CellId cell = kNoCell;
    switch (Below(10)) {
      case 0: return NewInteger();
      case 1: {
        // Eighths are exact in binary, as 13 / 8 = 1.625, so no rounding enters the stored value.
        const double value = Below(1000) / 8.0;
        EXPECT_TRUE(NewNumberCell(&value, &cell));
        return cell;
      }
      case 2: EXPECT_TRUE(NewStringCell(NewBytes(1 + Below(9)), &cell)); return cell;
      case 3: {
        // Every block the store gets is written whole: a test that compares two stores built
        // alike must not compare bytes nobody wrote.
        BlockId block = kNoBlock;
        const int32_t count = 1 + Below(4);
        EXPECT_TRUE(NewNumberVector(count, &block, &cell));
        for (int32_t i = 0; i < count; ++i) {
          const double value = Below(1000) / 4.0;
          WriteBlockDouble(block, i, &value);
        }
        return cell;
      }
      case 4: {
        BlockId block = kNoBlock;
        const int32_t count = 1 + Below(3);
        EXPECT_TRUE(NewEmptyListCell(count, &block, &cell));
        // The new integers are handed over to the list, so they are not released here.
        for (int32_t i = 0; i < count; ++i) WriteBlockLong(block, i, NewInteger());
        return cell;
      }
      case 5: {
        const CellId first = NewInteger();
        const CellId second = NewInteger();
        EXPECT_TRUE(NewRefValCell(first, second, &cell));
        // The builder gives up its own references once the pair is made; keeping them would leave
        // both counts one too high.
        ReleaseCell(first);
        ReleaseCell(second);
        return cell;
      }
      // The object may be the very one being furnished, so the store can hold cycles.
      case 6: EXPECT_TRUE(NewRefObjCell(AnyObject(), &cell)); return cell;
      case 7: {
        EXPECT_TRUE(NewTextCellFromPString(fixtures::Counted("item"), &cell));
        return cell;
      }
      case 8: {
        CellId source = kNoCell;
        CellId target = kNoCell;
        BlockId indices = kNoBlock;
        EXPECT_TRUE(NewRelationCell(3, &source));
        EXPECT_TRUE(NewRelationCell(2, &target));
        EXPECT_TRUE(NewCaseMappingFor(target, source, &indices, &cell));
        // One entry for each of the three source cases, each 0 or 1 to stay within the two target
        // cases.
        for (int32_t i = 0; i < 3; ++i) WriteBlockLong(indices, i, Below(2));
        ReleaseCell(source);
        ReleaseCell(target);
        return cell;
      }
      default: {
        const double a = 0.5;
        const double b = -1.25;
        EXPECT_TRUE(NewFloatPairCell(&a, &b, &cell));
        return cell;
      }
    }
  }

  // Zeroing every long first means the parts that hold no id are written too. Offsets are in bytes
  // and WriteBlockLong counts longs, so offset 12 is long 3. A cell slot is left empty one time in
  // four, while a block slot is always filled.
  BlockId NewRecord(const RecordLayoutForTest& layout) {
    BlockId record = kNoBlock;
    EXPECT_TRUE(NewBlock(layout.size, &record));
    for (int32_t i = 0; i < layout.size / 4; ++i) WriteBlockLong(record, i, 0);
    for (int32_t offset : layout.cells) {
      WriteBlockLong(record, offset / 4, OneIn(4) ? kNoCell : NewInteger());
    }
    for (int32_t offset : layout.blocks) WriteBlockLong(record, offset / 4, NewBytes(4 + Below(8)));
    return record;
  }

  BlockId NewIdList(int32_t count, bool iconsOnly) {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockOfLongs(count, &block));
    for (int32_t i = 0; i < count; ++i) {
      CellId id = AnyObject();
      // With 40 objects, Below(8) picks one of the indices 0, 5, up to 35; adding 4 rounds up, so
      // 41 objects also allow index 40. The AnyObject above is drawn even when replaced here, and
      // so still moves the generator on.
      if (iconsOnly) id = store_.objects[static_cast<size_t>(5 * Below((options_.objects + 4) / 5))];
      WriteBlockLong(block, i, id);
    }
    return block;
  }

  void Add(CellId object, PropertyKey key, int32_t value) {
    EXPECT_TRUE(AddProperty(object, key, value));
  }

  // Gives the object 3 to 10 draws, though a repeated record layout adds nothing. Each key must be
  // of the storage class its value is built for, because Reacher follows values by the class of
  // their key. The numbers given to Below must match the lengths of the key arrays.
  void Furnish(CellId object) {
    static constexpr PropertyKey kOwnedCellKeys[] = {-8, -17, -27, -96, -97, -106, -131};
    static constexpr PropertyKey kLinkedKeys[] = {-36, -37, -64, -101, -103};
    static constexpr PropertyKey kWeakKeys[] = {-2, -22, -29};
    const int32_t properties = 3 + Below(8);
    for (int32_t p = 0; p < properties; ++p) {
      switch (Below(13)) {
        case 0: case 1: Add(object, kOwnedCellKeys[Below(7)], NewValue()); break;
        case 2: {
          CellId relation = kNoCell;
          EXPECT_TRUE(NewRelationCell(1 + Below(5), &relation));
          Add(object, -30, relation);
          break;
        }
        case 3: Add(object, kLinkedKeys[Below(5)], AnyObject()); break;
        case 4: Add(object, kWeakKeys[Below(3)], AnyObject()); break;
        case 5: Add(object, -93, NewIdList(1 + Below(3), false)); break;
        case 6: Add(object, -6, NewIdList(1 + Below(2), true)); break;
        case 7: Add(object, -39, NewIdList(1 + Below(2), false)); break;
        case 8: {
          BlockId slots = kNoBlock;
          EXPECT_TRUE(NewBlockOfLongs(3, &slots));
          for (int32_t i = 0; i < 3; ++i) WriteBlockLong(slots, i, OneIn(3) ? kNoCell : NewInteger());
          Add(object, -156, slots);
          break;
        }
        case 9: {
          const RecordLayoutForTest& layout =
              RecordLayoutsForTest()[static_cast<size_t>(Below(static_cast<int32_t>(RecordLayoutsForTest().size())))];
          // An object gets at most one record of each layout.
          if (!HasProperty(object, layout.key)) Add(object, layout.key, NewRecord(layout));
          break;
        }
        case 10: {
          BlockId list = kNoBlock;
          EXPECT_TRUE(NewBlockOfLongs(2, &list));
          WriteBlockLong(list, 0, NewBytes(3));
          WriteBlockLong(list, 1, OneIn(2) ? kNoBlock : NewBytes(5));
          Add(object, -167, list);
          break;
        }
        case 11: {
          // A block first stored under -15 is held a second time under -132, perhaps by the same
          // object. OneIn is drawn only when sharing is on and a block exists, so turning the
          // option on changes the rest of the store for the same seed.
          if (options_.sharedBlocks && !shared_.empty() && OneIn(2)) {
            Add(object, -132, shared_[static_cast<size_t>(Below(static_cast<int32_t>(shared_.size())))]);
          } else {
            const BlockId block = NewBytes(2 + Below(20));
            shared_.push_back(block);
            Add(object, -15, block);
          }
          break;
        }
        default: Add(object, -5, Below(1 << 30)); break;
      }
    }
  }

  void Link() {
    // The table must have at least eight pairs. Both ends of the link may be the same object.
    const DependencyKeyPair pair = kDependencyKeyPairs[static_cast<size_t>(Below(8))];
    EXPECT_NE(AddDependencyLink(AnyObject(), AnyObject(), pair.contextKey, pair.linkKey), kNoLink);
  }

  RandomStoreOptions options_;
  std::mt19937 rng_;
  RandomStore store_;
  std::vector<BlockId> shared_;
};

// The breadth-first closure of the marking rules.
class Reacher {
 public:
  Reach Run() {
    Cell(SingleCaseRelation());
    Cell(ErrorCell());
    while (!cells_.empty()) {
      const CellId id = cells_.front();
      cells_.pop_front();
      Expand(id);
    }
    return reach_;
  }

 private:
  // Inserting fails for a cell already seen, so each cell is queued once and the walk ends even on
  // cycles.
  void Cell(CellId id) {
    if (id < 0 || !IsLiveCell(id) || !reach_.cells.insert(id).second) return;
    cells_.push_back(id);
  }
  // Blocks are leaves: ids inside one are followed only where the caller reads them.
  void Block(BlockId id) {
    if (HoldsBlock(id)) reach_.blocks.insert(id);
  }
  static std::vector<int32_t> LongsOf(BlockId block) { return BlockLongsForTest(block); }
  void CellsOf(BlockId block) {
    Block(block);
    for (int32_t id : LongsOf(block)) Cell(id);
  }

  // The kind decides which of the three fields are cell ids, block ids or a property list. A value
  // kind that holds no ids falls to the default and adds nothing.
  void Expand(CellId id) {
    // Qualified because the method Cell hides the type's name inside this class.
    const korvel::Cell cell = ReadCellRecord(id);
    switch (static_cast<CellKind>(cell.kind)) {
      case KindString: case KindCaseIndexBlock: Block(cell.fcar); break;
      case KindCaseMapping: Block(cell.fcar); Cell(cell.fcdr); Cell(cell.third); break;
      case KindMappingChain: case KindRefVal: Cell(cell.fcar); Cell(cell.fcdr); break;
      case KindCellList: case KindRefValList: case KindRefObjList: CellsOf(cell.fcdr); break;
      case KindTextVector: Block(cell.fcar); Block(cell.fcdr); break;
      case KindTypedVector: case KindBlockHolder: Block(cell.fcdr); break;
      case KindAlias: Cell(cell.fcdr); Properties(cell.fcar); break;
      default:
        if (IsObjectKind(static_cast<CellKind>(cell.kind))) Properties(cell.fcar);
        break;
    }
  }

  // Entries are chained by index through next, and a negative index, or one past the table, ends
  // the chain.
  void Properties(int32_t head) {
    const std::span<PropertyEntry> entries = PropertyEntryRecords();
    for (int32_t index = head; index >= 0 && static_cast<size_t>(index) < entries.size();
         index = entries[static_cast<size_t>(index)].next) {
      const PropertyEntry entry = entries[static_cast<size_t>(index)];
      switch (PropertyKeyStorageClass(entry.key)) {
        case PropertyStorageClass::OwnedCell:
        case PropertyStorageClass::LinkedCell:
          Cell(entry.value);
          break;
        case PropertyStorageClass::RawBlock:
        case PropertyStorageClass::WeakIdList:
          // For a weak id list the block itself is reached, but the ids in it are not followed.
          Block(entry.value);
          break;
        case PropertyStorageClass::OwnedIdList:
        case PropertyStorageClass::SlotList:
          CellsOf(entry.value);
          break;
        case PropertyStorageClass::RecordBlock:
          Record(entry.key, entry.value);
          break;
        case PropertyStorageClass::BlockList:
          Block(entry.value);
          for (int32_t listed : LongsOf(entry.value)) Block(listed);
          break;
        default:
          break;
      }
    }
  }

  // The block counts as reached even when its key has no layout. With a layout, the record must be
  // at least as long as the layout says, as the offsets index its longs directly.
  void Record(PropertyKey key, BlockId record) {
    Block(record);
    const RecordLayoutForTest* layout = RecordLayoutOfKey(key);
    if (layout == nullptr) return;
    const std::vector<int32_t> longs = LongsOf(record);
    for (int32_t offset : layout->cells) Cell(longs[static_cast<size_t>(offset / 4)]);
    for (int32_t offset : layout->blocks) Block(longs[static_cast<size_t>(offset / 4)]);
  }

  Reach reach_;
  std::deque<CellId> cells_;
};

}  // namespace

// Each row gives the layout number, key, size in bytes, cell offsets and block offsets. Sizes and
// offsets must be multiples of 4, since records are written and read as longs. The table is built
// once and lives to the end of the program, so pointers from RecordLayoutOfKey stay good.
const std::vector<RecordLayoutForTest>& RecordLayoutsForTest() {
  // Layout 2: three plain longs before its block; 3: a tag (0) before four blocks, a cell
  // and a block; 5: two longs, a block, four cells, two blocks and plain numbers; 6: a long,
  // three cells and a block; 7: eight bytes and a long before three blocks.
  static const std::vector<RecordLayoutForTest> layouts = {
      {2, -45, 16, {}, {12}},
      {3, -63, 28, {20}, {4, 8, 12, 16, 24}},
      {5, -81, 48, {12, 16, 20, 24}, {8, 28, 32}},
      {6, -82, 20, {4, 8, 12}, {16}},
      {7, -83, 24, {}, {12, 16, 20}},
  };
  return layouts;
}

// Null when no layout has the key.
const RecordLayoutForTest* RecordLayoutOfKey(PropertyKey key) {
  for (const RecordLayoutForTest& layout : RecordLayoutsForTest()) {
    if (layout.key == key) return &layout;
  }
  return nullptr;
}

RandomStore BuildRandomStore(const RandomStoreOptions& options) {
  return Builder(options).Build();
}

Reach ReachFromRoots() { return Reacher().Run(); }

}  // namespace korvel
