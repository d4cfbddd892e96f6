// A relation's case record: made on first use, repaired when a file gave a damaged one, and
// copied with its words when a shared relation cell is made private.

#include "store/relation_case_records.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/preferences_store.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/damage_flags.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// EXPECT_TRUE does not end the function, so a block that cannot be locked returns an empty vector
// after the failure is noted.
std::vector<uint16_t> Words(BlockId block) {
  LockedBlock locked(block, LockedBlock::Access::Read);
  EXPECT_TRUE(locked.ok());
  if (!locked.ok()) return {};
  const std::span<const uint16_t> words = ElementsOf<const uint16_t>(locked.bytes());
  return {words.begin(), words.end()};
}

class RelationCaseRecords : public ObjectStoreTest {
 protected:
  // Reading goes through the code under test, so this call also makes a missing record and repairs
  // a damaged one.
  static RelationCaseRecord Record(CellId relation) {
    RelationCaseRecord record;
    int32_t count = 0;
    EXPECT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
    return record;
  }
};

TEST_F(RelationCaseRecords, AFirstUseMakesAnInsertionPointAtCaseZeroAndDefaultWords) {
  const CellId relation = fixtures::RelationOf(3);
  // HasProperty looks without making anything, which shows that the record comes from the read
  // that follows.
  EXPECT_FALSE(HasProperty(relation, kCaseFlagRecordKey));
  const RelationCaseRecord record = Record(relation);
  EXPECT_EQ(record.firstVisibleCase, 0);
  EXPECT_EQ(record.selectionStart, 0);
  EXPECT_EQ(record.selectionEnd, 0);
  // Uncoloured (0xFF), unselected, symbol 2 (bits 9-11).
  EXPECT_EQ(Words(record.states), std::vector<uint16_t>(3, 0x04FF));
  // Making the first record is ordinary use and not a repair, so the flag stays clear.
  EXPECT_FALSE(GetDamageFlags().damaged);
}

TEST_F(RelationCaseRecords, DamagedRecordsFromAFileAreRepairedAndMarkTheDocumentDamaged) {
  struct Damage {
    const char* what;
    int32_t statesBytes;  // -1: the record names no block
  };
  // Four cases need 8 bytes of state words: 4 bytes hold only two words and 12 bytes hold six.
  const std::vector<Damage> damages = {{"a short state block", 4}, {"a long one", 12},
                                       {"no block", -1}};
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Each round has to raise the flag by itself, so the one left by the round before is cleared.
    ClearDamageFlags();
    const CellId relation = fixtures::RelationOf(4);
    RelationCaseRecord record = Record(relation);
    if (damage.statesBytes < 0) {
      // The record written back below no longer names this block, so it is freed here.
      FreeBlock(record.states);
      record.states = kNoBlock;
    } else {
      // 0x01FF differs from the default 0x04FF, so the check can tell a kept word from a new one.
      ASSERT_TRUE(WriteBlockWord(record.states, 0, 0x01FF));
      ASSERT_TRUE(ResizeBlock(record.states, damage.statesBytes));
    }
    BlockId block = kNoBlock;
    // The property is read directly, because GetRelationCaseRecord would repair the state block
    // before the damaged record is in place.
    ASSERT_TRUE(GetProperty(relation, kCaseFlagRecordKey, &block));
    ASSERT_TRUE(WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(record)),
                                block, 0, sizeof(record)));
    const RelationCaseRecord repaired = Record(relation);
    std::vector<uint16_t> expected(4, 0x04FF);
    // Resizing keeps word 0, giving 0x01FF followed by three default words. A missing block is
    // made anew with four defaults.
    if (damage.statesBytes >= 0) expected[0] = 0x01FF;
    EXPECT_EQ(Words(repaired.states), expected);
    EXPECT_TRUE(GetDamageFlags().damaged);
    EXPECT_FALSE(ErrorPending());
  }
  // A record block of the wrong size is made again.
  ClearDamageFlags();
  const CellId relation = fixtures::RelationOf(2);
  BlockId block = kNoBlock;
  int32_t count = 0;
  ASSERT_TRUE(GetRelationCaseRecord(relation, &count, &block));
  // Six bytes are not the 16 of a record, so the record and its state block are both made anew.
  ASSERT_TRUE(ResizeBlock(block, 6));
  EXPECT_EQ(Words(Record(relation).states), std::vector<uint16_t>(2, 0x04FF));
  EXPECT_TRUE(GetDamageFlags().damaged);
}

TEST_F(RelationCaseRecords, ANewRelationWithStatesTakesItsSelectionFromTheBits) {
  BlockId states = kNoBlock;
  ASSERT_TRUE(NewBlockOfWords(2, &states));
  // 0x05FF is the default word 0x04FF with bit 8 set as well.
  ASSERT_TRUE(WriteBlockWord(states, 1, 0x05FF));
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationWithStates(2, states, &relation));
  EXPECT_EQ(RelationCaseCount(relation), 2);
  const RelationCaseRecord record = Record(relation);
  EXPECT_EQ(record.selectionEnd, -1);
  // The same id and not a copy: the record took the block over, so the test does not free it
  // itself.
  EXPECT_EQ(record.states, states);
  ReleaseCell(relation);
}

TEST_F(RelationCaseRecords, ASharedRelationIsCopiedWithItsWordsAndTheOtherHolderKeepsTheOld) {
  const CellId shared = fixtures::RelationOf(3);
  const RelationCaseRecord old = Record(shared);
  ASSERT_TRUE(WriteBlockWord(old.states, 2, 0x05FF));
  // This raises the count to 2; with a single holder MakeRelationPrivate would return at once.
  RetainCell(shared);  // a second holder
  CellId mine = shared;
  // A failure at any allocation leaves the caller with the old cell and the old words.
  for (int32_t allowed = 0; allowed < 3; ++allowed) {
    FailAllocationsAfter(allowed);
    const bool made = MakeRelationPrivate(&mine);
    ClearAllocationFailures();
    if (made) break;
    EXPECT_EQ(mine, shared);
    EXPECT_EQ(GetCellRefCount(shared), 2);
    ClearError();
  }
  // This fails if none of the three rounds made a copy, so it also proves that the loop reached a
  // success.
  ASSERT_NE(mine, shared);
  // The caller's reference to the old cell was given up for the copy, which leaves the second
  // holder's.
  EXPECT_EQ(GetCellRefCount(shared), 1);
  const RelationCaseRecord copy = Record(mine);
  EXPECT_NE(copy.states, old.states);
  // Word 2 was set before the copy and shows in both blocks; word 0 is set after it and may show
  // only in the copy.
  ASSERT_TRUE(WriteBlockWord(copy.states, 0, 0x05FF));
  EXPECT_EQ(Words(old.states), (std::vector<uint16_t>{0x04FF, 0x04FF, 0x05FF}));
  EXPECT_EQ(Words(copy.states), (std::vector<uint16_t>{0x05FF, 0x04FF, 0x05FF}));
  // The only holder changes nothing.
  const CellId only = mine;
  ASSERT_TRUE(MakeRelationPrivate(&mine));
  EXPECT_EQ(mine, only);
  ReleaseCell(mine);
}

}  // namespace
}  // namespace korvel
