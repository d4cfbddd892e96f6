/*
 * Turns a square picture of 0xAARRGGBB pixels into the bytes of a PNG held in memory, with each
 * pixel reordered to R, G, B, A. The caller's string is assigned only after both encoding calls
 * have succeeded.
 */
#include "os/icon_png.h"

#include <png.h>

#include <vector>

namespace korvel::os {

bool EncodeIconPng(const IconImage& image, std::string* png) {
  // The limit keeps the pixel buffer at 1024 * 1024 * 4 bytes, 4 MB, or less, and the stride of
  // size * 4 far from overflowing.
  if (image.size <= 0 || image.size > 1024) return false;
  const size_t count = static_cast<size_t>(image.size) * static_cast<size_t>(image.size);
  if (image.pixels.size() != count) return false;
  std::vector<png_byte> rgba(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t pixel = image.pixels[i];
    rgba[4 * i] = static_cast<png_byte>(pixel >> 16);
    rgba[4 * i + 1] = static_cast<png_byte>(pixel >> 8);
    rgba[4 * i + 2] = static_cast<png_byte>(pixel);
    rgba[4 * i + 3] = static_cast<png_byte>(pixel >> 24);
  }
  // The simplified interface reports errors through its result, so no longjmp crosses our
  // frames. The first call measures, the second writes.
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.size);
  header.height = static_cast<png_uint_32>(image.size);
  header.format = PNG_FORMAT_RGBA;
  const png_int_32 stride = image.size * 4;
  png_alloc_size_t bytes = 0;
  if (png_image_write_to_memory(&header, nullptr, &bytes, 0, rgba.data(), stride, nullptr) == 0) {
    png_image_free(&header);
    return false;
  }
  std::vector<png_byte> encoded(bytes);
  const int ok =
      png_image_write_to_memory(&header, encoded.data(), &bytes, 0, rgba.data(), stride, nullptr);
  png_image_free(&header);
  if (ok == 0) return false;
  // The second call leaves the length it wrote in bytes, so that is what counts here, not the
  // vector's size.
  png->assign(reinterpret_cast<const char*>(encoded.data()), bytes);
  return true;
}

}  // namespace korvel::os
