/*
 * Draws plotted cases as symbols and joins pairs of them with lines. Symbols are written straight
 * into the frame buffer: positions become 32-bit pixel offsets in a scratch handle kept in the
 * graphics state, and a second kernel draws from those. Segments go one at a time through the fill
 * colour and DrawLineSegment. The two handle functions lock blocks and pass their contents to the
 * span versions as typed views.
 */
#include "platform/plot_marks.h"

#include <algorithm>
#include <limits>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "platform/colours.h"
#include "platform/pixel_rects.h"
#include "platform/point_symbols.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/raster_target.h"
#include "platform/small_icons.h"
#include "store/block_op_support.h"

namespace korvel {

namespace {

// Bits 13 to 15. Bit 12, the mark of a symbol too near the buffer's edge, is not among them, so
// such a case still gets its segments.
constexpr uint16_t kHiddenBits = 0xE000;
constexpr int32_t kNoCaseColour = 63;
// A symbol reaches 2 pixels from its point; the bounds keep one pixel more on the right and
// the bottom.
constexpr int32_t kLeadingClearance = 2;
constexpr int32_t kTrailingClearance = 3;

int32_t CaseColour(uint16_t word) { return word & 63; }

template <typename Element>
std::span<Element> Elements(std::span<uint8_t> bytes) {
  return std::span<Element>(reinterpret_cast<Element*>(bytes.data()), bytes.size() / sizeof(Element));
}

}  // namespace

void PaintCaseSymbols(int32_t count, std::span<const int16_t> hs, std::span<const int16_t> vs,
                      std::span<uint16_t> words, int32_t dh, int32_t dv) {
  RasterTarget buffer;
  if (!InFrameBufferMode() || !CurrentBufferTarget(&buffer)) return;
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  const size_t n = std::min({static_cast<size_t>(std::max(count, 0)), hs.size(), vs.size(),
                             words.size()});
  if (n == 0) return;
  // Offsets are 32-bit: a buffer of more pixels than they reach draws nothing.
  const int64_t bufferPixels = int64_t{buffer.clipBottom - buffer.boundsTop} << buffer.rowShift;
  const int64_t bytes = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(int32_t));
  if (bufferPixels > std::numeric_limits<int32_t>::max() ||
      bytes > std::numeric_limits<int32_t>::max()) {
    PostError(kOutOfMemory);
    return;
  }
  GraphicsState& graphics = MutableGraphicsState();
  // The handle outlives the call and is reused, so it may hold more than n offsets; the view below
  // is cut to n.
  if (!EnsureMemHandleSize(&graphics.pointOffsets, static_cast<int32_t>(bytes))) return;
  const std::span<int32_t> offsets = Elements<int32_t>(MemHandleBytes(graphics.pointOffsets)).first(n);

  // The bounds in the points' own frame, whose origin is port point (dh, dv).
  const int64_t left = buffer.clipLeft;
  const int64_t top = buffer.clipTop;
  auto pin = [](int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  };
  // Points are tested before dh and dv are added, so the bounds are moved the other way: with
  // clipLeft 0 and dh 7 the lowest h is -5, which is port column 2. The 64-bit differences are
  // pinned because they can leave the 32-bit range.
  ComputePointOffsets(hs, vs, words, offsets, static_cast<int32_t>(n),
                      pin(left + kLeadingClearance - dh), pin(buffer.clipRight - kTrailingClearance - dh),
                      pin(top + kLeadingClearance - dv), pin(buffer.clipBottom - kTrailingClearance - dv),
                      buffer.rowShift);
  // From the points' frame to the buffer's: one constant for every offset.
  const auto shift = static_cast<uint32_t>(((int64_t{dv} - buffer.boundsTop) << buffer.rowShift) +
                                           (int64_t{dh} - buffer.boundsLeft));
  // With 32 pixels a row, bounds starting at (-8, -8), dh 7 and dv -3, the constant is (5 << 5) +
  // 15 = 175; point (3, 4) has offset 131 and ends at 306, which is row 9, column 18. The unsigned
  // addition may wrap without undefined behaviour.
  for (int32_t& offset : offsets) {
    offset = static_cast<int32_t>(static_cast<uint32_t>(offset) + shift);
  }
  const int32_t rowBytes = GetPortGeometry().buffer.rowBytes;
  DrawPointSymbols(0, buffer.depthCode, PixelOfColour(ForegroundColour()),
                   MemHandleBytes(graphics.pixelTable), rowBytes, offsets, words,
                   static_cast<int32_t>(n), buffer.base);
}

bool DrawPointSymbolHandles(BlockId hBlock, BlockId vBlock, BlockId wordBlock, int32_t count,
                            int32_t dh, int32_t dv) {
  // The words are locked for writing because PaintCaseSymbols marks the cases it leaves out.
  return WithLockedBlocks({{hBlock, kRead, kWordSize, count},
                           {vBlock, kRead, kWordSize, count},
                           {wordBlock, kWrite, kWordSize, count}},
                          [&](LockedData data) {
                            PaintCaseSymbols(count, Elements<const int16_t>(data[0]),
                                             Elements<const int16_t>(data[1]),
                                             Elements<uint16_t>(data[2]), dh, dv);
                          });
}

void DrawCaseSegments(std::span<const int16_t> hs, std::span<const int16_t> vs,
                      std::span<const uint16_t> words, std::span<const int32_t> from,
                      std::span<const int32_t> to, int32_t count, int32_t dh, int32_t dv) {
  const int64_t cases = static_cast<int64_t>(std::min({hs.size(), vs.size(), words.size()}));
  const size_t n = std::min({static_cast<size_t>(std::max(count, 0)), from.size(), to.size()});
  for (size_t k = 0; k < n; ++k) {
    const int32_t a = from[k];
    const int32_t b = to[k];
    // Both indices are checked before the casts to size_t; a bad pair is skipped and the remaining
    // segments are still drawn.
    if (a < 0 || b < 0 || a >= cases || b >= cases) continue;
    const auto i = static_cast<size_t>(a);
    const auto j = static_cast<size_t>(b);
    if (((words[i] | words[j]) & kHiddenBits) != 0) continue;
    DrawSegmentInCaseColours(hs[i] + dh, vs[i] + dv, words[i], hs[j] + dh, vs[j] + dv, words[j]);
  }
}

bool DrawCaseSegmentHandles(BlockId hBlock, BlockId vBlock, BlockId wordBlock,
                            BlockId fromBlock, BlockId toBlock, int32_t count) {
  // The case blocks are asked for no minimum length, since count is the number of segments;
  // DrawCaseSegments checks each index against what they really hold.
  return WithLockedBlocks({{hBlock, kRead, kWordSize, 0},
                           {vBlock, kRead, kWordSize, 0},
                           {wordBlock, kRead, kWordSize, 0},
                           {fromBlock, kRead, kLongSize, count},
                           {toBlock, kRead, kLongSize, count}},
                          [&](LockedData data) {
                            DrawCaseSegments(Elements<const int16_t>(data[0]),
                                             Elements<const int16_t>(data[1]),
                                             Elements<const uint16_t>(data[2]),
                                             Elements<const int32_t>(data[3]),
                                             Elements<const int32_t>(data[4]), count, 0, 0);
                          });
}

void DrawSegmentInCaseColours(int32_t firstH, int32_t firstV, uint16_t firstWord, int32_t secondH,
                              int32_t secondV, uint16_t secondWord) {
  const int32_t first = CaseColour(firstWord);
  const int32_t second = CaseColour(secondWord);
  ColourIndex colour = ForegroundColour();
  if (IsColourAvailable()) {
    // 63 has to stay out of the mean: 10 and 20 give 15, but 10 and 63 would give 36, a colour
    // related to neither case.
    if (first != kNoCaseColour && second != kNoCaseColour) {
      colour = static_cast<ColourIndex>((first + second) / 2);
    } else if (first != kNoCaseColour) {
      colour = static_cast<ColourIndex>(first);
    } else if (second != kNoCaseColour) {
      colour = static_cast<ColourIndex>(second);
    }
  }
  // Built before the colour changes and held to the end of the function, so that the caller's fill
  // colour is put back after the line is drawn.
  const SavedFillColour saved;
  SetFillColour(colour);
  DrawLineSegment(PinToShort(firstH), PinToShort(firstV), PinToShort(secondH), PinToShort(secondV));
}

void DrawLineInSymbolColour(int32_t firstH, int32_t firstV, int32_t secondH, int32_t secondV,
                            uint16_t code) {
  const int32_t colour = CaseColour(code);
  const SavedFillColour saved;
  // Unlike for the segments, the foreground also passes through IconColour, and whether colour is
  // available is not asked here.
  SetFillColour(IconColour(colour == kNoCaseColour ? ForegroundColour()
                                                   : static_cast<ColourIndex>(colour)));
  DrawLineSegment(PinToShort(firstH), PinToShort(firstV), PinToShort(secondH), PinToShort(secondV));
}

}  // namespace korvel
