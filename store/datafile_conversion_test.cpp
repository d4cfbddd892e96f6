// Conversion of older records: the fixture (store/testdata/conversion, written by its script
// from the records' layouts) holds each record as an older file keeps it and as the current
// layout holds it; the converter must turn the one into the other exactly.

#include "store/datafile_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/record_copier.h"
#include "store/id_lists.h"
#include "store/slot_lists.h"
#include "testing/block_store_for_test.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

// A block whose records the record's step list converts, or that a block field names; the
// record names it by a marker.
struct NamedBlock {
  std::vector<uint8_t> before, after;
  bool freed = false;  // the conversion frees it
};

struct RecordCase {
  std::string name;
  bool window = false;
  int32_t number = 0;  // the window kind or the property key
  int32_t version = 0;
  int32_t platform = 1;
  std::vector<NamedBlock> blocks;  // by number, each before what names it
  std::vector<uint8_t> before, after;
};

constexpr uint32_t kBlockMarker = 0x7B000000;

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  if (hex == "-") return bytes;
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
    } else if (word == "block") {
      std::istringstream fields(rest);
      size_t number = 0;
      std::string before, after;
      fields >> number >> before >> after;
      if (number != current.blocks.size()) return {};
      current.blocks.push_back({FromHex(before), after == "x" ? std::vector<uint8_t>{} : FromHex(after),
                                after == "x"});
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

// The bytes with each block marker replaced by the id of the block it names, in the file's
// byte order or in the current one.
std::vector<uint8_t> WithIds(std::vector<uint8_t> bytes, const std::vector<BlockId>& ids,
                             bool bigEndian) {
  auto encode = [bigEndian](uint32_t value) {
    std::vector<uint8_t> out(4);
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
      out[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
    return out;
  };
  for (size_t k = 0; k < ids.size(); ++k) {
    const std::vector<uint8_t> marker = encode(kBlockMarker + static_cast<uint32_t>(k));
    const std::vector<uint8_t> id = encode(static_cast<uint32_t>(ids[k]));
    for (auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
         at != bytes.end(); at = std::search(at, bytes.end(), marker.begin(), marker.end())) {
      at = std::copy(id.begin(), id.end(), at);
    }
  }
  return bytes;
}

TEST_F(ConversionTest, EveryRecordOfTheFixtureConvertsToItsCurrentBytes) {
  const std::vector<RecordCase> cases = ReadCases();
  ASSERT_GT(cases.size(), 300U);
  size_t namedBlocks = 0;
  for (const RecordCase& record : cases) {
    SCOPED_TRACE(record.name);
    UseFile(record.version, record.platform);
    ClearDamageFlags();
    const bool fileBigEndian = record.platform != 1;
    std::vector<BlockId> ids;
    for (const NamedBlock& named : record.blocks) {
      ids.push_back(BlockOfForTest(WithIds(named.before, ids, fileBigEndian)));
    }
    namedBlocks += ids.size();
    const std::vector<uint8_t> before = WithIds(record.before, ids, fileBigEndian);
    BlockId block = kNoBlock;
    CellId object = kNoCell;
    if (record.window) {
      object = WindowObjectForTest(static_cast<uint16_t>(record.number), 16);
      ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block));
      FreeBlock(block);
      block = BlockOfForTest(before);
      ASSERT_TRUE(SetProperty(object, kWindowStateKey, block));
      ConvertWindowState(object);
    } else {
      object = ObjectCellForTest();
      // The case flags' holder of an older file: the high half of its third word below
      // 4200, which keeps the flags' low bytes 127 lower.
      if (record.number == kCaseFlagRecordKey) SetCellThird(object, 0);
      block = BlockOfForTest(before);
      ASSERT_TRUE(AddProperty(object, static_cast<PropertyKey>(record.number), block));
      ConvertPropertiesByKey(object);
    }
    EXPECT_EQ(BlockBytesForTest(block), WithIds(record.after, ids, false));
    for (size_t k = 0; k < ids.size(); ++k) {
      if (record.blocks[k].freed) {
        EXPECT_FALSE(HoldsBlock(ids[k])) << "block " << k;
      } else {
        EXPECT_EQ(BlockBytesForTest(ids[k]), WithIds(record.blocks[k].after, ids, false))
            << "block " << k;
      }
    }
    EXPECT_FALSE(GetDamageFlags().damaged);
    EXPECT_FALSE(ErrorPending());
  }
  EXPECT_GT(namedBlocks, 150U);
}

// Below 24 a model record (analysis record type 5) sets the fifth 32-bit field of its
// window's state block to 20, in the file's byte order, since the state is converted after
// its records.
TEST_F(ConversionTest, AnOldModelRecordSetsItsWindowsFifthStateField) {
  for (const RecordCase& record : ReadCases()) {
    if (record.name != "analysis 5 v23f" && record.name != "analysis 5 v24f") continue;
    SCOPED_TRACE(record.name);
    UseFile(record.version, record.platform);
    std::vector<BlockId> ids;
    for (const NamedBlock& named : record.blocks) {
      ids.push_back(BlockOfForTest(WithIds(named.before, ids, true)));
    }
    const CellId window = WindowObjectForTest(20, 64);
    ASSERT_TRUE(AddProperty(window, kAnalysisRecordKey,
                            BlockOfForTest(WithIds(record.before, ids, true))));
    ConvertPropertiesByKey(window);
    int32_t state = kNoBlock;
    ASSERT_TRUE(GetProperty(window, kWindowStateKey, &state));
    int32_t field = 0;
    ASSERT_TRUE(ReadBlockLong(state, 4, &field));
    EXPECT_EQ(field, record.version < 24 ? 20 << 24 : 0);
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

namespace korvel {
namespace {

constexpr PropertyKey kSubObjectOwnerKey = -102;

// A result window of the subkind (word 7 of its state), as the state conversion leaves it.
CellId ResultWindowOfSubkind(uint16_t subkind) {
  const CellId window = WindowObjectForTest(20, 64);
  int32_t state = kNoBlock;
  EXPECT_TRUE(GetProperty(window, kWindowStateKey, &state));
  EXPECT_TRUE(WriteBlockWord(state, 7, subkind));
  return window;
}

// What a subkind's step drops below its version, and nothing from that version on: blocks
// freed, cells released, plain values removed, each property gone.
TEST_F(ConversionTest, AnalysisSubkindsDropWhatTheirVersionsNoLongerKeep) {
  const struct {
    uint16_t subkind;
    int32_t gate;
    std::vector<PropertyKey> blocks, cells, values;
  } cases[] = {
      {3, 37, {-132, kAnalysisRecordKey}, {-131}, {}},
      {4, 37, {-132}, {-131}, {}},
      {5, 24, {-38}, {}, {-32, -33}},
      {7, 24, {}, {}, {kContainerKey, -31}},
  };
  for (const auto& c : cases) {
    for (int32_t version : {c.gate - 1, c.gate}) {
      SCOPED_TRACE(testing::Message() << "subkind " << c.subkind << ", version " << version);
      UseFile(version, 0);
      const bool below = version < c.gate;
      const CellId window = ResultWindowOfSubkind(c.subkind);
      std::vector<BlockId> blocks;
      for (PropertyKey key : c.blocks) {
        blocks.push_back(BlockOfForTest(std::vector<uint8_t>{1, 2, 3, 4}));
        ASSERT_TRUE(AddProperty(window, key, blocks.back()));
      }
      std::vector<CellId> cells;
      std::vector<uint16_t> held;
      for (PropertyKey key : c.cells) {
        cells.push_back(ObjectCellForTest());
        RetainCell(cells.back());
        RetainCell(cells.back());  // one for the window, one for the test
        held.push_back(GetCellRefCount(cells.back()));
        ASSERT_TRUE(AddProperty(window, key, cells.back()));
      }
      for (PropertyKey key : c.values) ASSERT_TRUE(AddProperty(window, key, 5));
      const PropertyKey kept = -5;
      ASSERT_TRUE(AddProperty(window, kept, 6));
      ConvertAnalysisSubkindForTest(window);
      for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(HasProperty(window, c.blocks[i]), !below) << c.blocks[i];
        EXPECT_EQ(HoldsBlock(blocks[i]), !below) << c.blocks[i];
      }
      for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(HasProperty(window, c.cells[i]), !below) << c.cells[i];
        EXPECT_EQ(GetCellRefCount(cells[i]), below ? held[i] - 1 : held[i]) << c.cells[i];
      }
      for (PropertyKey key : c.values) EXPECT_EQ(HasProperty(window, key), !below) << key;
      EXPECT_EQ(GetPropertyOr(window, kept, kNoCell), 6);
      EXPECT_EQ(GetCellKind(window), CellKind::KindIconObject);
      EXPECT_FALSE(ErrorPending());
    }
  }
}

// Subkind 11 below 37 was a socket kept as a result window: its state goes, -4 is 2 and
// its window kind 21.
TEST_F(ConversionTest, OldSocketResultWindowsBecomeSockets) {
  for (int32_t version : {36, 37}) {
    SCOPED_TRACE(version);
    UseFile(version, 0);
    const CellId window = ResultWindowOfSubkind(11);
    int32_t state = kNoBlock;
    ASSERT_TRUE(GetProperty(window, kWindowStateKey, &state));
    ConvertAnalysisSubkindForTest(window);
    const bool below = version < 37;
    EXPECT_EQ(HasProperty(window, kWindowStateKey), !below);
    EXPECT_EQ(HoldsBlock(state), !below);
    EXPECT_EQ(GetPropertyOr(window, -4, kNoCell), below ? 2 : kNoCell);
    EXPECT_EQ(GetCellSubtype(window), below ? 21 : 20);
  }
}

// Subkind 12 below 38, a slide window: -132 freed; each object of its list -47 without an
// update hook gets the window as its hook and joins the window's -99; the list goes.
TEST_F(ConversionTest, OldSlideWindowsAdoptTheirListsUpdateHooks) {
  for (int32_t version : {37, 38}) {
    SCOPED_TRACE(version);
    UseFile(version, 0);
    const CellId window = ResultWindowOfSubkind(12);
    const CellId free = ObjectCellForTest();
    const CellId hooked = ObjectCellForTest();
    const CellId other = ObjectCellForTest();
    ASSERT_TRUE(SetProperty(hooked, kSlideKey, other));
    ASSERT_TRUE(AppendToFirstList(window, free));
    ASSERT_TRUE(AppendToFirstList(window, hooked));
    const BlockId old = BlockOfForTest(std::vector<uint8_t>(64, 9));
    ASSERT_TRUE(AddProperty(window, -132, old));
    const int64_t liveBytes = LiveBlockBytes();
    ConvertAnalysisSubkindForTest(window);
    const bool below = version < 38;
    // The freed block's id may be taken again by the list -99: its bytes show it went.
    EXPECT_EQ(LiveBlockBytes() <= liveBytes - 64 + 8, below) << LiveBlockBytes() - liveBytes;
    EXPECT_EQ(HasProperty(window, -132), !below);
    EXPECT_EQ(HasProperty(window, kFirstListKey), !below);
    EXPECT_EQ(IdsInProperty(window, -99), below ? std::vector<int32_t>{free} : std::vector<int32_t>{});
    EXPECT_EQ(GetPropertyOr(free, kSlideKey, kNoCell), below ? window : kNoCell);
    EXPECT_EQ(GetPropertyOr(hooked, kSlideKey, kNoCell), other);
  }
}

// Old action windows (subkind 19) below 40 re-attach their arguments by the statement's
// code, each unlinked from its old key, and become statements of that code; from 40 on the
// arguments stay where they are, and from 41 on nothing is converted.
TEST_F(ConversionTest, OldActionWindowsReattachTheirArgumentsByCode) {
  struct Argument {
    PropertyKey from, to;
  };
  const struct {
    int32_t code;
    std::vector<Argument> arguments;
  } cases[] = {
      {7, {{kSecondArgumentKey, -103}, {kThirdArgumentKey, -104}}},
      {9, {{kSecondArgumentKey, -103}}},
      {10, {{kFirstArgumentKey, -101}}},
      {12, {{kFirstArgumentKey, -101}}},
      {5, {}},
  };
  for (const auto& c : cases) {
    for (int32_t version : {39, 40, 41}) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << ", version " << version);
      UseFile(version, 0);
      const CellId action = ResultWindowOfSubkind(19);
      ASSERT_TRUE(AddProperty(action, -162, c.code << 8));
      std::vector<CellId> targets;
      for (const Argument& argument : c.arguments) {
        targets.push_back(ObjectCellForTest());
        ASSERT_TRUE(LinkReference(action, targets.back(), argument.from));
      }
      ConvertAnalysisSubkindForTest(action);
      EXPECT_EQ(GetCellKind(action), version < 41 ? CellKind::KindStatement : CellKind::KindIconObject);
      EXPECT_EQ(HasProperty(action, kWindowStateKey), version >= 41);
      if (version < 41) {
        EXPECT_EQ(GetCellCode(action), c.code);
      }
      for (size_t i = 0; i < targets.size(); ++i) {
        const Argument& argument = c.arguments[i];
        const bool moved = version < 40;
        EXPECT_EQ(GetPropertyOr(action, argument.from, kNoCell), moved ? kNoCell : targets[i]);
        EXPECT_EQ(GetPropertyOr(action, argument.to, kNoCell), moved ? targets[i] : kNoCell);
        EXPECT_EQ(GetPropertyOr(targets[i], kSubObjectOwnerKey, kNoCell), moved ? action : kNoCell);
        EXPECT_TRUE(IsLiveCell(targets[i]));
      }
      EXPECT_FALSE(ErrorPending());
    }
  }
  // Code 3: the list -47 becomes the sub-object list -105, in its order.
  UseFile(39, 0);
  const CellId action = ResultWindowOfSubkind(19);
  ASSERT_TRUE(AddProperty(action, -162, 3 << 8));
  const CellId first = ObjectCellForTest();
  const CellId second = ObjectCellForTest();
  ASSERT_TRUE(AppendToFirstList(action, first));
  ASSERT_TRUE(AppendToFirstList(action, second));
  ConvertAnalysisSubkindForTest(action);
  EXPECT_EQ(GetCellKind(action), CellKind::KindStatement);
  EXPECT_EQ(GetCellCode(action), 3);
  EXPECT_FALSE(HasProperty(action, kFirstListKey));
  EXPECT_EQ(IdsInProperty(action, kSubObjectListKey), (std::vector<int32_t>{first, second}));
  for (CellId sub : {first, second}) {
    EXPECT_EQ(GetPropertyOr(sub, kSubObjectOwnerKey, kNoCell), action);
  }
}

// Below 37 an action window of code 4 was a slide window: its code bytes become 12 and
// -1, its state's first word 12, and it is converted as a slide (subkind 12), staying a
// window.
TEST_F(ConversionTest, OldActionWindowsOfCode4BecomeSlideWindows) {
  UseFile(36, 0);
  const CellId action = ResultWindowOfSubkind(19);
  ASSERT_TRUE(AddProperty(action, -162, 4 << 8));
  const CellId listed = ObjectCellForTest();
  ASSERT_TRUE(AppendToFirstList(action, listed));
  ConvertAnalysisSubkindForTest(action);
  EXPECT_EQ(GetCellKind(action), CellKind::KindIconObject);
  EXPECT_EQ(GetObjectCodeByteOf(action, 0), 12);
  EXPECT_EQ(GetObjectCodeByteOf(action, 1) & 0xFF, 0xFF);
  int32_t state = kNoBlock;
  ASSERT_TRUE(GetProperty(action, kWindowStateKey, &state));
  uint16_t first = 0;
  ASSERT_TRUE(ReadBlockWord(state, 0, &first));
  EXPECT_EQ(first, 12);
  EXPECT_EQ(GetPropertyOr(listed, kSlideKey, kNoCell), action);
  EXPECT_FALSE(HasProperty(action, kFirstListKey));
}

// Windows converted without a state copier re-attach their argument below 40.
TEST_F(ConversionTest, WindowsWithoutAStateCopierReattachTheirArgumentBelow40) {
  for (int kind : {12, 16, 21, 33, 35}) {
    for (int32_t version : {39, 40}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", version " << version);
      UseFile(version, 0);
      const CellId window = WindowObjectForTest(static_cast<uint16_t>(kind), 16);
      const CellId argument = ObjectCellForTest();
      ASSERT_TRUE(LinkReference(window, argument, kFirstArgumentKey));
      ConvertWindowState(window);
      const bool below = version < 40;
      EXPECT_EQ(GetPropertyOr(window, kFirstArgumentKey, kNoCell), below ? kNoCell : argument);
      EXPECT_EQ(GetPropertyOr(window, -101, kNoCell), below ? argument : kNoCell);
      EXPECT_EQ(GetPropertyOr(argument, kSubObjectOwnerKey, kNoCell), below ? window : kNoCell);
    }
  }
}

// Smoothers below 39: the record's first word takes the smoother's code, the argument
// becomes the owner -100 and -36 goes.
TEST_F(ConversionTest, OldSmoothersNameTheirOwner) {
  for (int32_t version : {38, 39}) {
    SCOPED_TRACE(version);
    UseFile(version, 0);
    const CellId smoother = ObjectCellForTest();
    SetCellKind(smoother, CellKind::KindSmoother);
    SetCellFcdr(smoother, 258);
    const CellId owner = ObjectCellForTest();
    ASSERT_TRUE(LinkReference(smoother, owner, kFirstArgumentKey));
    const BlockId record = BlockOfForTest(std::vector<uint8_t>{0xFF, 0xFF, 7, 7});
    ASSERT_TRUE(AddProperty(smoother, -84, record));
    ConvertSmoother(smoother);
    const bool below = version < 39;
    EXPECT_EQ(BlockBytesForTest(record),
              below ? (std::vector<uint8_t>{0x02, 0x01, 7, 7}) : (std::vector<uint8_t>{0xFF, 0xFF, 7, 7}));
    EXPECT_EQ(GetPropertyOr(smoother, kSmootherOwnerKey, kNoCell), below ? owner : kNoCell);
    EXPECT_EQ(GetPropertyOr(smoother, kFirstArgumentKey, kNoCell), below ? kNoCell : owner);
  }
}

// -167 of a coded object from the other platform: every block it lists has its words
// swapped; other objects and this platform's files leave them alone.
TEST_F(ConversionTest, ACodedObjectsListedWordBlocksAreSwappedWhenForeign) {
  const std::vector<uint8_t> words = {0x12, 0x34, 0x56, 0x78};
  for (auto [platform, coded] : {std::pair{0, true}, std::pair{0, false}, std::pair{1, true}}) {
    SCOPED_TRACE(testing::Message() << "platform " << platform << (coded ? ", coded" : ""));
    UseFile(46, platform);
    const CellId object = ObjectCellForTest();
    if (coded) SetCellKind(object, CellKind::KindCodedObject);
    const BlockId first = BlockOfForTest(words);
    const BlockId second = BlockOfForTest(words);
    std::vector<uint8_t> list(8);
    for (int i = 0; i < 4; ++i) {
      list[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(first) >> (8 * i));
      list[static_cast<size_t>(4 + i)] =
          static_cast<uint8_t>(static_cast<uint32_t>(second) >> (8 * i));
    }
    ASSERT_TRUE(AddProperty(object, -167, BlockOfForTest(list)));
    ConvertPropertiesByKey(object);
    const bool swapped = platform == 0 && coded;
    const std::vector<uint8_t> expected =
        swapped ? std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56} : words;
    EXPECT_EQ(BlockBytesForTest(first), expected);
    EXPECT_EQ(BlockBytesForTest(second), expected);
  }
}

// The case flags' low bytes are raised by 127 only below 33 and only while the high half of
// the holder's third word is below 4200.
TEST_F(ConversionTest, OldCaseFlagsAreRaisedOnlyForHoldersBelow4200) {
  for (int32_t high : {4199, 4200}) {
    SCOPED_TRACE(high);
    UseFile(32, 1);
    const CellId holder = ObjectCellForTest();
    SetCellThird(holder, high << 16);
    const BlockId flags = BlockOfForTest(std::vector<uint8_t>{0x01, 0x02});
    std::vector<uint8_t> record(16, 0);
    for (int i = 0; i < 4; ++i) {
      record[static_cast<size_t>(12 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(flags) >> (8 * i));
    }
    ASSERT_TRUE(AddProperty(holder, kCaseFlagRecordKey, BlockOfForTest(record)));
    ConvertPropertiesByKey(holder);
    EXPECT_EQ(BlockBytesForTest(flags),
              high < 4200 ? (std::vector<uint8_t>{0x80, 0x02}) : (std::vector<uint8_t>{0x01, 0x02}));
  }
}

}  // namespace
}  // namespace korvel
