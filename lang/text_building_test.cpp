/*
 * Runs the text built-ins on small values and compares each outcome with a short description. In
 * it t{} is a text vector, s: a string, u{} a byte vector, l{} a long vector and i: an integer;
 * failures read "false", "false beep", or the error number and message item, as in 751/6. Operands
 * stay in OwnedValue holders for the whole test, because the calls receive only their ids.
 */
#include "lang/text_building.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::DescribeValue;
using fixtures::OutcomeOf;
using fixtures::LongsOf;
using fixtures::NumbersOf;
using fixtures::ReadBlock;
using fixtures::StringOf;
using fixtures::TextsOf;
using fixtures::TypedVectorOf;

using TextBuilding = ObjectStoreTest;

// The caller owns the returned cell; the tests put it straight into an OwnedValue.
CellId Bytes(const std::vector<uint8_t>& bytes) {
  return TypedVectorOf(ElementType::UnsignedByte, bytes);
}

TEST_F(TextBuilding, RepeatCasesAndVectors) {
  // The second item is a byte above 127, to show that repeating leaves such characters as they
  // are.
  OwnedValue ab(TextsOf({"a", "\x8a"}));
  OwnedValue abc(TextsOf({"a", "b", "c"}));
  OwnedValue empties(TextsOf({"", "x"}));
  OwnedValue numbers(NumbersOf({1.5, -2}));
  OwnedValue two(NumberCellForTest(2));
  OwnedValue zero(NumberCellForTest(0));
  OwnedValue minus(NumberCellForTest(-1));
  // One count for each of a, b and c: a is dropped, b appears twice and c once.
  OwnedValue counts(LongsOf({0, 2, 1}));
  OwnedValue negative(LongsOf({1, -1, 1}));
  OwnedValue fewer(LongsOf({1, 1}));
  auto cases = [](CellId v, CellId k) {
    return OutcomeOf([&](CellId* out) { return RepeatCasesOfValue(v, k, out); });
  };
  auto vector = [](CellId v, CellId k) {
    return OutcomeOf([&](CellId* out) { return RepeatVectorOfValue(v, k, out); });
  };
  // The same operands go through both calls, so the two results differ only in order: items in
  // place here, the whole sequence below.
  EXPECT_EQ(cases(ab.id(), two.id()), "t{a,a,\x8a,\x8a}");
  EXPECT_EQ(vector(ab.id(), two.id()), "t{a,\x8a,a,\x8a}");
  EXPECT_EQ(cases(abc.id(), counts.id()), "t{b,b,c}");
  EXPECT_EQ(cases(empties.id(), two.id()), "t{,,x,x}");
  EXPECT_EQ(cases(numbers.id(), two.id()), "t{1.5,1.5,-2,-2}");
  // Repeating zero times succeeds with an empty text vector; it is not a failure.
  EXPECT_EQ(cases(ab.id(), zero.id()), "t{}");
  EXPECT_EQ(vector(ab.id(), zero.id()), "t{}");
  // A negative count, scalar or in a vector, raises the replicate message.
  EXPECT_EQ(cases(abc.id(), negative.id()), "751/6");
  EXPECT_EQ(cases(abc.id(), minus.id()), "751/6");
  EXPECT_EQ(vector(abc.id(), minus.id()), "751/6");
  // Two counts for three items.
  EXPECT_EQ(cases(abc.id(), fewer.id()), "false beep");
  // A scalar is a text vector of one item.
  OwnedValue one(NumberCellForTest(7));
  EXPECT_EQ(cases(one.id(), two.id()), "t{7,7}");
}

TEST_F(TextBuilding, NumberCodesAndCharacters) {
  // Covers each group out of order, with 15 as the first code past the marks and 200 far beyond
  // them.
  OwnedValue codes(Bytes({1, 10, 5, 12, 0, 9, 11, 13, 14, 15, 200}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return NumberCodesToCharacters(codes.id(), out); }),
            "u{49,46,53,45,48,57,44,43,101,149,149}");
  // The capital E, the space and 233 are not marks, so all three share the code 15.
  OwnedValue characters(Bytes({'1', '.', '5', '-', 'e', 'E', ' ', 233}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return CharactersToNumberCodes(characters.id(), out); }),
            "u{1,10,5,12,14,15,15,15}");
  // Only typed vectors carry codes.
  OwnedValue string(StringOf("15"));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return NumberCodesToCharacters(string.id(), out); }),
            "false");
  // A long vector is accepted as well. Both 300 and its low byte 44 lie above 14, so 149 is
  // expected however the value is narrowed.
  OwnedValue longs(LongsOf({1, 300}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return NumberCodesToCharacters(longs.id(), out); }),
            "u{49,149}");
}

// Windows 141 is Mac Roman 178 (less-or-equal), Windows 225 Mac Roman 135 (a acute).
TEST_F(TextBuilding, CharacterCodesCrossThePlatformCodePage) {
  OwnedValue hi(Bytes({72, 105, 10}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return CodesToString(hi.id(), out); }), "s:Hi\r");
  // Code 13 stays a carriage return, while 10 became one above, so both codes end as the same
  // character.
  OwnedValue high(Bytes({141, 225, 13}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return CodesToString(high.id(), out); }),
            "s:\xb2\x87\r");
  OwnedValue text(StringOf("a\rb\xb2\x87"));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return StringToCodes(text.id(), out); }),
            "u{97,10,98,141,225}");
  // An empty vector gives the empty string rather than failing.
  OwnedValue none(Bytes({}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return CodesToString(none.id(), out); }), "s:");
  // A number goes by its text.
  OwnedValue number(NumberCellForTest(2.5));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return StringToCodes(number.id(), out); }),
            "u{50,46,53}");
}

// Text2AsciiCode of AsciiCode2Text gives back every code but 13, which comes back as 10.
TEST_F(TextBuilding, CodesSurviveTheRoundTripButCarriageReturns) {
  // Every byte value once, so each position equals its code and a single wrong mapping shows up at
  // its own index.
  std::vector<uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);
  OwnedValue codes(Bytes(all));
  OwnedValue text;
  // Asserted rather than expected, because the steps below read the cell this call makes.
  ASSERT_TRUE(CodesToString(codes.id(), text.out()));
  OwnedValue back;
  ASSERT_TRUE(StringToCodes(text.id(), back.out()));
  std::vector<uint8_t> expected = all;
  // Codes 10 and 13 both become a carriage return, and that goes back as 10, so only position 13
  // changes.
  expected[13] = 10;
  // The vector cell keeps its block in the fcdr and its count in the fcar; both are checked, since
  // the count is set apart from the block.
  EXPECT_EQ(ReadBlock<uint8_t>(GetCellFcdr(back.id())), expected);
  EXPECT_EQ(GetCellFcar(back.id()), 256);
}

TEST_F(TextBuilding, MakeTextVectorCutsTheCharactersIntoItems) {
  OwnedValue codes(Bytes({'a', 'b', 'c', 'd', 'e'}));
  // Each call cuts the same five characters, so lengths succeed only if none is negative and they
  // add up to 5.
  auto make = [&](const std::vector<int32_t>& lengths) {
    OwnedValue items(LongsOf(lengths));
    return OutcomeOf([&](CellId* out) { return MakeTextVectorFromCodes(codes.id(), items.id(), out); });
  };
  EXPECT_EQ(make({2, 3}), "t{ab,cde}");
  // Zero lengths make empty items at the start and the end.
  EXPECT_EQ(make({0, 5, 0}), "t{,abcde,}");
  // A sum of 4 leaves one character over; the 6 of the next case runs past the end.
  EXPECT_EQ(make({2, 2}), "false");
  EXPECT_EQ(make({2, 4}), "false");
  // Negative lengths whose sum matches would send the end offsets backwards.
  EXPECT_EQ(make({3, -1, 3}), "false");
  EXPECT_EQ(make({6, -1}), "false");
  // The smallest int32_t, written as a subtraction because 2147483648 doesn't fit an int.
  EXPECT_EQ(make({-2147483647 - 1, 5}), "false");
  // With no codes and no lengths both sums are 0, so the result is an empty vector, not a failure.
  OwnedValue none(Bytes({}));
  OwnedValue noLengths(LongsOf({}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) {
              return MakeTextVectorFromCodes(none.id(), noLengths.id(), out);
            }),
            "t{}");
  // The line feed is converted before the cut and still counts as one character, so three lengths
  // of 1 fit.
  OwnedValue newline(Bytes({'a', 10, 'b'}));
  OwnedValue three(LongsOf({1, 1, 1}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) {
              return MakeTextVectorFromCodes(newline.id(), three.id(), out);
            }),
            "t{a,\r,b}");
}

std::string Cut(CellId text, CellId count, CutSide side, bool chop) {
  return OutcomeOf([&](CellId* out) { return CutText(text, count, side, chop, out); });
}

TEST_F(TextBuilding, CutsToTheLeftAndRight) {
  OwnedValue abc(StringOf("abc"));
  OwnedValue five(NumberCellForTest(5));
  OwnedValue two(NumberCellForTest(2));
  OwnedValue zero(NumberCellForTest(0));
  // A negative count gives the empty text even when chopping, whereas chopping 0 keeps all of
  // "abc".
  OwnedValue minus(NumberCellForTest(-1));
  // The counts are 5, past the length of 3, then 2, 0 and -1; with 2, all four pairings of side
  // and chop give different texts.
  const struct {
    CellId count;
    CutSide side;
    bool chop;
    std::string expected;
  } cases[] = {
      {five.id(), CutSide::Left, false, "s:abc"},  {five.id(), CutSide::Left, true, "s:"},
      {five.id(), CutSide::Right, false, "s:abc"}, {five.id(), CutSide::Right, true, "s:"},
      {two.id(), CutSide::Left, false, "s:ab"},    {two.id(), CutSide::Left, true, "s:c"},
      {two.id(), CutSide::Right, false, "s:bc"},   {two.id(), CutSide::Right, true, "s:a"},
      {zero.id(), CutSide::Left, false, "s:"},     {zero.id(), CutSide::Left, true, "s:abc"},
      {minus.id(), CutSide::Left, false, "s:"},    {minus.id(), CutSide::Right, true, "s:"},
  };
  // The message names the count, side and chop of the failing row, which the compared strings
  // alone would not show.
  for (const auto& c : cases) {
    EXPECT_EQ(Cut(abc.id(), c.count, c.side, c.chop), c.expected)
        << DescribeValue(c.count) << " " << static_cast<int>(c.side) << " " << c.chop;
  }
}

TEST_F(TextBuilding, CutShapes) {
  // Items of 2, 0 and 3 characters, so a count of 2 meets one that is equal, one shorter and one
  // longer.
  OwnedValue items(TextsOf({"ab", "", "x\xa5z"}));
  OwnedValue two(NumberCellForTest(2));
  OwnedValue counts(LongsOf({0, 1, 5}));
  OwnedValue twoCounts(LongsOf({1, 1}));
  OwnedValue oneCount(LongsOf({1}));
  OwnedValue abc(StringOf("abc"));
  OwnedValue none(TextsOf({}));
  EXPECT_EQ(Cut(items.id(), two.id(), CutSide::Left, false), "t{ab,,x\xa5}");
  // Dropping two characters from the right empties "ab" and leaves only "x" of the third; emptied
  // items keep their places.
  EXPECT_EQ(Cut(items.id(), two.id(), CutSide::Right, true), "t{,,x}");
  // Item and count are paired by position: 0 of "ab", 1 of the empty text, and 5 of three
  // characters, which is the whole item.
  EXPECT_EQ(Cut(items.id(), counts.id(), CutSide::Left, false), "t{,,x\xa5z}");
  // One text is cut once for each count, giving a vector of three.
  EXPECT_EQ(Cut(abc.id(), counts.id(), CutSide::Right, false), "t{,c,abc}");
  // A vector of one count serves all the items, as a scalar would.
  EXPECT_EQ(Cut(items.id(), oneCount.id(), CutSide::Left, true), "t{b,,\xa5z}");
  EXPECT_EQ(Cut(items.id(), twoCounts.id(), CutSide::Left, false), "false beep");
  // No items against one count gives no pieces, so the result is an empty vector rather than a
  // string.
  EXPECT_EQ(Cut(none.id(), two.id(), CutSide::Left, false), "t{}");
  // A number is cut as its text; a string passes 255 bytes whole.
  OwnedValue number(NumberCellForTest(123.5));
  EXPECT_EQ(Cut(number.id(), two.id(), CutSide::Right, false), "s:.5");
  // The text has 303 characters; chopping two leaves 298 of the w's and the "end", which shows the
  // tail isn't lost.
  OwnedValue longText(StringOf(std::string(300, 'w') + "end"));
  EXPECT_EQ(Cut(longText.id(), two.id(), CutSide::Left, true), "s:" + std::string(298, 'w') + "end");
}

TEST_F(TextBuilding, MidAndLengths) {
  OwnedValue abcdef(StringOf("abcdef"));
  OwnedValue one(NumberCellForTest(1));
  OwnedValue two(NumberCellForTest(2));
  OwnedValue three(NumberCellForTest(3));
  // mid0 from 2 and mid from 2 (its 1-based start less one).
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return MidText(abcdef.id(), two.id(), three.id(), out); }),
            "s:cde");
  // Start 1 skips only "a", since the start counts from 0.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return MidText(abcdef.id(), one.id(), three.id(), out); }),
            "s:bcd");
  OwnedValue items(TextsOf({"ab", "", "xyz"}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return TextLengths(items.id(), out); }), "l{2,0,3}");
  OwnedValue longText(StringOf(std::string(300, 'w')));
  // A length of 300 doesn't fit in one byte, so this would fail if strings were measured by a
  // byte-sized count.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return TextLengths(longText.id(), out); }), "i:300");
  OwnedValue number(NumberCellForTest(1.5));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return TextLengths(number.id(), out); }), "i:3");
}

}  // namespace
}  // namespace korvel
