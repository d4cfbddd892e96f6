/*
 * Runs the element operations on small values and compares each outcome, written as short text,
 * with the text expected. A test builds its operands from the fixtures and passes the call to
 * OutcomeOf, whose string shows a result such as d{12,nan,10}, an error number, false for a silent
 * refusal, or = for a known cell handed back. Operands sit in OwnedValue holders for the length of
 * a test, and cells passed straight into a list become the list's own. Where ownership is the
 * point, reference counts are compared directly.
 */
#include "lang/element_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using enum CellKind;
using fixtures::BooleansOf;
using fixtures::DescribeValue;
using fixtures::OutcomeOf;
using fixtures::ListOf;
using fixtures::LongsOf;
using fixtures::MakeBlock;
using fixtures::NumbersOf;
using fixtures::RefValListOf;
using fixtures::RefValOf;
using fixtures::StringOf;
using fixtures::TextsOf;
using fixtures::TypedVectorOf;

using ElementAccess = ObjectStoreTest;

// Reads inside, just past and below the vectors. Outside, a text vector gives the empty text, a
// number or reference vector the missing value, while a list fails. A single number is handed back
// at 5 and -5 alike.
TEST_F(ElementAccess, ElementIOfEveryKind) {
  // The third text is two bytes above 127, which have to come back unchanged.
  OwnedValue texts(TextsOf({"ab", "", "\x8a\xa5"}));
  OwnedValue string(StringOf("xyz"));
  OwnedValue first(NumberCellForTest(1));
  // The list takes over the references it is given, as the unheld 2 beside it shows, so first is
  // retained to leave its own holder a reference.
  OwnedValue list(ListOf({RetainCellId(first.id()), NumberCellForTest(2)}));
  const CellId reference = RefValOf(RetainCellId(first.id()));
  // The reference list now owns reference, which is why that bare id has no holder. Its kNoCell
  // slot reads as the missing value, just as an index outside does.
  OwnedValue references(RefValListOf({reference, kNoCell}));
  OwnedValue numbers(NumbersOf({1.5, 2}));
  OwnedValue longs(LongsOf({7}));
  // The stored byte 3 has to be read as 1, not as 3.
  OwnedValue booleans(BooleansOf({0, 3}));
  // 65535 has all 16 bits set, so a signed reading would show -1 here.
  OwnedValue shorts(TypedVectorOf<uint16_t>(ElementType::UnsignedShort, {65535}));
  OwnedValue number(NumberCellForTest(3));
  const struct {
    CellId value;
    int32_t index;
    std::string expected;
  } cases[] = {
      {texts.id(), 0, "s:ab"},       {texts.id(), 1, "s:"},          {texts.id(), 2, "s:\x8a\xa5"},
      {texts.id(), 3, "s:"},         {texts.id(), -1, "s:"},         {string.id(), 0, "s:xyz"},
      {string.id(), 1, "s:"},        {list.id(), 1, "n:2"},          {list.id(), 2, "false"},
      {list.id(), -1, "false"},      {references.id(), 0, "="},      {references.id(), 1, "n:nan"},
      {references.id(), 2, "n:nan"}, {numbers.id(), 1, "n:2"},       {numbers.id(), 2, "n:nan"},
      {numbers.id(), -1, "n:nan"},   {longs.id(), 0, "i:7"},         {booleans.id(), 1, "B:1"},
      {shorts.id(), 0, "i:65535"},   {number.id(), 5, "="},          {number.id(), -5, "="},
  };
  for (const auto& c : cases) {
    // Both ids are named as known cells, so a result that is the value itself or the listed
    // reference shows as = and not as a description.
    EXPECT_EQ(OutcomeOf([&](CellId* out) { return GetValueElement(c.value, c.index, out); },
                      {c.value, reference}),
              c.expected)
        << DescribeValue(c.value) << " at " << c.index;
  }
  // A list's element comes back retained.
  const uint16_t count = GetCellRefCount(first.id());
  OwnedValue element;
  ASSERT_TRUE(GetValueElement(list.id(), 0, element.out()));
  EXPECT_EQ(element.id(), first.id());
  EXPECT_EQ(GetCellRefCount(first.id()), count + 1);
}

// Describes a gather over the indices. The count is passed beside the block, so an empty list of
// indices asks for no elements and gives an empty vector such as d{}.
std::string Gather(CellId value, const std::vector<int32_t>& indices) {
  return OutcomeOf([&](CellId* out) {
    return IndexValueElements(value, MakeBlock(indices), static_cast<int32_t>(indices.size()),
                              out);
  });
}

// A gather keeps the source's element type, and an index outside puts in what that type has for
// missing: nan in doubles, all bits set in integers and truth bytes (-1 or 255), the empty text in
// texts. A single string, a list and an object are refused with 726.
TEST_F(ElementAccess, GatherByAnIndexVector) {
  OwnedValue numbers(NumbersOf({10, 11, 12}));
  OwnedValue longs(LongsOf({10, 11, 12}));
  OwnedValue bytes(TypedVectorOf<uint8_t>(ElementType::UnsignedByte, {10, 11, 12}));
  OwnedValue booleans(BooleansOf({0, 1, 0}));
  OwnedValue shorts(TypedVectorOf<int16_t>(ElementType::Short, {10, 11, 12}));
  OwnedValue texts(TextsOf({"a", "", "c\xa5"}));
  OwnedValue string(StringOf("abc"));
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  OwnedValue object(ObjectCellForTest());
  EXPECT_EQ(Gather(numbers.id(), {2, -1, 0}), "d{12,nan,10}");
  EXPECT_EQ(Gather(longs.id(), {2, -1, 0}), "l{12,-1,10}");
  EXPECT_EQ(Gather(bytes.id(), {2, 3, 0}), "u{12,255,10}");
  EXPECT_EQ(Gather(booleans.id(), {1, 7}), "b{1,255}");
  // The lowest 32-bit index, written as a difference because 2147483648 does not fit an int
  // literal. It counts as outside, like -1.
  EXPECT_EQ(Gather(shorts.id(), {-2147483647 - 1, 1}), "w{-1,11}");
  // The empty texts in the second and last places come from the indices -1 and 3, which lie
  // outside; the one in the third place is the source's own empty element.
  EXPECT_EQ(Gather(texts.id(), {2, -1, 1, 0, 3}), "t{c\xa5,,,a,}");
  EXPECT_EQ(Gather(numbers.id(), {}), "d{}");
  EXPECT_EQ(Gather(string.id(), {0}), "726");
  EXPECT_EQ(Gather(list.id(), {0}), "726");
  EXPECT_EQ(Gather(object.id(), {0}), "726");
}

// A reference list has no element to stand for a missing one, so a gather either finds each index
// present or gives nothing.
TEST_F(ElementAccess, ReferenceListsGatherOnlyPresentElements) {
  OwnedValue a(NumberCellForTest(1));
  OwnedValue b(NumberCellForTest(2));
  const CellId ra = RefValOf(RetainCellId(a.id()));
  const CellId rb = RefValOf(RetainCellId(b.id()));
  OwnedValue references(RefValListOf({ra, rb, kNoCell}));
  const uint16_t count = GetCellRefCount(ra);
  {
    OwnedValue gathered;
    ASSERT_TRUE(IndexValueElements(references.id(), MakeBlock(std::vector<int32_t>{1, 0, 0}), 3,
                                   gathered.out()));
    EXPECT_EQ(DescribeValue(gathered.id()), "r29[3]");
    // The indices 1, 0, 0 take ra twice, so its count rises by 2; the end of the scope releases
    // the gathered list and brings it back down.
    EXPECT_EQ(GetCellRefCount(ra), count + 2);
  }
  EXPECT_EQ(GetCellRefCount(ra), count);
  // An index outside or an empty slot fails the whole call, silently.
  EXPECT_EQ(Gather(references.id(), {0, 3}), "false");
  EXPECT_EQ(Gather(references.id(), {0, 2}), "false");
  EXPECT_EQ(Gather(references.id(), {-1}), "false");
  // The first two failing calls name ra at index 0 before the index that fails, so a reference
  // taken on the way must have been given back.
  EXPECT_EQ(GetCellRefCount(ra), count);
  // A pending error or cancel stops the gather.
  PostUserCancel();
  // Index 0 is present, so only the pending cancel can turn this call down.
  EXPECT_EQ(Gather(references.id(), {0}), "700");
}

// The subscripted value is named as a known cell, so that handing back the value itself shows as
// =.
std::string Subscript(CellId value, CellId index) {
  return OutcomeOf([&](CellId* out) { return SubscriptValue(value, index, out); }, {value});
}

// A single index reads one element and a vector of indices gathers, with the same results for
// places outside as in the tests above.
TEST_F(ElementAccess, SubscriptByScalarOrVector) {
  OwnedValue texts(TextsOf({"a", "b"}));
  OwnedValue numbers(NumbersOf({10, 11, 12}));
  OwnedValue seven(NumberCellForTest(7));
  OwnedValue at1(NumberCellForTest(1.9));
  OwnedValue at5(NumberCellForTest(5));
  OwnedValue before(NumberCellForTest(-1));
  OwnedValue indices(NumbersOf({2, -1, 0}));
  OwnedValue textIndex(TextsOf({"1", "2"}));
  EXPECT_EQ(Subscript(texts.id(), at5.id()), "s:");
  EXPECT_EQ(Subscript(numbers.id(), at5.id()), "n:nan");
  // The index 1.9 is truncated to 1 and so reads 11.
  EXPECT_EQ(Subscript(numbers.id(), at1.id()), "n:11");
  EXPECT_EQ(Subscript(numbers.id(), indices.id()), "d{12,nan,10}");
  // With only two texts the index 2 already lies outside, so the first two places are empty for
  // different reasons: 2 is too high and -1 too low.
  EXPECT_EQ(Subscript(texts.id(), indices.id()), "t{,,a}");
  // A scalar is its own element at every index that is 0 or more.
  EXPECT_EQ(Subscript(seven.id(), at5.id()), "=");
  // A negative subscript of a scalar gives the missing value, whereas GetValueElement hands the
  // number back at -5.
  EXPECT_EQ(Subscript(seven.id(), before.id()), "n:nan");
  EXPECT_EQ(Subscript(seven.id(), indices.id()), "d{7,nan,7}");
  // Texts are no indices.
  EXPECT_EQ(Subscript(numbers.id(), textIndex.id()), "726");
  // A case mapping is an index vector of its source's cases.
  CellId source = kNoCell;
  CellId target = kNoCell;
  BlockId block = kNoBlock;
  // The mapping's block is filled by hand with 2, 2 and -1. The first two places share the element
  // 12, and -1 gathers the missing value.
  OwnedValue mapping(CaseMappingForTest(3, 3, &source, &target, &block));
  ASSERT_TRUE(WriteBlockLong(block, 0, 2));
  ASSERT_TRUE(WriteBlockLong(block, 1, 2));
  ASSERT_TRUE(WriteBlockLong(block, 2, -1));
  EXPECT_EQ(Subscript(numbers.id(), mapping.id()), "d{12,12,nan}");
}

// The result has the length of the first argument and holds at place p the position in the index
// vector that names p, or -1 where none does. For {2, 0, 2} over four places, place 0 gets 1, and
// place 2 gets 0 and then 2, the later position winning.
TEST_F(ElementAccess, IndexVectorsTurnedAround) {
  OwnedValue four(NumbersOf({0, 0, 0, 0}));
  OwnedValue indices(LongsOf({2, 0, 2}));
  OwnedValue outside(NumbersOf({5, -3, 1.9, MissingValue}));
  auto invert = [&](CellId length, CellId index) {
    return OutcomeOf([&](CellId* out) { return InvertIndexVector(length, index, out); });
  };
  EXPECT_EQ(invert(four.id(), indices.id()), "l{1,-1,2,-1}");
  // 5 and -3 lie outside the four places and the missing value names none. Only 1.9, truncated to
  // 1, counts, so place 1 gets its position 2.
  EXPECT_EQ(invert(four.id(), outside.id()), "l{-1,2,-1,-1}");
  // No length is given here, so 5 is valid; only the negative index and the missing one are not.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ValidIndexVector(outside.id(), out); }),
            "b{1,0,1,0}");
  // Validity is judged after truncation toward zero, which makes -0.5 a valid 0.
  OwnedValue small(NumbersOf({-0.5, 0}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return ValidIndexVector(small.id(), out); }), "b{1,1}");
}

TEST_F(ElementAccess, SetCasePutsTheLastValueGivenForACase) {
  OwnedValue x(NumbersOf({1, 2, 3, 4}));
  OwnedValue twice(LongsOf({1, 1}));
  OwnedValue values(NumbersOf({7, 8}));
  auto set = [&](CellId target, CellId index, CellId v) {
    return OutcomeOf([&](CellId* out) { return SetCases(target, index, v, out); });
  };
  // Both values go to place 1, first 7 and then 8, and the 8 stays.
  EXPECT_EQ(set(x.id(), twice.id(), values.id()), "d{1,8,3,4}");
  OwnedValue spread(LongsOf({3, 0, 9}));
  OwnedValue three(NumbersOf({5, 6, 7}));
  // 5 goes to place 3 and 6 to place 0, while 7 is dropped because 9 lies outside x. The 2 at
  // place 1 shows that the call before put its 8 into a copy and not into x.
  EXPECT_EQ(set(x.id(), spread.id(), three.id()), "d{6,2,3,5}");
  OwnedValue texts(TextsOf({"a", "b", "c", "d"}));
  OwnedValue words(TextsOf({"x", "y"}));
  EXPECT_EQ(set(texts.id(), twice.id(), words.id()), "t{a,y,c,d}");
  // A single new value goes to every named case.
  OwnedValue zero(NumberCellForTest(0));
  EXPECT_EQ(set(x.id(), spread.id(), zero.id()), "d{0,2,3,0}");
}

// Place i takes the element at i - shift, and the fill where that lies outside. A shift of 1 turns
// {1, 2, 3} into {fill, 1, 2}, and one of -2 into {3, fill, fill}.
TEST_F(ElementAccess, LagShiftsAndFills) {
  OwnedValue x(NumbersOf({1, 2, 3}));
  OwnedValue missing(NumberCellForTest(MissingValue));
  OwnedValue zero(NumberCellForTest(0));
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  OwnedValue texts(TextsOf({"4", "x"}));
  auto lag = [&](CellId vector, CellId fill, double shift) {
    OwnedValue k(NumberCellForTest(shift));
    return OutcomeOf([&](CellId* out) { return LagValue(vector, fill, k.id(), out); });
  };
  EXPECT_EQ(lag(x.id(), missing.id(), 1), "d{nan,1,2}");
  EXPECT_EQ(lag(x.id(), missing.id(), -1), "d{2,3,nan}");
  EXPECT_EQ(lag(x.id(), missing.id(), 5), "d{nan,nan,nan}");
  EXPECT_EQ(lag(x.id(), zero.id(), 0), "d{1,2,3}");
  EXPECT_EQ(lag(x.id(), zero.id(), -2), "d{3,0,0}");
  // The extreme shifts, whose magnitude does not fit 32 bits once negated.
  EXPECT_EQ(lag(x.id(), zero.id(), -2147483648.0), "d{0,0,0}");
  EXPECT_EQ(lag(x.id(), zero.id(), 2147483647.0), "d{0,0,0}");
  EXPECT_EQ(lag(x.id(), zero.id(), -1e9), "d{0,0,0}");
  // The texts are read as numbers, since the result is a number vector. The x is shifted out at
  // the end, so its own reading does not show.
  EXPECT_EQ(lag(texts.id(), zero.id(), 1), "d{0,4}");
  // A list is refused in both roles but differently: silently as the fill, with 726 as the vector.
  EXPECT_EQ(lag(x.id(), list.id(), 1), "false");
  EXPECT_EQ(lag(list.id(), zero.id(), 1), "726");
}

// Both branches are named as known cells, so a branch handed back unchanged would show as =.
std::string If(CellId condition, CellId whenTrue, CellId whenFalse) {
  return OutcomeOf(
      [&](CellId* out) { return SelectByCondition(condition, whenTrue, whenFalse, out); },
      {whenTrue, whenFalse});
}

// A scalar condition needs no common kind of the branches: a list stands against texts, and the
// chosen cell itself comes back. A vector condition with a list branch fails with 725 in the next
// test.
TEST_F(ElementAccess, IfWithAScalarConditionHandsBackTheBranch) {
  OwnedValue yes(NumberCellForTest(MissingValue));  // the missing value is TRUE
  // A boolean vector of one element serves as a scalar condition.
  OwnedValue no(BooleansOf({0}));
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  OwnedValue texts(TextsOf({"a", "b"}));
  OwnedValue result;
  ASSERT_TRUE(SelectByCondition(yes.id(), list.id(), texts.id(), result.out()));
  EXPECT_EQ(result.id(), list.id());
  ASSERT_TRUE(SelectByCondition(no.id(), list.id(), texts.id(), result.out()));
  EXPECT_EQ(result.id(), texts.id());
  // An integer condition is no truth value.
  OwnedValue longCondition(LongsOf({1}));
  EXPECT_EQ(If(longCondition.id(), list.id(), texts.id()), "726");
}

// A vector condition by the branches' shapes: single, shorter, equal and longer vectors.
TEST_F(ElementAccess, IfWithAVectorConditionChoosesElementByElement) {
  // The missing value is true, so places 0 and 2 take the first branch and place 1 the second in
  // each case below.
  OwnedValue condition(NumbersOf({1, 0, MissingValue}));
  OwnedValue one(NumberCellForTest(1));
  // A vector of one element acts as a single value and is repeated, as in d{1,2,1}.
  OwnedValue two(NumbersOf({2}));
  OwnedValue xs(NumbersOf({10, 11, 12}));
  // One element longer than the condition. The fourth is ignored, while the two-element vectors
  // below are refused with a beep.
  OwnedValue ys(NumbersOf({20, 21, 22, 23}));
  OwnedValue shorter(NumbersOf({30, 31}));
  OwnedValue a(StringOf("a"));
  OwnedValue b(TextsOf({"b"}));
  OwnedValue ts(TextsOf({"t0", "t1", "t2"}));
  // The empty text stands where the condition is false, so t{t0,,t2} shows that it is chosen like
  // other texts and not replaced.
  OwnedValue es(TextsOf({"e0", "", "e2", "e3"}));
  OwnedValue shortTexts(TextsOf({"s0", "s1"}));
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  const struct {
    CellId t, e;
    std::string expected;
  } cases[] = {
      {one.id(), two.id(), "d{1,2,1}"},
      {one.id(), xs.id(), "d{1,11,1}"},
      {xs.id(), one.id(), "d{10,1,12}"},
      {xs.id(), ys.id(), "d{10,21,12}"},
      {ys.id(), one.id(), "d{20,1,22}"},
      {shorter.id(), one.id(), "false beep"},
      {one.id(), shorter.id(), "false beep"},
      {xs.id(), shorter.id(), "false beep"},
      // A number meets a text as text.
      {one.id(), a.id(), "t{1,a,1}"},
      {a.id(), b.id(), "t{a,b,a}"},
      {a.id(), es.id(), "t{a,,a}"},
      {ts.id(), b.id(), "t{t0,b,t2}"},
      {ts.id(), es.id(), "t{t0,,t2}"},
      {es.id(), xs.id(), "t{e0,11,e2}"},
      {shortTexts.id(), b.id(), "false beep"},
      {a.id(), shortTexts.id(), "false beep"},
      {one.id(), list.id(), "725"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(If(condition.id(), c.t, c.e), c.expected)
        << DescribeValue(c.t) << " else " << DescribeValue(c.e);
  }
  // The branches' own data is unchanged.
  EXPECT_EQ(DescribeValue(xs.id()), "d{10,11,12}");
  EXPECT_EQ(DescribeValue(es.id()), "t{e0,,e2,e3}");
}

}  // namespace
}  // namespace korvel
