/*
 * Checks the PNG writer by writing a small surface to a temporary file and decoding that with
 * libpng directly, so the project's own reader is not involved. Further cases cover refused writes
 * and the clipping done by the surface's pixel and rectangle functions.
 */
#include "os/headless/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace korvel::os {
namespace {

// The process id in the name keeps test processes that run at the same time from sharing a file.
std::string TempPngPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("korvel_") + std::to_string(getpid()) + "_" + name + ".png"))
      .string();
}

// Reads a PNG back with libpng as 0x00RRGGBB pixels; empty on failure.
std::vector<uint32_t> ReadPng(const std::string& path, uint32_t* width, uint32_t* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return pixels;
}

TEST(PngWriter, WrittenFileReadsBackPixelForPixel) {
  // Five pixels make a row of 15 bytes, no multiple of four, so a padded stride would shift the
  // later rows. The single-channel marks and 0x123456 would show swapped channels.
  Surface surface = MakeSurface(5, 3, 0xFFFFFF);
  SetSurfacePixel(surface, 0, 0, 0x000000);
  SetSurfacePixel(surface, 4, 0, 0xFF0000);
  SetSurfacePixel(surface, 2, 1, 0x00FF00);
  SetSurfacePixel(surface, 0, 2, 0x0000FF);
  SetSurfacePixel(surface, 4, 2, 0x123456);
  const std::string path = TempPngPath("readback");
  ASSERT_TRUE(WriteSurfaceToPng(surface, path));
  uint32_t width = 0;
  uint32_t height = 0;
  const std::vector<uint32_t> pixels = ReadPng(path, &width, &height);
  std::filesystem::remove(path);
  EXPECT_EQ(width, 5u);
  EXPECT_EQ(height, 3u);
  EXPECT_EQ(pixels, surface.pixels);
}

TEST(PngWriter, EmptySurfaceOrUnwritablePathFails) {
  EXPECT_FALSE(WriteSurfaceToPng(MakeSurface(0, 4, 0), TempPngPath("empty")));
  EXPECT_FALSE(WriteSurfaceToPng(MakeSurface(2, 2, 0), "/nonexistent-folder/x/sheet.png"));
}

TEST(Surface, PixelsOutsideAreNeitherReadNorWritten) {
  Surface surface = MakeSurface(3, 2, 7);
  SetSurfacePixel(surface, 3, 0, 1);
  SetSurfacePixel(surface, -1, 0, 1);
  SetSurfacePixel(surface, 0, 2, 1);
  EXPECT_EQ(surface.pixels, std::vector<uint32_t>(6, 7));
  EXPECT_EQ(SurfacePixel(surface, 0, -1), 0u);
  // The arguments run top, left, bottom, right: column 1 over rows -5 to 9, of which only rows 0
  // and 1 exist.
  FillSurfaceRect(surface, -5, 1, 10, 2, 9);
  EXPECT_EQ(surface.pixels, (std::vector<uint32_t>{7, 9, 7, 7, 9, 7}));
  EXPECT_EQ(MakeSurface(-3, 4, 0).pixels.size(), 0u);
}

}  // namespace
}  // namespace korvel::os
