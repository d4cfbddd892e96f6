// Element conversion between all 81 pairs of element types, by the one rule: a boolean
// source counts 1 when non-zero; a double destination takes the value, a boolean one 1 for a
// non-zero or non-finite value; any other destination the low bits of the integer value (a
// double truncated toward zero, a non-finite double all bits set). Each expectation below is
// worked out from that rule by hand.

#include "lang/element_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/handles.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using T = ElementType;

// The order is also that of the nine results in each SourceRow, so the two have to be changed
// together.
constexpr std::array kTypes = {T::Long,   T::Short,         T::Byte,
                               T::Boolean, T::Double,        T::UnsignedByte,
                               T::UnsignedShort, T::UnsignedLong, T::SignedByte};

// Three elements of the type from the numbers (each representable in it).
std::vector<uint8_t> Elements(T type, const std::array<double, 3>& values) {
  // The casts below need values the type can hold, since casting a double beyond an integer type's
  // range is undefined.
  std::vector<uint8_t> bytes;
  for (double v : values) {
    uint8_t b[8] = {};
    switch (type) {
      case T::Long: { const auto x = static_cast<int32_t>(v); std::memcpy(b, &x, 4); break; }
      case T::Short: { const auto x = static_cast<int16_t>(v); std::memcpy(b, &x, 2); break; }
      case T::Byte:
      case T::SignedByte: { const auto x = static_cast<int8_t>(v); std::memcpy(b, &x, 1); break; }
      // A boolean is written as the raw byte, so that a 2 reaches the conversion as 2 and not
      // already as 1.
      case T::Boolean:
      case T::UnsignedByte: { const auto x = static_cast<uint8_t>(v); std::memcpy(b, &x, 1); break; }
      case T::Double: std::memcpy(b, &v, 8); break;
      case T::UnsignedShort: { const auto x = static_cast<uint16_t>(v); std::memcpy(b, &x, 2); break; }
      case T::UnsignedLong: { const auto x = static_cast<uint32_t>(v); std::memcpy(b, &x, 4); break; }
    }
    // The scratch bytes have room for the widest element; only as many as the type's size are
    // kept.
    bytes.insert(bytes.end(), b, b + ElementTypeSize(type));
  }
  return bytes;
}

// The elements as numbers with blanks between, each read at the type's width and sign.
std::string Show(T type, const std::vector<uint8_t>& bytes) {
  // Serves as the reading side of the tests and does no conversion of its own, so a wrong byte
  // stays visible in the text.
  std::string text;
  const size_t size = static_cast<size_t>(ElementTypeSize(type));
  for (size_t at = 0; at < bytes.size(); at += size) {
    const uint8_t* p = bytes.data() + at;
    std::string one;
    switch (type) {
      case T::Long: { int32_t x; std::memcpy(&x, p, 4); one = std::to_string(x); break; }
      case T::Short: { int16_t x; std::memcpy(&x, p, 2); one = std::to_string(x); break; }
      case T::Byte:
      case T::SignedByte: { int8_t x; std::memcpy(&x, p, 1); one = std::to_string(x); break; }
      // A truth byte is shown as its number, so a result of 2 or 255 would not pass for 1.
      case T::Boolean:
      case T::UnsignedByte: one = std::to_string(*p); break;
      case T::UnsignedShort: { uint16_t x; std::memcpy(&x, p, 2); one = std::to_string(x); break; }
      case T::UnsignedLong: { uint32_t x; std::memcpy(&x, p, 4); one = std::to_string(x); break; }
      case T::Double: {
        double x;
        std::memcpy(&x, p, 8);
        char buffer[32];
        // Ten digits are enough to print 4294967295 in full and without an exponent.
        std::snprintf(buffer, sizeof buffer, "%.10g", x);
        // NaN is named here because the text that snprintf gives for it may carry a sign.
        one = std::isnan(x) ? "nan" : buffer;
        break;
      }
    }
    text += (text.empty() ? "" : " ") + one;
  }
  return text;
}

// One source type with three values, and what they become in each destination type.
struct SourceRow {
  T type;
  std::array<double, 3> values;
  // The result in each destination type, in the order of kTypes.
  std::array<const char*, 9> expected;
};

// 300 is used where the source type can hold it because it does not fit a byte: 300 - 256 = 44
// shows that the low bits were kept. Negative sources show the wrap into unsigned types, as when
// -2 becomes 254, 65534 and 4294967294. The rows are built at the first call and shared
// afterwards.
const std::vector<SourceRow>& SourceRows() {
  static const std::vector<SourceRow> rows = {
      {T::Long, {-1, 300, 0},
       {"-1 300 0", "-1 300 0", "-1 44 0", "1 1 0", "-1 300 0", "255 44 0", "65535 300 0",
        "4294967295 300 0", "-1 44 0"}},
      {T::Short, {-2, 300, 0},
       {"-2 300 0", "-2 300 0", "-2 44 0", "1 1 0", "-2 300 0", "254 44 0", "65534 300 0",
        "4294967294 300 0", "-2 44 0"}},
      {T::Byte, {-3, 100, 0},
       {"-3 100 0", "-3 100 0", "-3 100 0", "1 1 0", "-3 100 0", "253 100 0", "65533 100 0",
        "4294967293 100 0", "-3 100 0"}},
      // A boolean byte of 2 counts 1.
      {T::Boolean, {2, 1, 0},
       {"1 1 0", "1 1 0", "1 1 0", "1 1 0", "1 1 0", "1 1 0", "1 1 0", "1 1 0", "1 1 0"}},
      {T::Double, {MissingValue, -2.7, 300.5},
       {"-1 -2 300", "-1 -2 300", "-1 -2 44", "1 1 1", "nan -2.7 300.5", "255 254 44",
        "65535 65534 300", "4294967295 4294967294 300", "-1 -2 44"}},
      {T::UnsignedByte, {255, 1, 0},
       {"255 1 0", "255 1 0", "-1 1 0", "1 1 0", "255 1 0", "255 1 0", "255 1 0", "255 1 0",
        "-1 1 0"}},
      {T::UnsignedShort, {65535, 300, 0},
       {"65535 300 0", "-1 300 0", "-1 44 0", "1 1 0", "65535 300 0", "255 44 0", "65535 300 0",
        "65535 300 0", "-1 44 0"}},
      {T::UnsignedLong, {4294967295.0, 300, 0},
       {"-1 300 0", "-1 300 0", "-1 44 0", "1 1 0", "4294967295 300 0", "255 44 0",
        "65535 300 0", "4294967295 300 0", "-1 44 0"}},
      {T::SignedByte, {-1, 1, 0},
       {"-1 1 0", "-1 1 0", "-1 1 0", "1 1 0", "-1 1 0", "255 1 0", "65535 1 0",
        "4294967295 1 0", "-1 1 0"}},
  };
  return rows;
}

// Nine rows by nine destinations give the 81 pairs, equal types included.
TEST(ElementConversion, EveryPairFollowsTheOneRule) {
  for (const SourceRow& row : SourceRows()) {
    const std::vector<uint8_t> source = Elements(row.type, row.values);
    for (size_t d = 0; d < kTypes.size(); ++d) {
      // The destination starts as 0xAA bytes, so an element left unwritten shows up as an odd
      // number and not as a plausible 0.
      std::vector<uint8_t> destination(3 * static_cast<size_t>(ElementTypeSize(kTypes[d])), 0xAA);
      ASSERT_TRUE(ConvertElements(3, destination, source, kTypes[d], row.type));
      EXPECT_EQ(Show(kTypes[d], destination), row.expected[d])
          << "from " << static_cast<int>(row.type) << " to " << static_cast<int>(kTypes[d]);
    }
  }
}

// The doubles that the rule meets at its edges, to the listed destinations.
TEST(ElementConversion, DoublesAtTheEdges) {
  // A zero, an ordinary value and an infinity, which is true as a boolean and all bits set as an
  // integer.
  const std::array<double, 3> a = {0.0, 5.0, PlusInfinity};
  // Negative zero equals 0 and so is false. 6e9 does not fit 32 bits, and its low bits give
  // 6000000000 - 4294967296 = 1705032704.
  const std::array<double, 3> b = {-0.0, MinusInfinity, 6e9};
  // The first two lie beyond the 64-bit range on either side. The third is 2^31, which fits 64
  // bits: its low 32 bits read as the lowest signed long and its low 16 bits are 0.
  const std::array<double, 3> c = {-3e19, 3e19, 2147483648.0};
  struct Case {
    std::array<double, 3> values;
    T to;
    const char* expected;
  };
  const Case cases[] = {
      {a, T::Boolean, "0 1 1"},
      {a, T::UnsignedByte, "0 5 255"},
      {a, T::Long, "0 5 -1"},
      {b, T::Boolean, "0 1 1"},
      {b, T::Long, "0 -1 1705032704"},
      // Past the 64-bit range the truncation saturates: the low 32 bits of -2^63 and
      // 2^63 - 1.
      {c, T::Long, "0 -1 -2147483648"},
      {c, T::UnsignedShort, "0 65535 0"},
  };
  for (const Case& item : cases) {
    const std::vector<uint8_t> source = Elements(T::Double, item.values);
    std::vector<uint8_t> destination(3 * static_cast<size_t>(ElementTypeSize(item.to)));
    ASSERT_TRUE(ConvertElements(3, destination, source, item.to, T::Double));
    EXPECT_EQ(Show(item.to, destination), item.expected) << static_cast<int>(item.to);
  }
}

TEST(ElementConversion, RefusesUnknownTypesAndShortSpans) {
  std::vector<uint8_t> source(16);
  std::vector<uint8_t> destination(16);
  // The spans have ample room for one element, so the refusal is due to the type alone.
  EXPECT_FALSE(ConvertElements(1, destination, source, static_cast<T>(7), T::Double));
  // Cleared so that the error checked below can only come from the next call.
  ClearError();
  // Three doubles take 24 bytes, and each span holds 16.
  EXPECT_FALSE(ConvertElements(3, destination, source, T::Double, T::Double));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // A count of 0 needs no bytes, so empty spans are accepted.
  EXPECT_TRUE(ConvertElements(0, {}, {}, T::Long, T::Double));
}

using ConvertTypedVectors = ObjectStoreTest;

// Checks the converted cell, the refusal of a wrong old type, and that a failed allocation leaves
// the number of live cells as it was.
TEST_F(ConvertTypedVectors, MakesANewVectorAndLeavesNothingOnFailure) {
  BlockId block = kNoBlock;
  CellId doubles = kNoCell;
  ASSERT_TRUE(NewNumberVector(3, &block, &doubles));
  for (int32_t i = 0; i < 3; ++i) {
    // The elements are the missing value, 2.5 and 5.
    const double x = i == 0 ? MissingValue : i * 2.5;
    ASSERT_TRUE(WriteBlockDouble(block, i, &x));
  }
  OwnedValue longs;
  ASSERT_TRUE(ConvertTypedVector(doubles, T::Long, T::Double, longs.out()));
  TypedVectorView view;
  ASSERT_TRUE(ViewTypedVector(longs.id(), &view));
  // The view gives the type as a plain number; 1 is the one for ElementType::Long.
  EXPECT_EQ(view.type, 1);
  EXPECT_EQ(view.count, 3);
  int32_t second = 0;
  ASSERT_TRUE(ReadBlockLong(view.block, 1, &second));
  // 2.5 is truncated toward zero and not rounded.
  EXPECT_EQ(second, 2);

  // The old type must be the vector's own.
  CellId wrong = kNoCell;
  EXPECT_FALSE(ConvertTypedVector(doubles, T::Long, T::Boolean, &wrong));
  ClearError();

  // Counted while doubles and longs are both alive, so that only a cell left behind by the failing
  // call could change the number.
  const size_t before = LiveCells().size();
  FailNextAllocations(1);
  CellId failed = kNoCell;
  EXPECT_FALSE(ConvertTypedVector(doubles, T::Boolean, T::Double, &failed));
  // The injected failure and its error are cleared before the cells are counted, so that neither
  // reaches the calls that follow.
  ClearAllocationFailures();
  ClearError();
  EXPECT_EQ(LiveCells().size(), before);
  // doubles is a bare id without a holder and has to be released by hand, unlike longs.
  ReleaseCell(doubles);
}

}  // namespace
}  // namespace korvel
