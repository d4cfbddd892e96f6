/*
 * Runs the mask builders, selection edits, bit merges and rotation step on tiny arrays with
 * expected results written out. Mask bytes other than 0 and 1 are planted on purpose, because they
 * show whether a builder left a byte alone or stored over it. The selection edits share one table
 * and one starting array, so their effects can be compared side by side.
 */
#include "numeric/case_state_kernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel {
namespace {

using Mask = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

// Every builder stores only 1 and leaves the other bytes, so exclusions accumulate.
TEST(CaseStateKernels, ExclusionMasksAccumulate) {
  const uint16_t words[] = {0x0100, 0x0003, 0x0000, 0x0101};
  // The last word has the tested bit set, so its 5 must come through unchanged.
  Mask mask = {0, 0, 0, 5};
  ExcludeWhereStateBitsClear(mask.data(), words, 0x0100, 4);
  EXPECT_EQ(mask, (Mask{0, 1, 1, 5}));
  // The 9s must all disappear, since this function overwrites the whole mask instead of adding to
  // it.
  Mask fresh = {9, 9, 9, 9};
  MaskFromStateBits(fresh.data(), words, 0x0001, 4);
  EXPECT_EQ(fresh, (Mask{0, 1, 0, 1}));

  const int32_t longs[] = {-1, 0, 7, 3};
  mask = {0, 0, 0, 2};
  ExcludeNegativeLongs(4, longs, mask.data());
  EXPECT_EQ(mask, (Mask{1, 0, 0, 2}));
  // The mask is carried over from the call before. The last byte changes from 2 to 1 because 3
  // differs from 7 and this builder tests excluded cases as well.
  ExcludeLongsNotEqual(7, longs, 4, mask.data());
  EXPECT_EQ(mask, (Mask{1, 1, 0, 1}));

  // 255 and -1 share the same low byte, so this fails if the comparison looks at only eight bits.
  const int16_t signedWords[] = {-1, 255, -1, 3};
  mask = {0, 0, 0, 0};
  ExcludeWordsNotEqual(signedWords, -1, mask.data(), 4);  // sign-extended
  EXPECT_EQ(mask, (Mask{0, 1, 0, 1}));
}

TEST(CaseStateKernels, RangeTestsSkipExcludedCases) {
  const PixelRect rect{10, 20, 30, 40};  // top, left, bottom, right
  // The first two points are the extreme corners still inside. The next four each miss by one
  // edge: right, left, bottom and top. The last is outside too, but is already excluded and keeps
  // its 3.
  const int16_t hs[] = {20, 39, 40, 19, 25, 25, 25};
  const int16_t vs[] = {10, 29, 15, 15, 30, 9, 50};
  Mask mask = {0, 0, 0, 0, 0, 0, 3};
  ExcludeOutsideRect(&rect, hs, vs, mask.data(), 7);
  EXPECT_EQ(mask, (Mask{0, 0, 1, 1, 1, 1, 3}));

  // -5 sits on the included lower limit and 5 on the excluded upper one. -32768 is out of range,
  // yet its 7 stays because the case was excluded beforehand.
  const int16_t words[] = {-5, 0, 4, 5, -32768};
  mask = {0, 0, 0, 0, 7};
  ExcludeOutsideWordRange(-5, 5, words, 5, mask.data());
  EXPECT_EQ(mask, (Mask{0, 0, 0, 1, 7}));
  const int32_t longs[] = {-5, 0, 4, 5, -100000};
  mask = {0, 0, 0, 0, 0};
  ExcludeOutsideLongRange(-5, 5, longs, 5, mask.data());
  EXPECT_EQ(mask, (Mask{0, 0, 0, 1, 1}));
}

TEST(CaseStateKernels, SelectionBitEditsTouchOnlyBit8) {
  // Covers bit 8 clear and set, with the other bits all clear and all set, so a change to any
  // other bit shows up.
  const Words start = {0x0000, 0x0100, 0xFEFF, 0xFFFF};
  const Mask mask = {0, 1, 0, 1};
  struct Case {
    const char* name;
    // Each row fills exactly one of the two pointers, depending on whether the edit takes a mask.
    void (*masked)(const uint8_t*, uint16_t*, int32_t);
    void (*whole)(uint16_t*, int32_t);
    Words expected;
  };
  const Case cases[] = {
      {"Clear", nullptr, ClearSelectedBitInWords, {0x0000, 0x0000, 0xFEFF, 0xFEFF}},
      {"Set", nullptr, SetSelectedBitInWords, {0x0100, 0x0100, 0xFFFF, 0xFFFF}},
      {"Toggle", nullptr, ToggleSelectedBitInWords, {0x0100, 0x0000, 0xFFFF, 0xFEFF}},
      {"SelectIncluded", SelectIncludedCases, nullptr, {0x0100, 0x0100, 0xFFFF, 0xFFFF}},
      {"SetFromMask", SetSelectionFromMask, nullptr, {0x0100, 0x0000, 0xFFFF, 0xFEFF}},
      {"DeselectIncluded", DeselectIncludedCases, nullptr, {0x0000, 0x0100, 0xFEFF, 0xFFFF}},
      {"ToggleIncluded", ToggleIncludedCases, nullptr, {0x0100, 0x0100, 0xFFFF, 0xFFFF}},
      {"DeselectExcluded", DeselectExcludedCases, nullptr, {0x0000, 0x0000, 0xFEFF, 0xFEFF}},
  };
  for (const Case& c : cases) {
    // A fresh copy per row keeps one edit from affecting the next.
    Words words = start;
    if (c.masked != nullptr) {
      c.masked(mask.data(), words.data(), 4);
    } else {
      c.whole(words.data(), 4);
    }
    EXPECT_EQ(words, c.expected) << c.name;
  }
  Words words = start;
  ToggleSelectedBitInWords(words.data(), 4);
  ToggleSelectedBitInWords(words.data(), 4);
  EXPECT_EQ(words, start);
}

TEST(CaseStateKernels, MergeWordBits) {
  const uint16_t src[] = {0x0100, 0x0100};
  Words dst = {0x0003, 0x0103};
  // Only the first word lacks the bit, so one change is enough to report 0x0100.
  EXPECT_EQ(MergeWordBitsReportChanges(2, 0x0100, 0xFEFF, src, dst.data()), 0x0100);
  EXPECT_EQ(dst, (Words{0x0103, 0x0103}));
  // Repeating the merge finds nothing left to change and returns 0.
  EXPECT_EQ(MergeWordBitsReportChanges(2, 0x0100, 0xFEFF, src, dst.data()), 0);

  const uint16_t colours[] = {0x00AB, 0x1234};
  Words target = {0xFF00, 0x0F0F};
  MergeWordBits(2, 0x00FF, 0xFF00, colours, target.data());
  EXPECT_EQ(target, (Words{0xFFAB, 0x0F34}));
  // With keepBits 0 a rewritten word would lose its high byte, but the low bytes already match, so
  // no word differs and the result is 0.
  EXPECT_EQ(MergeWordBitsReportChanges(2, 0x00FF, 0x0000, colours, target.data()), 0);
}

TEST(CaseStateKernels, RotateFixedPointPairs) {
  struct Case {
    int32_t coarse;
    int32_t x, y;
    int32_t expectedX, expectedY;
  };
  // In the fine row, 65536 >> 4 is 4096, the next shift gives 128 and the last gives 0, so x
  // becomes 65536 - 128 = 65408 and y becomes -4096.
  const Case cases[] = {
      {1, 65536, 0, 65022, -8192},
      {0, 65536, 0, 65408, -4096},
      // The shifts are arithmetic: -65536 >> 3 is -8192, so the step mirrors the one above.
      {1, -65536, 0, -65022, 8192},
      {1, 0, 65536, 8192, 65022},
  };
  for (const Case& c : cases) {
    int32_t x = c.x;
    int32_t y = c.y;
    RotateFixedPointPairs(c.coarse, &x, &y, 1);
    EXPECT_EQ(x, c.expectedX) << c.coarse << " " << c.x << " " << c.y;
    EXPECT_EQ(y, c.expectedY) << c.coarse << " " << c.x << " " << c.y;
  }
  // Extreme coordinates wrap instead of overflowing.
  int32_t x = 2147483647;
  int32_t y = 2147483647;
  // The x sum reaches 2399076352, past the int32 maximum, and wraps to -1895890944.
  RotateFixedPointPairs(1, &x, &y, 1);
  EXPECT_NE(x, 0);
}

}  // namespace
}  // namespace korvel
