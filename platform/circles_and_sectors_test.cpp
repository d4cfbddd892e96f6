/*
 * Checks the tracers in two ways: by collecting the rects they hand out and counting the covered
 * pixels, and by drawing on a small raster canvas and reading pixels back. The rect routine is a
 * plain function without a context argument, so the collectors write to globals that must be
 * cleared before a new trace is judged. Several tests also set the shift key, fill colour, pattern
 * or frame-buffer flag, which are state shared with the code under test.
 */
#include "platform/circles_and_sectors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/colours.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

using Pixel = std::pair<int32_t, int32_t>;  // {h, v}

constexpr double kPi = 3.141592653589793;

std::map<Pixel, int32_t> covered;
void Cover(const PixelRect& rect) {
  // Right and bottom are exclusive: a run with left 2 and right 5 counts columns 2, 3 and 4, and
  // an empty rect counts nothing.
  for (int32_t v = rect.top; v < rect.bottom; ++v) {
    for (int32_t h = rect.left; h < rect.right; ++h) ++covered[{h, v}];
  }
}

// Answers a copy of the map, so two calls can be compared in one expectation although the second
// clears what the first collected.
std::map<Pixel, int32_t> SectorCover(int32_t radius, double start, double end) {
  covered.clear();
  TracePieSectorRuns(0, 0, radius, &start, &end, Cover);
  return covered;
}

std::set<Pixel> PixelsOf(const std::map<Pixel, int32_t>& cover) {
  std::set<Pixel> pixels;
  for (const auto& [pixel, count] : cover) pixels.insert(pixel);
  return pixels;
}

std::vector<std::string> CirclePicture(int32_t radius) {
  RasterCanvas canvas(8, PixelRect{-12, -12, 13, 13});
  EXPECT_TRUE(canvas.ok());
  SetFillColour(1);
  DrawCircleOutline(0, 0, radius);
  return canvas.Picture(PixelRect{static_cast<int16_t>(-radius), static_cast<int16_t>(-radius),
                                  static_cast<int16_t>(radius + 1), static_cast<int16_t>(radius + 1)});
}

TEST(Circles, TheOutlineFollowsTheMidpointRule) {
  // Radius 4 row by row: -4 columns -1..1, -3 columns -2 and 2, -2 columns -3 and 3,
  // -1 to 1 columns -4 and 4, and so on below.
  EXPECT_EQ(CirclePicture(4), (std::vector<std::string>{
                                  "...111...",
                                  "..1...1..",
                                  ".1.....1.",
                                  "1.......1",
                                  "1.......1",
                                  "1.......1",
                                  ".1.....1.",
                                  "..1...1..",
                                  "...111...",
                              }));
  EXPECT_EQ(CirclePicture(1), (std::vector<std::string>{".1.", "1.1", ".1."}));
  EXPECT_EQ(CirclePicture(2), (std::vector<std::string>{".111.", "1...1", "1...1", "1...1", ".111."}));
  EXPECT_EQ(CirclePicture(0), (std::vector<std::string>{"1"}));
}

TEST(Circles, RunsShareNoPixelAndANegativeRadiusHasNone) {
  for (int32_t radius = 0; radius <= 40; ++radius) {
    covered.clear();
    TraceCircleRuns(radius, 3, -2, Cover);
    for (const auto& [pixel, count] : covered) {
      EXPECT_EQ(count, 1) << radius << " at " << pixel.first << ", " << pixel.second;
      const int32_t dh = pixel.first - 3;
      const int32_t dv = pixel.second + 2;
      // Every pixel lies within half a pixel of the circle.
      EXPECT_LE(std::abs(std::hypot(dh, dv) - radius), 0.75) << radius;
    }
  }
  // Without this the pixels of radius 40 would still be there and the check for an empty map would
  // fail.
  covered.clear();
  TraceCircleRuns(-1, 0, 0, Cover);
  EXPECT_TRUE(covered.empty());
  // Far from the centre the runs are pinned into 16 bits.
  covered.clear();
  // The rightmost point would lie at 32777, ten past the largest 16-bit value.
  TraceCircleRuns(10, 32767, 0, Cover);
  for (const auto& [pixel, count] : covered) EXPECT_LE(pixel.first, 32767);
}

// How often each pixel of {-50..49}^2 is covered, for the grid of sectors below.
std::array<uint8_t, 100 * 100> coverGrid;
bool coveredTwice = false;
void CoverGrid(const PixelRect& rect) {
  for (int32_t v = rect.top; v < rect.bottom; ++v) {
    for (int32_t h = rect.left; h < rect.right; ++h) {
      // Row by row from (-50, -50): the centre (0, 0) has index 50 * 100 + 50 = 5050 and (49, 49)
      // has 9999. Nothing checks the range here, so a sector must stay within these coordinates.
      uint8_t& count = coverGrid[static_cast<size_t>((v + 50) * 100 + h + 50)];
      coveredTwice = coveredTwice || count != 0;
      count = 1;
    }
  }
}

// A sector's runs may not meet, or inverting them one by one would leave holes.
TEST(Sectors, RunsNeverCoverAPixelTwice) {
  std::vector<double> angles;
  // Steps of 11.25 degrees from 0 to a full turn, so that axes and diagonals fall on sector edges;
  // the extra angles add values between the steps, one below 0 and one above 2 pi.
  for (int32_t i = 0; i <= 32; ++i) angles.push_back(i * kPi / 16);
  for (double extra : {-1.0, 0.1, 0.3, 1.0, 2.0, 3.0, 4.5, 5.9, 6.2, 7.0}) angles.push_back(extra);
  for (bool shift : {false, true}) {
    MutableInputState().shiftKeyDown = shift;
    // Radii 0 to 12 one by one, then 19, 26, 33 and 40, which all fit the grid. With 43 * 43 angle
    // pairs, reversed and equal ones included, that makes 31433 sectors for each shift state.
    for (int32_t radius = 0; radius <= 40; radius += radius < 12 ? 1 : 7) {
      for (double start : angles) {
        for (double end : angles) {
          coverGrid.fill(0);
          coveredTwice = false;
          TracePieSectorRuns(0, 0, radius, &start, &end, CoverGrid);
          ASSERT_FALSE(coveredTwice) << "radius " << radius << " from " << start << " to "
                                     << end << " shift " << shift;
        }
      }
    }
  }
}

TEST(Sectors, TheFullSectorLeavesTheCentreAndTheRightRadius) {
  for (int32_t radius : {3, 6, 10, 25}) {
    const std::set<Pixel> full = PixelsOf(SectorCover(radius, 0, 2 * kPi));
    EXPECT_EQ(full.count({0, 0}), 0u) << radius;
    for (int32_t h = 1; h <= radius; ++h) EXPECT_EQ(full.count({h, 0}), 0u) << radius << " " << h;
    // The loop stops at radius - 1: whether the pixel on the circle itself is covered is left
    // open, here and on the vertical axis.
    for (int32_t h = 1; h < radius; ++h) EXPECT_EQ(full.count({-h, 0}), 1u) << radius << " " << h;
    for (int32_t v = 1; v < radius; ++v) {
      EXPECT_EQ(full.count({0, v}), 1u) << radius;
      EXPECT_EQ(full.count({0, -v}), 1u) << radius;
    }
    // Everything else of the disc of radius - 1 is filled, and nothing beyond the circle.
    for (int32_t v = -radius - 1; v <= radius + 1; ++v) {
      for (int32_t h = -radius - 1; h <= radius + 1; ++h) {
        if (h * h + v * v > radius * radius) {
          EXPECT_EQ(full.count({h, v}), 0u);
        }
        // For radius 3 this demands (1, 1), as 2 <= 4, but not (2, 2): 8 is neither within 4 nor
        // beyond 9, so such a rim pixel may go either way.
        if ((h * h + v * v) <= (radius - 1) * (radius - 1) && !(v == 0 && h >= 0)) {
          EXPECT_EQ(full.count({h, v}), 1u) << radius << " at " << h << ", " << v;
        }
      }
    }
  }
}

TEST(Sectors, AQuadrantFillsOnlyItsOwnQuarter) {
  const double quarters[][2] = {{0, kPi / 2}, {kPi / 2, kPi}, {kPi, 3 * kPi / 2}, {3 * kPi / 2, 2 * kPi}};
  const int32_t signs[][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};  // h, v
  for (int32_t q = 0; q < 4; ++q) {
    const std::set<Pixel> pixels = PixelsOf(SectorCover(9, quarters[q][0], quarters[q][1]));
    EXPECT_FALSE(pixels.empty());
    for (const Pixel& p : pixels) {
      // Strictly greater than 0: the axes bounding a quarter are not strictly inside it, so none
      // of their pixels may appear.
      EXPECT_GT(p.first * signs[q][0], 0) << q;
      EXPECT_GT(p.second * signs[q][1], 0) << q;
    }
  }
}

TEST(Sectors, AnglesAreClampedAndEmptyOrNaNSectorsDrawNothing) {
  EXPECT_EQ(SectorCover(8, -2.0, 1.0), SectorCover(8, 0.0, 1.0));
  EXPECT_EQ(SectorCover(8, 5.0, 9.0), SectorCover(8, 5.0, 2 * kPi));
  EXPECT_TRUE(SectorCover(8, 1.0, 1.0).empty());
  EXPECT_TRUE(SectorCover(8, 2.0, 1.0).empty());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(SectorCover(8, nan, 1.0).empty());
  EXPECT_TRUE(SectorCover(8, 0.0, nan).empty());
  EXPECT_TRUE(SectorCover(-3, 0.0, 2.0).empty());
  const double inf = std::numeric_limits<double>::infinity();
  // Infinities are ordered and clamp to the ends, unlike NaN, which empties the sector.
  EXPECT_EQ(SectorCover(8, -inf, inf), SectorCover(8, 0.0, 2 * kPi));
}

TEST(Sectors, FillsDrawOnlyInARenderAndPatternsUseTheirNumber) {
  RasterCanvas canvas(8, PixelRect{-12, -12, 12, 12});
  ASSERT_TRUE(canvas.ok());
  // 0 to pi is the lower half on the screen, so (0, 5) lies inside and (0, -5) outside.
  const double start = 0.0;
  const double end = kPi;
  SetFillColour(3);
  FillPieSector(0, 0, 10, &start, &end);
  EXPECT_EQ(canvas.Pixel(0, 5), 3u);
  EXPECT_EQ(canvas.Pixel(0, -5), 0u);
  canvas.FillBlock(0);
  const int16_t solid = 0;  // pattern 0 of the pattern glyphs is all ink
  const int16_t lines = 1;  // pattern 1: every fourth row
  // A value used by neither fill: finding it afterwards shows that the pattern passed in did not
  // stay behind as the current one.
  MutableGraphicsState().currentPattern = 7;
  FillPieSectorWithPattern(0, 0, 10, &start, &end, &solid);
  EXPECT_EQ(canvas.Pixel(0, 5), 3u);
  EXPECT_EQ(canvas.Pixel(1, 6), 3u);
  canvas.FillBlock(0);
  FillPieSectorWithPattern(0, 0, 10, &start, &end, &lines);
  EXPECT_EQ(canvas.Pixel(1, 4), 3u);
  EXPECT_EQ(canvas.Pixel(1, 5), 0u);
  EXPECT_EQ(GetGraphicsState().currentPattern, 7);
  MutablePortGeometry().frameBufferFlag = false;
  canvas.FillBlock(0x11);
  FillPieSector(0, 0, 10, &start, &end);
  EXPECT_EQ(canvas.Pixel(0, 5), 0x11u);
}

TEST(PointOnCircle, TruncatesRoundsWithShiftAndAnswersTheCentreForNonFiniteAngles) {
  int16_t h = 0;
  int16_t v = 0;
  const double angle = 0.5;
  PointOnCircle(100, 200, 50, &angle, &h, &v);
  EXPECT_EQ(h, 100 + 43);  // 50 cos 0.5 = 43.879...
  EXPECT_EQ(v, 200 + 23);  // 50 sin 0.5 = 23.971...
  // h comes out as 43 past the centre either way; only v, 23 against 24, shows that the rounding
  // took place.
  MutableInputState().shiftKeyDown = true;
  PointOnCircle(100, 200, 50, &angle, &h, &v);  // 28.6479 degrees rounds to 29
  EXPECT_EQ(h, 100 + 43);                        // 50 cos 29 deg = 43.730...
  EXPECT_EQ(v, 200 + 24);                        // 50 sin 29 deg = 24.240...
  MutableInputState().shiftKeyDown = false;
  for (double bad : {std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    PointOnCircle(-7, 9, 30, &bad, &h, &v);
    EXPECT_EQ(h, -7);
    EXPECT_EQ(v, 9);
  }
  const double left = kPi;
  // -32000 + 32000 cos pi is -64000, below the 16-bit range, so the answer is pinned to the lowest
  // value.
  PointOnCircle(-32000, 0, 32000, &left, &h, &v);
  EXPECT_EQ(h, -32768);
}

}  // namespace
}  // namespace korvel
