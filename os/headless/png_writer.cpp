/*
 * Flattens 0x00RRGGBB pixels into byte triples and has libpng encode them to a file. The size
 * checks come first, because the buffer and the row stride are both derived from the surface's
 * width and height.
 */
#include "os/headless/png_writer.h"

#include <png.h>

#include <vector>

namespace korvel::os {

bool WriteSurfaceToPng(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  const size_t count = static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height);
  // The loop below reads count pixels, so a vector of another length is refused before it is
  // indexed.
  if (surface.pixels.size() != count) return false;
  std::vector<png_byte> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t pixel = surface.pixels[i];
    // The casts keep the low byte: 0x123456 gives 0x12, 0x34, 0x56.
    rgb[3 * i] = static_cast<png_byte>(pixel >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(pixel >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(pixel);
  }
  // The simplified interface reports errors through its result, so no longjmp crosses our
  // frames.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(),
                                         static_cast<png_int_32>(surface.width) * 3, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace korvel::os
