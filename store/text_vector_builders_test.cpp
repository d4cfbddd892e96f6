/*
 * Runs the text vector builders on small literal inputs and compares the items read back with the
 * expected ones. Failures are checked through the error code, the beep count and the number of
 * live handles, or by reading an edited vector again. Input blocks come from the shared fixtures.
 * Where one test provokes several failures, ClearError stands between them so that an error code
 * is not left over from an earlier one.
 */
#include "store/text_vector_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "os/headless/headless.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::ItemsOf;
using fixtures::MakeBlock;
using fixtures::MakeTextVector;
using fixtures::ReadBlock;
using Items = std::vector<std::string>;

// Adds nothing to its base; it only gives the tests a common name.
class TextVectorBuilders : public fixtures::BlockStoreTest {};

Items Split(const std::string& text) {
  const BlockId block = MakeBlock(std::vector<uint8_t>(text.begin(), text.end()));
  TextVector v;
  EXPECT_TRUE(SplitTextBlockIntoLines(block, &v));
  // The split works in place, so the vector must carry the id of the block that was passed in, not
  // that of a copy.
  EXPECT_EQ(v.characters, block);
  return ItemsOf(v);
}

TEST_F(TextVectorBuilders, CrLfAndCrLfEachEndOneLine) {
  // Empty text gives no line, while a lone CR gives one empty line. LF CR is not a pair, so
  // "a\n\rb" has an empty line in the middle, unlike "a\r\nb".
  const struct {
    std::string text;
    Items lines;
  } cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r", {"a"}},
      {"", {}},
      {"\r", {""}},
      // Text that mixes the line ends keeps every line.
      {"one\rtwo\nthree\r\nfour", {"one", "two", "three", "four"}},
      {"a\r\n\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"x\n", {"x"}},
      // Two LFs in a row are two line ends: the first, turned into CR in place, must not
      // make the second look like the LF of a CR LF.
      {"a\n\nb", {"a", "", "b"}},
      {"\n\n\n", {"", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.lines) << c.text;
}

TEST_F(TextVectorBuilders, JoinAffixAndConcatenateAsTheExamplesSay) {
  BlockId joined = kNoBlock;
  ASSERT_TRUE(JoinTextVectorItems(MakeTextVector({"a", "", "b"}), ',', &joined));
  // The two commas side by side are the separators before and after the empty item.
  EXPECT_EQ(ReadBlock<uint8_t>(joined), (std::vector<uint8_t>{'a', ',', ',', 'b'}));
  ASSERT_TRUE(JoinTextVectorItems(MakeTextVector({}), ',', &joined));
  // Joining no items succeeds with a block of size zero, the case where items minus one would be
  // negative.
  EXPECT_EQ(BlockSize(joined), 0);

  TextVector out;
  ASSERT_TRUE(AffixTextVectorItems(MakeTextVector({"a", "b"}), Counted("x"), &out, true));
  EXPECT_EQ(ItemsOf(out), (Items{"xa", "xb"}));
  ASSERT_TRUE(AffixTextVectorItems(MakeTextVector({"a", "b"}), Counted("x"), &out, false));
  EXPECT_EQ(ItemsOf(out), (Items{"ax", "bx"}));
  ASSERT_TRUE(ConcatTextVectorsItemwise(MakeTextVector({"a", ""}), MakeTextVector({"1", "2"}),
                                        &out));
  EXPECT_EQ(ItemsOf(out), (Items{"a1", "2"}));

  // Taken just before the failing call, so that the later count shows only what that call and its
  // arguments left behind.
  const int32_t handles = LiveMemHandleCount();
  EXPECT_FALSE(ConcatTextVectorsItemwise(MakeTextVector({"a", "b"}),
                                         MakeTextVector({"1", "2", "3"}), &out));
  EXPECT_EQ(os::Headless().BeepCount(), 1);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(LiveMemHandleCount(), handles + 4);  // the two arguments' blocks only
}

TEST_F(TextVectorBuilders, RepeatsByRoundsTimesAndCounts) {
  TextVector out;
  // times works inside a round: each item is tripled first, and then the whole run of six comes
  // again.
  ASSERT_TRUE(RepeatTextVector(MakeTextVector({"a", "b"}), 2, 3, &out));
  EXPECT_EQ(ItemsOf(out), (Items{"a", "a", "a", "b", "b", "b", "a", "a", "a", "b", "b", "b"}));
  // Zero rounds is a valid request with an empty result, not an error.
  ASSERT_TRUE(RepeatTextVector(MakeTextVector({"a", "b"}), 0, 3, &out));
  EXPECT_EQ(ItemsOf(out), Items{});
  // The zero in the middle makes the builder pass over an item between two that it copies.
  ASSERT_TRUE(RepeatTextVectorItems(MakeTextVector({"a", "b", "c"}),
                                    MakeBlock(std::vector<int32_t>{2, 0, 1}), &out));
  EXPECT_EQ(ItemsOf(out), (Items{"a", "a", "c"}));
}

// Products of counts that pass 2^31 fail before anything is made, and negative counts are
// refused.
TEST_F(TextVectorBuilders, RepeatCountsThatOverflowOrAreNegativeFail) {
  const TextVector v = MakeTextVector({"ab", "cd", "ef"});
  const int32_t handles = LiveMemHandleCount();
  TextVector out;
  // 3 * 16384 is 49152 items a round, and 65536 rounds make 3221225472, above the limit of
  // 2147483647.
  EXPECT_FALSE(RepeatTextVector(v, 65536, 16384, &out));
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  ClearError();
  // The 1.2e9 items pass the first limit on items, so here it is the character total that causes
  // the failure.
  EXPECT_FALSE(RepeatTextVector(v, 1, 400000000, &out));  // 2.4e9 characters
  ClearError();
  EXPECT_FALSE(RepeatTextVector(v, -1, 2, &out));
  ClearError();
  const BlockId counts = MakeBlock(std::vector<int32_t>{1, -1, 1});
  EXPECT_FALSE(RepeatTextVectorItems(v, counts, &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // The first item alone asks for 2 * 2000000000 characters, so the walk over the counts stops
  // there.
  const BlockId huge = MakeBlock(std::vector<int32_t>{2000000000, 2000000000, 1});
  EXPECT_FALSE(RepeatTextVectorItems(v, huge, &out));
  EXPECT_EQ(LiveMemHandleCount(), handles + 2);  // the two count blocks
}

TEST_F(TextVectorBuilders, SelectedItemsAreCopiedDeletedAndRewritten) {
  // Only bit 0x0100 decides. 0x01FF has it among others and is selected; 0xFEFF has all the other
  // bits and is not.
  const BlockId states = MakeBlock(std::vector<uint16_t>{0x0100, 0x0000, 0x01FF, 0xFEFF});
  const Items start = {"a", "bb", "ccc", "dddd"};
  TextVector out;
  ASSERT_TRUE(CopySelectedItems(MakeTextVector(start), states, &out));
  EXPECT_EQ(ItemsOf(out), (Items{"a", "ccc"}));

  TextVector v = MakeTextVector(start);
  ASSERT_TRUE(DeleteSelectedItems(&v, states));
  EXPECT_EQ(ItemsOf(v), (Items{"bb", "dddd"}));
  // The new blocks fit exactly: 2 + 4 characters, and two offsets of 4 bytes.
  EXPECT_EQ(BlockSize(v.characters), 6);
  EXPECT_EQ(BlockSize(v.endOffsets), 8);

  TextVector w = MakeTextVector(start);
  // "XY" is longer than "a" and shorter than "ccc", so the unselected items have to move by
  // different amounts.
  ASSERT_TRUE(SetSelectedItemsText(&w, states, Counted("XY")));
  EXPECT_EQ(ItemsOf(w), (Items{"XY", "bb", "XY", "dddd"}));
}

// Item lengths are 32-bit: an unselected item of 40000 bytes keeps every byte.
TEST_F(TextVectorBuilders, SettingSelectedItemsKeepsItemsOf32KBOrMore) {
  // 40000 is above 32767, the largest signed 16-bit value, so a length kept in 16 bits would show
  // up here.
  const std::string big(40000, 'g');
  TextVector v = MakeTextVector({"a", big, "c"});
  ASSERT_TRUE(SetSelectedItemsText(&v, MakeBlock(std::vector<uint16_t>{0x0100, 0, 0x0100}),
                                   Counted("zz")));
  EXPECT_EQ(ItemsOf(v), (Items{"zz", big, "zz"}));
}

TEST_F(TextVectorBuilders, InPlaceSelectionEditsThatFailLeaveTheVectorAsItWas) {
  const Items start = {"a", "bb", "ccc"};
  const BlockId states = MakeBlock(std::vector<uint16_t>{0x0100, 0, 0x0100});
  // Turn 0 deletes the selected items and turn 1 rewrites them, each on a fresh vector.
  for (int which = 0; which < 2; ++which) {
    TextVector v = MakeTextVector(start);
    // Set only after the vector and the states exist, so that it is the builder that meets the
    // failure.
    FailNextAllocations(1);
    EXPECT_FALSE(which == 0 ? DeleteSelectedItems(&v, states)
                            : SetSelectedItemsText(&v, states, Counted("long text")));
    // Cleared in each turn, so that the next turn can make its vector again.
    ClearAllocationFailures();
    ClearError();
    EXPECT_EQ(ItemsOf(v), start) << which;
  }
}

TEST_F(TextVectorBuilders, FlagsChooseBetweenTextsAndVectors) {
  // The 7 shows that any non-zero byte counts as set, not only 1.
  const BlockId flags = MakeBlock(std::vector<uint8_t>{1, 0, 7});
  TextVector out;
  ASSERT_TRUE(TextVectorFromFlags(flags, 3, Counted("yes"), Counted("no"), &out));
  EXPECT_EQ(ItemsOf(out), (Items{"yes", "no", "yes"}));
  ASSERT_TRUE(ReplaceFlaggedItems(flags, Counted("*"), MakeTextVector({"a", "b", "c"}), &out));
  EXPECT_EQ(ItemsOf(out), (Items{"*", "b", "*"}));
  // The last flag is set but s has no third item, which gives the empty string.
  ASSERT_TRUE(MergeTextVectorsByFlags(flags, MakeTextVector({"s0", "s1"}),
                                      MakeTextVector({"c0", "c1", "c2"}), &out));
  EXPECT_EQ(ItemsOf(out), (Items{"s0", "c1", ""}));
  // Three flag bytes cannot serve four items, so the count is refused.
  EXPECT_FALSE(TextVectorFromFlags(flags, 4, Counted("a"), Counted("b"), &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

TEST_F(TextVectorBuilders, OneItemAndRangesOfABlock) {
  TextVector out;
  ASSERT_TRUE(TextVectorFromPString(Counted("hello"), &out));
  EXPECT_EQ(ItemsOf(out), (Items{"hello"}));
  const std::string text = "abcdefgh";
  const BlockId chars = MakeBlock(std::vector<uint8_t>(text.begin(), text.end()));
  // The second range is empty and starts where the third one does, so its end offset must repeat
  // the first one's.
  const BlockId starts = MakeBlock(std::vector<int32_t>{1, 4, 4});
  const BlockId ends = MakeBlock(std::vector<int32_t>{3, 4, 8});
  ASSERT_TRUE(TextVectorFromRanges(chars, 3, starts, ends, 6, &out));
  EXPECT_EQ(ItemsOf(out), (Items{"bc", "", "efgh"}));
  // The total of 7 matches the lengths 2 + 0 + 5, so only the end at 9, past the eight characters,
  // can cause the refusal.
  const BlockId pastEnd = MakeBlock(std::vector<int32_t>{3, 4, 9});
  EXPECT_FALSE(TextVectorFromRanges(chars, 3, starts, pastEnd, 7, &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

// Vectors one after another, empty ones and empty items included, their offsets rebased.
TEST_F(TextVectorBuilders, ConcatenateKeepsEveryItemOfEveryVectorInOrder) {
  const std::vector<TextVector> parts = {MakeTextVector({"ab", "", "c"}), MakeTextVector({}),
                                         MakeTextVector({"", "de"}), MakeTextVector({"f"})};
  TextVector joined;
  ASSERT_TRUE(ConcatenateTextVectors(parts, &joined));
  EXPECT_EQ(ItemsOf(joined), (Items{"ab", "", "c", "", "de", "f"}));
  // No parts at all is valid input: it gives a vector without items and no error.
  ASSERT_TRUE(ConcatenateTextVectors({}, &joined));
  EXPECT_EQ(joined.count, 0);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(TextVectorBuilders, FromItemsHoldsEachByteRange) {
  const std::string a = "xy";
  const std::string b;
  // The escape ends before z, which is not a hex digit, so this is two bytes, the first above
  // 0x7F.
  const std::string c = "\xA5z";
  // The spans only point into the strings, which therefore have to outlive the call below.
  const std::span<const uint8_t> items[] = {
      {reinterpret_cast<const uint8_t*>(a.data()), a.size()},
      {reinterpret_cast<const uint8_t*>(b.data()), b.size()},
      {reinterpret_cast<const uint8_t*>(c.data()), c.size()}};
  TextVector vector;
  ASSERT_TRUE(TextVectorFromItems(items, &vector));
  EXPECT_EQ(ItemsOf(vector), (Items{"xy", "", "\xA5z"}));
}

}  // namespace
}  // namespace korvel
