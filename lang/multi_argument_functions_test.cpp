#include "lang/multi_argument_functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::DescribeValue;
using fixtures::OutcomeOf;
using fixtures::ItemsOf;
using fixtures::ListOf;
using fixtures::NumbersOf;
using fixtures::ReadBlock;
using fixtures::StringOf;
using fixtures::TextsOf;

using MultiArgumentFunctions = ObjectStoreTest;

constexpr BuiltinFunctionNumber kPos = 124;
constexpr BuiltinFunctionNumber kPos0 = 126;
constexpr BuiltinFunctionNumber kBinomProb = 204;
constexpr BuiltinFunctionNumber kCumFDistr = 230;

std::string Three(CellId x, CellId y, CellId z, BuiltinFunctionNumber function) {
  return OutcomeOf([&](CellId* out) { return ApplyThreeNumbers(x, y, z, function, out); });
}

std::string Pos(CellId text, CellId pattern, CellId start, BuiltinFunctionNumber function) {
  return OutcomeOf(
      [&](CellId* out) { return ApplyTextTextNumber(text, pattern, start, function, out); });
}

// Scalars give a number; a vector anywhere gives a vector of the longest count, each scalar
// standing at every place; a shorter vector fails without a sound or an error.
TEST_F(MultiArgumentFunctions, ShapesOfTheArguments) {
  OwnedValue ten(NumberCellForTest(10));
  OwnedValue three(NumberCellForTest(3));
  OwnedValue half(NumberCellForTest(0.5));
  OwnedValue single(NumbersOf({3}));
  OwnedValue ks(NumbersOf({0, 5, 10}));
  OwnedValue ps(NumbersOf({0.5, 0.5, 0.5}));
  OwnedValue twoPs(NumbersOf({0.5, 0.5}));
  OwnedValue none(NumbersOf({}));
  EXPECT_EQ(Three(ten.id(), three.id(), half.id(), kBinomProb), "n:0.1171875");
  EXPECT_EQ(Three(ten.id(), single.id(), half.id(), kBinomProb), "n:0.1171875");
  EXPECT_EQ(Three(ten.id(), ks.id(), half.id(), kBinomProb),
            "d{0.0009765625,0.24609375,0.0009765625}");
  EXPECT_EQ(Three(ten.id(), ks.id(), ps.id(), kBinomProb),
            "d{0.0009765625,0.24609375,0.0009765625}");
  EXPECT_EQ(Three(ten.id(), ks.id(), twoPs.id(), kBinomProb), "false");
  EXPECT_EQ(Three(ten.id(), none.id(), half.id(), kBinomProb), "d{}");
  // Texts are read through their numbers.
  OwnedValue texts(TextsOf({"1", "x"}));
  EXPECT_EQ(Three(texts.id(), ten.id(), ten.id(), kCumFDistr),
            OutcomeOf([&](CellId* out) {
              OwnedValue numbers(NumbersOf({1, MissingValue}));
              return ApplyThreeNumbers(numbers.id(), ten.id(), ten.id(), kCumFDistr, out);
            }));
  // A list has no number: 726, from the binding.
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  EXPECT_EQ(Three(ten.id(), list.id(), half.id(), kBinomProb), "726");
  // A function without a kernel, or with one of another applier, fails without an error.
  EXPECT_EQ(Three(ten.id(), three.id(), half.id(), 206), "false");
  EXPECT_EQ(Three(ten.id(), three.id(), half.id(), kPos), "false");
}

TEST_F(MultiArgumentFunctions, APendingErrorStopsTheElements) {
  OwnedValue ten(NumberCellForTest(10));
  OwnedValue ks(NumbersOf({0, 5, 10}));
  OwnedValue half(NumberCellForTest(0.5));
  PostUserCancel();
  OwnedValue result;
  EXPECT_FALSE(ApplyThreeNumbers(ten.id(), ks.id(), half.id(), kBinomProb, result.out()));
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
  ClearError();
}

TEST_F(MultiArgumentFunctions, PatternPositions) {
  OwnedValue banana(StringOf("banana"));
  OwnedValue an(StringOf("an"));
  OwnedValue nope(StringOf("x"));
  OwnedValue empty(StringOf(""));
  OwnedValue texts(TextsOf({"banana", "", "\xa5" "an"}));
  auto at = [](double start) { return NumberCellForTest(start); };
  const struct {
    CellId text, pattern;
    double start;
    BuiltinFunctionNumber function;
    std::string expected;
  } cases[] = {
      {banana.id(), an.id(), 3, kPos, "n:4"},
      {banana.id(), an.id(), 1, kPos, "n:2"},
      {banana.id(), an.id(), 5, kPos, "n:0"},
      {banana.id(), an.id(), 2, kPos0, "n:3"},
      {banana.id(), nope.id(), 0, kPos0, "n:-1"},
      {banana.id(), nope.id(), 1, kPos, "n:0"},
      {banana.id(), empty.id(), 7, kPos, "n:7"},
      // Starts outside the text find nothing, however extreme.
      {banana.id(), an.id(), 0, kPos, "n:0"},
      {banana.id(), an.id(), -2147483648.0, kPos, "n:0"},
      {banana.id(), an.id(), -1e300, kPos, "n:0"},
      {banana.id(), an.id(), 1e300, kPos, "n:0"},
      {banana.id(), an.id(), 2147483647.0, kPos0, "n:-1"},
      {banana.id(), an.id(), -1, kPos0, "n:-1"},
      {banana.id(), an.id(), MissingValue, kPos, "n:nan"},
      {texts.id(), an.id(), 1, kPos, "d{2,0,2}"},
  };
  for (const auto& c : cases) {
    OwnedValue start(at(c.start));
    EXPECT_EQ(Pos(c.text, c.pattern, start.id(), c.function), c.expected)
        << DescribeValue(c.text) << " " << c.start << " " << c.function;
  }
  // A number where a text is wanted fails the binding with 726; a text where a number is
  // wanted reads as its number, here none.
  OwnedValue one(NumberCellForTest(1));
  EXPECT_EQ(Pos(one.id(), an.id(), one.id(), kPos), "726");
  EXPECT_EQ(Pos(banana.id(), an.id(), banana.id(), kPos), "n:nan");
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  EXPECT_EQ(Pos(banana.id(), an.id(), list.id(), kPos), "726");
}

TEST_F(MultiArgumentFunctions, DatesOfTextsAndTextsOfDates) {
  // The text of 1 July 2001 in the user's locale, read back by Days and Year.
  const double july = OleDateFromCalendar(2001, 7, 1, 0, 0, 0) - kDateValueOffset;
  OwnedValue day(NumberCellForTest(july));
  OwnedValue text;
  ASSERT_TRUE(ApplyNumberToText(day.id(), 196, text.out()));
  ASSERT_EQ(GetCellKind(text.id()), CellKind::KindString);
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ApplyTextToNumber(text.id(), 195, out); }),
            DescribeValue(day.id()));
  OwnedValue year;
  ASSERT_TRUE(ApplyTextToNumber(text.id(), 192, year.out()));
  EXPECT_DOUBLE_EQ(GetCellNumber(year.id()), 2001 + 181.0 / 365);
  // A text that is no date is missing; a number is no text (726).
  OwnedValue word(StringOf("no date"));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ApplyTextToNumber(word.id(), 192, out); }),
            "n:nan");
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ApplyTextToNumber(day.id(), 192, out); }), "726");
  // Time of a number of seconds, then Seconds of that text.
  OwnedValue seconds(NumberCellForTest(10 * 3600 + 20 * 60 + 30));
  OwnedValue time;
  ASSERT_TRUE(ApplyNumberToText(seconds.id(), 198, time.out()));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ApplyTextToNumber(time.id(), 197, out); }),
            "n:37230");
}

// Many date texts: the character store grows from the average text so far, and every item
// keeps its text.
TEST_F(MultiArgumentFunctions, TextResultsOfManyElements) {
  std::vector<double> days;
  for (int i = 0; i < 3000; ++i) days.push_back(1000 + 37 * i + (i % 2 == 0 ? 0.5 : 0.0));
  OwnedValue values(NumbersOf(days));
  OwnedValue texts;
  ASSERT_TRUE(ApplyNumberToText(values.id(), 196, texts.out()));
  ASSERT_EQ(GetCellKind(texts.id()), CellKind::KindTextVector);
  const std::vector<std::string> items = ItemsOf(
      TextVector{GetCellFcar(texts.id()), GetCellFcdr(texts.id()), GetCellThird(texts.id())});
  ASSERT_EQ(items.size(), days.size());
  for (size_t i = 0; i < days.size(); i += 499) {
    CountedString expected;
    DateValueText(&expected, &days[i]);
    EXPECT_EQ(items[i], fixtures::TextOf(expected)) << i;
  }
  // The character block holds exactly the text.
  size_t total = 0;
  for (const std::string& item : items) total += item.size();
  EXPECT_EQ(ReadBlock<uint8_t>(GetCellFcar(texts.id())).size(), total);
  // A text vector argument of no items gives an empty text vector.
  OwnedValue none(NumbersOf({}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ApplyNumberToText(none.id(), 196, out); }), "t{}");
}

}  // namespace
}  // namespace korvel
