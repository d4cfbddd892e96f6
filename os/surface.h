#pragma once
// A surface of 32-bit RGB pixels (0x00RRGGBB), row after row from the top: the form in
// which a backend holds the main window's client area. The drawing operations below are
// pure code shared by every backend; each writes only inside the surface and, when one is
// given, inside a clip region.

#include <cstdint>
#include <span>
#include <vector>

#include "os/region.h"

namespace korvel::os {

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// The grey of the system's stock grey brush.
inline constexpr uint32_t kStockGrey = 0x808080;

// A surface of the given size with every pixel set to fill; a negative size counts as 0.
Surface MakeSurface(int32_t width, int32_t height, uint32_t fill);

// Pixels outside the surface read as 0 and are not written.
uint32_t SurfacePixel(const Surface& surface, int32_t h, int32_t v);
void SetSurfacePixel(Surface& surface, int32_t h, int32_t v, uint32_t rgb);
// Fills {top, left, bottom, right}, clipped to the surface.
void FillSurfaceRect(Surface& surface, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     uint32_t rgb);

// The surface's own rect {0, 0, height, width}.
RegionRect SurfaceBounds(const Surface& surface);
// The part of an area that a drawing operation may write: the area within the surface and
// within the clip region when there is one (clip may be null).
Region WritableArea(const Surface& surface, const Region* clip, const Region& area);

// A top-down buffer of pixels: 1, 2, 4 or 8 bits per pixel are indices into a colour table
// (the leftmost pixel in the high bits of a byte); 16 bits are x1r5g5b5 and 32 bits
// x8r8g8b8, both little-endian.
struct PixelBuffer {
  std::span<const uint8_t> bytes;
  int32_t rowBytes = 0;
  int32_t width = 0;   // pixels per row that hold data
  int32_t height = 0;  // rows
  int32_t bitsPerPixel = 8;
};

// Copies source pixel (sourceH + i, sourceV + j) to surface pixel (dest.left + i,
// dest.top + j) for every pixel of dest whose source lies in the buffer. Indexed pixels go
// through the colour table (0x00RRGGBB); a value past the table's end reads entry 0, and
// with an empty table every pixel is black. A buffer whose rows do not fit its bytes, or
// of another depth, copies nothing.
void BlitPixels(Surface& surface, const Region* clip, const PixelBuffer& source,
                std::span<const uint32_t> colours, const RegionRect& dest, int32_t sourceH,
                int32_t sourceV);

// The colour BlitPixels writes for source pixel (h, v); 0 outside the buffer.
uint32_t BufferPixelColour(const PixelBuffer& source, std::span<const uint32_t> colours,
                           int32_t h, int32_t v);

void FillRect(Surface& surface, const Region* clip, const RegionRect& rect, uint32_t rgb);
void FillRegion(Surface& surface, const Region* clip, const Region& region, uint32_t rgb);
// Inverts the region's one-pixel outline: its pixels that have a 4-neighbour outside it.
void InvertRegionOutline(Surface& surface, const Region* clip, const Region& region);

// Exclusive-or feedback: every pixel of the shape that lies in the surface and the clip has
// its colour inverted (rgb ^ 0xFFFFFF), so that drawing a shape twice leaves the surface as
// it was. A pixel belongs to the wedge or the rounded rect when its centre lies inside;
// shape boxes pin at +-2^29.
void InvertRect(Surface& surface, const Region* clip, const RegionRect& rect);
// The wedge of the ellipse inscribed in box swept counter-clockwise, as seen on the screen,
// from the ray through the centre of pixel first to the ray through the centre of pixel
// second, both rays included; when they point the same way, or one of those centres is the
// box's centre, the whole ellipse.
void InvertPie(Surface& surface, const Region* clip, const RegionRect& box, RegionPoint first,
               RegionPoint second);
// The rect with each corner rounded by a quarter of an ellipse cornerWidth wide and
// cornerHeight high (each at most the rect's own size); corners of 0 leave it square.
void InvertRoundRect(Surface& surface, const Region* clip, const RegionRect& rect,
                     int32_t cornerWidth, int32_t cornerHeight);
// The pixels of rect move by (dh, dv) and stay inside it; what they leave keeps its pixels.
void ScrollRect(Surface& surface, const Region* clip, const RegionRect& rect, int32_t dh,
                int32_t dv);

}  // namespace korvel::os
