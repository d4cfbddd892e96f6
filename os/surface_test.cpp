#include "os/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace korvel::os {
namespace {

// The surface as rows of characters: '.' for the background, else the first letter of
// the colour table below.
std::vector<std::string> Picture(const Surface& surface) {
  std::vector<std::string> rows;
  for (int32_t v = 0; v < surface.height; ++v) {
    std::string row;
    for (int32_t h = 0; h < surface.width; ++h) {
      const uint32_t pixel = SurfacePixel(surface, h, v);
      switch (pixel) {
        case 0xFFFFFF: row += '.'; break;
        case 0x000000: row += 'k'; break;
        case 0xFF0000: row += 'r'; break;
        case 0x00FF00: row += 'g'; break;
        case 0x0000FF: row += 'b'; break;
        case kStockGrey: row += '#'; break;
        default: row += '?'; break;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

constexpr uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};

// One row of four pixels 0, 1, 2, 3 at every indexed depth, and a value past the table
// (at 8 bits), which reads entry 0.
TEST(Surface, IndexedBlitsReadThePixelsOfEveryDepthThroughTheTable) {
  struct Case {
    int32_t bits;
    std::vector<uint8_t> bytes;
    int32_t rowBytes;
  };
  const Case cases[] = {
      {2, {0x1B, 0x00, 0x00, 0x00}, 4},  // 00 01 10 11
      {4, {0x01, 0x23, 0x00, 0x00}, 4},
      {8, {0x00, 0x01, 0x02, 0x03}, 4},
  };
  for (const Case& c : cases) {
    Surface surface = MakeSurface(6, 1, 0xFFFFFF);
    PixelBuffer buffer{c.bytes, c.rowBytes, 4, 1, c.bits};
    BlitPixels(surface, nullptr, buffer, kColours, RegionRect{0, 1, 1, 5}, 0, 0);
    EXPECT_EQ(Picture(surface), (std::vector<std::string>{".rgbk."})) << c.bits << " bits";
  }
  Surface surface = MakeSurface(8, 1, 0xFFFFFF);
  const std::vector<uint8_t> oneBit = {0xA5, 0, 0, 0};  // 10100101
  BlitPixels(surface, nullptr, PixelBuffer{oneBit, 4, 8, 1, 1}, kColours,
             RegionRect{0, 0, 1, 8}, 0, 0);
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{"grgrrgrg"}));
  const std::vector<uint8_t> past = {3, 4, 200, 0};
  BlitPixels(surface, nullptr, PixelBuffer{past, 4, 4, 1, 8}, kColours, RegionRect{0, 0, 1, 4},
             0, 0);
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{"krrrrgrg"}));
  BlitPixels(surface, nullptr, PixelBuffer{past, 4, 4, 1, 8}, {}, RegionRect{0, 4, 1, 8}, 0, 0);
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{"krrrkkkk"})) << "no table: black";
}

// Long 8-bit rows go eight pixels a step, runs of one value at once: every pixel still
// gets its own colour, at any offset into the row.
TEST(Surface, LongEightBitRowsKeepEveryPixel) {
  std::vector<uint8_t> bytes(64);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i < 24 || i % 7 == 0 ? 2 : i % 5);
  const std::vector<uint32_t> colours = {0x000011, 0x002200, 0x330000, 0x444444, 0x555555};
  for (int32_t offset : {0, 1, 3, 8}) {
    Surface surface = MakeSurface(64, 1, 0xFFFFFF);
    BlitPixels(surface, nullptr, PixelBuffer{bytes, 64, 64, 1, 8}, colours,
               RegionRect{0, 0, 1, 64}, offset, 0);
    for (int32_t h = 0; h < 64 - offset; ++h) {
      ASSERT_EQ(SurfacePixel(surface, h, 0), colours[bytes[static_cast<size_t>(h + offset)]])
          << "offset " << offset << " pixel " << h;
    }
    EXPECT_EQ(SurfacePixel(surface, 63, 0), offset == 0 ? colours[bytes[63]] : 0xFFFFFFu);
  }
}

TEST(Surface, DirectColourBlitsExpandTheirComponents) {
  Surface surface = MakeSurface(2, 2, 0xFFFFFF);
  // x1r5g5b5: 0x7C00 red, 0x03E0 green; x8r8g8b8: blue, and 0x123456.
  const std::vector<uint8_t> sixteen = {0x00, 0x7C, 0xE0, 0x03};
  const std::vector<uint8_t> thirtyTwo = {0xFF, 0x00, 0x00, 0x77, 0x56, 0x34, 0x12, 0x00};
  BlitPixels(surface, nullptr, PixelBuffer{sixteen, 4, 2, 1, 16}, {}, RegionRect{0, 0, 1, 2}, 0, 0);
  BlitPixels(surface, nullptr, PixelBuffer{thirtyTwo, 8, 2, 1, 32}, {}, RegionRect{1, 0, 2, 2}, 0,
             0);
  EXPECT_EQ(SurfacePixel(surface, 0, 0), 0xFF0000u);
  EXPECT_EQ(SurfacePixel(surface, 1, 0), 0x00FF00u);
  EXPECT_EQ(SurfacePixel(surface, 0, 1), 0x0000FFu);
  EXPECT_EQ(SurfacePixel(surface, 1, 1), 0x123456u);
}

// The copy writes only where the destination, the source, the surface and the clip all
// allow.
TEST(Surface, BlitsStayInsideSurfaceSourceAndClip) {
  std::vector<uint8_t> bytes(4 * 3, 0);  // 4 x 3 pixels of value 0 (red)
  const PixelBuffer buffer{bytes, 4, 4, 3, 8};
  Surface surface = MakeSurface(6, 4, 0xFFFFFF);
  const RegionRect clipParts[] = {{0, 0, 4, 2}, {3, 0, 4, 6}};
  const Region clip = Region::FromRects(clipParts);
  // The destination runs past the surface; the source offset leaves 3 columns and 2 rows.
  BlitPixels(surface, &clip, buffer, kColours, RegionRect{1, -1, 9, 9}, 0, 1);
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{
                                  "......",
                                  "rr....",
                                  "rr....",
                                  "......",
                              }));
  // A buffer whose rows do not fit its bytes copies nothing.
  Surface untouched = MakeSurface(4, 4, 0xFFFFFF);
  BlitPixels(untouched, nullptr, PixelBuffer{bytes, 4, 4, 4, 8}, kColours,
             RegionRect{0, 0, 4, 4}, 0, 0);
  BlitPixels(untouched, nullptr, PixelBuffer{bytes, 4, 4, 3, 3}, kColours,
             RegionRect{0, 0, 4, 4}, 0, 0);
  EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(16, 0xFFFFFF));
}

// Fills and blits write exactly the pixels of the rect that lie in the surface and in a
// clip of many bands, as the region's own pixel test gives them, and each pixel's value.
TEST(Surface, FillsAndBlitsThroughAClipOfManyBandsWriteExactlyItsPixels) {
  std::mt19937 random(4141);
  std::uniform_int_distribution<int32_t> coordinate(-4, 20);
  std::vector<uint8_t> bytes(32 * 32);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 3);
  const PixelBuffer buffer{bytes, 32, 32, 32, 8};
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<RegionRect> parts;
    for (int i = 0; i < 6; ++i) {
      const int32_t a = coordinate(random), b = coordinate(random);
      const int32_t c = coordinate(random), d = coordinate(random);
      parts.push_back(RegionRect{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)});
    }
    const Region clip = Region::FromRects(parts);
    const int32_t a = coordinate(random), b = coordinate(random);
    const int32_t c = coordinate(random), d = coordinate(random);
    const RegionRect rect{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    Surface filled = MakeSurface(16, 12, 0xFFFFFF);
    FillRect(filled, &clip, rect, 0x0000FF);
    Surface copied = MakeSurface(16, 12, 0xFFFFFF);
    BlitPixels(copied, &clip, buffer, kColours, rect, 3, 2);
    for (int32_t v = 0; v < 12; ++v) {
      for (int32_t h = 0; h < 16; ++h) {
        const bool inside = clip.Contains(h, v) && h >= rect.left && h < rect.right &&
                            v >= rect.top && v < rect.bottom;
        const uint32_t source =
            inside ? kColours[bytes[static_cast<size_t>((v - rect.top + 2) * 32 +
                                                        (h - rect.left + 3))]]
                   : 0xFFFFFFu;
        ASSERT_EQ(SurfacePixel(filled, h, v), inside ? 0x0000FFu : 0xFFFFFFu)
            << "trial " << trial << " at " << h << ", " << v;
        ASSERT_EQ(SurfacePixel(copied, h, v), source)
            << "trial " << trial << " at " << h << ", " << v;
      }
    }
  }
}

// The colour a blit gives a pixel, at every depth.
TEST(Surface, ABuffersPixelColourIsTheColourItsBlitWrites) {
  std::vector<uint8_t> bytes(4 * 2);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x5A + 37 * i);
  for (const int32_t bits : {1, 2, 4, 8, 16, 32}) {
    const int32_t width = 32 / bits;
    const PixelBuffer buffer{bytes, 4, width, 2, bits};
    Surface surface = MakeSurface(width, 2, 0);
    BlitPixels(surface, nullptr, buffer, kColours, RegionRect{0, 0, 2, width}, 0, 0);
    for (int32_t v = 0; v < 2; ++v) {
      for (int32_t h = 0; h < width; ++h) {
        EXPECT_EQ(BufferPixelColour(buffer, kColours, h, v), SurfacePixel(surface, h, v))
            << bits << " bits at " << h << ", " << v;
      }
    }
    EXPECT_EQ(BufferPixelColour(buffer, kColours, width, 0), 0u);
  }
}

TEST(Surface, GreyFillsAndInvertedOutlinesKeepToTheClip) {
  Surface surface = MakeSurface(8, 6, 0xFFFFFF);
  const Region clip = Region::FromRect(RegionRect{0, 0, 6, 6});
  FillRegion(surface, &clip, Region::FromRect(RegionRect{1, 4, 3, 10}), kStockGrey);
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{
                                  "........",
                                  "....##..",
                                  "....##..",
                                  "........",
                                  "........",
                                  "........",
                              }));
  // A square with a hole: the pixels beside the hole are outline too. White inverts to
  // black, grey to grey's complement.
  Surface ring = MakeSurface(7, 7, 0xFFFFFF);
  const Region holed = SubtractRegion(Region::FromRect(RegionRect{1, 1, 6, 6}),
                                      Region::FromRect(RegionRect{3, 3, 4, 4}));
  InvertRegionOutline(ring, nullptr, holed);
  EXPECT_EQ(Picture(ring), (std::vector<std::string>{
                               ".......",
                               ".kkkkk.",
                               ".k.k.k.",
                               ".kk.kk.",
                               ".k.k.k.",
                               ".kkkkk.",
                               ".......",
                           }));
  InvertRegionOutline(ring, nullptr, holed);
  EXPECT_EQ(ring.pixels, std::vector<uint32_t>(49, 0xFFFFFF)) << "inverting twice restores";
}

TEST(Surface, ScrollingMovesPixelsWithinTheRect) {
  Surface surface = MakeSurface(5, 3, 0xFFFFFF);
  SetSurfacePixel(surface, 1, 1, 0xFF0000);
  SetSurfacePixel(surface, 2, 1, 0x00FF00);
  SetSurfacePixel(surface, 3, 1, 0x0000FF);
  ScrollRect(surface, nullptr, RegionRect{0, 1, 3, 4}, 1, 1);
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{
                                  ".....",
                                  ".r...",
                                  "..rg.",
                              }));
  ScrollRect(surface, nullptr, RegionRect{0, 0, 3, 5}, -10, 0);  // all of it leaves
  EXPECT_EQ(SurfacePixel(surface, 2, 2), 0xFF0000u);
}

}  // namespace
}  // namespace korvel::os

namespace korvel::os {
namespace {

// A surface of distinct pixels, so that an inversion shows wherever it lands.
Surface BusySurface(int32_t width, int32_t height) {
  Surface surface = MakeSurface(width, height, 0);
  for (int32_t v = 0; v < height; ++v) {
    for (int32_t h = 0; h < width; ++h) {
      surface.pixels[static_cast<size_t>(v * width + h)] = static_cast<uint32_t>(h * 0x010203 + v * 0x030501);
    }
  }
  return surface;
}

std::vector<std::string> Changed(const Surface& before, const Surface& after) {
  std::vector<std::string> rows;
  for (int32_t v = 0; v < after.height; ++v) {
    std::string row;
    for (int32_t h = 0; h < after.width; ++h) {
      const uint32_t was = SurfacePixel(before, h, v);
      const uint32_t now = SurfacePixel(after, h, v);
      row += now == was ? '.' : now == (was ^ 0xFFFFFF) ? '#' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Surface, InvertedRectsKeepToTheClipAndUndoThemselves) {
  const Surface before = BusySurface(10, 6);
  Surface surface = before;
  const Region clip = SubtractRegion(Region::FromRect({0, 0, 6, 10}), Region::FromRect({2, 3, 4, 5}));
  InvertRect(surface, &clip, RegionRect{1, 1, 5, 20});
  EXPECT_EQ(Changed(before, surface), (std::vector<std::string>{
                                          "..........",
                                          ".#########",
                                          ".##..#####",
                                          ".##..#####",
                                          ".#########",
                                          "..........",
                                      }));
  InvertRect(surface, &clip, RegionRect{1, 1, 5, 20});
  EXPECT_EQ(surface.pixels, before.pixels);
}

// The lower right quarter of the circle of radius 5 round pixel (5, 5): from the ray down
// (the first radial point) counter-clockwise to the ray right; the pixels whose offsets
// (i, j) from the centre have i, j >= 0 and i^2 + j^2 <= 5.5^2, both rays included.
TEST(Surface, PiesSweepCounterClockwiseFromTheFirstRayToTheSecond) {
  const Surface before = BusySurface(11, 11);
  Surface surface = before;
  const RegionRect box{0, 0, 11, 11};
  InvertPie(surface, nullptr, box, RegionPoint{5, 10}, RegionPoint{10, 5});
  EXPECT_EQ(Changed(before, surface), (std::vector<std::string>{
                                          "...........",
                                          "...........",
                                          "...........",
                                          "...........",
                                          "...........",
                                          ".....######",
                                          ".....######",
                                          ".....######",
                                          ".....#####.",
                                          ".....####..",
                                          ".....###...",
                                      }));
  // The other way round the pie is the other three quarters; together they invert the
  // disc once, its two rays twice.
  InvertPie(surface, nullptr, box, RegionPoint{10, 5}, RegionPoint{5, 10});
  const std::vector<std::string> both = Changed(before, surface);
  EXPECT_EQ(both[0], "...#####...");
  EXPECT_EQ(both[5], "#####......");
  EXPECT_EQ(both[7], "#####.#####");
  // Rays the same way, or a radial point at the centre: the whole disc.
  for (const RegionPoint& second : {RegionPoint{7, 5}, RegionPoint{5, 5}}) {
    Surface whole = before;
    InvertPie(whole, nullptr, box, RegionPoint{10, 5}, second);
    const std::vector<std::string> disc = Changed(before, whole);
    EXPECT_EQ(disc[0], "...#####...");
    EXPECT_EQ(disc[5], "###########");
    EXPECT_EQ(disc[10], "...#####...");
  }
}

TEST(Surface, RoundRectsCutTheirCornersByTheCornerEllipse) {
  const Surface before = BusySurface(10, 8);
  Surface surface = before;
  // A corner of diameter 4: the circle of radius 2 round (2, 2) from the corner leaves out
  // only the corner pixel, whose centre lies sqrt(4.5) away.
  InvertRoundRect(surface, nullptr, RegionRect{1, 1, 7, 9}, 4, 4);
  EXPECT_EQ(Changed(before, surface), (std::vector<std::string>{
                                          "..........",
                                          "..######..",
                                          ".########.",
                                          ".########.",
                                          ".########.",
                                          ".########.",
                                          "..######..",
                                          "..........",
                                      }));
  InvertRoundRect(surface, nullptr, RegionRect{1, 1, 7, 9}, 4, 4);
  EXPECT_EQ(surface.pixels, before.pixels);
  // Corners larger than the rect are the rect's own size: an ellipse 8 by 6.
  InvertRoundRect(surface, nullptr, RegionRect{1, 1, 7, 9}, 100, 100);
  EXPECT_EQ(Changed(before, surface), (std::vector<std::string>{
                                          "..........",
                                          "...####...",
                                          "..######..",
                                          ".########.",
                                          ".########.",
                                          "..######..",
                                          "...####...",
                                          "..........",
                                      }));
  Surface square = before;
  InvertRoundRect(square, nullptr, RegionRect{1, 1, 7, 9}, 0, 5);
  EXPECT_EQ(Changed(before, square)[1], ".########.");
}

}  // namespace
}  // namespace korvel::os
