// Loading and merging the cell, property and link tables of datafiles. The files are made
// by store/testdata/tables/make_table_fixtures.py with Python's struct; each test states
// what its file holds as the script wrote it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space_loading.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/datafile_readers.h"
#include "store/dependency_links.h"
#include "store/link_table.h"
#include "store/link_table_passes.h"
#include "store/name_table.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"
#include "store/store_passes.h"
#include "testing/dialog_log.h"
#include "testing/datafile_image.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using enum CellKind;

std::vector<uint8_t> Fixture(const std::string& name) {
  return ReadWholeFileForTest(SourceTreePath("store/testdata/tables/" + name));
}

int32_t LongOf(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, &bytes[offset], 4);
  return value;
}



std::string Chars(BlockId block) {
  std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(block)));
  EXPECT_TRUE(ReadBlockBytes(bytes, block, 0, static_cast<int32_t>(bytes.size())));
  return {bytes.begin(), bytes.end()};
}

Cell CellAt(CellId id) { return ReadCellRecord(id); }

PropertyEntry EntryAt(int32_t index) {
  return PropertyEntryRecords()[static_cast<size_t>(index)];
}

class ObjectTables : public ObjectStoreTest {
 protected:
  // Opens the fixture's blocks and reads its version stamp and state block id: the read
  // file then stands at the cell table.
  void Open(const std::string& name) {
    bytes_ = Fixture(name);
    file_ = std::make_unique<DatafileForTest>(folder_.PathOf(name), bytes_);
    ASSERT_TRUE(OpenBlockStore(file_->file()));
    if (GetStreamState().inputVersion == kVersionOfUnstampedMap) {
      int32_t version = 0;
      uint8_t platform = 0;
      ASSERT_TRUE(ReadDatafileHeader(&version, &platform));
      SetStreamInputVersion(version);
      SetStreamByteOrder(platform == kThisPlatform ? kLittleEndianInput : kBigEndianInput);
    }
    uint32_t stateBlock = 0;
    ASSERT_TRUE(ReadFileOrderLong(&stateBlock));
    ASSERT_TRUE(GetFilePosition(file_->file(), &tables_));
  }
  // Opens the fixture and loads its tables.
  void Load(const std::string& name) {
    Open(name);
    ASSERT_TRUE(LoadObjectTables()) << name;
    EXPECT_FALSE(ErrorPending()) << name;
  }
  // Opens the second file and merges its blocks: the read file then stands at its tables.
  bool MergeBlocks(const std::string& name) {
    bytes_ = Fixture(name);
    file_ = std::make_unique<DatafileForTest>(folder_.PathOf(name), bytes_);
    SetStoreMergeBases();
    if (!MergeDatafileBlocks(file_->file())) return false;
    uint32_t stateBlock = 0;
    return ReadFileOrderLong(&stateBlock);
  }
  static std::string LastMessage() { return LastProblemAlertText(); }

  ScratchFolderForTest folder_;
  std::unique_ptr<DatafileForTest> file_;
  std::vector<uint8_t> bytes_;
  int64_t tables_ = 0;
};

TEST_F(ObjectTables, ACurrentCellTableIsTakenByteForByteButItsRuntimeWords) {
  Load("current_cells.kvl");
  const int32_t count = LongOf(bytes_, static_cast<size_t>(tables_));
  ASSERT_EQ(count, 15);
  ASSERT_EQ(GetCellSpaceState().cellCount, count);
  std::vector<uint8_t> expected(bytes_.begin() + tables_ + 4, bytes_.begin() + tables_ + 4 + 16 * count);
  // The runtime attribute words: fcdr of cells 4, 8 and 9 (kinds 49, 57, 61), the third
  // word of cells 5, 6 and 7 (kinds 50, 52, 53).
  for (int cell : {4, 8, 9}) std::memset(&expected[static_cast<size_t>(16 * cell + 8)], 0xFF, 4);
  for (int cell : {5, 6, 7}) std::memset(&expected[static_cast<size_t>(16 * cell + 12)], 0xFF, 4);
  EXPECT_EQ(RecordBytesForTest(CellRecords()), expected);
  EXPECT_EQ(GetCellSpaceState().freeHead, 13);
  EXPECT_EQ(ErrorCell(), 0);
  EXPECT_EQ(SingleCaseRelation(), 1);
  EXPECT_EQ(GetCellNumber(2), 2.75);
  EXPECT_EQ(BlockDoublesForTest(GetCellFcdr(10)), (std::vector<double>{1.5, -2.0}));
  EXPECT_FALSE(GetDamageFlags().damaged);
}

TEST_F(ObjectTables, ALoadedTableOf100CellsGrowsBy45) {
  Load("hundred_cells.kvl");
  EXPECT_EQ(GetCellSpaceState().cellCount, 100);
  EXPECT_EQ(GetCellSpaceState().freeHead, kNoCell);
  int64_t size = 0;
  CellTableSize(&size);
  EXPECT_EQ(size, 16 * 100 + 20);
  EXPECT_EQ(IntegerCellForTest(5), 100);
  EXPECT_EQ(GetCellSpaceState().cellCount, 145);
}

TEST_F(ObjectTables, Version20CellsTakeTheirCurrentKindsAndForms) {
  Load("version20.kvl");
  ASSERT_EQ(GetCellSpaceState().cellCount, 12);
  EXPECT_EQ(GetCellKind(0), KindError);  // old kind 10
  // The relation: its 16-bit count widened, 0 and 3000 as the third word's halves.
  EXPECT_EQ(CellAt(1).kind, 13);
  EXPECT_EQ(CellAt(1).fcar, -1);
  EXPECT_EQ(CellAt(1).fcdr, 1);
  EXPECT_EQ(GetCellSubtype(1), 0);
  EXPECT_EQ(GetCellHighSubtype(1), 3000);
  EXPECT_EQ(GetCellKind(2), KindNumber);  // old kind 5, from an extended real
  EXPECT_EQ(GetCellNumber(2), 2.5);
  EXPECT_EQ(GetCellKind(3), KindInteger);  // old kind 3
  EXPECT_EQ(GetCellFcar(3), 77);
  EXPECT_EQ(GetCellKind(4), KindByteInteger);  // old kind 11
  EXPECT_EQ(GetCellByte(4), 0x42);
  EXPECT_EQ(GetCellKind(5), KindFree);  // old kind 1, on the free list after cell 7 (below)
  EXPECT_EQ(GetCellKind(10), KindShortInteger);  // old kind 9
  EXPECT_EQ(GetCellFcar(10) & 0xFFFF, 0x1234);
  // Vector type 5: the extended reals became doubles in a new block of 2 x 8 bytes.
  EXPECT_EQ(CellAt(6).kind, 63);
  EXPECT_EQ(CellAt(6).fcar, 2);
  EXPECT_EQ(GetCellSubtype(6), 11);
  EXPECT_EQ(BlockDoublesForTest(CellAt(6).fcdr), (std::vector<double>{1.0, 3.0}));
  // The list: 16-bit count, its cell ids swapped from the other platform.
  EXPECT_EQ(CellAt(8).fcar, 2);
  EXPECT_EQ(BlockLongsForTest(CellAt(8).fcdr), (std::vector<int32_t>{2, 3}));
  // The text vector of the old single-block format: items "ab" and "c".
  const Cell text = CellAt(9);
  EXPECT_EQ(text.third, 2);
  EXPECT_EQ(Chars(text.fcar), "abc");
  EXPECT_EQ(BlockLongsForTest(text.fcdr), (std::vector<int32_t>{2, 3}));
  // The object's runtime word.
  EXPECT_EQ(CellAt(11).fcdr, -1);
  EXPECT_EQ(GetCellSpaceState().freeHead, 7);
  EXPECT_EQ(GetCellFcar(7), 5);
}

TEST_F(ObjectTables, Version20PropertiesAreRewrittenByKey) {
  Load("version20.kvl");
  // Ten-byte big-endian entries, re-encoded; entry 7, on the free list, is freed.
  ASSERT_EQ(GetPropertyTableState().allocprop, 8);
  const std::vector<std::pair<int, int>> expected = {
      {-96, 3},          // -9 below version 36
      {-8, 2},           // -7 below version 36
      {-66, 0},          // kept for the conversion
      {-127, 0},         // -85: a key no longer known
      {-162, 0x44434241},  // the 4 bytes keep their file order: "ABCD"
      {-107, 0x00020001},  // the halves exchanged
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(EntryAt(static_cast<int32_t>(i)).key, expected[i].first) << i;
    EXPECT_EQ(EntryAt(static_cast<int32_t>(i)).value, expected[i].second) << i;
  }
  // -157 held a vector cell: it now holds the vector's block, already converted with the
  // cell (16-bit values widened), and the cell is gone while its block stays.
  EXPECT_EQ(EntryAt(6).key, -157);
  EXPECT_EQ(BlockLongsForTest(EntryAt(6).value), (std::vector<int32_t>{1, -2, 300}));
  EXPECT_EQ(GetCellKind(7), KindFree);
  EXPECT_EQ(EntryAt(7).key, 0);
  EXPECT_EQ(EntryAt(7).value, -1);
  EXPECT_EQ(GetPropertyTableState().freeHead, 7);
  EXPECT_EQ(GetPropertyOr(11, -96, 0), 3);
  // The link record, re-encoded.
  ASSERT_EQ(GetDependencyLinkState().table.count, 1);
  const DependencyLink link = LinkRecords()[0];
  EXPECT_EQ(link.contextKey, -13);
  EXPECT_EQ(link.linkKey, -12);
  EXPECT_EQ(link.dependent, 11);
  EXPECT_EQ(link.nextOfTarget, -1);
}

TEST_F(ObjectTables, Version30KindZeroAndOldVectorTypesAreConverted) {
  Load("version30.kvl");
  EXPECT_EQ(GetCellKind(2), KindNumber);
  EXPECT_EQ(GetCellNumber(2), 6.25);
  EXPECT_EQ(GetCellSubtype(3), 11);
  EXPECT_EQ(BlockDoublesForTest(GetCellFcdr(3)), (std::vector<double>{-0.5, 1024.0, 0.0}));
  EXPECT_EQ(GetCellSubtype(4), 1);
  EXPECT_EQ(BlockLongsForTest(GetCellFcdr(4)), (std::vector<int32_t>{-32768, 7}));
  EXPECT_EQ(GetCellNumber(5), -7.5);
  // From version 24 on the relation's two halves are copied as they stand.
  EXPECT_EQ(GetCellSubtype(1), 7);
  EXPECT_EQ(GetCellHighSubtype(1), 8);
}

TEST_F(ObjectTables, TablesOfTheOtherPlatformAreReencoded) {
  Load("other_platform46.kvl");
  EXPECT_EQ(BlockLongsForTest(GetCellFcdr(2)), (std::vector<int32_t>{1, -70000}));
  EXPECT_EQ(BlockDoublesForTest(GetCellFcdr(3)), (std::vector<double>{0.1}));
  BlockId words = GetCellFcdr(4);
  uint16_t word = 0;
  ASSERT_TRUE(ReadBlockWord(words, 0, &word));
  EXPECT_EQ(word, 258);
  ASSERT_TRUE(ReadBlockWord(words, 1, &word));
  EXPECT_EQ(static_cast<int16_t>(word), -3);
  EXPECT_EQ(BlockLongsForTest(GetCellFcar(5)), (std::vector<int32_t>{1, 0}));  // case indices
  EXPECT_EQ(GetCellFcdr(5), 1);
  EXPECT_EQ(BlockLongsForTest(GetCellFcdr(6)), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(BlockLongsForTest(GetCellFcdr(7)), (std::vector<int32_t>{2, 3}));  // end offsets
  EXPECT_EQ(Chars(GetCellFcar(7)), "xyz");
  EXPECT_EQ(GetFloatPairFirst(11), 1.5);
  EXPECT_EQ(GetFloatPairSecond(11), -2.0);
  EXPECT_EQ(GetCellSubtype(9), 25);
  // Properties: the plain records keep their bytes, the blocks of 32-bit values are swapped.
  int32_t record = 0;
  ASSERT_TRUE(GetProperty(8, -162, &record));
  EXPECT_EQ(std::memcmp(&record, "ABCD", 4), 0);
  ASSERT_TRUE(GetProperty(8, -59, &record));
  EXPECT_EQ(std::memcmp(&record, "XYZ", 3), 0);
  EXPECT_EQ(GetPropertyOr(8, -107, 0), 0x00020001);
  EXPECT_EQ(BlockLongsForTest(GetPropertyOr(8, -157, -1)), (std::vector<int32_t>{0x01020304}));
  EXPECT_EQ(BlockLongsForTest(GetPropertyOr(8, -6, -1)), (std::vector<int32_t>{9, 10}));
  EXPECT_EQ(BlockLongsForTest(GetPropertyOr(8, -167, -1)), (std::vector<int32_t>{0, 1}));
  const DependencyLink link = LinkRecords()[0];
  EXPECT_EQ(link.contextKey, -13);
  EXPECT_EQ(link.dependent, 8);
  EXPECT_EQ(link.target, 1);
  EXPECT_EQ(link.previousOfDependent, -1);
  EXPECT_FALSE(GetDamageFlags().damaged);
}

TEST_F(ObjectTables, Version35And40KeysAreRewritten) {
  Load("version35.kvl");
  const std::vector<std::pair<int, int>> v35 = {{-96, 3}, {-8, -1}, {-66, 0}, {-127, 0}, {-18, 12}};
  for (size_t i = 0; i < v35.size(); ++i) {
    EXPECT_EQ(EntryAt(static_cast<int32_t>(i)).key, v35[i].first) << i;
    EXPECT_EQ(EntryAt(static_cast<int32_t>(i)).value, v35[i].second) << i;
  }
  FreeObjectTables();

  Load("version40.kvl");
  // The slot list's vector cell became its block; the cell is freed, the block kept.
  const BlockId slots = EntryAt(0).value;
  EXPECT_EQ(EntryAt(0).key, -156);
  EXPECT_EQ(BlockLongsForTest(slots), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(GetCellKind(3), KindFree);
  // -158 named an integer cell, no vector: it holds nothing now, and the cell stays.
  EXPECT_EQ(EntryAt(1).value, -1);
  EXPECT_EQ(GetCellKind(4), KindInteger);
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_EQ(EntryAt(2).key, -9);  // kept for the conversion from version 36 on
}

TEST_F(ObjectTables, CountsTheFileCannotHoldFailBeforeAnythingIsAllocated) {
  for (const char* name : {"negative_cell_count.kvl", "huge_cell_count.kvl",
                           "huge_property_count.kvl", "negative_link_count.kvl"}) {
    ASSERT_NO_FATAL_FAILURE(Open(name));
    const int32_t handles = LiveMemHandleCount();
    EXPECT_FALSE(LoadObjectTables()) << name;
    // Nothing is left of the tables read before the damaged one.
    EXPECT_LE(LiveMemHandleCount(), handles) << name;
    EXPECT_EQ(LastMessage(),
              "Korvel\xC2\xAE cannot open the file , because it was created by an older version "
              "of the program, or is damaged.")
        << name;
    ClearError();
  }
}

// Counts whose records take more than 4 GiB of the file, where 32 bits would have counted 16,
// 8, 4 and 24 bytes (store/testdata/tables/make_table_fixtures.py's wrapping_counts()). Each
// file is extended with a hole to 5 GiB, so that the records fit in what is left of it and
// only their size, too large for one handle, refuses them.
constexpr const char* kWrappingCounts[] = {
    "wrapping_cell_count.kvl", "wrapping_property_count.kvl", "wrapping_name_string_count.kvl",
    "wrapping_link_count.kvl"};

void ExtendWithHole(FileHandle file) {
  ASSERT_EQ(ftruncate(file, int64_t{5} << 30), 0) << std::strerror(errno);
}

TEST_F(ObjectTables, CountsWhoseRecordsTakeMoreThanFourGiBAreRefused) {
  for (const char* name : kWrappingCounts) {
    ASSERT_NO_FATAL_FAILURE(Open(name));
    ASSERT_NO_FATAL_FAILURE(ExtendWithHole(file_->file()));
    const int32_t handles = LiveMemHandleCount();
    EXPECT_FALSE(LoadObjectTables()) << name;
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << name;
    EXPECT_LE(LiveMemHandleCount(), handles) << name;
    ClearError();
  }
}

TEST_F(ObjectTables, FreeHeadsThatNameNoFreeEntryBecomeNone) {
  for (const char* name : {"damaged_free_heads.kvl", "free_heads_outside.kvl"}) {
    ClearDamageFlags();
    Load(name);
    EXPECT_EQ(GetCellSpaceState().freeHead, kNoCell) << name;
    EXPECT_EQ(GetDependencyLinkState().table.freeHead, kNoLink) << name;
    EXPECT_TRUE(GetDamageFlags().damaged) << name;
    // Allocation grows instead of failing.
    const int32_t cells = GetCellSpaceState().cellCount;
    EXPECT_EQ(IntegerCellForTest(1), cells) << name;
    EXPECT_EQ(GetCellKind(0), KindError) << name;
    FreeObjectTables();
  }
  // The looping free list of properties: its walk ends, and both entries are free.
  Load("damaged_free_heads.kvl");
  EXPECT_EQ(EntryAt(0).key, 0);
  EXPECT_EQ(EntryAt(1).key, 0);
  EXPECT_EQ(EntryAt(2).key, -18);
  EXPECT_EQ(GetPropertyOr(2, -18, 0), 5);
}

// The document the merge goes into: a few cells, properties, blocks and links beside its
// two shared cells.
class MergedTables : public ObjectTables {
 protected:
  void SetUp() override {
    ObjectTables::SetUp();
    first_ = ObjectCellForTest();
    second_ = ObjectCellForTest();
    ASSERT_TRUE(AddProperty(first_, -18, 1));
    ASSERT_NE(AddDependencyLink(first_, second_, -13, -12), kNoLink);
    block_ = NumberCellForTest(4.5);
    ReleaseCell(IntegerCellForTest(3));  // a free cell
    BlockId bytes = kNoBlock;
    ASSERT_TRUE(NewBlockOfLongs(3, &bytes));
    named_ = NamedObjectForTest("First");
  }

  CellId first_ = kNoCell;
  CellId second_ = kNoCell;
  CellId block_ = kNoCell;
  CellId named_ = kNoCell;
};

TEST_F(MergedTables, MergingShiftsEveryIdAndTakesTheDocumentsSharedCells) {
  const int32_t cellBase = GetCellSpaceState().cellCount;
  const int32_t entryBase = GetPropertyTableState().allocprop;
  const int32_t linkBase = GetDependencyLinkState().table.count;
  const int32_t blockBase = BlockIdCapacity();
  const uint16_t errorCount = GetCellRefCount(ErrorCell());
  const uint16_t singleCount = GetCellRefCount(SingleCaseRelation());
  ASSERT_TRUE(MergeBlocks("merge46.kvl"));
  ASSERT_TRUE(MergeObjectTables());
  EXPECT_FALSE(ErrorPending());
  // The reference value named the merged error cell and single-case relation: it names the
  // document's own now, each with one more reference.
  const CellId refVal = cellBase + 3;
  EXPECT_EQ(GetCellFcar(refVal), ErrorCell());
  EXPECT_EQ(GetCellFcdr(refVal), SingleCaseRelation());
  // The list's block and its elements: the error cell, and cell 3 shifted.
  const CellId list = cellBase + 4;
  EXPECT_EQ(GetCellFcdr(list), blockBase + 0);
  EXPECT_EQ(BlockLongsForTest(GetCellFcdr(list)), (std::vector<int32_t>{ErrorCell(), refVal}));
  EXPECT_EQ(GetCellRefCount(ErrorCell()), errorCount + 2);
  EXPECT_EQ(GetCellRefCount(SingleCaseRelation()), singleCount + 1);
  // The object: its chain head shifted, its runtime word cleared, its properties shifted.
  const CellId object = cellBase + 2;
  EXPECT_EQ(GetCellFcar(object), entryBase + 0);
  EXPECT_EQ(GetCellFcdr(object), -1);
  EXPECT_EQ(GetPropertyOr(object, -8, -1), cellBase + 6);
  EXPECT_EQ(GetPropertyOr(object, -13, -1), linkBase + 0);
  EXPECT_EQ(BlockLongsForTest(GetPropertyOr(object, -6, -1)), (std::vector<int32_t>{cellBase + 7}));
  EXPECT_EQ(GetPropertyOr(object, -18, -1), 99);
  // Both ends and all four chain indices of the links.
  const DependencyLink first = LinkRecords()[static_cast<size_t>(linkBase)];
  const DependencyLink second = LinkRecords()[static_cast<size_t>(linkBase + 1)];
  EXPECT_EQ(first.dependent, object);
  EXPECT_EQ(first.target, cellBase + 7);
  EXPECT_EQ(first.nextOfDependent, linkBase + 1);
  EXPECT_EQ(first.nextOfTarget, linkBase + 1);
  EXPECT_EQ(second.previousOfDependent, linkBase);
  EXPECT_EQ(second.previousOfTarget, linkBase);
  EXPECT_EQ(first.previousOfDependent, -1);
  // The merged free cell, entry and record are on the document's free lists.
  EXPECT_EQ(GetCellSpaceState().freeHead, cellBase + 5);
  EXPECT_EQ(GetPropertyTableState().freeHead, entryBase + 4);
  EXPECT_EQ(GetDependencyLinkState().table.freeHead, linkBase + 2);
  // Ending the merge frees the merged shared cells, which nothing else names.
  EndCellMerge();
  EXPECT_EQ(GetCellKind(cellBase + 0), KindFree);
  EXPECT_EQ(GetCellKind(cellBase + 1), KindFree);
  EXPECT_EQ(GetCellRefCount(ErrorCell()), errorCount + 2);
  EXPECT_FALSE(ErrorPending());
}

// The merged file's shared cells are its own cells of their kinds, or none: an integer
// named as its error cell and a cell it lacks named as its single-case relation take no
// reference from the document's own, and the merge ends without releasing them.
TEST_F(MergedTables, SharedCellsThatAreNotTheFilesOwnAreNone) {
  const int32_t cellBase = GetCellSpaceState().cellCount;
  const uint16_t errorCount = GetCellRefCount(ErrorCell());
  ClearDamageFlags();
  ASSERT_TRUE(MergeBlocks("merge46_bad_shared.kvl"));
  ASSERT_TRUE(MergeObjectTables());
  EXPECT_TRUE(GetDamageFlags().damaged);
  const CellId refVal = cellBase + 3;
  EXPECT_EQ(GetCellFcar(refVal), cellBase + 0);
  EXPECT_EQ(GetCellFcdr(refVal), cellBase + 1);
  EXPECT_EQ(GetCellRefCount(ErrorCell()), errorCount);
  EndCellMerge();
  EXPECT_EQ(GetCellKind(cellBase + 6), KindInteger);
  EXPECT_EQ(GetCellRefCount(cellBase + 6), 1);
  EXPECT_EQ(GetCellKind(cellBase + 0), KindError);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(MergedTables, AFailureAtEachStepIsUndoneToTheLastByte) {
  const StoreImageForTest before = ImageOfStoreForTest();
  struct Step {
    const char* file;
    bool blocksMerge;
  };
  const Step steps[] = {
      {"merge46_cut_cells.kvl", true},
      {"merge46_cut_properties.kvl", true},
      {"merge46_cut_names.kvl", true},
      {"merge46_cut_links.kvl", true},
      {"merge46_unknown_record.kvl", true},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(MergeBlocks(step.file), step.blocksMerge) << step.file;
    EXPECT_FALSE(MergeObjectTables()) << step.file;
    EXPECT_TRUE(ErrorPending()) << step.file;
    ClearError();
    EXPECT_EQ(ImageOfStoreForTest(), before) << step.file;
  }
  // A step after the tables (the state block, say) fails: the whole merge is undone.
  ASSERT_TRUE(MergeBlocks("merge46.kvl"));
  ASSERT_TRUE(MergeObjectTables());
  UndoStoreMerge();
  EXPECT_EQ(ImageOfStoreForTest(), before);
  // The blocks of a file that cannot be merged: nothing of it stays.
  bytes_ = Fixture("version35.kvl");
  file_ = std::make_unique<DatafileForTest>(folder_.PathOf("older.kvl"), bytes_);
  SetStoreMergeBases();
  EXPECT_FALSE(MergeDatafileBlocks(file_->file()));
  UndoStoreMerge();
  ClearError();
  EXPECT_EQ(ImageOfStoreForTest(), before);
  // With no merge in progress an undo changes nothing.
  UndoStoreMerge();
  EXPECT_EQ(ImageOfStoreForTest(), before);
}

TEST_F(MergedTables, CountsWhoseRecordsTakeMoreThanFourGiBAreRefusedAndUndone) {
  const StoreImageForTest before = ImageOfStoreForTest();
  for (const char* name : kWrappingCounts) {
    ASSERT_TRUE(MergeBlocks(name)) << name;
    ASSERT_NO_FATAL_FAILURE(ExtendWithHole(file_->file()));
    EXPECT_FALSE(MergeObjectTables()) << name;
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << name;
    ClearError();
    EXPECT_EQ(ImageOfStoreForTest(), before) << name;
  }
}

// The name tables of store/testdata/tables/make_table_fixtures.py's names(): objects 2, 3
// and 4 name records 0, 2 and 3; record 1 is free; the names Age, Sales Price and none, and
// three bytes "xyz" past the last name.
struct StoredName {
  int16_t top, left, bottom, right;
  uint32_t created, modified;
};
constexpr StoredName kStoredNames[] = {
    {40, 20, 140, 220, 1000, 2000},
    {0, 0, 0, 0, 0, 0},
    {-5, 7, 25, 300, 0x80000001, 0xFFFFFFFF},
    {30, 30, 30, 30, 3, 4},
};

void ExpectStoredNames(const std::string& file, int16_t shift, int32_t characters) {
  ASSERT_EQ(GetNameTableState().count, 4) << file;
  EXPECT_EQ(GetNameTableState().freeHead, 1) << file;
  EXPECT_EQ(NamePoolStringCount(), 4) << file;
  for (int32_t i = 0; i < 4; ++i) {
    const StoredName& stored = kStoredNames[i];
    PixelRect rect;
    EXPECT_TRUE(GetObjectWindowRect(i, &rect));
    EXPECT_EQ(rect, (PixelRect{static_cast<int16_t>(stored.top - shift), stored.left,
                               static_cast<int16_t>(stored.bottom - shift), stored.right}))
        << file << " " << i;
    EXPECT_EQ(GetNameCreated(i), stored.created) << file << " " << i;
    EXPECT_EQ(GetNameModified(i), stored.modified) << file << " " << i;
  }
  EXPECT_EQ(NameRecords()[0].link, kNameRecordInUse) << file;
  EXPECT_EQ(NameOfObjectForTest(2), "Age") << file;
  EXPECT_EQ(NameOfObjectForTest(3), "Sales Price") << file;
  EXPECT_EQ(NameOfObjectForTest(4), "") << file;
  EXPECT_EQ(MemHandleSize(GetNameTableState().poolCharacters), characters) << file;
}

TEST_F(ObjectTables, NameTablesLoadFromEitherPlatformAndOlderVersions) {
  struct Case {
    const char* file;
    int16_t shift;       // below version 42 the rectangles move up by 20
    int32_t characters;  // below version 35 the old text trailer goes
  };
  const Case cases[] = {
      {"names46.kvl", 0, 17},
      {"names_other46.kvl", 0, 17},  // 18-byte big-endian records
      {"names41.kvl", 20, 17},
      {"names34.kvl", 20, 14},
  };
  for (const Case& c : cases) {
    ClearDamageFlags();
    Load(c.file);
    ExpectStoredNames(c.file, c.shift, c.characters);
    int64_t size = 0;
    NameTableSize(&size);
    EXPECT_EQ(size, c.characters + 4 * (4 + 5 * 4) + 16) << c.file;
    EXPECT_FALSE(GetDamageFlags().damaged) << c.file;
    FreeObjectTables();
  }
}

// Offsets that run backwards or past the characters read as empty names; validation makes
// them rise within the characters, gives every record a string, cuts the looping free list
// and the -1 entry naming no record, with the damage flag.
TEST_F(ObjectTables, DamagedNamesReadEmptyAndValidationRepairsThem) {
  Load("names_damaged46.kvl");
  EXPECT_EQ(NameOfObjectForTest(2), "");
  EXPECT_EQ(NameOfObjectForTest(3), "");
  ClearDamageFlags();
  ASSERT_TRUE(CheckStoreTables());
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_EQ(std::vector<int32_t>(NamePoolEnds().begin(), NamePoolEnds().end()),
            (std::vector<int32_t>{4, 4, 4}));
  EXPECT_EQ(NameRecords()[1].link, 2);
  EXPECT_EQ(NameRecords()[2].link, -1);
  EXPECT_EQ(GetPropertyOr(3, kNameRecordKey, 0), -1);
  EXPECT_EQ(GetPropertyOr(2, kNameRecordKey, -1), 0);
  // The repaired table takes names again, and allocates past the cut list.
  ASSERT_TRUE(SetPoolString(0, fixtures::Counted("Age")));
  EXPECT_EQ(NameOfObjectForTest(2), "Age");
  int32_t record = -1;
  ASSERT_TRUE(AllocateNameRecord(&record));
  EXPECT_EQ(record, 1);
  ASSERT_TRUE(AllocateNameRecord(&record));
  EXPECT_EQ(record, 2);
  ASSERT_TRUE(AllocateNameRecord(&record));
  EXPECT_EQ(record, 3);
  EXPECT_FALSE(ErrorPending());
}

// The merged names keep their records under the shifted indices, and the merged free list
// goes onto the document's in its order.
TEST_F(MergedTables, MergedNamesAndFreeRecordsJoinTheDocuments) {
  const int32_t cellBase = GetCellSpaceState().cellCount;
  const int32_t nameBase = GetNameTableState().count;
  const int32_t freeHead = GetNameTableState().freeHead;
  ASSERT_TRUE(MergeBlocks("merge46.kvl"));
  ASSERT_TRUE(MergeObjectTables());
  EndCellMerge();
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(NameOfObjectForTest(named_), "First");
  EXPECT_EQ(NameOfObjectForTest(cellBase + 2), "Weight");
  EXPECT_EQ(NameOfObjectForTest(cellBase + 7), "Income");
  EXPECT_EQ(GetPropertyOr(cellBase + 7, kNameRecordKey, -1), nameBase + 2);
  PixelRect rect;
  EXPECT_TRUE(GetObjectWindowRect(nameBase + 2, &rect));
  EXPECT_EQ(rect, (PixelRect{5, 6, 7, 8}));
  EXPECT_EQ(GetNameModified(nameBase + 2), 400u);
  // The merged list ran 3, 1: pushed in that order, 1 is the head and 3 follows it.
  EXPECT_EQ(GetNameTableState().freeHead, nameBase + 1);
  EXPECT_EQ(NameRecords()[static_cast<size_t>(nameBase + 1)].link, nameBase + 3);
  EXPECT_EQ(NameRecords()[static_cast<size_t>(nameBase + 3)].link, freeHead);
  EXPECT_EQ(NamePoolStringCount(), GetNameTableState().count);
}

// A document whose characters run past its last name: the merge cuts them off, and its undo
// puts them back.
TEST_F(ObjectTables, AnUndoneMergeLeavesTheNamesAsTheyWere) {
  Load("names46.kvl");
  const StoreImageForTest before = ImageOfStoreForTest();
  ASSERT_TRUE(MergeBlocks("merge46.kvl"));
  ASSERT_TRUE(MergeObjectTables());
  EXPECT_EQ(NameOfObjectForTest(2), "Age");
  EXPECT_EQ(MemHandleSize(GetNameTableState().poolCharacters), 14 + 12);
  UndoStoreMerge();
  EXPECT_EQ(ImageOfStoreForTest(), before);
  EXPECT_EQ(ImageOfStoreForTest().nameCharacters.size(), 17u);
}

}  // namespace
}  // namespace korvel
