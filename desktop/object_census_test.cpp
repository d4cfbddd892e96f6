// Builds and tears down random structures of values and objects with properties, checking
// the reference counts against a recount along the way and taking a census at the end.
//
// Properties only take values that hold no object, so no object owns itself through a chain
// of owned references (which counting alone never frees; that is the whole-store passes'
// work).

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <vector>

#include "desktop/object_release.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

// The keys whose cells and blocks an object owns.
constexpr std::array<PropertyKey, 8> kCellKeys = {-8, -17, -27, -30, -46, -96, -97, -106};
// Each of these gets a block made for it alone, so a block its object fails to free shows up in
// the handle count at the end.
constexpr std::array<PropertyKey, 4> kBlockKeys = {-11, -14, -15, -80};

// Keeps in held_ one entry for each reference the test owns. Step changes the structures at
// random, Recount works out the expected counts from held_ and the live cells, and DropAt gives
// the references back one by one.
class Census : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    // Read after the base set-up, so the store's own handles are not taken for leaks.
    handlesAtStart_ = LiveMemHandleCount();
  }

  // Gives 0 to n - 1, so n must be at least 1. All choices draw on the one generator, so a seed
  // repeats its sequence of steps.
  int32_t Pick(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(random_); }

  // The test holds one reference for each entry; a plain one reaches no object.
  struct HeldCell {
    CellId cell;
    bool plain;
  };
  CellId Held() { return HeldEntry().cell; }
  const HeldCell& HeldEntry() {
    return held_[static_cast<size_t>(Pick(static_cast<int32_t>(held_.size())))];
  }
  // Gives up after 20 draws and returns the error cell, which is held as plain from the start of
  // each seed. The caller gets no reference of its own.
  CellId HeldPlain() {
    for (int tries = 0; tries < 20; ++tries) {
      const HeldCell& entry = HeldEntry();
      if (entry.plain) return entry.cell;
    }
    return ErrorCell();
  }
  void Hold(CellId cell, bool plain) { held_.push_back({cell, plain}); }
  // The last entry fills the gap, so the order of held_ changes. The cell is read first because
  // its entry is overwritten.
  void DropAt(size_t index) {
    const CellId cell = held_[index].cell;
    held_[index] = held_.back();
    held_.pop_back();
    ReleaseCell(cell);
  }
  // May return kNoCell even though an object is held, when 20 draws miss it; SetObjectProperty
  // then does nothing for that step.
  CellId HeldObject() {
    for (int tries = 0; tries < 20; ++tries) {
      const CellId cell = Held();
      if (IsObjectCell(cell)) return cell;
    }
    return kNoCell;
  }
  // A held cell, with a new reference for the structure that takes it.
  CellId Shared(bool plain) { return RetainCellId(plain ? HeldPlain() : Held()); }

  BlockId NewBytes() {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlock(Pick(12), &block));
    return block;
  }

  // Each branch leaves one reference to the new cell, which Hold records. The plain flag must be
  // false as soon as a part may lead to a held object, since plain cells are the ones offered as
  // property values.
  void MakeValue() {
    CellId cell = kNoCell;
    bool plain = true;
    switch (Pick(7)) {
      case 0: {
        const double value = Pick(1000) / 7.0;
        ASSERT_TRUE(NewNumberCell(&value, &cell));
        break;
      }
      case 1: {
        CountedString text;
        CountedFromBytes(std::array<uint8_t, 2>{'x', 'y'}, &text);
        if (Pick(2) == 0) {
          ASSERT_TRUE(NewStringCellFromPString(text, &cell));
        } else {
          ASSERT_TRUE(NewTextCellFromPString(text, &cell));
        }
        break;
      }
      case 2: {
        const int32_t count = Pick(4);
        // One draw settles the whole list: its elements are all taken from plain entries, or the
        // list itself counts as not plain.
        plain = Pick(2) == 0;
        BlockId block = kNoBlock;
        ASSERT_TRUE(NewEmptyListCell(count, &block, &cell));
        for (int32_t i = 0; i < count; ++i) {
          // About one slot in four keeps what the empty list came with, so lists with gaps are
          // covered.
          if (Pick(4) == 0) continue;
          // The block stores a bare id, so the list needs the new reference that Shared takes.
          ASSERT_TRUE(WriteBlockLong(block, i, Shared(plain)));
        }
        break;
      }
      case 3:
        plain = Pick(2) == 0;
        if (plain) {
          // The parts are passed without Shared, unlike list elements: the recount expects the new
          // cell to have references of its own besides the test's.
          ASSERT_TRUE(NewRefValCell(HeldPlain(), HeldPlain(), &cell));
        } else {
          ASSERT_TRUE(NewRefValCell(Held(), Held(), &cell));
        }
        break;
      case 4: {
        BlockId block = kNoBlock;
        ASSERT_TRUE(NewNumberVector(Pick(5), &block, &cell));
        break;
      }
      case 5: {
        CellId source = kNoCell;
        CellId target = kNoCell;
        ASSERT_TRUE(NewRelationCell(Pick(6), &source));
        ASSERT_TRUE(NewRelationCell(Pick(3), &target));
        BlockId indices = kNoBlock;
        ASSERT_TRUE(NewCaseMappingFor(target, source, &indices, &cell));
        // From here the mapping alone keeps the two relations alive. They are not in held_, so
        // HeldObject cannot pick them and they gain no properties, which lets the mapping count as
        // plain.
        ReleaseCell(source);
        ReleaseCell(target);
        break;
      }
      default:
        ASSERT_TRUE(NewAliasCell(Held(), &cell));
        plain = false;
        break;
    }
    Hold(cell, plain);
  }

  void MakeObject() {
    CellId object = kNoCell;
    switch (Pick(4)) {
      case 0: ASSERT_TRUE(NewObjectCell(&object)); break;
      case 1: ASSERT_TRUE(NewRelationCell(Pick(9), &object)); break;
      case 2: ASSERT_TRUE(NewFunctionCallCell(static_cast<uint16_t>(Pick(307)), &object)); break;
      default: ASSERT_TRUE(NewSmootherCell(257, &object)); break;
    }
    Hold(object, false);
  }

  void SetObjectProperty() {
    const CellId object = HeldObject();
    if (object == kNoCell) return;
    switch (Pick(6)) {
      case 0:
      case 1:
        ASSERT_TRUE(AddProperty(object, kCellKeys[static_cast<size_t>(Pick(8))], Shared(true)));
        break;
      case 2:
        ASSERT_TRUE(AddProperty(object, kBlockKeys[static_cast<size_t>(Pick(4))], NewBytes()));
        break;
      // A record of four longs, 16 bytes, whose last long is the id of another block. Releasing
      // the object must free both the record and the block inside it.
      case 3: {
        BlockId record = kNoBlock;
        ASSERT_TRUE(NewBlock(16, &record));
        for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(WriteBlockLong(record, i, 0));
        ASSERT_TRUE(WriteBlockLong(record, 3, NewBytes()));
        ASSERT_TRUE(AddProperty(object, kCaseFlagRecordKey, record));
        break;
      }
      case 4: {
        // One such reference per object. The reference made here goes to the test's entry, and the
        // property gets none of its own, so the recount expects no more than the entry's.
        if (HasProperty(object, kOwnReferenceKey)) break;
        CellId reference = kNoCell;
        ASSERT_TRUE(NewRefObjCell(object, &reference));
        ASSERT_TRUE(AddProperty(object, kOwnReferenceKey, reference));
        Hold(reference, true);
        break;
      }
      default:
        // A plain number from 0 to 99. It could pass for a cell id, but the recount ignores it
        // because -5 is not among the cell keys.
        ASSERT_TRUE(SetProperty(object, -5, Pick(100)));
        break;
    }
  }

  // Of ten draws three make a value, two an object, three set a property, one adds a reference and
  // one drops one. Entries therefore grow by about one every two steps, some 1500 by step 3000.
  void Step() {
    const int32_t action = Pick(10);
    if (action < 3) {
      MakeValue();
    } else if (action < 5) {
      MakeObject();
    } else if (action < 8) {
      SetObjectProperty();
    } else if (action == 8) {
      const HeldCell entry = HeldEntry();
      Hold(RetainCellId(entry.cell), entry.plain);
    } else if (held_.size() > 4) {
      DropAt(static_cast<size_t>(Pick(static_cast<int32_t>(held_.size()))));
    }
  }

  // Every reference the store and the test hold, counted from scratch.
  std::map<CellId, int32_t> Recount() {
    std::map<CellId, int32_t> counts;
    const auto count = [&counts](CellId cell) {
      if (cell >= 0) ++counts[cell];
    };
    // The store keeps one reference of its own to each of the two shared cells.
    count(ErrorCell());
    count(SingleCaseRelation());
    for (const HeldCell& entry : held_) count(entry.cell);
    for (CellId cell : LiveCells()) {
      const Cell words = ReadCellRecord(cell);
      // The kind decides which words are references. For a list, fcar is the number of elements
      // and fcdr the block that holds their ids.
      switch (static_cast<CellKind>(words.kind)) {
        case KindCaseMapping: count(words.fcdr); count(words.third); break;
        case KindMappingChain:
        case KindRefVal: count(words.fcar); count(words.fcdr); break;
        case KindAlias: count(words.fcdr); break;
        case KindCellList:
          for (int32_t i = 0; i < words.fcar; ++i) {
            int32_t element = kNoCell;
            EXPECT_TRUE(ReadBlockLong(words.fcdr, i, &element));
            count(element);
          }
          break;
        default: break;
      }
      if (!IsObjectCell(cell)) continue;
      // The visitor captures nothing, so it tallies into the static map. That map is added to the
      // counts and cleared below, or the next recount would include these again.
      MapPropertyValues(cell, [](CellId, PropertyKey key, int32_t* value) {
        for (PropertyKey owned : kCellKeys) {
          if (key == owned && *value >= 0) ++PropertyCounts()[*value];
        }
      });
    }
    for (const auto& [cell, n] : PropertyCounts()) counts[cell] += n;
    PropertyCounts().clear();
    return counts;
  }
  static std::map<CellId, int32_t>& PropertyCounts() {
    static std::map<CellId, int32_t> counts;
    return counts;
  }

  // Looks both ways: a live cell that nothing refers to is expected to have count 0, and an id
  // that something refers to must still be live.
  void ExpectCountsAgreeWithARecount() {
    const std::map<CellId, int32_t> counts = Recount();
    for (CellId cell : LiveCells()) {
      const auto found = counts.find(cell);
      const int32_t expected = found == counts.end() ? 0 : found->second;
      EXPECT_EQ(GetCellRefCount(cell), expected) << "cell " << cell;
    }
    for (const auto& [cell, n] : counts) EXPECT_TRUE(IsLiveCell(cell)) << "cell " << cell;
  }

  std::mt19937 random_;
  std::vector<HeldCell> held_;
  int32_t handlesAtStart_ = 0;
};

TEST_F(Census, RandomStructuresLeaveOnlyTheSharedCellsWhenTornDown) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    random_.seed(seed);
    held_.clear();
    // Puts a first entry in held_, without which the first draw would be Pick(0).
    Hold(RetainCellId(ErrorCell()), true);
    for (int step = 0; step < 3000; ++step) {
      Step();
      // Recounts at steps 0, 500 and so on to 2500, with one more after the last step.
      if (step % 500 == 0) ExpectCountsAgreeWithARecount();
      ASSERT_FALSE(ErrorPending()) << "seed " << seed << " step " << step;
    }
    ExpectCountsAgreeWithARecount();
    // Torn down in a random order.
    while (!held_.empty()) DropAt(static_cast<size_t>(Pick(static_cast<int32_t>(held_.size()))));
    RunTaskNow(1);
    EXPECT_FALSE(ErrorPending()) << "seed " << seed;
    // What remains is the error cell and the single-case relation, each back at the store's one
    // reference, so the next seed starts from the same state.
    EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1})) << "seed " << seed;
    EXPECT_EQ(GetCellRefCount(ErrorCell()), 1);
    EXPECT_EQ(GetCellRefCount(SingleCaseRelation()), 1);
    // As many free entries as allocated ones means that no property outlived its object.
    EXPECT_EQ(FreePropertyEntryCount(), GetPropertyTableState().allocprop) << "seed " << seed;
    EXPECT_EQ(GetTrashState().queueCount, 0);
    // Every block the structures owned was freed with them.
    EXPECT_EQ(LiveMemHandleCount(), handlesAtStart_) << "seed " << seed;
  }
}

}  // namespace
}  // namespace korvel
