#include "platform/program_icons.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvel {
namespace {

struct Drawer {
  const char* name;
  os::IconDrawer draw;
};
const Drawer kDrawers[] = {
    {"program", DrawProgramIcon},
    {"datafile", DrawDatafileIcon},
    {"interchange", DrawInterchangeIcon},
};

uint32_t PixelAt(const os::IconImage& image, double x, double y) {
  const auto column = static_cast<int32_t>(std::floor(x * image.size));
  const auto row = static_cast<int32_t>(std::floor(y * image.size));
  return image.pixels[static_cast<size_t>(row * image.size + column)];
}

uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// The corners lie outside the tile's rounding and the page's margin; the middle is covered
// whole. The same size draws the same pixels every time, so an unchanged icon is not
// rewritten at the next start.
TEST(ProgramIcons, EachIsDrawnAtTheSizeAskedWithClearCornersAndAnOpaqueMiddle) {
  for (const Drawer& drawer : kDrawers) {
    for (int32_t size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const os::IconImage image = drawer.draw(size);
      ASSERT_EQ(image.size, size) << drawer.name;
      ASSERT_EQ(image.pixels.size(), static_cast<size_t>(size * size)) << drawer.name;
      for (uint32_t corner : {image.pixels.front(), image.pixels[size - 1],
                              image.pixels[static_cast<size_t>(size * (size - 1))],
                              image.pixels.back()}) {
        EXPECT_EQ(corner >> 24, 0u) << drawer.name << " " << size;
      }
      EXPECT_EQ(PixelAt(image, 0.5, 0.5) >> 24, 0xFFu) << drawer.name << " " << size;
      EXPECT_EQ(drawer.draw(size).pixels, image.pixels) << drawer.name << " " << size;
    }
    for (int32_t size : {0, -16, 1025}) {
      const os::IconImage image = drawer.draw(size);
      EXPECT_EQ(image.size, 0) << drawer.name << " " << size;
      EXPECT_TRUE(image.pixels.empty()) << drawer.name << " " << size;
    }
  }
}

// At 22 pixels the tile's left edge, 0.0625 of the side, falls at x = 1.375: the pixel whose
// centre is 1.5 is covered 0.5 + 0.125 = 0.625 of the way, alpha 0.625 x 255 = 159, in the
// tile's own colour (alpha is not premultiplied); the pixel before it is clear.
TEST(ProgramIcons, AnEdgePixelTakesItsCoverageAsAlphaInTheShapesOwnColour) {
  const os::IconImage image = DrawProgramIcon(22);
  const size_t middleRow = 11 * 22;
  EXPECT_EQ(image.pixels[middleRow + 0], 0u);
  EXPECT_EQ(image.pixels[middleRow + 1], 159u << 24 | kIconTileColour);
  EXPECT_EQ(image.pixels[middleRow + 2], Opaque(kIconTileColour));
}

// Points in the design's units, read at the largest size.
TEST(ProgramIcons, ThePicturesShowTheirPointsPageAndSelection) {
  const os::IconImage program = DrawProgramIcon(256);
  EXPECT_EQ(PixelAt(program, 0.40, 0.60), Opaque(kIconPointColour));
  EXPECT_EQ(PixelAt(program, 0.79, 0.29), Opaque(kIconBrushedColour));
  EXPECT_EQ(PixelAt(program, 0.85, 0.85), Opaque(kIconTileColour));

  const os::IconImage datafile = DrawDatafileIcon(256);
  EXPECT_EQ(PixelAt(datafile, 0.25, 0.20), Opaque(kIconPageColour));
  EXPECT_EQ(PixelAt(datafile, 0.35, 0.45), Opaque(kIconTileColour));
  EXPECT_EQ(PixelAt(datafile, 0.61, 0.51), Opaque(kIconBrushedColour));
  EXPECT_EQ(PixelAt(datafile, 0.90, 0.50) >> 24, 0u);  // beside the page

  const os::IconImage interchange = DrawInterchangeIcon(256);
  EXPECT_EQ(PixelAt(interchange, 0.25, 0.20), Opaque(kIconPageColour));
  EXPECT_EQ(PixelAt(interchange, 0.40, 0.42), Opaque(kIconTileColour));  // the heading
  EXPECT_EQ(PixelAt(interchange, 0.60, 0.66), Opaque(kIconBrushedColour));
  EXPECT_EQ(PixelAt(interchange, 0.40, 0.66), Opaque(kIconPageColour));
}

}  // namespace
}  // namespace korvel
