/*
 * Checks the byte and text kernels on small inputs whose answers were worked out by hand. Text
 * lays strings out as characters and end offsets, and Buckets hashes such a layout and masks the
 * hashes down to bucket numbers. Those buckets feed either NumberDistinctTextItems, or
 * ChainByBucket followed by MatchTextItemsToDistinct. Many outputs start at -1 or -9, so that a
 * slot the kernel leaves alone can be told from one it wrote.
 */
#include "numeric/text_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/integer_kernels.h"

namespace korvel {
namespace {

using Longs = std::vector<int32_t>;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Items laid out as a text vector: characters and end offsets.
struct Text {
  std::vector<uint8_t> chars;
  Longs ends;
  // An empty item adds no characters and repeats the end before it: "red", "", "blue" give ends 3,
  // 3, 7.
  explicit Text(const std::vector<std::string>& items) {
    for (const std::string& item : items) {
      chars.insert(chars.end(), item.begin(), item.end());
      ends.push_back(static_cast<int32_t>(chars.size()));
    }
    // The extra byte lies past the last end, so it belongs to no item.
    chars.push_back(0);  // keeps data() valid for an all-empty text
  }
  int32_t count() const { return static_cast<int32_t>(ends.size()); }
};

TEST(TextKernels, BytesFoundReplacedAndRemoved) {
  std::vector<uint8_t> bytes = Bytes("a,b,,c");
  int32_t at = 0;
  FindByte(bytes.data(), 6, ',', &at);
  EXPECT_EQ(at, 1);
  FindByte(bytes.data(), 6, 'z', &at);
  EXPECT_EQ(at, -1);
  // Byte 0 is 'a', yet a length of 0 must give -1: the length bounds the search, not the contents.
  FindByte(bytes.data(), 0, 'a', &at);
  EXPECT_EQ(at, -1);
  ReplaceByte(bytes.data(), 6, ',', ';');
  EXPECT_EQ(bytes, Bytes("a;b;;c"));
  int32_t length = 6;
  RemoveByte(bytes.data(), &length, ';');
  EXPECT_EQ(length, 3);
  // Only the stored length shrinks. The vector still has six bytes, so just the first three are
  // compared.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "abc");
}

TEST(TextKernels, StripLengthBytes) {
  // The length bytes are 2, 0 and 3. The 0 yields an empty string and no characters, so eight
  // bytes close up to five.
  std::vector<uint8_t> bytes = {2, 'a', 'b', 0, 3, 'x', 'y', 'z'};
  Longs lengths(3, -1);
  StripLengthBytes(bytes.data(), lengths.data(), 3);
  EXPECT_EQ(lengths, (Longs{2, 0, 3}));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "abxyz");
}

TEST(TextKernels, LinesOfText) {
  struct Case {
    std::string text;
    int32_t lines;
    int32_t chars;
  };
  // Two carriage returns alone are two empty lines, while "abc" counts as one line without having
  // any.
  const Case cases[] = {{"a\rb", 2, 2}, {"a\r", 1, 1}, {"", 0, 0}, {"\r\r", 2, 0}, {"abc", 1, 3}};
  for (const Case& c : cases) {
    std::vector<uint8_t> text = Bytes(c.text);
    int32_t lines = -1;
    int32_t chars = -1;
    CountLinesInText(text.data(), static_cast<int32_t>(text.size()), &lines, &chars);
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(chars, c.chars) << c.text;
  }
  std::vector<uint8_t> text = Bytes("ab\r\rc");
  std::vector<uint8_t> chars(3);
  Longs ends(3, -1);
  SplitLinesIntoItems(text.data(), 5, chars.data(), ends.data());
  EXPECT_EQ(chars, Bytes("abc"));
  // The count is 2 at the first carriage return and still 2 at the second, which makes the middle
  // item empty. The unterminated "c" adds the last end, 3.
  EXPECT_EQ(ends, (Longs{2, 2, 3}));
  text = Bytes("x\r");
  Longs oneEnd(2, -1);
  SplitLinesIntoItems(text.data(), 2, chars.data(), oneEnd.data());
  // The text ends with a carriage return, so no closing entry follows and the second slot keeps
  // its -1.
  EXPECT_EQ(oneEnd, (Longs{1, -1}));
}

TEST(TextKernels, RangesOfText) {
  std::vector<uint8_t> chars = Bytes("  ab,cd  ef");
  // The ranges are [0, 6), "  ab,c", and [7, 11), "  ef". Byte 6, the 'd', lies in neither.
  Longs starts = {0, 7};
  const Longs ends = {6, 11};
  SkipLeadingCharacter(chars.data(), 2, starts.data(), ends.data(), ' ');
  EXPECT_EQ(starts, (Longs{2, 9}));
  Longs positions(2);
  int32_t found = -1;
  FindCharacterInRanges(chars.data(), 2, starts.data(), ends.data(), positions.data(), ',',
                        &found);
  // The second range has no comma, so its position is its own end, 11.
  EXPECT_EQ(positions, (Longs{4, 11}));
  EXPECT_EQ(found, 1);
  Longs next(2);
  StepPastDelimiter(2, positions.data(), ends.data(), next.data());
  // A position short of its end moves one on, 4 to 5. One already at the end stays there, so 11
  // does not become 12.
  EXPECT_EQ(next, (Longs{5, 11}));
  FindCharacterInRanges(chars.data(), 2, starts.data(), ends.data(), positions.data(), '#',
                        &found);
  EXPECT_EQ(found, 0);
  FindCharacterInRanges(chars.data(), 0, starts.data(), ends.data(), positions.data(), ',',
                        &found);
  EXPECT_EQ(found, 0);

  std::vector<uint8_t> out(8);
  Longs outEnds(2);
  // The starts were moved by the skipping above, so the ranges gathered are [2, 6) and [9, 11):
  // four characters, then two.
  GatherTextRanges(chars.data(), 2, starts.data(), ends.data(), out.data(), outEnds.data());
  EXPECT_EQ(std::string(out.begin(), out.begin() + 6), "ab,cef");
  EXPECT_EQ(outEnds, (Longs{4, 6}));

  // A byte and the character argument compare as signed 8-bit values: byte 165 matches
  // -91, not 165.
  std::vector<uint8_t> bullets = {165, 165, 'x'};
  Longs bulletStart = {0};
  const Longs bulletEnd = {3};
  SkipLeadingCharacter(bullets.data(), 1, bulletStart.data(), bulletEnd.data(), 165);
  EXPECT_EQ(bulletStart[0], 0);
  // Byte 165 read as signed is 165 - 256 = -91. Both bullets are skipped and the start stops at
  // the 'x'.
  SkipLeadingCharacter(bullets.data(), 1, bulletStart.data(), bulletEnd.data(), -91);
  EXPECT_EQ(bulletStart[0], 2);
}

TEST(TextKernels, ItemsByIndex) {
  Text text({"red", "", "blue"});
  const std::vector<uint8_t> fallback = Bytes("?");
  // Indexes -1 and 3 lie outside the three items and take the default "?". Index 1 is a real item
  // that is empty, so its length is 0 and not the default's 1.
  const Longs index = {2, -1, 0, 3, 1};
  Longs lengths(5);
  TextItemLengthsByIndex(1, text.count(), lengths.data(), index.data(), text.ends.data(), 5);
  EXPECT_EQ(lengths, (Longs{4, 1, 3, 1, 0}));
  // Nine is the sum of the lengths just found, 4 + 1 + 3 + 1 + 0.
  std::vector<uint8_t> out(9);
  GatherTextItemsByIndex(1, fallback.data(), text.count(), text.chars.data(), out.data(),
                         index.data(), text.ends.data(), 5);
  EXPECT_EQ(std::string(out.begin(), out.end()), "blue?red?");
}

TEST(TextKernels, EmptyOrMissingText) {
  Text text({"", "\xA5", "a\xA5", "x"});
  // The last entry starts at 4 to show that the kernel sets ones but leaves the other entries as
  // they were, so earlier marks survive.
  std::vector<uint8_t> mask = {0, 0, 0, 4};
  MarkEmptyOrMissingText(text.chars.data(), text.ends.data(), 4, mask.data());
  EXPECT_EQ(mask, (std::vector<uint8_t>{1, 1, 0, 4}));
}

TEST(TextKernels, Hashes) {
  Text text({"A", "AB", "", "\xFF"});
  Longs hashes(4);
  HashTextItems(text.chars.data(), text.ends.data(), 4, hashes.data());
  // The byte 0xFF counts as 255, not -1: hashing takes bytes as unsigned, unlike the signed
  // comparisons above.
  EXPECT_EQ(hashes, (Longs{65, 65 * 133 + 66, 0, 255}));
  // Long items wrap in 32 bits.
  Text longText({std::string(40, 'z')});
  HashTextItems(longText.chars.data(), longText.ends.data(), 1, hashes.data());
  // The expected value is built in unsigned arithmetic, where wrapping is defined. Signed overflow
  // would not be.
  uint32_t h = 0;
  for (int i = 0; i < 40; ++i) h = h * 133u + 'z';
  EXPECT_EQ(hashes[0], static_cast<int32_t>(h));
}

// Buckets from the hashes, reduced by a power of two less one, as callers do.
Longs Buckets(const Text& text, int32_t mask) {
  Longs buckets(text.ends.size());
  HashTextItems(text.chars.data(), text.ends.data(), text.count(), buckets.data());
  // The mask also clears the sign bit of negative hashes, so buckets run from 0 to the mask and
  // heads needs mask + 1 slots.
  AndLongsWithMask(mask, buckets.data(), text.count());
  return buckets;
}

TEST(TextKernels, DistinctItemsInOrderOfFirstAppearance) {
  Text text({"x", "y", "x", "", "y", "xx"});
  for (int32_t bucketMask : {0, 1, 7}) {  // 0 puts every item into one chain
    Longs buckets = Buckets(text, bucketMask);
    // Eight slots cover the largest mask, 7. The heads are made anew on each pass because they
    // must start at -1.
    Longs heads(8, -1);
    Longs uniqueNext(6, -9);
    Longs unique(6, -9);
    Longs firstItem(6, -9);
    int32_t count = -1;
    NumberDistinctTextItems(heads.data(), uniqueNext.data(), buckets.data(), text.chars.data(),
                            text.ends.data(), text.count(), unique.data(), firstItem.data(),
                            &count);
    EXPECT_EQ(unique, (Longs{0, 1, 0, 2, 1, 3})) << bucketMask;
    EXPECT_EQ(count, 4);
    // Four distinct items were numbered, so only the first four entries are compared.
    EXPECT_EQ((Longs{firstItem[0], firstItem[1], firstItem[2], firstItem[3]}),
              (Longs{0, 1, 3, 5}));
  }
  Longs heads(1, -1);
  int32_t count = -1;
  // With no items the count must still be stored, and none of the null arrays may be read.
  NumberDistinctTextItems(heads.data(), nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                          &count);
  EXPECT_EQ(count, 0);
}

TEST(TextKernels, MatchItemsToReference) {
  Text reference({"ab", "c", "abc", "c"});
  Text query({"abc", "c", "a", "abcd", "ab", ""});
  for (int32_t bucketMask : {0, 3}) {
    Longs refBuckets = Buckets(reference, bucketMask);
    Longs heads(4, -1);
    Longs next(4, -9);
    ChainByBucket(heads.data(), next.data(), refBuckets.data(), reference.count());
    // The query needs the same mask as the reference, or equal texts could fall into different
    // chains and never meet.
    Longs queryBuckets = Buckets(query, bucketMask);
    Longs out(6, -9);
    MatchTextItemsToDistinct(heads.data(), next.data(), queryBuckets.data(),
                             reference.chars.data(), reference.ends.data(), reference.count(),
                             query.chars.data(), query.ends.data(), query.count(), out.data());
    // "c" matches its first reference item; items differing only in length match nothing.
    EXPECT_EQ(out, (Longs{2, 1, -1, -1, 0, -1})) << bucketMask;
  }
  // Chains list their items in increasing order.
  Longs heads(1, -1);
  Longs next(3, -9);
  const Longs sameBucket = {0, 0, 0};
  ChainByBucket(heads.data(), next.data(), sameBucket.data(), 3);
  EXPECT_EQ(heads[0], 0);
  // The chain runs 0, 1, 2, and -1 ends it.
  EXPECT_EQ(next, (Longs{1, 2, -1}));
}

// A chain that loops back on itself ends after as many steps as there are items.
TEST(TextKernels, DamagedChainsEnd) {
  Text reference({"a", "b"});
  Text query({"z"});
  const Longs heads = {0};
  // Item 0 leads to 1 and 1 back to 0, with no -1 to stop at. "z" equals neither item, so only the
  // reference count of 2 ends the walk.
  const Longs next = {1, 0};
  const Longs buckets = {0};
  Longs out(1, -9);
  MatchTextItemsToDistinct(heads.data(), next.data(), buckets.data(), reference.chars.data(),
                           reference.ends.data(), 2, query.chars.data(), query.ends.data(), 1,
                           out.data());
  EXPECT_EQ(out[0], -1);
}

}  // namespace
}  // namespace korvel
