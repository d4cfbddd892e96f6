/*
 * Checks both binning functions on hand-picked edge values and against stored fixture arrays. Two
 * small wrappers bin a single value, so that each edge case fits in one table row. Outputs there
 * start at -99, a number neither function produces for these inputs, which makes an unwritten
 * result visible.
 */
#include "numeric/binning.h"

#include <gtest/gtest.h>

#include <vector>

#include "numeric/special_values.h"
#include "numeric/testdata/fixture_support.h"

namespace korvel {
namespace {

using testing::kInf;
using testing::kNaN;

#include "numeric/testdata/kernel_fixtures.inc"

// Uses origin 0, scale 1 and 10 classes, so the expected class is simply the truncated value
// limited to 0 through 9.
int32_t WidthClass(double x, uint8_t excluded = 0) {
  const double origin = 0.0;
  const double scale = 1.0;
  int32_t out = -99;
  BinIndexesByWidth(&x, &excluded, &out, &origin, &scale, 10, 1);
  return out;
}

// The cuts are taken by value so that table rows and brace lists can both be passed, including an
// empty list.
int32_t CutClass(std::vector<double> cuts, double value, CutMode mode) {
  int32_t out = -99;
  BinIndexesByCuts(cuts.data(), static_cast<int32_t>(cuts.size()), &value, 1, &out, mode);
  return out;
}

TEST(Binning, ByWidthEdges) {
  struct Case {
    double x;
    int32_t expected;
  };
  // The 0.000001 offset lifts 3.9999995 into class 4; values however far out are pinned.
  const Case cases[] = {{3.999998, 3}, {3.9999995, 4}, {-0.5, 0},  {1e12, 9},
                        {-1e12, 0},    {9.5, 9},        {0.0, 0},   {MissingValue, 0},
                        {kInf, 9},     {-kInf, 0},      {1e300, 9}, {5.0, 5}};
  for (const Case& c : cases) EXPECT_EQ(WidthClass(c.x), c.expected) << c.x;
  // The same value gets class 5 when included, so the 0 here comes from the mask alone.
  EXPECT_EQ(WidthClass(5.0, 1), 0);
}

// Expected classes from NumPy's trunc and clip (make_kernel_fixtures.py).
TEST(Binning, ByWidthAgreesWithNumpy) {
  // Prefilled with -99 so that a skipped element fails the comparison instead of passing as class
  // 0.
  std::vector<int32_t> out(kBinCount, -99);
  // A mask of zeros keeps every case included.
  std::vector<uint8_t> mask(kBinCount, 0);
  BinIndexesByWidth(kBinValues, mask.data(), out.data(), &kBinOrigin, &kBinScale, kBinClasses,
                    kBinCount);
  for (int i = 0; i < kBinCount; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], kBinByWidth[i]) << i;
}

TEST(Binning, ByCutsEdges) {
  struct Case {
    std::vector<double> cuts;
    double value;
    CutMode mode;
    int32_t expected;
  };
  // The repeated 2 tells the modes apart: looking up 2 gives the last of the pair, index 2, at or
  // below, and the first, index 1, at or above.
  const std::vector<double> ordered = {1, 2, 2, 3};
  // The drop from 3 to 1 forces the scans. For 2.5, scanning down from the end stops at index 2,
  // where the cut is 2, while scanning up stops at once at index 0, where the cut is 3.
  const std::vector<double> unordered = {3, 1, 2};
  const Case cases[] = {
      {ordered, 2, kCutsAtOrBelow, 2},    {ordered, 0.5, kCutsAtOrBelow, -1},
      {ordered, 3.5, kCutsAtOrBelow, 3},  {ordered, 1, kCutsAtOrBelow, 0},
      {ordered, 2.5, kCutsAtOrBelow, 2},  {ordered, 3, kCutsAtOrBelow, 3},
      {ordered, 2, kCutsAtOrAbove, 1},    {ordered, 0.5, kCutsAtOrAbove, 0},
      {ordered, 3.5, kCutsAtOrAbove, 4},  {ordered, 1, kCutsAtOrAbove, 0},
      {ordered, 1.5, kCutsAtOrAbove, 1},  {ordered, 3, kCutsAtOrAbove, 3},
      {unordered, 2.5, kCutsAtOrBelow, 2}, {unordered, 2.5, kCutsAtOrAbove, 0},
      {unordered, 0.5, kCutsAtOrBelow, -1}, {unordered, 4, kCutsAtOrAbove, 3},
      {{5, 5, 5}, 5, kCutsAtOrBelow, 2},  {{5, 5, 5}, 5, kCutsAtOrAbove, 0},
      {{5}, 6, kCutsAtOrBelow, 0},        {{5}, 6, kCutsAtOrAbove, 1},
      {ordered, MissingValue, kCutsAtOrBelow, -1}, {ordered, MissingValue, kCutsAtOrAbove, -1},
      {unordered, kNaN, kCutsAtOrAbove, -1},       {ordered, kInf, kCutsAtOrAbove, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutClass(c.cuts, c.value, c.mode), c.expected)
        << "value " << c.value << " mode " << c.mode << " cuts " << c.cuts.size();
  }
  // An unknown mode and an empty cut list must both leave the output untouched, so the initial -99
  // survives.
  EXPECT_EQ(CutClass(ordered, 2, 2), -99);
  EXPECT_EQ(CutClass({}, 2, kCutsAtOrBelow), -99);
}

// Expected classes from NumPy's searchsorted (make_kernel_fixtures.py).
TEST(Binning, ByCutsAgreesWithNumpy) {
  // The cut count comes from the fixture array itself, so it stays right if the fixtures are
  // regenerated with another length.
  constexpr int ncuts = static_cast<int>(sizeof(kBinCuts) / sizeof(kBinCuts[0]));
  std::vector<int32_t> below(kBinCount);
  std::vector<int32_t> above(kBinCount);
  BinIndexesByCuts(kBinCuts, ncuts, kBinValues, kBinCount, below.data(), kCutsAtOrBelow);
  BinIndexesByCuts(kBinCuts, ncuts, kBinValues, kBinCount, above.data(), kCutsAtOrAbove);
  for (int i = 0; i < kBinCount; ++i) {
    // A failure prints the binned value rather than its index, as that is what the search depends
    // on.
    EXPECT_EQ(below[static_cast<size_t>(i)], kBinCutsAtOrBelow[i]) << kBinValues[i];
    EXPECT_EQ(above[static_cast<size_t>(i)], kBinCutsAtOrAbove[i]) << kBinValues[i];
  }
}

}  // namespace
}  // namespace korvel
