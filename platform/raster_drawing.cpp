/*
 * Draws filled rects, frames, lines and glyphs into the frame buffer in the current fill colour. A
 * drawing call fetches the raster target, gives up if there is none, cuts its shape to the
 * target's clip box, and then passes depth, offsets and fill pixel to the kernels, which check no
 * bounds themselves. Lines share one model, a LineFrame with a major and a minor axis, whether
 * they are written as pixels or handed out as rects. DrawLineAsRuns stands apart: it asks for no
 * target and passes unclipped rects to its routine.
 */
#include "platform/raster_drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "foundation/glyph_store.h"
#include "platform/colours.h"
#include "platform/pixel_rects.h"
#include "platform/raster_kernels.h"
#include "platform/raster_target.h"

namespace korvel {

namespace {

// Division in C++ truncates toward zero, so a negative quotient with a remainder is lowered by
// one: -7 / 2 gives -3, corrected to -4.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t quotient = a / b;
  if (a % b != 0 && a < 0) --quotient;
  return quotient;
}

// Rounds up by flooring the negated value: for 7 and 2, FloorDiv(-7, 2) is -4, so the result is 4.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The update has to come before cachedFillPixel is read; the result is then cut to the bits the
// target's depth can store.
uint32_t FillPixelFor(const RasterTarget& target) {
  UpdateFillPixel();
  return MaskedPixel(target.depthCode, GetGraphicsState().cachedFillPixel);
}

// A line in its own frame: index i runs from 0 at the first point to M at the second along
// the major axis, c from 0 to m along the minor one, each in its step's direction.
struct LineFrame {
  bool horizontalMajor;
  int32_t majorLength;  // M
  int32_t minorLength;  // m
  int32_t majorStart;
  int32_t minorStart;
  int32_t majorStep;  // +1 or -1
  int32_t minorStep;
};

// Differences are taken in 32 bits because two 16-bit ends can lie 65534 apart. An exact diagonal
// counts as horizontal, and a zero difference gets step +1.
LineFrame FrameOf(int16_t fromH, int16_t fromV, int16_t toH, int16_t toV) {
  const int32_t dh = int32_t{toH} - fromH;
  const int32_t dv = int32_t{toV} - fromV;
  const bool horizontal = std::abs(dh) >= std::abs(dv);
  const int32_t major = horizontal ? dh : dv;
  const int32_t minor = horizontal ? dv : dh;
  return LineFrame{horizontal,
                   std::abs(major),
                   std::abs(minor),
                   horizontal ? fromH : fromV,
                   horizontal ? fromV : fromH,
                   major < 0 ? -1 : 1,
                   minor < 0 ? -1 : 1};
}

// The indices [first, end) of a frame axis from start in the step's direction whose
// coordinates lie in [low, high); a negative direction mirrors a bound b to 1 - b.
void AxisBounds(int32_t start, int32_t step, int32_t low, int32_t high, int64_t* first,
                int64_t* end) {
  // With start 5, step -1 and bounds [2, 4) the indices are [2, 4), which are coordinates 3 and 2.
  // Results can be negative or lie past the line's end, so callers clamp them.
  if (step > 0) {
    *first = int64_t{low} - start;
    *end = int64_t{high} - start;
  } else {
    *first = int64_t{start} - high + 1;
    *end = int64_t{start} - low + 1;
  }
}

// Both indices are included, hence the + 1 on the high edge; min and max are needed because a
// negative step makes the last index the lower coordinate. An edge after coordinate 32767 would be
// 32768, beyond 16 bits, so edges are pinned.
PixelRect RunRect(const LineFrame& frame, int64_t firstIndex, int64_t lastIndex, int64_t minor) {
  const int64_t a = frame.majorStart + frame.majorStep * firstIndex;
  const int64_t b = frame.majorStart + frame.majorStep * lastIndex;
  const auto low = static_cast<int32_t>(std::min(a, b));
  const auto high = static_cast<int32_t>(std::max(a, b)) + 1;
  const auto across = static_cast<int32_t>(frame.minorStart + frame.minorStep * minor);
  if (frame.horizontalMajor) {
    return PixelRect{PinToShort(across), PinToShort(low), PinToShort(across + 1),
                     PinToShort(high)};
  }
  return PixelRect{PinToShort(low), PinToShort(across), PinToShort(high),
                   PinToShort(across + 1)};
}

}  // namespace

void FillRectWithFillColour(const PixelRect& rect) {
  RasterTarget target;
  if (!CurrentRasterTarget(&target)) return;
  const int32_t top = std::max<int32_t>(rect.top, target.clipTop);
  const int32_t left = std::max<int32_t>(rect.left, target.clipLeft);
  const int32_t bottom = std::min<int32_t>(rect.bottom, target.clipBottom);
  const int32_t right = std::min<int32_t>(rect.right, target.clipRight);
  // Stops empty and inverted rects as well as those outside the clip, so the kernel gets a
  // positive width and height.
  if (right <= left || bottom <= top) return;
  const uint32_t pixel = FillPixelFor(target);
  const PixelOffset start = target.Offset(left, top);
  FillPixelRect(target.depthCode, target.base, start, start + (right - left), bottom - top,
                target.RowPixels(), pixel);
}

// Each edge is clipped on its own, so a frame that crosses the clip is left open there.
void FrameRectWithFillColour(const PixelRect& rect) {
  for (const PixelRect& edge : FrameEdges(rect)) FillRectWithFillColour(edge);
}

// The clip is worked out before drawing, in 64 bits: the first and last indices whose
// pixels lie inside it, then the DDA from the first with its error at that index. Pixel i
// of the DDA lies at minor coordinate floor((i m - M/2) / M) + 1 for M >= 2, and at i for
// M = m = 1, where the error starts at 0.
void DrawLineSegment(int16_t fromH, int16_t fromV, int16_t toH, int16_t toV) {
  RasterTarget target;
  if (!CurrentRasterTarget(&target)) return;
  const LineFrame frame = FrameOf(fromH, fromV, toH, toV);
  const int64_t M = frame.majorLength;
  const int64_t m = frame.minorLength;
  const bool horizontal = frame.horizontalMajor;

  int64_t first = 0;
  int64_t end = 0;
  AxisBounds(frame.majorStart, frame.majorStep, horizontal ? target.clipLeft : target.clipTop,
             horizontal ? target.clipRight : target.clipBottom, &first, &end);
  int64_t firstIndex = std::max<int64_t>(first, 0);
  int64_t lastIndex = std::min<int64_t>(end - 1, M);
  AxisBounds(frame.minorStart, frame.minorStep, horizontal ? target.clipTop : target.clipLeft,
             horizontal ? target.clipBottom : target.clipRight, &first, &end);
  const int64_t lowMinor = std::max<int64_t>(first, 0);
  const int64_t highMinor = std::min<int64_t>(end - 1, m);
  // The whole line lies beside the clip. For a straight line, m = 0, this is the one test of its
  // minor coordinate.
  if (lowMinor > highMinor) return;
  // Here pixel i has minor coordinate i, so the minor bounds serve directly as index bounds.
  if (m > 0 && M == 1) {
    firstIndex = std::max(firstIndex, lowMinor);
    lastIndex = std::min(lastIndex, highMinor);
  } else if (m > 0) {
    // The minor coordinate's formula solved for i. With M = 10 and m = 4, minor coordinate 2
    // begins at ceil((10 + 5) / 4) = 4 and ends at floor((20 + 5 - 1) / 4) = 6.
    if (lowMinor > 0) firstIndex = std::max(firstIndex, CeilDiv((lowMinor - 1) * M + M / 2, m));
    if (highMinor < m) lastIndex = std::min(lastIndex, FloorDiv(highMinor * M + M / 2 - 1, m));
  }
  // Both axes can overlap the clip and still leave nothing, as when a slanted line passes a
  // corner.
  if (firstIndex > lastIndex) return;

  int64_t minor = 0;
  // Flooring matters at index 0: with M = 10 it gives floor(-5 / 10) + 1 = 0, where truncation
  // would give 1.
  if (m > 0) minor = M == 1 ? firstIndex : FloorDiv(firstIndex * m - M / 2, M) + 1;
  const int64_t major = frame.majorStart + frame.majorStep * firstIndex;
  const int64_t across = frame.minorStart + frame.minorStep * minor;
  const auto h = static_cast<int32_t>(horizontal ? major : across);
  const auto v = static_cast<int32_t>(horizontal ? across : major);
  const PixelOffset majorStride = frame.majorStep * (horizontal ? 1 : target.RowPixels());
  const PixelOffset minorStride = frame.minorStep * (horizontal ? target.RowPixels() : 1);
  const auto count = static_cast<int32_t>(lastIndex - firstIndex + 1);
  const uint32_t pixel = FillPixelFor(target);
  // Straight lines and single points bypass the DDA: with M = 1 and m = 0 its error would start at
  // 0 and force a sideways step after the first pixel.
  if (m == 0) {
    DrawPixelRun(target.depthCode, pixel, target.Offset(h, v), count, majorStride, target.base);
    return;
  }
  // The error as it stands before pixel firstIndex. For M = 10, m = 4 and index 5, minor is 2 and
  // the error 5 + 20 - 20 = 5. The large products cancel to a value from 0 to M, which fits 32
  // bits.
  const auto error = static_cast<int32_t>(M / 2 + minor * M - firstIndex * m);
  DrawLineDDA(error, count, target.depthCode, pixel, target.Offset(h, v), frame.majorLength,
              frame.minorLength, majorStride, minorStride, target.base);
}

void DrawLineAsRuns(int16_t fromH, int16_t fromV, int16_t toH, int16_t toV, RectRoutine routine) {
  const LineFrame frame = FrameOf(fromH, fromV, toH, toV);
  const int32_t M = frame.majorLength;
  const int32_t m = frame.minorLength;
  if (m == 0) {
    routine(RunRect(frame, 0, M, 0));
    return;
  }
  int32_t error = M / 2;
  int32_t runStart = 0;
  int32_t minor = 0;
  for (int32_t i = 0; i <= M; ++i) {
    error -= m;
    // Pixel i is the last one before a minor step, so it closes the run.
    if (error < 1) {
      routine(RunRect(frame, runStart, i, minor));
      ++minor;
      error += M;
      runStart = i + 1;
    }
  }
  // If pixel M closed a run itself, runStart is M + 1 and nothing is left, as for the two pixels
  // from (0, 0) to (1, 1).
  if (runStart <= M) routine(RunRect(frame, runStart, M, minor));
}

void DrawGlyph(const uint8_t* glyph, int32_t h, int32_t v) {
  if (glyph == nullptr) return;
  RasterTarget target;
  if (!CurrentRasterTarget(&target)) return;
  const GlyphHeader header = ReadGlyphHeader(glyph);
  const int32_t width = header.right - header.left;
  if (width <= 0 || width > kMaxGlyphWidth) return;
  const int32_t rowBytes = GlyphRowBytes(width);
  const int32_t boxTop = v + header.top;
  const int32_t boxBottom = v + header.bottom;
  const int32_t boxLeft = h + header.left;
  const int32_t firstRow = std::max(boxTop, target.clipTop);
  const int32_t rows = std::min(boxBottom, target.clipBottom) - firstRow;
  if (rows <= 0) return;
  // Columns counted from the box's left edge: those below cut lie left of the clip, those from
  // keep on lie right of it. A box at 3 in a clip of 4 to 8 gives cut 1 and keep 5.
  const int32_t cut = target.clipLeft - boxLeft;
  const int32_t keep = target.clipRight - boxLeft;
  if (keep < 1 || cut >= width) return;
  const uint32_t pixel = FillPixelFor(target);
  // The rows follow a four-byte header; rows above the clip are skipped.
  const uint8_t* bits = glyph + 4 + static_cast<ptrdiff_t>(firstRow - boxTop) * rowBytes;
  const PixelOffset start = target.Offset(boxLeft, firstRow);
  // The unclipped blit visits the padding columns too, so the padded row has to fit, not just the
  // width.
  if (cut <= 0 && rowBytes * 8 <= keep) {
    BlitGlyphRows(target.depthCode, target.base, start, target.RowPixels(), bits, rows, rowBytes,
                  pixel);
  } else {
    BlitGlyphRowsClipped(target.depthCode, target.base, start, target.RowPixels(), bits, rows,
                         rowBytes, std::max(cut, 0), std::min(keep, width), pixel);
  }
}

}  // namespace korvel
