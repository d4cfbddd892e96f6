/*
 * Decodes a PNG through libpng into packed 8-bit RGB and repacks each triple as one 0x00RRGGBB
 * word. The result is built in a local surface and replaces the caller's only after the whole
 * decode has succeeded.
 */
#include "os/headless/png_reader.h"

#include <png.h>

#include <vector>

namespace korvel::os {

bool ReadSurfaceFromPng(const std::string& path, Surface* surface) {
  // The simplified interface reports errors through its result, so no longjmp crosses our
  // frames.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows, which the 3 * i indexing below relies on.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  Surface read = MakeSurface(static_cast<int32_t>(image.width),
                             static_cast<int32_t>(image.height), 0);
  for (size_t i = 0; i < read.pixels.size(); ++i) {
    read.pixels[i] =
        (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  *surface = std::move(read);
  return true;
}

}  // namespace korvel::os
