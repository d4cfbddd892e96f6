// The name table's records and pool, and the name index.

#include "store/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "store/damage_flags.h"
#include "store/name_index.h"
#include "store/name_table_passes.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;

std::string PoolString(int32_t index) {
  CountedString text;
  GetPoolString(index, &text);
  return TextOf(text);
}

std::vector<int16_t> Links() {
  std::vector<int16_t> links;
  for (const NameRecord& record : NameRecords()) links.push_back(record.link);
  return links;
}

using NameTable = ObjectStoreTest;

// The table grows by count / 4 + 20 records, linked in ascending order onto the old free
// list, and the pool by as many empty strings.
TEST_F(NameTable, GrowthAddsAQuarterAndTwentyLinkedInOrder) {
  int32_t first = -1;
  ASSERT_TRUE(AllocateNameRecord(&first));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(GetNameTableState().count, 20);
  EXPECT_EQ(NamePoolStringCount(), 20);
  EXPECT_EQ(GetNameTableState().freeHead, 1);
  EXPECT_EQ(Links()[0], kNameRecordInUse);
  EXPECT_EQ(Links()[1], 2);
  EXPECT_EQ(Links()[19], -1);
  ASSERT_TRUE(SetPoolString(first, Counted("Age")));
  for (int32_t i = 1; i < 20; ++i) {
    int32_t index = -1;
    ASSERT_TRUE(AllocateNameRecord(&index));
    EXPECT_EQ(index, i);
  }
  int32_t index = -1;
  ASSERT_TRUE(AllocateNameRecord(&index));
  EXPECT_EQ(index, 20);
  EXPECT_EQ(GetNameTableState().count, 20 + 20 / 4 + 20);
  EXPECT_EQ(NamePoolStringCount(), 45);
  // The new strings are empty and end where the old ones did.
  EXPECT_EQ(NamePoolEnds()[44], 3);
  EXPECT_EQ(PoolString(0), "Age");
}

// Links are 16 bits wide: the table stops at 32767 records, and then an allocation fails as
// a failed growth does.
TEST_F(NameTable, GrowthStopsAt32767Records) {
  int32_t index = -1;
  int32_t allocated = 0;
  while (AllocateNameRecord(&index)) ++allocated;
  EXPECT_EQ(allocated, kMaxNameRecords);
  EXPECT_EQ(GetNameTableState().count, kMaxNameRecords);
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  ClearError();
  // Every link of the free list was in range: freeing the last record and taking it again
  // works.
  FreeNameRecord(kMaxNameRecords - 1);
  FreeNameRecord(5);
  EXPECT_EQ(Links()[5], kMaxNameRecords - 1);
  ASSERT_TRUE(AllocateNameRecord(&index));
  EXPECT_EQ(index, 5);
  ASSERT_TRUE(AllocateNameRecord(&index));
  EXPECT_EQ(index, kMaxNameRecords - 1);
}

TEST_F(NameTable, SettingAStringMovesTheLaterOnes) {
  std::vector<int32_t> records(3);
  for (int32_t& record : records) ASSERT_TRUE(AllocateNameRecord(&record));
  ASSERT_TRUE(SetPoolString(0, Counted("ab")));
  ASSERT_TRUE(SetPoolString(2, Counted("xyz")));
  ASSERT_TRUE(SetPoolString(1, Counted("middle")));
  EXPECT_EQ(PoolString(0), "ab");
  EXPECT_EQ(PoolString(1), "middle");
  EXPECT_EQ(PoolString(2), "xyz");
  ASSERT_TRUE(SetPoolString(1, Counted("")));
  EXPECT_EQ(PoolString(2), "xyz");
  EXPECT_EQ(NamePoolEnds()[2], 5);
  EXPECT_EQ(MemHandleSize(GetNameTableState().poolCharacters), 5);
  // Out of range: empty, and nothing set.
  EXPECT_EQ(PoolString(-1), "");
  EXPECT_EQ(PoolString(NamePoolStringCount()), "");
  EXPECT_FALSE(SetPoolString(NamePoolStringCount(), Counted("x")));
}

// Offsets from a file may run backwards or past the characters: such a string reads as
// empty and cannot be set, and the strings around it are untouched.
TEST_F(NameTable, AStringWhoseOffsetsLieOutsideReadsEmptyAndStays) {
  std::vector<int32_t> records(3);
  for (int32_t& record : records) ASSERT_TRUE(AllocateNameRecord(&record));
  ASSERT_TRUE(SetPoolString(0, Counted("ab")));
  ASSERT_TRUE(SetPoolString(1, Counted("cd")));
  ASSERT_TRUE(SetPoolString(2, Counted("ef")));
  const std::span<int32_t> ends = NamePoolEnds();
  ends[1] = 1;  // string 1 runs backwards, string 2 starts before string 1's start
  EXPECT_EQ(PoolString(1), "");
  EXPECT_FALSE(SetPoolString(1, Counted("long name")));
  ends[1] = 4;
  ends[2] = 99;  // past the characters
  EXPECT_EQ(PoolString(2), "");
  EXPECT_FALSE(SetPoolString(2, Counted("x")));
  EXPECT_EQ(PoolString(0), "ab");
  EXPECT_EQ(PoolString(1), "cd");
  ClearDamageFlags();
  CheckNameTableSizes();
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_EQ(ends[2], 6);
  EXPECT_EQ(PoolString(2), "ef");
}

TEST_F(NameTable, FreeingARecordEmptiesItsNameAndPushesIt) {
  const CellId object = NamedObjectForTest("Income");
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(object, &record));
  CountedString name;
  EXPECT_TRUE(GetRecordName(object, &name));
  EXPECT_TRUE(GetUpperRecordName(object, &name));
  EXPECT_EQ(TextOf(name), "INCOME");
  const int32_t head = GetNameTableState().freeHead;
  FreeNameRecord(record);
  EXPECT_EQ(GetNameTableState().freeHead, record);
  EXPECT_EQ(Links()[static_cast<size_t>(record)], head);
  EXPECT_FALSE(GetRecordName(object, &name));
  EXPECT_FALSE(GetRecordName(ObjectCellForTest(), &name));
}

TEST_F(NameTable, ACopyHasTheSameFieldsAndName) {
  const CellId object = NamedObjectForTest("Residuals");
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(object, &record));
  SetObjectWindowRect(record, PixelRect{1, 2, 3, 4});
  SetNameCreated(record, 77);
  SetNameModified(record, 88);
  int32_t copy = -1;
  ASSERT_TRUE(CopyNameRecord(record, &copy));
  EXPECT_NE(copy, record);
  PixelRect rect;
  EXPECT_TRUE(GetObjectWindowRect(copy, &rect));
  EXPECT_EQ(rect, (PixelRect{1, 2, 3, 4}));
  EXPECT_EQ(GetNameCreated(copy), 77u);
  EXPECT_EQ(GetNameModified(copy), 88u);
  EXPECT_EQ(NameRecords()[static_cast<size_t>(copy)].link, kNameRecordInUse);
  EXPECT_EQ(PoolString(copy), "Residuals");
  EXPECT_FALSE(CopyNameRecord(GetNameTableState().count, &copy));
  ClearError();
}

TEST_F(NameTable, TheSizeEstimateCountsCharactersOffsetsRecordsAndHeads) {
  NamedObjectForTest("Weights");
  int64_t total = 100;
  NameTableSize(&total);
  EXPECT_EQ(total, 100 + 7 + 4 * (20 + 5 * 20) + 16);
}

TEST(NameHash, HashesAsTheRecurrenceGives) {
  EXPECT_EQ(HashCountedName(Counted("")), 0);
  EXPECT_EQ(HashCountedName(Counted("AB")), 65 * 31 + 66);
  // Past the modulus the hash wraps: 255 bytes of 0xFF, reduced at every step.
  int64_t h = 0;
  for (int i = 0; i < 255; ++i) h = (h * 31 + 255) % 8388352;
  EXPECT_EQ(HashCountedName(Counted(std::string(255, '\xFF'))), h);
}

using NameIndex = ObjectStoreTest;

TEST_F(NameIndex, ObjectsOfOneUpperCaseNameAreFoundInTheOrderAdded) {
  const CellId age = NamedObjectForTest("Age");
  const CellId other = NamedObjectForTest("aGe");
  const CellId income = NamedObjectForTest("Income");
  EXPECT_FALSE(NameIndexExists());
  AddNameIndexEntry(Counted("AGE"), age);
  EXPECT_FALSE(NameIndexExists());  // nothing is added without an index
  ASSERT_TRUE(EnsureNameIndex());
  EXPECT_FALSE(NameIndexExists());  // an empty index holds nothing yet
  for (CellId object : {other, income, age}) {
    CountedString upper;
    ASSERT_TRUE(GetUpperRecordName(object, &upper));
    AddNameIndexEntry(upper, object);
  }
  EXPECT_TRUE(NameIndexExists());
  EXPECT_EQ(FindNameIndexEntries(Counted("AGE")), (std::vector<CellId>{other, age}));
  EXPECT_EQ(FindNameIndexEntries(Counted("INCOME")), (std::vector<CellId>{income}));
  EXPECT_TRUE(FindNameIndexEntries(Counted("Age")).empty());  // names in the index are upper case
  EXPECT_TRUE(FindNameIndexEntries(Counted("WEIGHT")).empty());
  std::vector<CellId> called;
  FindNameIndexEntry(
      Counted("AGE"),
      [](CellId object, void* context) {
        static_cast<std::vector<CellId>*>(context)->push_back(object);
      },
      &called);
  EXPECT_EQ(called, (std::vector<CellId>{other, age}));
}

// Entries of one hash whose names differ are passed over; names change, so the index is
// discarded whenever a name is set or a record freed.
TEST_F(NameIndex, AnIndexIsDiscardedWhenANameMayChange) {
  // "C@" and "B_" share a hash: 67 x 31 + 64 = 66 x 31 + 95.
  const CellId first = NamedObjectForTest("C@");
  const CellId second = NamedObjectForTest("B_");
  ASSERT_EQ(HashCountedName(Counted("C@")), HashCountedName(Counted("B_")));
  ASSERT_TRUE(EnsureNameIndex());
  AddNameIndexEntry(Counted("C@"), first);
  AddNameIndexEntry(Counted("B_"), second);
  EXPECT_EQ(FindNameIndexEntries(Counted("B_")), (std::vector<CellId>{second}));
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(first, &record));
  ASSERT_TRUE(SetPoolString(record, Counted("Other")));
  EXPECT_FALSE(NameIndexExists());
  ASSERT_TRUE(EnsureNameIndex());
  AddNameIndexEntry(Counted("B_"), second);
  FreeNameRecord(record);
  EXPECT_FALSE(NameIndexExists());
}

// Names built in order, as the formula compiler's users make them, each found once.
TEST_F(NameIndex, ManySequentialNamesAreEachFound) {
  std::vector<CellId> objects;
  for (int i = 1; i <= 300; ++i) {
    objects.push_back(NamedObjectForTest("X" + std::to_string(i)));
  }
  ASSERT_TRUE(EnsureNameIndex());
  for (CellId object : objects) {
    CountedString upper;
    ASSERT_TRUE(GetUpperRecordName(object, &upper));
    AddNameIndexEntry(upper, object);
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(FindNameIndexEntries(Counted("X" + std::to_string(i + 1))),
              (std::vector<CellId>{objects[i]}));
  }
}

}  // namespace
}  // namespace korvel
