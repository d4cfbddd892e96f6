/*
 * Checks the picture format in both directions: outside images, raw pixel blocks, renders and
 * Library bitmaps are turned into pictures whose bytes are compared, and pictures are drawn into
 * bitmaps or onto the headless screen whose pixels are compared. The fixture must set up the block
 * store and the interface palette first, since blocks and colour lookups rest on them. For
 * renders, a Scene travels through the untyped argument to DrawScene, and IndicesOf turns the
 * resulting palette positions back into colour indices. ModelIndex is a second, plain
 * nearest-colour search that supplies expected values for the Library files.
 */
#include "platform/pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/interface_palette.h"
#include "platform/library_pictures.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "testing/block_fixtures.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

constexpr uint32_t kWhiteRgb = 0xFFFFFF;
constexpr uint32_t kRedRgb = 0xFF0000;   // colour 33
constexpr uint8_t kRed = 33;
constexpr uint8_t kRedder = 34;          // {65535, 0, 6554}
constexpr uint8_t kT = kTransparentPixel;

class Pictures : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test works without a store or
  // palette. The 200 by 100 client area has to hold the pixels that the screen test reads, up to
  // (13, 20).
  void SetUp() override {
    store_.emplace();
    ASSERT_TRUE(store_->ok());
    os::Headless().SetClientSize(200, 100);
    ASSERT_TRUE(CreateInterfacePalette());
  }
  void TearDown() override { store_.reset(); }

  // A picture of the frame from rows of pixel bytes, through PictureFromPixels.
  static BlockId PictureOf(const PixelRect& frame, const std::vector<uint8_t>& pixels) {
    const BlockId source = BlockOfForTest(pixels);
    BlockId picture = kNoBlock;
    // EXPECT, because an ASSERT can only be used in a function returning void. After a failure the
    // caller still gets an id back, so a test that depends on it may check for kNoBlock itself.
    EXPECT_TRUE(PictureFromPixels(&picture, frame, source));
    FreeBlock(source);
    return picture;
  }

 private:
  std::optional<EmptyBlockStoreForTest> store_;
};

TEST_F(Pictures, AFiveWideImageHasEightRowBytesPaddedTransparentAndABigEndianHeader) {
  // Two rows of five. 0xFE0000 is 1 away from red; 0xFF0010 has blue 16, nearer to kRedder's blue
  // of about 25 than to red's 0; 0x010101 is 3 away from black. The alpha values 127 and 128 in
  // the second row sit on either side of the threshold.
  const std::vector<uint32_t> rgb = {0x000000, kRedRgb, 0xFE0000, 0xFF0010, kWhiteRgb,
                                     kRedRgb,  kRedRgb, kRedRgb,  kRedRgb,  0x010101};
  const std::vector<uint8_t> alpha = {255, 255, 255, 255, 255, 127, 128, 255, 255, 255};
  BlockId picture = kNoBlock;
  ASSERT_TRUE(BitmapToPicture(ImageView{5, 2, rgb, alpha}, &picture));
  const std::vector<uint8_t> expected = {
      0xFF, 0xFF, 0x58, 0xE1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 2, 0, 5,  // header
      kBlack, kRed, kRed, kRedder, kT, kT, kT, kT,                  // white became transparent
      kT, kRed, kRed, kRed, kBlack, kT, kT, kT};                    // alpha below 128 too
  EXPECT_EQ(BlockBytesForTest(picture), expected);
  PixelRect frame;
  ASSERT_TRUE(GetPictureBounds(picture, &frame));
  EXPECT_EQ(frame, (PixelRect{0, 0, 2, 5}));
}

TEST_F(Pictures, PixelsKeepTheFramesTopLeftAndAShortPixelBlockMakesNothing) {
  // The frame is 2 rows of 5 pixels, so each row is padded to 8 bytes and the block is 16 + 2 * 8
  // = 32 bytes long.
  const BlockId picture = PictureOf(PixelRect{10, 20, 12, 25}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_NE(picture, kNoBlock);
  const std::vector<uint8_t> bytes = BlockBytesForTest(picture);
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 16),
            (std::vector<uint8_t>{0, 10, 0, 20, 0, 12, 0, 25}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, kT, kT, kT, 6, 7, 8, 9, 10, kT, kT, kT}));

  // Nine bytes are one short of the 2 * 5 that the frame needs. The id starts as 5 to show that a
  // refusal overwrites it with kNoBlock.
  const BlockId shortPixels = BlockOfForTest(std::vector<uint8_t>(9, 1));
  BlockId none = 5;
  EXPECT_FALSE(PictureFromPixels(&none, PixelRect{0, 0, 2, 5}, shortPixels));
  EXPECT_EQ(none, kNoBlock);
  // A frame of width 0 needs no pixel bytes, so this refusal comes from the empty frame and not
  // from a shortage.
  EXPECT_FALSE(PictureFromPixels(&none, PixelRect{0, 5, 2, 5}, shortPixels));  // empty
}

TEST_F(Pictures, ImagesPastTheLargestSideOrShortOfPixelsAreNotConverted) {
  // One pixel more than the limit, so that the first image has all its pixels and is refused for
  // its width alone. The last case shows that the limit itself is still allowed.
  const std::vector<uint32_t> rgb(kLargestPictureSide + 1, 0);
  BlockId picture = 9;
  EXPECT_FALSE(BitmapToPicture(ImageView{kLargestPictureSide + 1, 1, rgb, {}}, &picture));
  EXPECT_EQ(picture, kNoBlock);
  EXPECT_FALSE(BitmapToPicture(ImageView{4, 4, std::span(rgb).first(15), {}}, &picture));
  EXPECT_FALSE(BitmapToPicture(ImageView{0, 4, rgb, {}}, &picture));
  EXPECT_TRUE(BitmapToPicture(ImageView{kLargestPictureSide, 1, std::span(rgb).first(kLargestPictureSide), {}},
                              &picture));
}

// Headers that do not describe their block: the block is no picture, or draws nothing.
TEST_F(Pictures, DamagedHeadersDrawNothing) {
  // bounds is what GetPictureBounds should answer: it looks only at the length, tag and kind, so a
  // block can have bounds and still not be drawable.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool bounds;
  };
  // One row of two red pixels in 4 row bytes, 20 bytes in all. Header words are big-endian, so the
  // odd offsets changed below are the low bytes: 5 is the variant, 7 the row bytes, 15 the frame's
  // right.
  const std::vector<uint8_t> good = {0xFF, 0xFF, 0x58, 0xE1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 2,
                                     kRed, kRed, kT, kT};
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const Case cases[] = {
      {"fewer than 16 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 15), false},
      {"another tag", with(0, 0xFE), false},
      {"another kind", with(3, 0xE2), false},
      {"another variant", with(5, 1), true},
      {"row bytes below the width", with(7, 1), true},
      {"an empty frame", with(15, 0), true},
      {"an inverted frame", with(13, 0xFF), true},  // bottom -255 + ... below the top
      {"rows past the block", std::vector<uint8_t>(good.begin(), good.end() - 1), true},
  };
  // The undamaged bytes must be drawable, or the refusals below would prove nothing about the
  // damage.
  EXPECT_TRUE(IsDrawablePicture(BlockOfForTest(good)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BlockId block = BlockOfForTest(c.bytes);
    PixelRect frame;
    EXPECT_EQ(GetPictureBounds(block, &frame), c.bounds);
    EXPECT_FALSE(IsDrawablePicture(block));
    IndexedBitmap bitmap;
    if (!c.bounds) {
      EXPECT_FALSE(PictureToBitmap(block, &bitmap));
    }
  }
  // Checked once after the whole loop: none of the refusals may leave an error pending.
  EXPECT_FALSE(ErrorPending());
}

struct Scene {
  BlockId picture = kNoBlock;
  PixelRect rect;
  ColourIndex background = kWhite;
};
// The argument must point to a Scene. The whole port is filled before the picture is drawn, so
// that every transparent pixel shows a known background.
void DrawScene(void* argument) {
  const Scene& scene = *static_cast<const Scene*>(argument);
  SetFillColour(scene.background);
  FillRectWithFillColour(GetPortGeometry().portRect);
  DrawPicture(scene.rect, scene.picture);
}

// The colour index of each pixel of a render, row by row.
std::vector<std::vector<int32_t>> IndicesOf(const IndexedBitmap& bitmap) {
  std::vector<std::vector<int32_t>> rows;
  for (int32_t v = 0; v < bitmap.height; ++v) {
    std::vector<int32_t> row;
    for (int32_t h = 0; h < bitmap.width; ++h) {
      const uint8_t position = bitmap.pixels[static_cast<size_t>(v * bitmap.rowBytes + h)];
      int32_t index = -1;
      for (int32_t i = 0; i < kColourIndexCount; ++i) {
        if (ColourTablePosition(i) == position) {
          index = i;
          break;
        }
      }
      row.push_back(index);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(Pictures, APictureIsCentredClippedAndTransparentOverWhatWasThere) {
  constexpr int32_t B = kBlack;
  constexpr int32_t R = kRed;
  constexpr int32_t Y = 22;  // the background
  // 4 by 2, its middle transparent, centred in 6 by 4 at (1, 1); byte 100, which no colour
  // has, drawn as the kernels draw such an index: pixel 0, the render's white.
  Scene scene{PictureOf(PixelRect{0, 0, 2, 4}, {B, kT, kT, R, R, 100, kT, B}), PixelRect{0, 0, 4, 6},
              Y};
  IndexedBitmap bitmap;
  ASSERT_TRUE(RenderToBitmap(PixelRect{0, 0, 4, 6}, &scene, DrawScene, &bitmap));
  using Rows = std::vector<std::vector<int32_t>>;
  EXPECT_EQ(IndicesOf(bitmap), (Rows{{Y, Y, Y, Y, Y, Y},
                                     {Y, B, Y, Y, R, Y},
                                     {Y, R, kWhite, Y, B, Y},
                                     {Y, Y, Y, Y, Y, Y}}));
  // Wider than its rect: it overhangs both sides equally, clipped by the render.
  scene.picture = PictureOf(PixelRect{0, 0, 1, 8}, {R, B, R, B, B, R, B, R});
  // The rect is 4 wide and the picture 8, so centring puts its left edge at 2 + (4 - 8) / 2 = 0.
  // The render covers columns 2 to 5, which are the picture's pixels R, B, B, R.
  scene.rect = PixelRect{0, 2, 1, 6};
  ASSERT_TRUE(RenderToBitmap(scene.rect, &scene, DrawScene, &bitmap));
  EXPECT_EQ(IndicesOf(bitmap), (Rows{{R, B, B, R}}));
}

TEST_F(Pictures, RenderedToAPictureAndBackGivesTheSamePixels) {
  constexpr int32_t B = kBlack;
  constexpr int32_t R = kRed;
  // The transparent third pixel lets the white background through, and converting the render makes
  // that white transparent again, so the pixels survive the round trip.
  Scene scene{PictureOf(PixelRect{0, 0, 2, 3}, {B, R, kT, R, B, B}), PixelRect{5, 7, 7, 10},
              kWhite};
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(RenderToPicture(scene.rect, &scene, DrawScene, &handle));
  BlockId rendered = kNoBlock;
  // Adopting the handle as a block lets the block helpers and PictureToBitmap read the rendered
  // picture.
  ASSERT_TRUE(AdoptHandleAsBlock(handle, &rendered));
  const std::vector<uint8_t> bytes = BlockBytesForTest(rendered);
  // The frame at the origin; the white background became transparent.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 2, 0, 3, B, R, kT, kT, R, B, B, kT}));
  IndexedBitmap bitmap;
  ASSERT_TRUE(PictureToBitmap(rendered, &bitmap));
  using Rows = std::vector<std::vector<int32_t>>;
  EXPECT_EQ(IndicesOf(bitmap), (Rows{{B, R, kWhite}, {R, B, B}}));
}

TEST_F(Pictures, StraightOntoTheScreenTransparentPixelsAreWhite) {
  const BlockId picture = PictureOf(PixelRect{0, 0, 1, 3}, {kRed, kT, kBlack});
  // With this origin, port point (0, 0) lands on device pixel (10, 20).
  MutablePortGeometry().originH = 10;
  MutablePortGeometry().originV = 20;
  // Neither the red fill colour nor the 0x123456 ground is white, so white at (11, 20) can only
  // come from the transparent pixel. The pixel at (13, 20), just past the picture, must keep the
  // ground.
  SetFillColour(kRed);
  os::Surface& screen = os::ClientSurface();
  os::FillSurfaceRect(screen, 0, 0, 100, 200, 0x123456);
  DrawPicture(PixelRect{0, 0, 1, 3}, picture);
  EXPECT_EQ(os::SurfacePixel(os::ClientSurface(), 10, 20), kRedRgb);
  EXPECT_EQ(os::SurfacePixel(os::ClientSurface(), 11, 20), kWhiteRgb);
  EXPECT_EQ(os::SurfacePixel(os::ClientSurface(), 12, 20), 0x000000u);
  EXPECT_EQ(os::SurfacePixel(os::ClientSurface(), 13, 20), 0x123456u);
}

// The conversion written out again: the first colour index of exactly the colour, else the
// least sum of component distances, the first of equals; white transparent.
uint8_t ModelIndex(uint32_t rgb) {
  int32_t best = 0;
  // Larger than any possible distance, which is at most 3 * 255 = 765, so the first index is
  // always taken.
  int32_t bestDistance = 1 << 30;
  for (int32_t i = 0; i < kColourIndexCount; ++i) {
    const uint32_t c = ColourTableRgb(ColourTablePosition(i));
    const int32_t distance = std::abs(int32_t((rgb >> 16) & 255) - int32_t((c >> 16) & 255)) +
                             std::abs(int32_t((rgb >> 8) & 255) - int32_t((c >> 8) & 255)) +
                             std::abs(int32_t(rgb & 255) - int32_t(c & 255));
    // The strict comparison keeps the first of equals. An exact colour has distance 0, which
    // nothing later can beat, so it needs no search of its own.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best == kWhite ? kT : static_cast<uint8_t>(best);
}

// The Library fixtures (foundation/testdata/library/make_fixtures.py): colour i of a table
// is red 3i, green 2i, blue i; rows bottom first.
TEST_F(Pictures, LibraryBitmapsOfOneFourAndEightBitsBecomeTheModelsPictures) {
  struct Case {
    const char* file;
    int32_t width;
    std::vector<std::vector<uint32_t>> indices;  // top row first
  };
  const Case cases[] = {
      {"Dots.bmp", 5, {{11, 12, 13, 14, 15}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}}},
      {"Mono.bmp", 9, {{0, 1, 0, 1, 0, 1, 0, 1, 0}, {1, 0, 1, 0, 1, 0, 1, 0, 1}}},
      {"Gap.bmp", 3, {{1, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LibraryBitmap bitmap;
    ASSERT_TRUE(ReadBitmapFile(SourceTreePath(std::string("foundation/testdata/library/Library/") + c.file),
                               &bitmap));
    BlockId picture = kNoBlock;
    ASSERT_TRUE(LibraryBitmapToPicture(bitmap, &picture));
    FreeLibraryBitmap(&bitmap);
    // Padding follows the picture's row bytes: width 5 gives 8, width 9 gives 12 and width 3 gives
    // 4.
    const int32_t rowBytes = PictureRowBytes(c.width);
    std::vector<uint8_t> expected;
    for (const std::vector<uint32_t>& row : c.indices) {
      // Rebuilds the table colour from its index: entry 11 is red 33, green 22, blue 11, or
      // 0x21160B.
      for (uint32_t i : row) expected.push_back(ModelIndex((3 * i) << 16 | (2 * i) << 8 | i));
      expected.resize(expected.size() + static_cast<size_t>(rowBytes - c.width), kT);
    }
    const std::vector<uint8_t> bytes = BlockBytesForTest(picture);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()), expected);
  }
}

// A bitmap stored from the bottom comes out top row first; one stored from the top (a
// negative height) as it is.
TEST_F(Pictures, LibraryRowsComeOutTopFirst) {
  // The same stored bytes are converted under both signs of the height, so only the order of the
  // rows may differ.
  for (int32_t sign : {1, -1}) {
    SCOPED_TRACE(sign);
    LibraryBitmap bitmap;
    bitmap.width = 2;
    bitmap.height = 2 * sign;
    bitmap.bitCount = 8;
    bitmap.rowBytes = 4;
    // The table has room for the 256 four-byte entries of an 8-bit bitmap; the pixels below use
    // only the first three, which are filled in as red, black and white.
    ASSERT_TRUE(AllocMemHandle(kBitmapInfoHeaderBytes + 256 * 4, &bitmap.headerAndTable));
    ASSERT_TRUE(AllocMemHandle(8, &bitmap.bits));
    std::span<uint8_t> table = MemHandleBytes(bitmap.headerAndTable);
    const uint8_t entries[3][4] = {{0, 0, 255, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}};  // B G R
    for (int i = 0; i < 3; ++i) std::copy_n(entries[i], 4, table.begin() + kBitmapInfoHeaderBytes + 4 * i);
    // Each stored row is two pixels and two padding bytes. The padding is 9 so that it would show
    // if it were copied; the picture must hold transparent bytes there.
    const uint8_t rows[8] = {0, 1, 9, 9, 2, 0, 9, 9};  // stored first: red, black
    std::copy_n(rows, 8, MemHandleBytes(bitmap.bits).begin());
    BlockId picture = kNoBlock;
    ASSERT_TRUE(LibraryBitmapToPicture(bitmap, &picture));
    FreeLibraryBitmap(&bitmap);
    const std::vector<uint8_t> bytes = BlockBytesForTest(picture);
    const std::vector<uint8_t> stored0 = {kRed, kBlack, kT, kT};
    const std::vector<uint8_t> stored1 = {kT, kRed, kT, kT};  // white is transparent
    // With a positive height the row stored last is the top one, so it comes first in the picture.
    std::vector<uint8_t> expected = sign > 0 ? stored1 : stored0;
    const std::vector<uint8_t>& second = sign > 0 ? stored0 : stored1;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()), expected);
  }
}

TEST_F(Pictures, PreparingAHandleNeverReplacesIt) {
  const BlockId picture = PictureOf(PixelRect{0, 0, 1, 1}, {kRed});
  const BlockId other = BlockOfForTest(std::string("text"));
  // 77 is a marker: both calls must return false without writing it, so a caller keeps the block
  // it has. The text block must also keep its bytes.
  BlockId converted = 77;
  EXPECT_FALSE(PreparePictureHandle(picture, &converted));
  EXPECT_FALSE(PreparePictureHandle(other, &converted));
  EXPECT_EQ(converted, 77);
  EXPECT_EQ(BlockBytesForTest(other), (std::vector<uint8_t>{'t', 'e', 'x', 't'}));
}

}  // namespace
}  // namespace korvel
