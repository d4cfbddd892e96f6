#include "store/interchange_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "platform/event_queue.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_readers.h"
#include "store/id_lists.h"
#include "store/name_table.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/text_vectors.h"
#include "testing/code_page_tables.h"
#include "testing/interchange_documents.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr PropertyKey kContents = -6;
constexpr PropertyKey kData = -96;
constexpr PropertyKey kRelationCell = -30;
constexpr PropertyKey kVariables = -61;
constexpr PropertyKey kVariableRelation = -62;
constexpr PropertyKey kCaseEditRecord = -63;

std::string SourceFolder() {
  const char* source = std::getenv("KORVEL_SOURCE_DIR");
  return source != nullptr ? source : ".";
}

Bytes Fixture(const std::string& name) {
  return ReadWholeFileForTest(SourceFolder() + "/testdata/interchange/" + name);
}

Bytes Header() { return {'V', 'o', 's', 'k', 0x02, 0x01}; }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The number of the bytes, read alone, with the reader's error.
struct NumberRun {
  const Bytes* bytes;
  bool plain;
  int64_t value;
};

void ReadOneNumber(NumberRun* run) {
  ResetInterchangeReaderState();
  if (run->plain) {
    uint32_t value = 0;
    if (ReadPlainInterchangeNumber(&value)) run->value = value;
  } else {
    int32_t value = 0;
    if (ReadInterchangeNumber(&value)) run->value = value;
  }
}

class InterchangeReader : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenInterchangeDocument()); }
  void TearDown() override { CloseInterchangeDocument(); }

  static NumberRun Number(const Bytes& bytes, bool plain) {
    NumberRun run{&bytes, plain, -99};
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block));
    RunReaderOnBlock(&run, ReadOneNumber, block);
    FreeBlock(block);
    return run;
  }

  static InterchangeReading Read(const Bytes& bytes) {
    ClearError();
    return ReadInterchangeBytesAsBlock(bytes);
  }

  static std::string Name(CellId object) {
    CountedString name;
    ObjectNameText(object, &name);
    const auto text = CountedText(name);
    return {text.begin(), text.end()};
  }

  static std::vector<int32_t> Ids(CellId object, PropertyKey key) { return IdsInProperty(object, key); }

  static CellId Child(CellId folder, const std::string& name) {
    for (int32_t id : Ids(folder, kContents)) {
      if (Name(id) == name) return id;
    }
    return kNoCell;
  }

  static std::vector<uint64_t> DoubleBits(CellId value) {
    std::vector<uint64_t> bits;
    const Cell* cell = FindLiveCell(value);
    if (cell == nullptr) return bits;
    if (cell->kind == static_cast<uint16_t>(CellKind::KindNumber)) {
      const double number = GetCellNumber(value);
      uint64_t word = 0;
      std::memcpy(&word, &number, 8);
      return {word};
    }
    ElementType type{};
    BlockId block = kNoBlock;
    if (!GetVectorCellBlock(value, &type, &block) || type != ElementType::Double) return bits;
    for (int32_t i = 0; i < BlockDoubleCount(block); ++i) {
      double number = 0;
      EXPECT_TRUE(ReadBlockDouble(block, i, &number));
      uint64_t word = 0;
      std::memcpy(&word, &number, 8);
      bits.push_back(word);
    }
    return bits;
  }

  static std::vector<double> Doubles(CellId value) {
    std::vector<double> out;
    for (uint64_t word : DoubleBits(value)) {
      double number = 0;
      std::memcpy(&number, &word, 8);
      out.push_back(number);
    }
    return out;
  }

  // The elements of a typed vector of integers, with its element type.
  static std::vector<int64_t> Integers(CellId value, ElementType* type) {
    std::vector<int64_t> out;
    BlockId block = kNoBlock;
    if (!GetVectorCellBlock(value, type, &block)) return out;
    const int32_t size = BlockSize(block);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    EXPECT_TRUE(ReadBlockPrefix(block, bytes, size));
    for (size_t at = 0; at < bytes.size();) {
      switch (*type) {
        case ElementType::UnsignedByte: out.push_back(bytes[at]); at += 1; break;
        case ElementType::Byte: out.push_back(static_cast<int8_t>(bytes[at])); at += 1; break;
        case ElementType::UnsignedShort: {
          uint16_t v = 0;
          std::memcpy(&v, &bytes[at], 2);
          out.push_back(v);
          at += 2;
          break;
        }
        case ElementType::Short: {
          int16_t v = 0;
          std::memcpy(&v, &bytes[at], 2);
          out.push_back(v);
          at += 2;
          break;
        }
        case ElementType::UnsignedLong: {
          uint32_t v = 0;
          std::memcpy(&v, &bytes[at], 4);
          out.push_back(v);
          at += 4;
          break;
        }
        case ElementType::Long: {
          int32_t v = 0;
          std::memcpy(&v, &bytes[at], 4);
          out.push_back(v);
          at += 4;
          break;
        }
        default: return out;
      }
    }
    return out;
  }

  static std::vector<std::string> Texts(CellId value) {
    std::vector<std::string> out;
    TextVector vector;
    if (!GetTextVectorOfCell(value, &vector)) return out;
    for (int32_t i = 0; i < vector.count; ++i) {
      CountedString item;
      EXPECT_TRUE(GetTextVectorItem(vector, i, &item));
      const auto text = CountedText(item);
      out.emplace_back(text.begin(), text.end());
    }
    return out;
  }

  static int32_t CaseCount(CellId relationObject) {
    int32_t relation = kNoCell;
    if (!GetProperty(relationObject, kRelationCell, &relation)) return -1;
    return RelationCaseCount(relation);
  }

  // A top-level call of function 0 (type 12) whose argument is the block: the value made.
  static CellId ValueOfBlock(const Bytes& block) {
    const InterchangeReading reading =
        Read(Concat({Header(), {0x0E, 0x0C, 0xFF}, block, {0x07, 0x01}}));
    EXPECT_TRUE(reading.read);
    if (reading.objects.empty()) return kNoCell;
    const int32_t alias = GetPropertyOr(reading.objects[0], kFirstArgumentKey, kNoCell);
    const Cell* cell = FindLiveCell(alias);
    return cell == nullptr ? kNoCell : cell->fcdr;
  }
};

TEST_F(InterchangeReader, NumbersReadByTheirFirstByte) {
  struct Case {
    Bytes bytes;
    bool plain;
    int64_t value;
    int16_t error;
    bool tooLarge;
  };
  const std::vector<Case> cases = {
      {{0xEF}, false, 239, 0, false},
      {{0xF0, 0x1E}, false, 240, 0, false},
      {{0xF3, 0x02}, false, 19, 0, false},
      {{0xF7, 0xFF}, false, 2047, 0, false},
      {{0xF8, 0x00, 0x08}, false, 2048, 0, false},
      {{0xF9, 0x00, 0x00, 0x01, 0x00}, false, 65536, 0, false},
      {{0xFD, 0x04, 0x34, 0x12}, false, 0x1234, 0, false},
      {{0xFD, 0x05, 0x78, 0x56, 0x34, 0x12}, false, 0x12345678, 0, false},
      {{0xFD, 0x02, 0x07}, true, 7, 0, false},
      // A width that is itself escaped: 0xFD 0x00 0x04 is 4, so two bytes follow.
      {{0xFD, 0xFD, 0x00, 0x04, 0x34, 0x12}, false, 0x1234, 0, false},
      {{0xFD, 0x0F}, false, -99, kInterchangeBadWidth, false},
      {{0xFD, 0xFE}, true, -99, kInterchangeMarkerForNumber, false},
      {{0xF9, 0xFF, 0xFF, 0xFF, 0xFF}, false, -2, 0, false},
      {{0xF9, 0xFF, 0xFF, 0xFF, 0xFF}, true, 0xFFFFFFFF, 0, false},
      {{0xFE}, false, -2, 0, false},
      {{0xFF}, false, -1, 0, false},
      {{0xFE}, true, -99, kInterchangeMarkerForNumber, false},
      {{0xFA, 1, 0, 0, 0, 0, 0, 0, 0}, false, 1, 0, false},
      {{0xFA, 1, 0, 0, 0, 0, 0, 0, 1}, false, -2, 0, true},
      {{0xFA, 1, 0, 0, 0, 0, 0, 0, 1}, true, -99, kInterchangeMarkerForNumber, true},
      {{0xFC, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 5, 0, false},
      {{0xF8, 0x01}, false, -99, kInterchangeShort, false},
      {{}, false, -99, kInterchangeShort, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    ClearError();
    const NumberRun run = Number(c.bytes, c.plain);
    EXPECT_EQ(run.value, c.value);
    EXPECT_EQ(GetInterchangeReaderState().errorCode, c.error);
    EXPECT_EQ(GetInterchangeReaderState().tooLarge, c.tooLarge);
    // A short input is found before the stream is asked: nothing is posted by it.
    EXPECT_FALSE(ErrorPending());
  }
}

TEST_F(InterchangeReader, SimpleBlocksBecomeValuesByKindAndWidth) {
  ElementType type{};
  // Five 1-bit elements in the one byte 0x0D.
  EXPECT_EQ(Integers(ValueOfBlock({0x60, 0x00, 0x05, 0x0D}), &type),
            (std::vector<int64_t>{1, 0, 1, 1, 0}));
  EXPECT_EQ(type, ElementType::UnsignedByte);
  // A signed 4-bit 0xF is -1.
  EXPECT_EQ(Integers(ValueOfBlock({0x70, 0x01, 0x02, 0x02, 0x7F}), &type),
            (std::vector<int64_t>{-1, 7}));
  EXPECT_EQ(type, ElementType::Byte);
  EXPECT_EQ(Integers(ValueOfBlock({0x70, 0x01, 0x04, 0x02, 0xFF, 0xFF, 0x2C, 0x01}), &type),
            (std::vector<int64_t>{-1, 300}));
  EXPECT_EQ(type, ElementType::Short);
  EXPECT_EQ(Integers(ValueOfBlock({0x60, 0x05, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}), &type),
            (std::vector<int64_t>{4294967295}));
  EXPECT_EQ(type, ElementType::UnsignedLong);
  // One double without a count is a number cell; floats widen.
  const CellId one = ValueOfBlock({0x30, 0x02, 0x06, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
  ASSERT_NE(FindLiveCell(one), nullptr);
  EXPECT_EQ(FindLiveCell(one)->kind, static_cast<uint16_t>(CellKind::KindNumber));
  EXPECT_EQ(Doubles(one), std::vector<double>{1.5});
  EXPECT_EQ(Doubles(ValueOfBlock({0x70, 0x02, 0x05, 0x02, 0, 0, 0, 0x3F, 0, 0, 0xA0, 0xBF})),
            (std::vector<double>{0.5, -1.25}));
  // Padding is skipped; a 64-bit unsigned block is read past and gives no value.
  EXPECT_EQ(Integers(ValueOfBlock({0xC0, 0x02, 0x02, 0x00, 0x00, 0x09, 0x08}), &type),
            (std::vector<int64_t>{9, 8}));
  EXPECT_EQ(ValueOfBlock({0x20, 0x06, 1, 2, 3, 4, 5, 6, 7, 8}), kNoCell);
}

TEST_F(InterchangeReader, TwoColumnsReadAlikeFromAFileAndABlock) {
  const Bytes bytes = Fixture("send_two_columns.vsk");
  ASSERT_FALSE(bytes.empty());
  auto describe = [&](const InterchangeReading& reading) {
    std::ostringstream out;
    EXPECT_TRUE(reading.read);
    EXPECT_EQ(reading.readerError, 0);
    EXPECT_EQ(reading.posted, 0);
    EXPECT_EQ(reading.objects.size(), 1u);
    if (reading.objects.empty()) return std::string();
    const CellId data = reading.objects[0];
    EXPECT_TRUE(IsRoleObject(kDataFolderRole, data));
    out << Name(data) << ":";
    const std::vector<int32_t> groups = Ids(data, kContents);
    EXPECT_EQ(groups.size(), 1u);
    for (int32_t group : groups) {
      EXPECT_TRUE(HasProperty(group, kCaseEditRecord));
      EXPECT_TRUE(IsPendingUpdate(group));
      out << Name(group) << " cases " << CaseCount(group) << ";";
      for (int32_t variable : Ids(group, kVariables)) {
        EXPECT_EQ(GetPropertyOr(variable, kVariableRelation, kNoCell), group);
        const int32_t value = GetPropertyOr(variable, kData, kNoCell);
        out << Name(variable) << "=";
        for (uint64_t bits : DoubleBits(value)) out << std::hex << bits << std::dec << " ";
        for (const std::string& text : Texts(value)) out << "'" << text << "' ";
        out << ";";
      }
      EXPECT_EQ(Ids(group, kContents), Ids(group, kVariables));
    }
    return out.str();
  };
  const std::string expected =
      "Data:[Book1.xls]Sheet1 cases 3;height=3ff8000000000000 fff8000000000000 "
      "c000000000000000 ;name='ab' '' 'caf\x8e' ;";
  EXPECT_EQ(describe(Read(bytes)), expected);
  CloseInterchangeDocument();
  ASSERT_TRUE(OpenInterchangeDocument());
  const ScratchFolderForTest folder;
  const std::string path = folder.Path() + "send_two_columns.vsk";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ClearError();
  BlockId objects = kNoBlock;
  InterchangeReading fromFile;
  fromFile.read = ReadInterchangeFile(file, &objects);
  CloseFileHandle(file);
  fromFile.readerError = GetInterchangeReaderState().errorCode;
  fromFile.posted = GetErrorState().errorCode;
  fromFile.objects = IdsInBlock(objects);
  FreeBlock(objects);
  EXPECT_EQ(describe(fromFile), expected);
}

TEST_F(InterchangeReader, MergedGroupsAndCollidingIds) {
  InterchangeReading reading = Read(Fixture("merge_two_groups.vsk"));
  ASSERT_TRUE(reading.read);
  ASSERT_EQ(reading.objects.size(), 1u);
  const CellId w = Child(reading.objects[0], "w");
  ASSERT_NE(w, kNoCell);
  EXPECT_FALSE(IsPendingUpdate(w));
  EXPECT_EQ(CaseCount(w), 2);
  ASSERT_EQ(Ids(w, kVariables).size(), 1u);
  EXPECT_EQ(Doubles(GetPropertyOr(Ids(w, kVariables)[0], kData, kNoCell)),
            (std::vector<double>{3, -0.5}));

  CloseInterchangeDocument();
  ASSERT_TRUE(OpenInterchangeDocument());
  reading = Read(Fixture("merge_colliding_ids.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.posted, 0);
  const CellId first = Child(reading.objects[0], "[Book1.xls]Sheet1");
  const CellId second = Child(reading.objects[0], "w");
  ASSERT_NE(first, kNoCell);
  ASSERT_NE(second, kNoCell);
  // "Col A" joined relation 1, the first group, whose 3 cases its 2 values do not fit.
  const std::vector<int32_t> members = Ids(first, kVariables);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(Name(members[2]), "Col A");
  EXPECT_FALSE(HasProperty(members[2], kData));
  EXPECT_EQ(CaseCount(first), 3);
  EXPECT_FALSE(HasProperty(second, kVariables));

  // One row: the numbers' block has no count and gives a single number, not a vector.
  CloseInterchangeDocument();
  ASSERT_TRUE(OpenInterchangeDocument());
  reading = Read(Fixture("send_one_row.vsk"));
  ASSERT_TRUE(reading.read);
  const CellId untitled = Child(reading.objects[0], "Untitled");
  ASSERT_NE(untitled, kNoCell);
  EXPECT_EQ(CaseCount(untitled), 1);
  const std::vector<int32_t> columns = Ids(untitled, kVariables);
  ASSERT_EQ(columns.size(), 2u);
  const CellId seven = GetPropertyOr(columns[0], kData, kNoCell);
  ASSERT_NE(FindLiveCell(seven), nullptr);
  EXPECT_EQ(FindLiveCell(seven)->kind, static_cast<uint16_t>(CellKind::KindNumber));
  EXPECT_EQ(Doubles(seven), std::vector<double>{7});
  EXPECT_EQ(Texts(GetPropertyOr(columns[1], kData, kNoCell)), std::vector<std::string>{"x"});
}

TEST_F(InterchangeReader, EveryFeatureOfTheSyntax) {
  const InterchangeReading reading = Read(Fixture("features.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.readerError, 0);
  EXPECT_EQ(reading.posted, 0);
  // The folder, two sockets, the later and the doubled variable, the statement, then the
  // socket completed for id 99.
  ASSERT_EQ(reading.objects.size(), 7u);
  const CellId features = reading.objects[0];
  EXPECT_EQ(Name(features), "features");
  EXPECT_TRUE(HasProperty(features, kCaseEditRecord));
  EXPECT_EQ(CaseCount(features), 3);
  struct Expected {
    std::string name;
    ElementType type;
    std::vector<int64_t> values;
  };
  const std::vector<Expected> integers = {
      {"u1", ElementType::UnsignedByte, {1, 0, 1}},
      {"u2", ElementType::UnsignedByte, {3, 1, 2}},
      {"u4", ElementType::UnsignedByte, {15, 2, 14}},
      {"u8", ElementType::UnsignedByte, {1, 2, 255}},
      {"u16", ElementType::UnsignedShort, {1, 300, 65535}},
      {"u32", ElementType::UnsignedLong, {7, 70000, 4294967295}},
      {"s1", ElementType::Byte, {0, -1, -1}},
      {"s2", ElementType::Byte, {-1, -2, 1}},
      {"s4", ElementType::Byte, {-1, 7, -8}},
      {"s8", ElementType::Byte, {-5, 5, -128}},
      {"s16", ElementType::Short, {-1, 300, -32768}},
      {"s32", ElementType::Long, {-7, 70000, -2147483648LL}},
  };
  for (const Expected& e : integers) {
    SCOPED_TRACE(e.name);
    const CellId variable = Child(features, e.name);
    ASSERT_NE(variable, kNoCell);
    EXPECT_EQ(GetPropertyOr(variable, kVariableRelation, kNoCell), features);
    ElementType type{};
    EXPECT_EQ(Integers(GetPropertyOr(variable, kData, kNoCell), &type), e.values);
    EXPECT_EQ(type, e.type);
  }
  EXPECT_EQ(Doubles(GetPropertyOr(Child(features, "f32"), kData, kNoCell)),
            (std::vector<double>{0.5, -1.25, 3.0}));
  EXPECT_EQ(DoubleBits(GetPropertyOr(Child(features, "f64"), kData, kNoCell)),
            (std::vector<uint64_t>{0x3FB999999999999A, 0x8000000000000000, 0x7FE1CCF385EBC8A0}));
  EXPECT_FALSE(HasProperty(Child(features, "u64"), kData));
  EXPECT_FALSE(HasProperty(Child(features, "short"), kData));

  const CellId socket = reading.objects[1];
  const CellId late = reading.objects[2];
  const CellId again = reading.objects[3];
  const CellId hollow = reading.objects[4];
  const CellId statement = reading.objects[5];
  const CellId undefined = reading.objects[6];
  EXPECT_EQ(Name(socket), "sock");
  EXPECT_EQ(GetPropertyOr(socket, kFirstArgumentKey, kNoCell), late);
  EXPECT_EQ(GetPropertyOr(socket, kFlagWordKey, 0), 0x9);
  int32_t record = -1;
  PixelRect frame;
  ASSERT_TRUE(GetNameRecordIndex(socket, &record));
  ASSERT_TRUE(GetObjectWindowRect(record, &frame));
  // The frame {10, 20, 110, 220} goes to the window: the name record keeps the content rect
  // inside the socket's one-pixel frame (desktop offset 0).
  EXPECT_EQ(std::vector<int32_t>({frame.top, frame.left, frame.bottom, frame.right}),
            std::vector<int32_t>({11, 21, 109, 219}));
  EXPECT_EQ(Name(late), "late");
  EXPECT_EQ(GetPropertyOr(late, kVariableRelation, kNoCell), features);
  EXPECT_EQ(Doubles(GetPropertyOr(late, kData, kNoCell)), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(Name(again), "again");
  EXPECT_NE(again, late);
  EXPECT_EQ(GetPropertyOr(hollow, kFirstArgumentKey, kNoCell), undefined);
  EXPECT_EQ(FindLiveCell(undefined)->kind, static_cast<uint16_t>(CellKind::KindIconObject));
  EXPECT_EQ(Ids(statement, kFirstListKey), (std::vector<int32_t>{late, hollow}));
  const std::vector<int32_t> calls = Ids(statement, kSecondListKey);
  ASSERT_EQ(calls.size(), 1u);
  const Cell* alias = FindLiveCell(GetPropertyOr(calls[0], kFirstArgumentKey, kNoCell));
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(Doubles(alias->fcdr), std::vector<double>{2.5});
}

// classes.vsk (testdata/interchange/make_streams.py): the sockets a, b, c and d (ids 1 to 4),
// then one object for each form in which a statement, a coded object and a built-in call
// take their properties 0, 1 and 2, as the reader's tables of those forms say.
TEST_F(InterchangeReader, EachClassTakesItsPropertiesInItsForm) {
  constexpr PropertyKey kAction = -101;
  constexpr PropertyKey kFirstSub = -103;
  constexpr PropertyKey kSecondSub = -104;
  const InterchangeReading reading = Read(Fixture("classes.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.readerError, 0);
  EXPECT_EQ(reading.posted, 0);
  ASSERT_EQ(reading.objects.size(), 26u);
  const std::vector<CellId>& o = reading.objects;
  const CellId a = o[0], b = o[1], c = o[2], d = o[3];
  EXPECT_EQ(Name(a) + Name(b) + Name(c) + Name(d), "abcd");
  auto at = [](CellId object, PropertyKey key) { return GetPropertyOr(object, key, kNoCell); };
  auto names = [](const std::vector<int32_t>& ids) {
    std::string out;
    for (int32_t id : ids) out += Name(id) + ";";
    return out;
  };
  // The sub-object under the key is the named socket, and names its owner.
  auto sub = [&](CellId owner, PropertyKey key) {
    const CellId object = at(owner, key);
    EXPECT_EQ(at(object, kOwnerKey), owner) << key;
    return Name(object);
  };
  auto is = [](CellId object, CellKind kind, uint16_t code) {
    return GetCellKind(object) == kind && GetCellCode(object) == code;
  };
  using enum CellKind;
  // Statements: opcode 8 two references; 7 a reference and a sub-object; 10 a sub-object
  // (the action) and a reference; 11 a reference and a list.
  EXPECT_TRUE(is(o[4], KindStatement, 8));
  EXPECT_EQ(at(o[4], kFirstArgumentKey), a);
  EXPECT_EQ(at(o[4], kSecondArgumentKey), b);
  EXPECT_TRUE(is(o[5], KindStatement, 7));
  EXPECT_EQ(at(o[5], kFirstArgumentKey), a);
  EXPECT_EQ(sub(o[5], kFirstSub), "s7");
  EXPECT_TRUE(is(o[6], KindStatement, 10));
  EXPECT_EQ(sub(o[6], kAction), "s10");
  EXPECT_EQ(at(o[6], kSecondArgumentKey), b);
  EXPECT_TRUE(is(o[7], KindStatement, 11));
  EXPECT_EQ(at(o[7], kFirstArgumentKey), c);
  EXPECT_EQ(Ids(o[7], kSecondListKey), (std::vector<int32_t>{c, d}));
  // 12: a list where its action belongs becomes a statement of opcode 3 holding the list's
  // objects as its sub-objects.
  EXPECT_TRUE(is(o[8], KindStatement, 12));
  const CellId sequence = at(o[8], kAction);
  EXPECT_TRUE(is(sequence, KindStatement, 3));
  EXPECT_EQ(at(sequence, kOwnerKey), o[8]);
  EXPECT_EQ(names(Ids(sequence, kSubObjectListKey)), "p;q;");
  for (int32_t member : Ids(sequence, kSubObjectListKey)) EXPECT_EQ(at(member, kOwnerKey), sequence);
  // 14 takes none of its properties; 15 only the first.
  EXPECT_TRUE(is(o[9], KindStatement, 14));
  EXPECT_FALSE(HasProperty(o[9], kFirstArgumentKey));
  EXPECT_FALSE(HasProperty(o[9], kSecondArgumentKey));
  EXPECT_TRUE(is(o[10], KindStatement, 15));
  EXPECT_EQ(at(o[10], kFirstArgumentKey), d);
  EXPECT_FALSE(HasProperty(o[10], kSecondArgumentKey));
  // 39 a reference and two sub-objects; 52 two references and a sub-object; 30 two lists.
  EXPECT_TRUE(is(o[11], KindStatement, 39));
  EXPECT_EQ(at(o[11], kFirstArgumentKey), a);
  EXPECT_EQ(sub(o[11], kFirstSub), "t1");
  EXPECT_EQ(sub(o[11], kSecondSub), "t2");
  EXPECT_TRUE(is(o[12], KindStatement, 52));
  EXPECT_EQ(at(o[12], kFirstArgumentKey), a);
  EXPECT_EQ(at(o[12], kSecondArgumentKey), b);
  EXPECT_EQ(sub(o[12], kFirstSub), "u");
  EXPECT_TRUE(is(o[13], KindStatement, 30));
  EXPECT_EQ(Ids(o[13], kFirstListKey), (std::vector<int32_t>{a, b}));
  EXPECT_EQ(Ids(o[13], kSecondListKey), (std::vector<int32_t>{c}));
  // Coded objects: code 0 a sub-object list, code 1 two references.
  EXPECT_TRUE(is(o[14], KindCodedObject, 0));
  EXPECT_EQ(names(Ids(o[14], kSubObjectListKey)), "k1;k2;");
  for (int32_t member : Ids(o[14], kSubObjectListKey)) EXPECT_EQ(at(member, kOwnerKey), o[14]);
  EXPECT_TRUE(is(o[15], KindCodedObject, 1));
  EXPECT_EQ(at(o[15], kFirstArgumentKey), c);
  EXPECT_EQ(at(o[15], kSecondArgumentKey), d);
  // Calls: function 173 its argument list, the call of function 128 in it unwrapped to its
  // argument; 70 two arguments of three given; 103 three; 164 none.
  EXPECT_TRUE(is(o[16], KindFunctionCall, 173));
  const std::vector<int32_t> list = Ids(o[16], kFirstListKey);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(Name(list[1]), "m");
  EXPECT_TRUE(is(o[17], KindFunctionCall, 70));
  EXPECT_EQ(at(o[17], kFirstArgumentKey), a);
  EXPECT_EQ(at(o[17], kSecondArgumentKey), b);
  EXPECT_FALSE(HasProperty(o[17], kThirdArgumentKey));
  EXPECT_TRUE(is(o[18], KindFunctionCall, 103));
  EXPECT_EQ(at(o[18], kFirstArgumentKey), a);
  EXPECT_EQ(at(o[18], kSecondArgumentKey), b);
  EXPECT_EQ(at(o[18], kThirdArgumentKey), c);
  EXPECT_TRUE(is(o[19], KindFunctionCall, 164));
  EXPECT_FALSE(HasProperty(o[19], kFirstArgumentKey));
  // One property at a time: 167 takes its argument 0 and drops its argument 1; code 1
  // drops its property 2, code 0 its property 1; opcode 9 takes no reference for its
  // sub-object.
  EXPECT_TRUE(is(o[20], KindFunctionCall, 167));
  EXPECT_EQ(at(o[20], kFirstArgumentKey), a);
  EXPECT_TRUE(is(o[21], KindFunctionCall, 167));
  for (CellId dropped : {o[21], o[22], o[23], o[24]}) {
    for (PropertyKey key : {kFirstArgumentKey, kSecondArgumentKey, kThirdArgumentKey, kFirstSub,
                            kSubObjectListKey}) {
      EXPECT_FALSE(HasProperty(dropped, key)) << dropped << " " << key;
    }
  }
  EXPECT_TRUE(is(o[22], KindCodedObject, 1));
  EXPECT_TRUE(is(o[23], KindCodedObject, 0));
  EXPECT_TRUE(is(o[24], KindStatement, 9));
  // Common property 9: "box" holds "inside" as its content, and each names the other.
  constexpr PropertyKey kContainer = -34, kContainerAgain = -25, kContained = -29,
                        kContainerContents = -38;
  const CellId box = o[25];
  EXPECT_EQ(Name(box), "box");
  const CellId inside = at(box, kContained);
  EXPECT_EQ(Name(inside), "inside");
  EXPECT_EQ(Ids(box, kContainerContents), std::vector<int32_t>{inside});
  EXPECT_EQ(at(inside, kContainer), box);
  EXPECT_EQ(at(inside, kContainerAgain), box);
}

// loops.vsk: three loops, each closed last by a link of its own form, which is undone:
// the sub-object of opcode 7, the member of code 0's sub-object list, the element of
// opcode 30's reference list. The links of the rest of each loop stay, and the stream
// counts as partly read.
TEST_F(InterchangeReader, LoopsClosedBySubObjectsAndListsAreUndone) {
  const InterchangeReading reading = Read(Fixture("loops.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.readerError, 0);
  EXPECT_EQ(reading.posted, kInterchangeIgnoredError);
  ASSERT_EQ(reading.objects.size(), 8u);
  const std::vector<CellId>& o = reading.objects;
  auto at = [](CellId object, PropertyKey key) { return GetPropertyOr(object, key, kNoCell); };
  // u1 -> the statement of opcode 15 -> opcode 7, whose -103 held it.
  const CellId held = at(o[0], kFirstArgumentKey);
  EXPECT_EQ(GetCellKind(o[1]), CellKind::KindStatement);
  EXPECT_EQ(GetCellCode(o[1]), 7);
  EXPECT_EQ(at(held, kFirstArgumentKey), o[1]);
  EXPECT_FALSE(HasProperty(o[1], -103));
  EXPECT_FALSE(HasProperty(held, kOwnerKey));
  // u2 -> the member -> code 0, whose list held it.
  const CellId member = at(o[2], kFirstArgumentKey);
  EXPECT_EQ(GetCellKind(o[3]), CellKind::KindCodedObject);
  EXPECT_EQ(at(member, kFirstArgumentKey), o[3]);
  EXPECT_TRUE(Ids(o[3], kSubObjectListKey).empty());
  EXPECT_FALSE(HasProperty(member, kOwnerKey));
  // u3 -> 41 -> 42 -> opcode 30, whose list -47 held 41.
  EXPECT_EQ(at(o[4], kFirstArgumentKey), o[6]);
  EXPECT_EQ(GetCellCode(o[5]), 30);
  EXPECT_EQ(at(o[6], kFirstArgumentKey), o[7]);
  EXPECT_EQ(at(o[7], kFirstArgumentKey), o[5]);
  EXPECT_TRUE(Ids(o[5], kFirstListKey).empty());
}

// flags.vsk: common property 13 sets bit 0 of the flag word, 31 bit 3, each alone; false
// sets neither.
TEST_F(InterchangeReader, CommonProperties13And31SetTheirOwnFlagBits) {
  const InterchangeReading reading = Read(Fixture("flags.vsk"));
  ASSERT_TRUE(reading.read);
  ASSERT_EQ(reading.objects.size(), 3u);
  EXPECT_EQ(Name(reading.objects[0]), "thirteen");
  EXPECT_EQ(GetPropertyOr(reading.objects[0], kFlagWordKey, 0), 0x1);
  EXPECT_EQ(Name(reading.objects[1]), "thirty-one");
  EXPECT_EQ(GetPropertyOr(reading.objects[1], kFlagWordKey, 0), 0x8);
  EXPECT_EQ(Name(reading.objects[2]), "neither");
  EXPECT_EQ(GetPropertyOr(reading.objects[2], kFlagWordKey, 0), 0);
}

TEST_F(InterchangeReader, DamagedStreamsStopWithTheirErrorAndPost752) {
  for (int16_t code = 1; code <= 20; ++code) {
    SCOPED_TRACE(code);
    char name[32];
    std::snprintf(name, sizeof name, "damaged_%02d.vsk", code);
    const Bytes bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty());
    const InterchangeReading reading = Read(bytes);
    EXPECT_EQ(reading.readerError, code);
    EXPECT_EQ(reading.posted, kInterchangeDamagedError);
  }
  // A level of 0 and an empty top-level list deliver nothing, and say so.
  for (const Bytes& bytes : {Bytes{'V', 'o', 's', 'k', 0x00, 0x0A, 0xFF, 0x07, 0x01},
                             Concat({Header(), {0x01}})}) {
    const InterchangeReading reading = Read(bytes);
    EXPECT_FALSE(reading.read);
    EXPECT_EQ(reading.readerError, kInterchangeShort);
    EXPECT_EQ(reading.posted, kInterchangeDamagedError);
  }
  // A number too wide for 32 bits where a marker may stand: the rest is kept, with 753.
  const InterchangeReading wide =
      Read(Concat({Header(), {0x0A, 0xFA, 0, 0, 0, 0, 0, 0, 0, 1, 0x07, 0x01}}));
  EXPECT_EQ(wide.readerError, 0);
  EXPECT_EQ(wide.posted, kInterchangeIgnoredError);
  // A relation never defined that a variable joined would be a relational result window,
  // which does not exist yet: it is completed as a Socket, and the stream partly ignored.
  const InterchangeReading joined = Read(Concat({Header(), {0x06, 0x03, 0x18, 0x05, 0x07, 0x01}}));
  ASSERT_TRUE(joined.read);
  ASSERT_EQ(joined.objects.size(), 2u);
  EXPECT_EQ(GetPropertyOr(joined.objects[0], kVariableRelation, kNoCell), joined.objects[1]);
  EXPECT_EQ(FindLiveCell(joined.objects[1])->kind, static_cast<uint16_t>(CellKind::KindIconObject));
  EXPECT_EQ(joined.posted, kInterchangeIgnoredError);
}

// A rotating plot (type 84), whose kind cannot be made yet, leaves an object whose
// definition failed: the orphan check discards it, and a read of nothing else delivers
// nothing, the stream partly ignored. While no discard is wired, it stays, completed as a
// Socket.
TEST_F(InterchangeReader, AnObjectWhoseDefinitionFailedIsDiscarded) {
  const Bytes plot = Concat({Header(), {0x0E, 0x54, 0xFF, 0x07, 0x01}});
  const InterchangeReading discarded = Read(plot);
  EXPECT_FALSE(discarded.read);
  EXPECT_EQ(discarded.posted, kInterchangeIgnoredError);
  Upcall<bool(CellId)>& discard = DiscardFailedObjectUpcall();
  const auto wired = discard.Get();
  discard.Clear();
  const InterchangeReading kept = Read(plot);
  discard.Set(wired);
  ASSERT_TRUE(kept.read);
  ASSERT_EQ(kept.objects.size(), 1u);
  EXPECT_EQ(GetCellSubtype(kept.objects[0]), 21);
  EXPECT_EQ(kept.posted, kInterchangeIgnoredError);
}

// The window objects of the stream that are icon objects of the kind.
int32_t LiveIconsOfKind(uint16_t kind) {
  int32_t count = 0;
  for (CellId id : LiveCells()) {
    const Cell* cell = FindLiveCell(id);
    if (cell->kind == static_cast<uint16_t>(CellKind::KindIconObject) && GetCellSubtype(id) == kind) {
      ++count;
    }
  }
  return count;
}

// A Result window whose analysis cannot be made yet is skipped as data the reader left out:
// nothing is delivered for it, no Socket stands in for it, and the report is the stream's
// (753 ignored, 752 damaged), never the command's 702.
TEST_F(InterchangeReader, AResultWindowThatCannotBeMadeIsLeftOut) {
  constexpr uint16_t kSocketKind = 21;
  for (const uint8_t code : std::vector<uint8_t>{18, 19, 20, 80, 90}) {
    SCOPED_TRACE(static_cast<int>(code));
    const int32_t sockets = LiveIconsOfKind(kSocketKind);
    const InterchangeReading alone = Read(Concat({Header(), {0x06, code, 0x07, 0x01}}));
    EXPECT_FALSE(alone.read);
    EXPECT_EQ(alone.readerError, 0);
    EXPECT_EQ(alone.posted, kInterchangeIgnoredError);
    EXPECT_EQ(LiveIconsOfKind(kSocketKind), sockets);

    const InterchangeReading besideAFolder =
        Read(Concat({Header(), {0x02, 0x07, 0x06, code, 0x07, 0x01}}));
    ASSERT_TRUE(besideAFolder.read);
    ASSERT_EQ(besideAFolder.objects.size(), 1u);
    EXPECT_EQ(GetCellSubtype(besideAFolder.objects[0]), 11);
    EXPECT_EQ(besideAFolder.posted, kInterchangeIgnoredError);
    EXPECT_EQ(LiveIconsOfKind(kSocketKind), sockets);

    // A flag byte without its object bit after it: damaged.
    const InterchangeReading damaged = Read(Concat({Header(), {0x06, code, 0x07, 0x04}}));
    EXPECT_EQ(damaged.readerError, kInterchangeNotAnObject);
    EXPECT_EQ(damaged.posted, kInterchangeDamagedError);
    EXPECT_EQ(LiveIconsOfKind(kSocketKind), sockets);
  }
  // Referenced as well as defined, it is held: it stays, as a Socket, for its user.
  const InterchangeReading held =
      Read(Concat({Header(), {0x06, 0x1E, 0x18, 0x05, 0x07, 0x0E, 0x12, 0x05, 0x07, 0x01}}));
  ASSERT_TRUE(held.read);
  EXPECT_EQ(held.posted, kInterchangeIgnoredError);
}

TEST_F(InterchangeReader, OutsideDataCannotForceAllocationsDepthOrLoops) {
  // A socket holding id 0x7FFFFFF0: one object is made for it, not a table of that size.
  const InterchangeReading far =
      Read(Concat({Header(), {0x06, 0x1E, 0x18, 0xF9, 0xF0, 0xFF, 0xFF, 0x7F, 0x07, 0x01}}));
  ASSERT_TRUE(far.read);
  ASSERT_EQ(far.objects.size(), 2u);
  EXPECT_EQ(GetPropertyOr(far.objects[0], kFirstArgumentKey, kNoCell), far.objects[1]);
  // A negative id names nothing: a reference to it makes an object completed at the end.
  for (const Bytes& id : {Bytes{0xFE}, Bytes{0xF9, 0xFE, 0xFF, 0xFF, 0xFF}}) {
    const InterchangeReading negative = Read(Concat({Header(), {0x06, 0x1E, 0x18}, id, {0x07, 0x01}}));
    ASSERT_TRUE(negative.read);
    ASSERT_EQ(negative.objects.size(), 2u);
    EXPECT_EQ(GetPropertyOr(negative.objects[0], kFirstArgumentKey, kNoCell), negative.objects[1]);
    EXPECT_EQ(FindLiveCell(negative.objects[1])->kind,
              static_cast<uint16_t>(CellKind::KindIconObject));
  }

  // Depth 255 reads; 256 is error 20.
  auto nested = [](int32_t levels) {
    Bytes out = Header();
    for (int32_t d = 0; d < levels; ++d) {
      out.push_back(static_cast<uint8_t>(((d % 16) << 4) | 0x02));
      if (d + 1 < levels) out.push_back(0x08);
    }
    for (int32_t d = levels - 1; d >= 0; --d) out.push_back(static_cast<uint8_t>((d % 16) * 16 + 7));
    out.push_back(0x01);
    return out;
  };
  InterchangeReading deep = Read(nested(256));
  EXPECT_EQ(deep.readerError, 0);
  deep = Read(nested(257));
  EXPECT_EQ(deep.readerError, kInterchangeTooDeep);
  EXPECT_EQ(deep.posted, kInterchangeDamagedError);

  // 2^31 elements announced in a 20-byte stream: nothing is allocated for them.
  const int32_t handles = LiveMemHandleCount();
  const int64_t blockBytes = LiveBlockBytes();
  const InterchangeReading huge =
      Read(Concat({Header(), {0x0E, 0x0C, 0xFF, 0x40, 0xF9, 0, 0, 0, 0x80, 0x07, 0x01}}));
  EXPECT_EQ(huge.readerError, kInterchangeShort);
  EXPECT_EQ(huge.posted, kInterchangeDamagedError);
  EXPECT_LE(LiveMemHandleCount(), handles + 2);
  EXPECT_LE(LiveBlockBytes(), blockBytes + 64);

  // Statements of opcode 15 (type 125) refer by kind 0: one to itself, three in a ring.
  auto statement = [](uint8_t id, uint8_t target) {
    return Bytes{0x0E, 0xF5, 0x0F, id, 0x18, target, 0x07};
  };
  const InterchangeReading loops = Read(Concat(
      {Header(), statement(1, 1), statement(2, 3), statement(3, 4), statement(4, 2), {0x01}}));
  ASSERT_TRUE(loops.read);
  ASSERT_EQ(loops.objects.size(), 4u);
  EXPECT_FALSE(HasProperty(loops.objects[0], kFirstArgumentKey));
  int32_t linked = 0;
  for (size_t i = 1; i < 4; ++i) linked += HasProperty(loops.objects[i], kFirstArgumentKey) ? 1 : 0;
  EXPECT_EQ(linked, 2);
  EXPECT_EQ(loops.posted, kInterchangeIgnoredError);
}

// Windows-1252 text in hex ("-" for none) as the Mac Roman the stream carries: each code
// through its Unicode character by the published tables, '?' where Mac Roman lacks it.
std::string MacRomanOfHex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const auto code = static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
    if (code < 128) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    const char32_t character = fixtures::kPublishedWindows1252[code - 128u];
    char mac = '?';
    for (size_t m = 0; m < 128; ++m) {
      if (character != 0 && fixtures::kPublishedMacRoman[m] == character) {
        mac = static_cast<char>(128 + m);
      }
    }
    out.push_back(mac);
  }
  return out;
}

// The streams the add-in's round trip wrote into the build, each beside its description.
TEST_F(InterchangeReader, RoundTripStreamsReadAsTheirDescriptionsSay) {
  const char* folder = std::getenv("KORVEL_ROUND_TRIP_DIR");
  if (folder == nullptr || !std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << "run by store_interchange_round_trip, after the add-in's round trip";
  }
  size_t streams = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".vsk") continue;
    std::filesystem::path description = entry.path();
    description.replace_extension(".txt");
    if (!std::filesystem::exists(description)) continue;
    SCOPED_TRACE(entry.path().string());
    ++streams;
    CloseInterchangeDocument();
    ASSERT_TRUE(OpenInterchangeDocument());
    const InterchangeReading reading = Read(ReadWholeFileForTest(entry.path().string()));
    ASSERT_TRUE(reading.read);
    EXPECT_EQ(reading.posted, 0);
    ASSERT_EQ(reading.objects.size(), 1u);
    const std::vector<int32_t> groups = Ids(reading.objects[0], kContents);
    ASSERT_EQ(groups.size(), 1u);
    const CellId group = groups[0];
    std::ifstream in(description);
    std::string word;
    std::string hex;
    int32_t cases = 0;
    size_t variables = 0;
    in >> word >> hex;
    ASSERT_EQ(word + hex, "round-trip1");
    in >> word >> hex;
    EXPECT_EQ(Name(group), MacRomanOfHex(hex));
    in >> word >> cases >> word >> variables;
    EXPECT_EQ(CaseCount(group), cases);
    const std::vector<int32_t> members = Ids(group, kVariables);
    ASSERT_EQ(members.size(), variables);
    for (int32_t variable : members) {
      in >> word >> hex;
      EXPECT_EQ(Name(variable), MacRomanOfHex(hex));
      const int32_t data = GetPropertyOr(variable, kData, kNoCell);
      if (word == "numeric") {
        std::vector<uint64_t> bits(static_cast<size_t>(cases));
        for (uint64_t& b : bits) {
          in >> hex;
          b = std::stoull(hex, nullptr, 16);
        }
        EXPECT_EQ(DoubleBits(data), bits) << Name(variable);
      } else {
        ASSERT_EQ(word, "text");
        std::vector<std::string> texts(static_cast<size_t>(cases));
        for (std::string& t : texts) {
          in >> hex;
          t = MacRomanOfHex(hex);
        }
        EXPECT_EQ(Texts(data), texts) << Name(variable);
      }
    }
  }
  EXPECT_GE(streams, 74u);
}

TEST_F(InterchangeReader, EveryCorpusFileKeepsThePromises) {
  CloseInterchangeDocument();
  size_t files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(SourceFolder() + "/fuzz/corpus/interchange")) {
    SCOPED_TRACE(entry.path().string());
    const Bytes bytes = ReadWholeFileForTest(entry.path().string());
    const char* broken = CheckInterchangeInput(bytes);
    EXPECT_EQ(broken, nullptr) << broken;
    ++files;
  }
  EXPECT_GT(files, 20u);
  ASSERT_TRUE(OpenInterchangeDocument());
}

}  // namespace
}  // namespace korvel
