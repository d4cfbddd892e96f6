/*
 * Checks text matching and numbering against small worked vectors and a plain linear search, then
 * the handling of an older text layout. OldBlock builds that layout in memory, length-prefixed
 * items followed by a trailer, and fills in the end offsets that go with it. The later tests
 * damage the trailer, the offsets or a length byte one at a time and expect a refusal.
 */
#include "store/text_vector_matching.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "store/old_text_vectors.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::ItemsOf;
using fixtures::MakeBlock;
using fixtures::MakeTextVector;
using fixtures::ReadBlock;
using Items = std::vector<std::string>;
using Longs = std::vector<int32_t>;

class TextVectorMatching : public fixtures::BlockStoreTest {};

TEST_F(TextVectorMatching, EachItemGetsTheIndexOfAnEqualReferenceItem) {
  BlockId out = kNoBlock;
  ASSERT_TRUE(MatchTextVectors(MakeTextVector({"a", "b"}), MakeTextVector({"b", "a", "c"}), &out));
  EXPECT_EQ(ReadBlock<int32_t>(out), (Longs{1, 0, -1}));
  // With an empty reference nothing can match, so even the empty item gets -1.
  ASSERT_TRUE(MatchTextVectors(MakeTextVector({}), MakeTextVector({"x", ""}), &out));
  EXPECT_EQ(ReadBlock<int32_t>(out), (Longs{-1, -1}));
  // Equal bytes only: case matters, and so does length.
  ASSERT_TRUE(MatchTextVectors(MakeTextVector({"ab", "A", "", "ab"}),
                               MakeTextVector({"a", "ab", "", "abc"}), &out));
  // "ab" stands at 0 and 3 of the reference and the lower index is given. The empty item matches
  // like any other, at 2.
  EXPECT_EQ(ReadBlock<int32_t>(out), (Longs{-1, 0, 2, -1}));
}

TEST_F(TextVectorMatching, DistinctItemsAreNumberedInOrderOfFirstAppearance) {
  BlockId numbers = kNoBlock;
  BlockId firsts = kNoBlock;
  int32_t count = -1;
  ASSERT_TRUE(NumberDistinctTextVectorItems(MakeTextVector({"x", "y", "x", ""}), &numbers,
                                            &firsts, &count));
  // The second "x" takes number 0 again and uses up no new one, so the empty item gets number 2,
  // and firsts ends with its index, 3.
  EXPECT_EQ(ReadBlock<int32_t>(numbers), (Longs{0, 1, 0, 2}));
  EXPECT_EQ(ReadBlock<int32_t>(firsts), (Longs{0, 1, 3}));
  EXPECT_EQ(count, 3);
  ASSERT_TRUE(NumberDistinctTextVectorItems(MakeTextVector({}), &numbers, &firsts, &count));
  EXPECT_EQ(count, 0);
}

// Many items in few buckets' worth of texts: every chain walk is checked against a plain
// search.
TEST_F(TextVectorMatching, LargeVectorsMatchAPlainSearch) {
  std::mt19937 random(3);
  Items reference;
  for (int i = 0; i < 700; ++i) reference.push_back("r" + std::to_string(random() % 400));
  Items query;
  // r400 to r599 cannot occur in the reference, so misses are tested as well as hits; 700 draws
  // from 400 texts also force repeats there.
  for (int i = 0; i < 900; ++i) query.push_back("r" + std::to_string(random() % 600));
  BlockId out = kNoBlock;
  ASSERT_TRUE(MatchTextVectors(MakeTextVector(reference), MakeTextVector(query), &out));
  const Longs got = ReadBlock<int32_t>(out);
  for (size_t i = 0; i < query.size(); ++i) {
    // The search stops at the first hit, so among repeated reference items the lowest index is
    // required.
    const auto at = std::find(reference.begin(), reference.end(), query[i]);
    EXPECT_EQ(got[i], at == reference.end() ? -1 : at - reference.begin()) << query[i];
  }
}

// The old format's trailer: twelve little-endian words at the end of the block.
std::vector<uint8_t> OldBlock(const Items& items, std::vector<int32_t>* ends) {
  std::vector<uint8_t> bytes;
  for (const std::string& item : items) {
    // End offsets count the length bytes too: {"ab", ""} gives the bytes 2, a, b, 0 and the ends 3
    // and 4. An item must stay below 256 bytes to fit its length byte.
    bytes.push_back(static_cast<uint8_t>(item.size()));
    bytes.insert(bytes.end(), item.begin(), item.end());
    ends->push_back(static_cast<int32_t>(bytes.size()));
  }
  const auto size = static_cast<uint32_t>(bytes.size() + kOldTextTrailerBytes);
  const uint32_t words[12] = {7, kOldTextSignature, 9, 0, size - 48, 1, 2, 3, 0, 48, 0, size};
  for (uint32_t word : words) {
    // Low byte first, by shifting, so the result does not depend on the byte order of the machine.
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(word >> (8 * k)));
  }
  return bytes;
}

TEST_F(TextVectorMatching, OldTextBlocksAreRecognisedByTheirTrailer) {
  std::vector<int32_t> ends;
  std::vector<uint8_t> block = OldBlock({"ab", ""}, &ends);
  EXPECT_TRUE(IsOldTextBlock(block));
  // 47 bytes is one short of the twelve words.
  EXPECT_FALSE(IsOldTextBlock(std::span(block).first(47)));
  EXPECT_FALSE(IsOldTextBlock(std::vector<uint8_t>(47)));
  for (size_t word : {1u, 3u, 4u, 8u, 9u, 10u, 11u}) {
    std::vector<uint8_t> damaged = block;
    // Flips the lowest bit of a single word, so a refusal can only come from that word.
    damaged[damaged.size() - 48 + word * 4] ^= 1;
    EXPECT_FALSE(IsOldTextBlock(damaged)) << word;
  }
  std::vector<uint8_t> other = block;
  other[other.size() - 48] ^= 1;  // word 0 is not examined
  EXPECT_TRUE(IsOldTextBlock(other));
}

TEST_F(TextVectorMatching, OldVectorsConvertAndCurrentOnesAreOnlyChecked) {
  std::vector<int32_t> ends;
  const std::vector<uint8_t> block = OldBlock({"ab", "", "cde"}, &ends);
  TextVector v{MakeBlock(block), MakeBlock(ends), 3};
  ASSERT_TRUE(ConvertOldTextVector(&v));
  EXPECT_EQ(ItemsOf(v), (Items{"ab", "", "cde"}));
  // Eight item bytes become five: the three length bytes and the trailer are gone.
  EXPECT_EQ(BlockSize(v.characters), 5);
  ASSERT_TRUE(ConvertOldTextVector(&v));  // now current: unchanged
  EXPECT_EQ(ItemsOf(v), (Items{"ab", "", "cde"}));
}

// Damaged end offsets or length bytes in a file are refused before anything is moved.
TEST_F(TextVectorMatching, DamagedVectorsFromFilesAreRefused) {
  std::vector<int32_t> ends;
  const std::vector<uint8_t> block = OldBlock({"ab", "cd"}, &ends);
  const struct {
    const char* name;
    std::vector<int32_t> ends;
    int32_t count;
    int lengthByteChange;
  } cases[] = {
      {"offsets not rising", {3, 3}, 2, 0},
      {"offset past the block", {3, 900}, 2, 0},
      {"offset block of the wrong size", {3, 6, 6}, 2, 0},
      {"a length byte that disagrees", {3, 6}, 2, 5},
      {"first offset 0", {0, 6}, 2, 0},
  };
  // The undamaged offsets would be {3, 6}. An old item takes at least its length byte, so neither
  // a first end of 0 nor two equal ends can be right.
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = block;
    // In the length byte case 2 becomes 7, while the end offset 3 leaves room for two characters.
    bytes[0] = static_cast<uint8_t>(bytes[0] + c.lengthByteChange);
    TextVector v{MakeBlock(bytes), MakeBlock(c.ends), c.count};
    EXPECT_FALSE(ConvertOldTextVector(&v)) << c.name;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency) << c.name;
    ClearError();
    EXPECT_EQ(ReadBlock<uint8_t>(v.characters), bytes) << c.name;
  }
  // Without a trailer the vector counts as current, and its offsets fall from 2 to 1.
  TextVector current{MakeBlock(std::vector<uint8_t>{'a', 'b'}), MakeBlock(Longs{2, 1}), 2};
  EXPECT_FALSE(ConvertOldTextVector(&current));
}

}  // namespace
}  // namespace korvel
