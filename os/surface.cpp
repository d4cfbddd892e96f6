/*
 * Draws into a surface, a row-major array of 32-bit pixels, and reports the rectangles it writes
 * to the damage list. An operation first cuts its target to the surface and the optional clip,
 * either as a region through WritableArea or piece by piece through ForEachWritablePiece; the
 * pixel loops then index without bounds checks, so that cut has to come first. Blits turn source
 * pixels of 1 to 32 bits into 0xRRGGBB through CopyRow and a 256-entry table kept per thread.
 * Inversions walk the cut area and ask a per-pixel test, computed in exact integers on pixel
 * centres, which pixels to flip.
 */
#include "os/surface.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "os/surface_damage.h"

namespace korvel::os {

namespace {

bool InSurface(const Surface& surface, int32_t h, int32_t v) {
  return h >= 0 && v >= 0 && h < surface.width && v < surface.height;
}

// Valid for coordinates that pass InSurface. Both factors are widened before the multiplication,
// so a large surface does not overflow int32_t. In a surface 100 wide, (3, 2) is at 2 * 100 + 3 =
// 203.
size_t PixelIndex(const Surface& surface, int32_t h, int32_t v) {
  return static_cast<size_t>(v) * static_cast<size_t>(surface.width) + static_cast<size_t>(h);
}

// Brings a 64-bit intermediate back into the range that regions accept, so the narrowing cast
// cannot wrap.
int32_t Pin(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, -kRegionCoordinateLimit, kRegionCoordinateLimit));
}

// The precondition of every source read here: CopyRow checks no bounds itself. The depth must be
// one CopyRow handles, a row must hold its pixels, and the bytes must hold all rows at full
// rowBytes, the last included. A 1-bit buffer 9 pixels wide needs rowBytes of at least 2, since
// one byte gives 8 bits. The products are taken in 64 bits so that large sizes cannot wrap and
// pass.
bool BufferFitsItsBytes(const PixelBuffer& source) {
  switch (source.bitsPerPixel) {
    case 1: case 2: case 4: case 8: case 16: case 32: break;
    default: return false;
  }
  if (source.width < 0 || source.height < 0 || source.rowBytes < 0) return false;
  const int64_t rowBits = int64_t{source.width} * source.bitsPerPixel;
  if (int64_t{source.rowBytes} * 8 < rowBits) return false;
  return int64_t{source.rowBytes} * source.height <= static_cast<int64_t>(source.bytes.size());
}

// Repeats the top three bits below the five, so the ends of the range map to the ends of a byte: 0
// gives 0, 31 gives 255, and 16 gives 128 | 4 = 132.
uint32_t Expand5(uint32_t five) { return (five << 3) | (five >> 2); }

// Four pixels: one load of their values, two stores of two colours each.
void CopyFourEightBitPixels(const uint8_t* row, const std::array<uint32_t, 256>& lut,
                            uint32_t* destination) {
  // The order of pixels rests on little-endian memory: the lowest byte of values is row[0], and
  // the low half of first lands in destination[0]. The copies go through memcpy because neither
  // pointer need be aligned for the wider type.
  uint32_t values = 0;
  std::memcpy(&values, row, sizeof values);
  const uint64_t first = uint64_t{lut[values & 0xFF]} | uint64_t{lut[(values >> 8) & 0xFF]} << 32;
  const uint64_t second = uint64_t{lut[(values >> 16) & 0xFF]} | uint64_t{lut[values >> 24]} << 32;
  std::memcpy(destination, &first, sizeof first);
  std::memcpy(destination + 2, &second, sizeof second);
}

// Eight pixels a step; eight of one value, as most of a window is, take one lookup.
void CopyEightBitRow(const uint8_t* row, int32_t count, const std::array<uint32_t, 256>& lut,
                     uint32_t* destination) {
  constexpr uint64_t kEveryByte = 0x0101010101010101;
  int32_t i = 0;
  // A step runs while eight whole pixels remain, so neither the load nor the stores pass the end
  // of the row. A count of 19 takes two steps and leaves three pixels to the last loop.
  for (; i + 8 <= count; i += 8) {
    uint64_t values = 0;
    std::memcpy(&values, row + i, sizeof values);
    // Multiplying the lowest byte by kEveryByte copies it into all eight places: 0x07 becomes
    // 0x0707070707070707, which equals values when the eight pixels are alike.
    if (values == (values & 0xFF) * kEveryByte) {
      // The same colour in both halves, so that each store below writes two pixels.
      const uint64_t colour = uint64_t{lut[values & 0xFF]} * 0x0000000100000001;
      for (int32_t k = 0; k < 8; k += 2) std::memcpy(destination + i + k, &colour, sizeof colour);
    } else {
      CopyFourEightBitPixels(row + i, lut, destination + i);
      CopyFourEightBitPixels(row + i + 4, lut, destination + i + 4);
    }
  }
  for (; i < count; ++i) destination[i] = lut[row[i]];
}

// One row of source pixels [sourceH, sourceH + count) written to destination.
void CopyRow(const PixelBuffer& source, const uint8_t* row, int32_t sourceH, int32_t count,
             const std::array<uint32_t, 256>& lut, uint32_t* destination) {
  switch (source.bitsPerPixel) {
    case 8:
      CopyEightBitRow(row + sourceH, count, lut, destination);
      return;
    case 16:
      for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = row + 2 * static_cast<size_t>(sourceH + i);
        // Low byte first, five bits each of red, green and blue from bit 14 down; the top bit is
        // ignored.
        const uint32_t value = uint32_t{p[0]} | uint32_t{p[1]} << 8;
        destination[i] = Expand5((value >> 10) & 31) << 16 | Expand5((value >> 5) & 31) << 8 |
                         Expand5(value & 31);
      }
      return;
    case 32:
      for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = row + 4 * static_cast<size_t>(sourceH + i);
        // Blue, green, red in memory order; the fourth byte is dropped, which leaves the top byte
        // of the result 0.
        destination[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
      }
      return;
    default: {
      // Depths 1, 2 and 4, with the leftmost pixel in a byte's highest bits. At 2 bits, pixel 5 is
      // in byte 5 / 4 = 1, and its shift is (3 - 1) * 2 = 4, so it is read from bits 5 and 4.
      const int32_t bits = source.bitsPerPixel;
      const int32_t perByte = 8 / bits;
      const uint32_t mask = (1u << bits) - 1;
      for (int32_t i = 0; i < count; ++i) {
        const int32_t h = sourceH + i;
        const int32_t shift = (perByte - 1 - h % perByte) * bits;
        destination[i] = lut[(row[h / perByte] >> shift) & mask];
      }
      return;
    }
  }
}

}  // namespace

// Negative sizes count as 0 and give a surface without pixels.
Surface MakeSurface(int32_t width, int32_t height, uint32_t fill) {
  Surface surface;
  surface.width = std::max(width, 0);
  surface.height = std::max(height, 0);
  surface.pixels.assign(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height),
                        fill);
  return surface;
}

// Outside the surface the answer is 0, which a caller cannot tell from a black pixel.
uint32_t SurfacePixel(const Surface& surface, int32_t h, int32_t v) {
  return InSurface(surface, h, v) ? surface.pixels[PixelIndex(surface, h, v)] : 0;
}

void SetSurfacePixel(Surface& surface, int32_t h, int32_t v, uint32_t rgb) {
  if (!InSurface(surface, h, v)) return;
  surface.pixels[PixelIndex(surface, h, v)] = rgb;
  // Damage is given as top, left, bottom, right, so v comes before h.
  NoteSurfaceWrite(surface, v, h, v + 1, h + 1);
}

// Takes no clip. Cutting each side against the opposite bound is enough: a rect wholly off the
// surface ends up with right <= left or bottom <= top and returns before anything is noted or
// written.
void FillSurfaceRect(Surface& surface, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     uint32_t rgb) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, surface.height);
  right = std::min(right, surface.width);
  if (right <= left || bottom <= top) return;
  NoteSurfaceWrite(surface, top, left, bottom, right);
  for (int32_t v = top; v < bottom; ++v) {
    for (int32_t h = left; h < right; ++h) surface.pixels[PixelIndex(surface, h, v)] = rgb;
  }
}

namespace {

// What an operation over an area may have changed, for the damage list.
void NoteAreaWrite(const Surface& surface, const Region& area) {
  if (area.IsEmpty()) return;
  // Past kMaxDamageRects the bounding box stands for the whole area. It may cover pixels that were
  // not written, but it misses none that were.
  if (area.Rects().size() > kMaxDamageRects) {
    const RegionRect box = area.BoundingBox();
    NoteSurfaceWrite(surface, box.top, box.left, box.bottom, box.right);
    return;
  }
  for (const RegionRect& rect : area.Rects()) {
    NoteSurfaceWrite(surface, rect.top, rect.left, rect.bottom, rect.right);
  }
}

}  // namespace

RegionRect SurfaceBounds(const Surface& surface) {
  return RegionRect{0, 0, surface.height, surface.width};
}

// A null clip limits nothing beyond the surface. The result lies within the surface, which is what
// lets callers index pixels from its rects directly.
Region WritableArea(const Surface& surface, const Region* clip, const Region& area) {
  Region writable = IntersectRegions(area, Region::FromRect(SurfaceBounds(surface)));
  if (clip != nullptr) writable = IntersectRegions(writable, *clip);
  return writable;
}

namespace {

// An indexed pixel's colour: past the table's end entry 0, with no table black.
uint32_t TableColour(std::span<const uint32_t> colours, size_t index) {
  if (colours.empty()) return 0;
  return (index < colours.size() ? colours[index] : colours[0]) & 0xFFFFFF;
}

// Applies TableColour's rule to all 256 indexes at once, so CopyRow can look up any byte without a
// check. With 16 colours given, entries 16 to 255 hold colour 0; with none given, all entries are
// black.
void FillLookUpTable(std::span<const uint32_t> colours, std::array<uint32_t, 256>* lut) {
  const size_t given = std::min(colours.size(), lut->size());
  for (size_t i = 0; i < given; ++i) (*lut)[i] = colours[i] & 0xFFFFFF;
  std::fill(lut->begin() + static_cast<std::ptrdiff_t>(given), lut->end(),
            TableColour(colours, 0));
}

// The table of the colours the last blit was given: a frame's parts and the windows' contents
// are blitted one after another through the screen's colours, which then make it once.
const std::array<uint32_t, 256>& LookUpTableOf(std::span<const uint32_t> colours) {
  struct MadeTable {
    std::vector<uint32_t> colours;
    std::array<uint32_t, 256> lut{};
    bool made = false;
  };
  thread_local MadeTable last;
  if (!last.made || !std::equal(colours.begin(), colours.end(), last.colours.begin(),
                                last.colours.end())) {
    last.colours.assign(colours.begin(), colours.end());
    FillLookUpTable(colours, &last.lut);
    last.made = true;
  }
  return last.lut;
}

// Rects that do not meet give one with its sides crossed, so callers must test the result with
// IsEmptyRect before using it.
RegionRect Meet(const RegionRect& a, const RegionRect& b) {
  return RegionRect{std::max(a.top, b.top), std::max(a.left, b.left),
                    std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
}

bool IsEmptyRect(const RegionRect& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Calls write for each piece of the rect that lies in the surface and in the clip (one
// piece without a clip), top down, and notes them as written. The pieces are the clip's
// rects cut to the rect: disjoint, and together exactly what WritableArea gives, without
// building that region.
template <typename Write>
void ForEachWritablePiece(Surface& surface, const Region* clip, const RegionRect& rect,
                          Write write) {
  // Everything handed to write lies within this rect, so write may index the surface without
  // checks.
  const RegionRect inside = Meet(rect, SurfaceBounds(surface));
  if (IsEmptyRect(inside)) return;
  if (clip == nullptr) {
    NoteSurfaceWrite(surface, inside.top, inside.left, inside.bottom, inside.right);
    write(inside);
    return;
  }
  const std::span<const RegionRect> rects = clip->Rects();
  // Bands lie top down: the first rect that reaches below the rect's top starts the run.
  auto at = std::partition_point(rects.begin(), rects.end(), [&](const RegionRect& r) {
    return r.bottom <= inside.top;
  });
  // The first pass only counts the pieces and gathers their box, because how to note the damage
  // depends on the total. The second pass repeats the same walk and writes.
  size_t pieces = 0;
  RegionRect box{};
  for (auto scan = at; scan != rects.end() && scan->top < inside.bottom; ++scan) {
    const RegionRect piece = Meet(*scan, inside);
    if (IsEmptyRect(piece)) continue;
    box = pieces == 0 ? piece
                      : RegionRect{std::min(box.top, piece.top), std::min(box.left, piece.left),
                                   std::max(box.bottom, piece.bottom),
                                   std::max(box.right, piece.right)};
    ++pieces;
  }
  if (pieces == 0) return;
  // The same limit as in NoteAreaWrite: one box for many pieces, otherwise a note for each piece.
  const bool noteEach = pieces <= kMaxDamageRects;
  if (!noteEach) NoteSurfaceWrite(surface, box.top, box.left, box.bottom, box.right);
  for (auto scan = at; scan != rects.end() && scan->top < inside.bottom; ++scan) {
    const RegionRect piece = Meet(*scan, inside);
    if (IsEmptyRect(piece)) continue;
    if (noteEach) NoteSurfaceWrite(surface, piece.top, piece.left, piece.bottom, piece.right);
    write(piece);
  }
}

}  // namespace

void BlitPixels(Surface& surface, const Region* clip, const PixelBuffer& source,
                std::span<const uint32_t> colours, const RegionRect& dest, int32_t sourceH,
                int32_t sourceV) {
  if (!BufferFitsItsBytes(source)) return;
  // Destination pixel (h, v) reads source pixel (h - dh, v - dv).
  const int64_t dh = int64_t{dest.left} - sourceH;
  const int64_t dv = int64_t{dest.top} - sourceV;
  // The destination cut to where the source has pixels, in 64 bits until pinned. With dest columns
  // 10 to 20, sourceH 4 and a source 12 wide, dh is 6 and the columns become 10 to min(20, 18) =
  // 18: eight pixels, read from source columns 4 to 11. A negative sourceH moves the left side
  // inward in the same way.
  const RegionRect covered{Pin(std::max<int64_t>(dest.top, dv)),
                           Pin(std::max<int64_t>(dest.left, dh)),
                           Pin(std::min<int64_t>(dest.bottom, dv + source.height)),
                           Pin(std::min<int64_t>(dest.right, dh + source.width))};
  const std::array<uint32_t, 256>* lut = nullptr;
  ForEachWritablePiece(surface, clip, covered, [&](const RegionRect& rect) {
    // Fetched at the first piece, so a blit that is clipped away entirely neither compares nor
    // rebuilds the table.
    if (lut == nullptr) lut = &LookUpTableOf(colours);
    const int32_t count = rect.right - rect.left;
    const auto firstH = static_cast<int32_t>(rect.left - dh);
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      const auto sourceRow = static_cast<size_t>(v - dv);
      CopyRow(source, source.bytes.data() + sourceRow * static_cast<size_t>(source.rowBytes),
              firstH, count, *lut, &surface.pixels[PixelIndex(surface, rect.left, v)]);
    }
  });
}

// Gives the colour BlitPixels would write for the source pixel, without building the table. A
// pixel outside the buffer, or a buffer that fails its check, gives 0.
uint32_t BufferPixelColour(const PixelBuffer& source, std::span<const uint32_t> colours,
                           int32_t h, int32_t v) {
  if (!BufferFitsItsBytes(source) || h < 0 || v < 0 || h >= source.width ||
      v >= source.height) {
    return 0;
  }
  const uint8_t* row =
      source.bytes.data() + static_cast<size_t>(v) * static_cast<size_t>(source.rowBytes);
  uint32_t rgb = 0;
  if (source.bitsPerPixel <= 8) {
    // The one entry of the table CopyRow would look the pixel up in.
    const int32_t bits = source.bitsPerPixel;
    const int32_t perByte = 8 / bits;
    const int32_t shift = (perByte - 1 - h % perByte) * bits;
    return TableColour(colours, (row[h / perByte] >> shift) & ((1u << bits) - 1));
  }
  // Depths 16 and 32 remain here, and CopyRow does not read the table for them, so an empty one
  // will do.
  CopyRow(source, row, h, 1, std::array<uint32_t, 256>{}, &rgb);
  return rgb;
}

// The rects of a region are disjoint and not empty, so each pixel is filled once and the row
// pointer always refers to an existing pixel.
void FillRegion(Surface& surface, const Region* clip, const Region& region, uint32_t rgb) {
  const Region area = WritableArea(surface, clip, region);
  NoteAreaWrite(surface, area);
  for (const RegionRect& rect : area.Rects()) {
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      uint32_t* row = &surface.pixels[PixelIndex(surface, rect.left, v)];
      std::fill(row, row + (rect.right - rect.left), rgb);
    }
  }
}

// Gives the pixels FillRegion would for a single rect, but without building a region.
void FillRect(Surface& surface, const Region* clip, const RegionRect& rect, uint32_t rgb) {
  ForEachWritablePiece(surface, clip, rect, [&](const RegionRect& piece) {
    // A frame's sides and the gaps beside its boxes are one pixel wide: a pixel a row.
    if (piece.right - piece.left == 1) {
      const auto stride = static_cast<size_t>(surface.width);
      size_t at = PixelIndex(surface, piece.left, piece.top);
      // Steps an index, not a pointer: after the last row it may lie past the end of the pixels,
      // but it is not used there.
      for (int32_t v = piece.top; v < piece.bottom; ++v, at += stride) surface.pixels[at] = rgb;
      return;
    }
    for (int32_t v = piece.top; v < piece.bottom; ++v) {
      uint32_t* row = &surface.pixels[PixelIndex(surface, piece.left, v)];
      std::fill(row, row + (piece.right - piece.left), rgb);
    }
  });
}

namespace {

// Flips the three colour bytes and leaves the top byte alone. Inverting the same pixels twice
// restores them.
constexpr uint32_t kInvertBits = 0xFFFFFF;
constexpr int32_t kShapeCoordinateLimit = 1 << 29;

// Inverts the pixels of the area (within the surface and the clip) that pass the test.
template <typename Belongs>
void InvertWhere(Surface& surface, const Region* clip, const Region& shapeBox, Belongs belongs) {
  const Region area = WritableArea(surface, clip, shapeBox);
  // Notes the whole cut area, including the pixels that belongs will turn down.
  NoteAreaWrite(surface, area);
  for (const RegionRect& rect : area.Rects()) {
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      uint32_t* row = &surface.pixels[PixelIndex(surface, rect.left, v)];
      for (int32_t h = rect.left; h < rect.right; ++h) {
        // A pixel visited twice would turn back to its old colour; the disjoint rects of a region
        // rule that out.
        if (belongs(h, v)) row[h - rect.left] ^= kInvertBits;
      }
    }
  }
}

// Returns 64 bits so that doubling the result is done in 64 bits too. The pin keeps a box at most
// 2^30 wide, so the fourth-degree products for pixels inside it stay near 2^120, within the 127
// bits of WideProduct.
int64_t PinShape(int32_t value) {
  return std::clamp<int32_t>(value, -kShapeCoordinateLimit, kShapeCoordinateLimit);
}

// Shape tests run in doubled coordinates, where pixel (h, v) has its centre at (2h + 1,
// 2v + 1) and every box edge and centre is a whole number; products of four such
// differences need more than 64 bits.
__extension__ typedef __int128 WideProduct;

struct DoubledBox {
  int64_t left;  // doubled
  int64_t top;
  int64_t right;
  int64_t bottom;
  // In whole pixels, which is also the doubled semi-axis of the ellipse that fills the box: a box
  // 10 wide has a semi-axis of 5, doubled 10.
  int64_t Width() const { return (right - left) / 2; }
  int64_t Height() const { return (bottom - top) / 2; }
};

DoubledBox Doubled(const RegionRect& box) {
  return DoubledBox{2 * PinShape(box.left), 2 * PinShape(box.top), 2 * PinShape(box.right),
                    2 * PinShape(box.bottom)};
}

// (dh, dv) from an ellipse's centre, its semi-axes a and b, all doubled.
bool InsideEllipse(int64_t dh, int64_t dv, int64_t a, int64_t b) {
  const WideProduct aa = WideProduct{a} * a;
  const WideProduct bb = WideProduct{b} * b;
  return WideProduct{dh} * dh * bb + WideProduct{dv} * dv * aa <= aa * bb;
}

// Screen coordinates: positive when b lies clockwise of a, as seen on the screen, by less
// than half a turn.
WideProduct Cross(int64_t ah, int64_t av, int64_t bh, int64_t bv) {
  return WideProduct{ah} * bv - WideProduct{av} * bh;
}

}  // namespace

// The outline is found on the whole region before the surface and the clip cut it, so a clip that
// crosses the region adds no line along its own edge. The line lies inside the region, one pixel
// thick.
void InvertRegionOutline(Surface& surface, const Region* clip, const Region& region) {
  // The pixels whose four neighbours all lie in the region are its inside.
  Region inside = IntersectRegions(region, OffsetRegion(region, 1, 0));
  inside = IntersectRegions(inside, OffsetRegion(region, -1, 0));
  inside = IntersectRegions(inside, OffsetRegion(region, 0, 1));
  inside = IntersectRegions(inside, OffsetRegion(region, 0, -1));
  InvertWhere(surface, clip, SubtractRegion(region, inside), [](int32_t, int32_t) { return true; });
}

void InvertRect(Surface& surface, const Region* clip, const RegionRect& rect) {
  InvertWhere(surface, clip, Region::FromRect(rect), [](int32_t, int32_t) { return true; });
}

void InvertPie(Surface& surface, const Region* clip, const RegionRect& box, RegionPoint first,
               RegionPoint second) {
  const DoubledBox d = Doubled(box);
  if (d.right <= d.left || d.bottom <= d.top) return;
  const int64_t centreH = (d.left + d.right) / 2;
  const int64_t centreV = (d.top + d.bottom) / 2;
  // Seen clockwise on the screen the sweep runs from the second ray to the first.
  const int64_t ah = 2 * PinShape(second.h) + 1 - centreH;
  const int64_t av = 2 * PinShape(second.v) + 1 - centreV;
  const int64_t bh = 2 * PinShape(first.h) + 1 - centreH;
  const int64_t bv = 2 * PinShape(first.v) + 1 - centreV;
  const WideProduct turn = Cross(ah, av, bh, bv);
  // The full ellipse when a ray has no direction because its point is the centre, or when both
  // rays point the same way: parallel, with a positive dot product. Opposite rays also have turn 0
  // but a negative dot product, and they give a half.
  const bool whole = (ah == 0 && av == 0) || (bh == 0 && bv == 0) ||
                     (turn == 0 && WideProduct{ah} * bh + WideProduct{av} * bv > 0);
  const bool atMostHalf = turn >= 0;
  // The pinned box, halved back to pixels, so the walk covers the same box the ellipse was
  // computed from.
  const RegionRect pinned{static_cast<int32_t>(d.top / 2), static_cast<int32_t>(d.left / 2),
                          static_cast<int32_t>(d.bottom / 2), static_cast<int32_t>(d.right / 2)};
  InvertWhere(surface, clip, Region::FromRect(pinned), [&](int32_t h, int32_t v) {
    const int64_t ph = 2 * int64_t{h} + 1 - centreH;
    const int64_t pv = 2 * int64_t{v} + 1 - centreV;
    if (!InsideEllipse(ph, pv, d.Width(), d.Height())) return false;
    if (whole) return true;
    // Up to half a turn, the pixel must lie at or clockwise of the second ray and at or before the
    // first. Both rays belong to the pie.
    if (atMostHalf) return Cross(ah, av, ph, pv) >= 0 && Cross(ph, pv, bh, bv) >= 0;
    // Beyond half a turn the two tests no longer describe the wedge, so the pixel is checked
    // against the gap that is left, which is less than half a turn. The strict comparisons keep
    // both rays in the pie.
    return !(Cross(bh, bv, ph, pv) > 0 && Cross(ph, pv, ah, av) > 0);
  });
}

void InvertRoundRect(Surface& surface, const Region* clip, const RegionRect& rect,
                     int32_t cornerWidth, int32_t cornerHeight) {
  const DoubledBox d = Doubled(rect);
  if (d.right <= d.left || d.bottom <= d.top) return;
  // A corner's full width equals its doubled semi-axis, so it is used as it stands. Clamping to
  // the rect's size keeps the corners from overlapping; at the full size the shape is an ellipse.
  const int64_t a = std::clamp<int64_t>(cornerWidth, 0, d.Width());  // doubled semi-axes
  const int64_t b = std::clamp<int64_t>(cornerHeight, 0, d.Height());
  const RegionRect pinned{static_cast<int32_t>(d.top / 2), static_cast<int32_t>(d.left / 2),
                          static_cast<int32_t>(d.bottom / 2), static_cast<int32_t>(d.right / 2)};
  InvertWhere(surface, clip, Region::FromRect(pinned), [&](int32_t h, int32_t v) {
    if (a == 0 || b == 0) return true;
    const int64_t ph = 2 * int64_t{h} + 1;
    const int64_t pv = 2 * int64_t{v} + 1;
    // The centre of the corner's ellipse on each axis, when the pixel lies in a corner.
    const int64_t ch = ph < d.left + a ? d.left + a : ph > d.right - a ? d.right - a : ph;
    const int64_t cv = pv < d.top + b ? d.top + b : pv > d.bottom - b ? d.bottom - b : pv;
    if (ch == ph || cv == pv) return true;
    return InsideEllipse(ph - ch, pv - cv, a, b);
  });
}

void ScrollRect(Surface& surface, const Region* clip, const RegionRect& rect, int32_t dh,
                int32_t dv) {
  const Region within = IntersectRegions(Region::FromRect(rect),
                                         Region::FromRect(SurfaceBounds(surface)));
  if (within.IsEmpty()) return;
  // The meeting of two rects is itself one rect, so its bounding box is exactly its pixels.
  const RegionRect r = within.BoundingBox();
  const int32_t width = r.right - r.left;
  // Source and destination overlap in most scrolls, so the old pixels are copied out first; moving
  // them in place could read pixels already overwritten.
  std::vector<uint32_t> before(static_cast<size_t>(width) * static_cast<size_t>(r.bottom - r.top));
  for (int32_t v = r.top; v < r.bottom; ++v) {
    const uint32_t* row = &surface.pixels[PixelIndex(surface, r.left, v)];
    std::copy(row, row + width, before.begin() + static_cast<ptrdiff_t>(v - r.top) * width);
  }
  // Keeps the destinations whose source also lies in the rect, so every read from before is in
  // range. For columns 0 to 10 and dh 3, columns 3 to 9 are written, column 3 from column 0, while
  // columns 0 to 2 keep their old pixels for the caller to repaint.
  const Region area = WritableArea(
      surface, clip, IntersectRegions(within, OffsetRegion(within, dh, dv)));
  NoteAreaWrite(surface, area);
  for (const RegionRect& part : area.Rects()) {
    for (int32_t v = part.top; v < part.bottom; ++v) {
      for (int32_t h = part.left; h < part.right; ++h) {
        // Goes back by the scroll distance to the source pixel, then makes it relative to the
        // corner of the copy, whose rows are width pixels long.
        const auto from = static_cast<size_t>(v - dv - r.top) * static_cast<size_t>(width) +
                          static_cast<size_t>(h - dh - r.left);
        surface.pixels[PixelIndex(surface, h, v)] = before[from];
      }
    }
  }
}

}  // namespace korvel::os
