/*
 * Checks the texts made from probabilities, numbers, typed vectors, booleans and value references,
 * using the ObjectStoreTest fixture. Most tests build a block or a cell, convert it and compare
 * the result with literal strings, or with the text of the same value formatted on its own. Two
 * tests switch the locale separators and one changes the word preferences; they do not set them
 * back themselves, so the tests lean on the fixture for their starting state. Text vectors and
 * cells are released inside the tests.
 */
#include "lang/value_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::ItemsOf;
using fixtures::MakeBlock;
using fixtures::TextOf;

using ValueText = ObjectStoreTest;

// p is a copy, so the change FormatProbability makes in place is seen by a test only through
// changed. Each use also checks that the answered length matches the text.
std::string Probability(double p, bool equals, double* changed = nullptr) {
  CountedString text;
  const int32_t length = FormatProbability(&p, equals, &text);
  EXPECT_EQ(length, CountedLength(text));
  if (changed != nullptr) *changed = p;
  return TextOf(text);
}

TEST_F(ValueText, ProbabilityForms) {
  double changed = 0;
  // At most 0.0001 becomes 0.0001 behind the less-or-equal sign, whatever the flag.
  EXPECT_EQ(Probability(0.00005, true, &changed), " \xb2 0.0001");
  EXPECT_EQ(changed, 0.0001);
  EXPECT_EQ(Probability(0.00005, false), " \xb2 0.0001");
  // Minus infinity is below the limit like any small value and is likewise replaced by 0.0001.
  EXPECT_EQ(Probability(MinusInfinity, false, &changed), " \xb2 0.0001");
  EXPECT_EQ(changed, 0.0001);
  EXPECT_EQ(Probability(0.5, true), " = 0.5000");
  EXPECT_EQ(Probability(0.5, false), "0.5000");
  // The missing value is a NaN and shows as the one-byte bullet; the flag still puts the equals
  // sign before it.
  EXPECT_EQ(Probability(MissingValue, true), " = \xa5");
  EXPECT_EQ(Probability(MissingValue, false), "\xa5");
  // From here on the decimal separator is a comma, so the same probability changes its text.
  SetLocaleSeparatorBytes(',', '.');
  EXPECT_EQ(Probability(0.5, true), " = 0,5000");
}

TEST_F(ValueText, DefaultFormatFollowsTheWordPreferences) {
  NumberFormat format;
  GetDefaultNumberFormat(&format);
  EXPECT_EQ(format.kind, kRealFormatKind);
  EXPECT_EQ(format.subkind, 0);
  // The digits are compared with the stored preference rather than a literal, so the test does not
  // depend on the default number of digits.
  EXPECT_EQ(format.digits, static_cast<int16_t>(GetWordPreference(1)));
  SetWordPreference(3, 2);
  SetWordPreference(2, 1);
  SetWordPreference(1, 3);
  GetDefaultNumberFormat(&format);
  EXPECT_EQ(format.subkind, 3);
  EXPECT_EQ(format.style, 1);
  EXPECT_EQ(format.digits, 3);
  SetWordPreference(3, 3);
  GetDefaultNumberFormat(&format);
  EXPECT_EQ(format.subkind, 4);
  // 7 is neither 2 nor 3 and so selects subkind 0. Word preference 2 is still 1 and format still
  // holds the style of the previous call, so a style of 0 shows that the format is reset each
  // time.
  SetWordPreference(3, 7);
  GetDefaultNumberFormat(&format);
  EXPECT_EQ(format.subkind, 0);
  EXPECT_EQ(format.style, 0);
}

// 100000 doubles outgrow the first character block several times; each item must be the
// value's own text, formatted once.
TEST_F(ValueText, ManyNumbersGrowTheCharacterBlock) {
  std::vector<double> values;
  // Every seventh value is missing, so the item lengths vary and the estimate of bytes per value
  // is not exact. The others run from -49998.75 to 74998.75.
  for (int i = 0; i < 100000; ++i) values.push_back(i % 7 == 0 ? MissingValue : i * 1.25 - 5e4);
  const BlockId block = MakeBlock(values);
  TextVector vector;
  ASSERT_TRUE(NumbersToTextWithDigits(block, 100000, 8, &vector));
  const std::vector<std::string> items = ItemsOf(vector);
  ASSERT_EQ(items.size(), 100000u);
  // Room left over from the last growth would make the block larger than the sum of the item
  // lengths and fail here.
  EXPECT_EQ(BlockSize(vector.characters), static_cast<int32_t>(
                                               [&] {
                                                 size_t total = 0;
                                                 for (const auto& item : items) total += item.size();
                                                 return total;
                                               }()));
  // The picks cover the start, the middle and the last item; 0 and 77777 are multiples of seven
  // and so check the missing value as well.
  for (int i : {0, 1, 2, 3, 49999, 77777, 99999}) {
    CountedString one;
    FormatDouble(&values[static_cast<size_t>(i)], 8, &one);
    EXPECT_EQ(items[static_cast<size_t>(i)], TextOf(one)) << i;
  }
  FreeTextVector(vector);
}

TEST_F(ValueText, PendingErrorStopsBetweenRounds) {
  // At seven characters each, 10000 values need about 70000 bytes, far more than the first 4096,
  // so a second round is due and the poll before it is reached.
  const BlockId block = MakeBlock(std::vector<double>(10000, 123.456));
  // Counted after the input block is made, so the comparison below sees only what the failed call
  // left behind.
  const size_t before = LiveCells().size();
  PostUserCancel();
  TextVector vector;
  EXPECT_FALSE(NumbersToTextWithDigits(block, 10000, 8, &vector));
  // Removes the cancel, so that the error code checked at the end can only come from the refused
  // count.
  ClearError();
  EXPECT_EQ(LiveCells().size(), before);
  // A block too short for the count is refused before anything is formatted.
  EXPECT_FALSE(NumbersToTextWithDigits(block, 10001, 8, &vector));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

TEST_F(ValueText, TypedVectorsByElementType) {
  // bytes is the raw content of the block, low byte first, and the item count follows from its
  // size and the element width: 8 bytes of type 1 make two items.
  struct Case {
    int32_t type;
    std::vector<uint8_t> bytes;
    std::vector<std::string> items;
  };
  // Equal bytes under different types show the sign handling: 0xFF is "-1" as type 64 and "255" as
  // type 21. For booleans the 2 checks that any non-zero byte counts as true.
  const Case cases[] = {
      {1, {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}, {"-1", "7"}},
      {2, {0xFE, 0xFF}, {"-2"}},
      {3, {0xFD}, {"-3"}},
      {64, {0xFF}, {"-1"}},
      {21, {0xFF}, {"255"}},
      {22, {0xFF, 0xFF}, {"65535"}},
      {4, {2, 0}, {"1", "0"}},
  };
  for (const Case& item : cases) {
    TextVector vector;
    const BlockId block = MakeBlock(item.bytes);
    const int32_t count =
        static_cast<int32_t>(item.bytes.size()) / ElementTypeSize(static_cast<ElementType>(item.type));
    ASSERT_TRUE(TypedVectorToText(item.type, block, count, &vector)) << item.type;
    EXPECT_EQ(ItemsOf(vector), item.items) << item.type;
    FreeTextVector(vector);
  }
  TextVector vector;
  // Type 7 is no known element type. The refusal is a plain false, without a posted error.
  EXPECT_FALSE(TypedVectorToText(7, MakeBlock(std::vector<uint8_t>{1}), 1, &vector));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ValueText, FormattedNumbersUseTheDecimalSeparator) {
  SetLocaleSeparatorBytes(',', '.');
  const BlockId block = MakeBlock(std::vector<double>{2.5, MissingValue});
  CellId numbers = kNoCell;
  ASSERT_TRUE(NewNumberVectorCell(block, 2, &numbers));
  OwnedValue texts;
  ASSERT_TRUE(NumbersToFormattedText(3, FormatStyle::Fixed, false, numbers, texts.out()));
  EXPECT_EQ(ItemsOf(TextVector{GetCellFcar(texts.id()), GetCellFcdr(texts.id()),
                               GetCellThird(texts.id())}),
            (std::vector<std::string>{"2,500", "\xa5"}));
  // The text of a number, and a text read as a number, take the separator too.
  CountedString text;
  // ValueToText takes the first element alone and uses the default format, hence "2,5" here where
  // three fixed decimals gave "2,500".
  ASSERT_TRUE(ValueToText(numbers, &text));
  EXPECT_EQ(TextOf(text), "2,5");
  OwnedValue parsed;
  CellId strings = kNoCell;
  ASSERT_TRUE(NewTextCellFromPString(Counted("0,25"), &strings));
  double x = 0;
  ASSERT_TRUE(ValueAsNumber(strings, &x));
  EXPECT_EQ(x, 0.25);
  ReleaseCell(strings);
  ReleaseCell(numbers);
}

// A reference chain ends with its value's text; a cycle from a damaged file ends once the
// 255 bytes are full.
TEST_F(ValueText, ValueReferenceChainsAndCycles) {
  const CellId two = NumberCellForTest(2);
  CellId inner = kNoCell;
  CellId outer = kNoCell;
  ASSERT_TRUE(NewRefValCell(two, SingleCaseRelation(), &inner));
  ASSERT_TRUE(NewRefValCell(inner, SingleCaseRelation(), &outer));
  CountedString text;
  ASSERT_TRUE(ValueToText(outer, &text));
  EXPECT_EQ(TextOf(text), "RefVal(RefVal(2))");

  CellId loop = kNoCell;
  ASSERT_TRUE(NewRefValCell(kNoCell, SingleCaseRelation(), &loop));
  // The cell is made without a target and then pointed at itself, which builds the cycle.
  SetCellFcar(loop, loop);
  ASSERT_TRUE(ValueToText(loop, &text));
  EXPECT_EQ(CountedLength(text), 255);
  // Fourteen characters are two full "RefVal(" prefixes, enough to show that the loop was entered
  // again.
  EXPECT_EQ(TextOf(text).substr(0, 14), "RefVal(RefVal(");
  // The cycle is undone before the cells are released, so the release does not meet a cell that
  // refers to itself.
  SetCellFcar(loop, kNoCell);

  // A reference to a value without text has none.
  CellId list = kNoCell;
  BlockId ids = kNoBlock;
  ASSERT_TRUE(NewEmptyListCell(0, &ids, &list));
  CellId toList = kNoCell;
  ASSERT_TRUE(NewRefValCell(list, SingleCaseRelation(), &toList));
  // The outer reference is written before the list turns out to have no text, so this also runs
  // the path that clears a partial result.
  EXPECT_FALSE(ValueToText(toList, &text));
  EXPECT_FALSE(ErrorPending());
  for (const CellId cell : {outer, inner, two, loop, toList, list}) ReleaseCell(cell);
}

// A list's empty slot reads as the missing number, as element access gives it.
TEST_F(ValueText, ReferenceListElementsAsItems) {
  CellId reference = kNoCell;
  const CellId two = NumberCellForTest(2);
  ASSERT_TRUE(NewRefValCell(two, SingleCaseRelation(), &reference));
  // The -1 is the empty slot. It keeps its place in the result as a bullet, so two slots give two
  // items.
  const BlockId ids = MakeBlock(std::vector<int32_t>{reference, -1});
  CellId list = kNoCell;
  ASSERT_TRUE(NewReferenceListCell(CellKind::KindRefVal, ids, 2, &list));
  OwnedValue texts;
  TextVector vector;
  ASSERT_TRUE(TextVectorOfValue(list, texts.out(), &vector));
  EXPECT_EQ(ItemsOf(vector), (std::vector<std::string>{"RefVal(2)", "\xa5"}));
  ReleaseCell(list);
  ReleaseCell(two);
}

TEST_F(ValueText, BooleansAsOnesAndZeros) {
  TextVector vector;
  // The 9 checks that any non-zero byte gives "1", not only a stored 1.
  ASSERT_TRUE(BooleansToText(MakeBlock(std::vector<uint8_t>{0, 1, 9, 0}), 4, &vector));
  EXPECT_EQ(ItemsOf(vector), (std::vector<std::string>{"0", "1", "1", "0"}));
  FreeTextVector(vector);
  // With a count of 0 the block is never looked at, so kNoBlock is accepted and the result is an
  // empty vector that is still freed.
  ASSERT_TRUE(BooleansToText(kNoBlock, 0, &vector));
  EXPECT_EQ(vector.count, 0);
  FreeTextVector(vector);
}

}  // namespace
}  // namespace korvel
