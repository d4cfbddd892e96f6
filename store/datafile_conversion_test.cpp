// Conversion of older records: the fixture (store/testdata/conversion, written by its script
// from the records' layouts) holds each record as an older file keeps it and as the current
// layout holds it; the converter must turn the one into the other exactly.

#include "store/datafile_conversion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/record_copier.h"
#include "testing/block_store_for_test.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

struct RecordCase {
  std::string name;
  bool window = false;
  int32_t number = 0;  // the window kind or the property key
  int32_t version = 0;
  int32_t platform = 1;
  std::vector<uint8_t> before, after;
};

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::vector<RecordCase> ReadCases() {
  std::ifstream in(SourceTreePath("store/testdata/conversion/conversion_records.txt"));
  std::vector<RecordCase> cases;
  RecordCase current;
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "case") {
      current = RecordCase{};
      current.name = rest;
    } else if (word == "kind" || word == "key") {
      current.window = word == "kind";
      current.number = std::stoi(rest);
    } else if (word == "version") {
      current.version = std::stoi(rest);
    } else if (word == "platform") {
      current.platform = std::stoi(rest);
    } else if (word == "old") {
      current.before = FromHex(rest);
    } else if (word == "new") {
      current.after = FromHex(rest);
    } else if (word == "end") {
      cases.push_back(current);
    }
  }
  return cases;
}

class ConversionTest : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    ClearDamageFlags();
  }
  void TearDown() override {
    SetStreamInputVersion(46);
    SetStreamByteOrder(kLittleEndianInput);
    FreeCopierBuffers();
    ResetConversionState();
    ObjectStoreTest::TearDown();
  }
  static void UseFile(int32_t version, int32_t platform) {
    SetStreamInputVersion(version);
    SetStreamByteOrder(platform == 1 ? kLittleEndianInput : kBigEndianInput);
  }
};

TEST_F(ConversionTest, EveryRecordOfTheFixtureConvertsToItsCurrentBytes) {
  const std::vector<RecordCase> cases = ReadCases();
  ASSERT_GT(cases.size(), 200U);
  for (const RecordCase& record : cases) {
    SCOPED_TRACE(record.name);
    UseFile(record.version, record.platform);
    BlockId block = kNoBlock;
    CellId object = kNoCell;
    if (record.window) {
      object = WindowObjectForTest(static_cast<uint16_t>(record.number), 16);
      ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block));
      FreeBlock(block);
      block = BlockOfForTest(record.before);
      ASSERT_TRUE(SetProperty(object, kWindowStateKey, block));
      ConvertWindowState(object);
    } else {
      object = ObjectCellForTest();
      block = BlockOfForTest(record.before);
      ASSERT_TRUE(AddProperty(object, static_cast<PropertyKey>(record.number), block));
      ConvertPropertiesByKey(object);
    }
    EXPECT_EQ(BlockBytesForTest(block), record.after);
    EXPECT_FALSE(GetDamageFlags().damaged);
    EXPECT_FALSE(ErrorPending());
  }
}

// A window state block over the copier's input limit stays as it was, and the record is
// damage that could not be repaired.
TEST_F(ConversionTest, RecordOverItsLimitIsLeftAndReportedAsDamage) {
  UseFile(40, 0);
  const CellId object = WindowObjectForTest(25, 16);
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block));
  const std::vector<uint8_t> big(513, 7);
  FreeBlock(block);
  block = BlockOfForTest(big);
  ASSERT_TRUE(SetProperty(object, kWindowStateKey, block));
  ConvertWindowState(object);
  EXPECT_EQ(BlockBytesForTest(block), big);
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_TRUE(GetDamageFlags().notRepaired);
}

// A record that ends before its fields do is left as it was; nothing is read past its end.
TEST_F(ConversionTest, RecordCutShortIsLeftAndReportedAsDamage) {
  UseFile(46, 0);
  const std::vector<uint8_t> bytes = {0, 1, 0, 2, 0, 3};  // variable window: W, Rect cut short
  const CellId object = ObjectCellForTest();
  const BlockId block = BlockOfForTest(bytes);
  ASSERT_TRUE(AddProperty(object, -82, block));
  ConvertPropertiesByKey(object);
  EXPECT_EQ(BlockBytesForTest(block), bytes);
  EXPECT_TRUE(GetDamageFlags().notRepaired);
  EXPECT_FALSE(ErrorPending());
}

// Widening a version-23 record outgrows its 64-byte limit: the output grows, the whole
// record is written, and the 16-bit values of its integer blocks become 32-bit ones.
TEST_F(ConversionTest, WideningPastTheOutputLimitGrowsTheRecordAndItsIntegerBlocks) {
  UseFile(23, 0);
  // -63: W, IBlk, IBlk, IBlk, IBlk, L, IBlk; the ids at even offsets, big-endian.
  const BlockId integers = BlockOfForTest(std::vector<uint8_t>{0xFF, 0xFE, 0x00, 0x05});
  std::vector<uint8_t> before = {0x00, 0x09};
  auto putId = [&](int32_t id) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      before.push_back(static_cast<uint8_t>(static_cast<uint32_t>(id) >> shift));
    }
  };
  for (int i = 0; i < 4; ++i) putId(i == 0 ? integers : -1);
  putId(0x01020304);
  putId(-1);
  const CellId object = ObjectCellForTest();
  const BlockId record = BlockOfForTest(before);
  ASSERT_TRUE(AddProperty(object, -63, record));
  ConvertPropertiesByKey(object);
  const std::vector<int32_t> longs = BlockLongsForTest(record);
  ASSERT_EQ(longs.size(), 7U);
  EXPECT_EQ(longs[0], 9);  // the word, padded to four bytes
  EXPECT_EQ(longs[1], integers);
  EXPECT_EQ(longs[5], 0x01020304);
  EXPECT_EQ(BlockLongsForTest(integers), (std::vector<int32_t>{-2, 5}));
  EXPECT_FALSE(GetDamageFlags().damaged);
}

// Below 36 a real block of 10n bytes becomes n doubles, one of 8n bytes is only reordered,
// and one of any other size gives -1 in its record while the old block is kept.
TEST_F(ConversionTest, RealBlocksOfAVersion35FileByTheirSize) {
  UseFile(35, 0);
  // -80 is a record without reals; the cluster tree holds DBlk(n) with n read before it.
  // Head: W, Rect, W, 5 x B, L, WBlk, Rect; then WBlk, WBlk, L, n, IBlk x 3, DBlk(n).
  auto tree = [](int32_t count, BlockId reals) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t value, int width) {
      for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
      }
    };
    put(0, 2);                       // W
    for (int i = 0; i < 4; ++i) put(0, 2);  // Rect
    put(0, 2);                       // W
    for (int i = 0; i < 5; ++i) put(0, 1);  // 5 x B
    put(0, 1);                       // padding to even
    put(0, 4);                       // L
    put(0xFFFFFFFF, 4);              // WBlk
    for (int i = 0; i < 4; ++i) put(0, 2);  // Rect
    put(0xFFFFFFFF, 4);              // WBlk
    put(0xFFFFFFFF, 4);              // WBlk
    put(0, 4);                       // L
    put(static_cast<uint32_t>(count), 4);  // the count n
    for (int i = 0; i < 3; ++i) put(0xFFFFFFFF, 4);  // IBlk x 3
    put(static_cast<uint32_t>(reals), 4);           // DBlk(n)
    put(1, 2);
    put(2, 2);
    put(0, 4);
    put(0, 4);  // Pair
    return bytes;
  };
  // 1.5 as a big-endian extended real: exponent 16383, mantissa 0xC000...
  const std::vector<uint8_t> extended = {0x3F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0};
  const BlockId tenBytes = BlockOfForTest(extended);
  const BlockId oddBytes = BlockOfForTest(std::vector<uint8_t>(9, 1));
  const CellId first = WindowObjectForTest(29, 16);
  const CellId second = WindowObjectForTest(29, 16);
  for (auto [object, reals] : {std::pair{first, tenBytes}, std::pair{second, oddBytes}}) {
    int32_t block = kNoBlock;
    ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block));
    FreeBlock(block);
    ASSERT_TRUE(SetProperty(object, kWindowStateKey, BlockOfForTest(tree(1, reals))));
    ConvertWindowState(object);
  }
  auto realsOf = [](CellId object) {
    int32_t state = kNoBlock;
    int32_t reals = kNoBlock;
    GetProperty(object, kWindowStateKey, &state);
    ReadBlockLong(state, 16, &reals);  // after Head (36 bytes) and seven 32-bit fields
    return reals;
  };
  const BlockId converted = realsOf(first);
  EXPECT_NE(converted, tenBytes);
  EXPECT_FALSE(HoldsBlock(tenBytes));
  EXPECT_EQ(BlockDoublesForTest(converted), std::vector<double>{1.5});
  EXPECT_EQ(realsOf(second), kNoBlock);
  EXPECT_TRUE(HoldsBlock(oddBytes));
  EXPECT_TRUE(GetDamageFlags().notRepaired);
}

// Below 41 old properties go: a version-40 file drops -161 (its block freed) but keeps
// -133; a version-35 file drops -133 too. Remove Computations drops -66 and leaves the
// dependency links' other ends alone.
TEST_F(ConversionTest, OldPropertiesAreDroppedByTheirVersions) {
  for (int32_t version : {40, 35}) {
    SCOPED_TRACE(version);
    UseFile(version, 0);
    const CellId object = ObjectCellForTest();
    const BlockId old = BlockOfForTest(std::vector<uint8_t>{1, 2, 3});
    ASSERT_TRUE(AddProperty(object, -161, old));
    ASSERT_TRUE(AddProperty(object, -133, -1));
    ASSERT_TRUE(AddProperty(object, -92, 5));
    ASSERT_TRUE(AddProperty(object, -5, 6));
    DropOldProperties(object);
    EXPECT_FALSE(HasProperty(object, -161));
    EXPECT_FALSE(HoldsBlock(old));
    EXPECT_EQ(HasProperty(object, -133), version == 40);
    EXPECT_EQ(HasProperty(object, -92), version == 40);
    EXPECT_TRUE(HasProperty(object, -5));
  }
  UseFile(35, 0);
  SetConversionChoices({.removeComputations = true, .verify = false});
  const CellId object = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(object, -66, 17));
  DropOldProperties(object);
  EXPECT_FALSE(HasProperty(object, -66));
}

// A window of a kind without a conversion asks; No aborts the walk, and the open fails.
TEST_F(ConversionTest, WindowOfUnknownKindAsksAndNoAbortsTheConversion) {
  UseFile(40, 0);
  WindowObjectForTest(30, 16);
  const CellId later = WindowObjectForTest(25, 16);
  os::Headless().ClearMessageBoxLog();
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  EXPECT_FALSE(ConvertAllObjects());
  ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1U);
  EXPECT_NE(os::Headless().MessageBoxLog().back().text.find("Bad Window Type: 30"),
            std::string::npos);
  (void)later;
  EXPECT_FALSE(GetDocumentState().changed);

  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  EXPECT_TRUE(ConvertAllObjects());
  EXPECT_TRUE(GetDocumentState().changed);
  EXPECT_TRUE(GetDamageFlags().notRepaired);
}

// Several windows no conversion knows are one problem of the file: the first asks, its Yes
// goes on for the others without asking again, and each leaves the document damaged.
TEST_F(ConversionTest, WindowsOfUnknownKindsAskOnceAndMarkTheDocumentDamaged) {
  UseFile(40, 0);
  WindowObjectForTest(30, 16);
  WindowObjectForTest(0, 16);
  WindowObjectForTest(36, 16);
  os::Headless().ClearMessageBoxLog();
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  EXPECT_TRUE(ConvertAllObjects());
  ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1U);
  EXPECT_NE(os::Headless().MessageBoxLog().back().text.find("Bad Window Type: 30"),
            std::string::npos);
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_TRUE(GetDamageFlags().notRepaired);
  EXPECT_FALSE(ErrorPending());

  // The next open's walk asks again.
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  EXPECT_TRUE(ConvertAllObjects());
  EXPECT_EQ(os::Headless().MessageBoxLog().size(), 2U);
}

// An object whose property chain the file left damaged is the file's damage: the walk goes
// on past it, and no internal inconsistency is left to be reported after the open.
TEST_F(ConversionTest, ADamagedChainOfTheFileIsCountedAsDamage) {
  UseFile(40, 0);
  const CellId damaged = WindowObjectForTest(25, 16);
  const CellId later = WindowObjectForTest(11, 16);
  SetCellFcar(damaged, 1 << 20);
  os::Headless().ClearMessageBoxLog();
  EXPECT_TRUE(ConvertAllObjects());
  EXPECT_FALSE(ErrorPending());
  EXPECT_TRUE(GetDamageFlags().notRepaired);
  EXPECT_TRUE(os::Headless().MessageBoxLog().empty());
  EXPECT_TRUE(HasProperty(later, kWindowStateKey));
  EXPECT_NE(GetErrorState().lastReportedCode, kInternalInconsistency);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// Result windows of older files that stood for what are now statements and coded objects.
TEST_F(ConversionTest, OldActionAndModelWindowsBecomeStatementsAndCodedObjects) {
  UseFile(38, 1);
  auto resultWindow = [](uint16_t subkind) {
    const CellId window = WindowObjectForTest(20, 64);
    int32_t state = kNoBlock;
    EXPECT_TRUE(GetProperty(window, kWindowStateKey, &state));
    EXPECT_TRUE(WriteBlockWord(state, 7, subkind));
    return window;
  };
  const CellId action = resultWindow(19);
  const CellId target = ObjectCellForTest();
  ASSERT_TRUE(LinkReference(action, target, kFirstArgumentKey));
  ASSERT_TRUE(AddProperty(action, -162, 0x00000A00));  // code byte 1: 10
  ConvertAnalysisSubkindForTest(action);
  EXPECT_EQ(GetCellKind(action), CellKind::KindStatement);
  EXPECT_EQ(GetCellCode(action), 10);
  EXPECT_FALSE(HasProperty(action, kWindowStateKey));
  EXPECT_FALSE(HasProperty(action, kFirstArgumentKey));
  EXPECT_EQ(GetPropertyOr(action, -101, kNoCell), target);

  const CellId model = ObjectCellForTest();
  const CellId window = resultWindow(20);
  ASSERT_TRUE(AddProperty(window, -160, model));
  ConvertAnalysisSubkindForTest(window);
  EXPECT_EQ(GetCellKind(window), CellKind::KindCodedObject);
  EXPECT_EQ(GetCellCode(window), 1);
  EXPECT_FALSE(HasProperty(window, -160));
  EXPECT_EQ(GetPropertyOr(model, -166, kNoCell), window);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
