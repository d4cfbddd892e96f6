// The drawing layer's raster work on a full-screen area, each beside the plain memory
// operation that does the same writes: an 8-bit fill of 1920 x 1080 against memset of the
// same row spans, and the copy of that buffer onto a 1920 x 1080 surface under a one-rect
// clip against memcpy of the bytes written; 4- and 32-bit fills and a 16-rect clip are
// reported beside them.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "foundation/handles.h"
#include "foundation/offscreen_budget.h"
#include "startup/module_lists.h"
#include "os/surface.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/raster_kernels.h"
#include "platform/raster_target.h"

namespace {

using korvel::bench::ScaledCount32;

int32_t Width() { return ScaledCount32(1920, 32); }
int32_t Height() { return ScaledCount32(1080, 16); }
constexpr int16_t kColour = 37;

// A frame buffer of the screen's size at a depth, in one band, drawing on, with a pixel
// table of the depth's width; false when it cannot be had.
bool ScreenSizedBuffer(int32_t bitsPerPixel) {
  korvel::ResetModuleStates();
  if (!korvel::InitRuntimeServices()) return false;
  korvel::SetOffscreenBudget(64u << 20);
  korvel::PortGeometry& port = korvel::MutablePortGeometry();
  port.buffer.targetRect = korvel::PixelRect{0, 0, static_cast<int16_t>(Height()),
                                             static_cast<int16_t>(Width())};
  if (!korvel::SetUpBandBuffer(bitsPerPixel)) return false;
  if (port.buffer.bandRect != port.buffer.targetRect) return false;
  korvel::MemHandle table = korvel::kNoMemHandle;
  if (!korvel::AllocMemHandle(92 * 4, &table)) return false;
  for (int32_t i = 0; i < 92 * 4; ++i) korvel::SetMemHandleByte(table, i, static_cast<uint8_t>(i));
  korvel::MutableGraphicsState().pixelTable = table;
  korvel::SetFillColour(kColour);
  port.frameBufferFlag = true;
  return true;
}

void Fill(benchmark::State& state, int32_t bits) {
  if (!ScreenSizedBuffer(bits)) {
    state.SkipWithError("the screen-sized frame buffer could not be had");
    return;
  }
  const korvel::PixelRect rect = korvel::GetPortGeometry().buffer.targetRect;
  for (auto _ : state) {
    korvel::FillRectWithFillColour(rect);
    benchmark::ClobberMemory();
  }
  if (korvel::BufferPixelValue(Width() - 1, Height() - 1) !=
      korvel::MaskedPixel(korvel::GetPortGeometry().buffer.depthCode,
                          korvel::PixelOfColour(kColour))) {
    state.SkipWithError("the fill did not reach the last pixel");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{Width()} * Height() * bits / 8);
}

void BM_Fill8Bit(benchmark::State& state) { Fill(state, 8); }
BENCHMARK(BM_Fill8Bit)->Unit(benchmark::kMicrosecond);

// The baseline: memset of the same row spans, rows 2048 bytes apart.
void BM_MemsetRowSpans(benchmark::State& state) {
  const size_t stride = 2048;
  std::vector<uint8_t> buffer(stride * static_cast<size_t>(Height() + 10));
  for (auto _ : state) {
    for (int32_t row = 0; row < Height(); ++row) {
      std::memset(buffer.data() + (static_cast<size_t>(row) + 5) * stride + 5, kColour,
                  static_cast<size_t>(Width()));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{Width()} * Height());
}
BENCHMARK(BM_MemsetRowSpans)->Unit(benchmark::kMicrosecond);

void BM_Fill4Bit(benchmark::State& state) { Fill(state, 4); }
BENCHMARK(BM_Fill4Bit)->Unit(benchmark::kMicrosecond);

void BM_Fill32Bit(benchmark::State& state) { Fill(state, 32); }
BENCHMARK(BM_Fill32Bit)->Unit(benchmark::kMicrosecond);

// The copy of the 8-bit fill's buffer onto the surface, as a render's copy to the window
// does it: from the buffer pixel of the area's top left, through the 92 colours. Mixed colours give every
// pixel a colour of its own at random, the worst case.
void Copy(benchmark::State& state, const korvel::os::Region& clip, bool mixedColours) {
  if (!ScreenSizedBuffer(8)) {
    state.SkipWithError("the screen-sized frame buffer could not be had");
    return;
  }
  const korvel::BufferGeometry& geometry = korvel::GetPortGeometry().buffer;
  std::span<uint8_t> bytes = korvel::MemHandleBytes(geometry.buffer);
  korvel::FillRectWithFillColour(geometry.targetRect);
  std::mt19937 random(5);
  if (mixedColours) {
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % 92);
  }
  const int32_t rows = geometry.bufferRect.bottom - geometry.bufferRect.top;
  korvel::os::PixelBuffer source{bytes.first(static_cast<size_t>(rows) * geometry.rowBytes),
                                 geometry.rowBytes, int32_t{1} << geometry.rowShift, rows, 8};
  std::vector<uint32_t> colours(92);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint32_t>(i * 0x020301);
  korvel::os::Surface surface = korvel::os::MakeSurface(Width(), Height(), 0xFFFFFF);
  const korvel::os::RegionRect dest{0, 0, Height(), Width()};
  const int32_t sourceH = geometry.targetRect.left - geometry.bufferRect.left;
  const int32_t sourceV = geometry.targetRect.top - geometry.bufferRect.top;
  for (auto _ : state) {
    korvel::os::BlitPixels(surface, &clip, source, colours, dest, sourceH, sourceV);
    benchmark::ClobberMemory();
  }
  const size_t first = static_cast<size_t>(sourceV * geometry.rowBytes + sourceH);
  if (surface.pixels[0] != colours[bytes[first]] || (!mixedColours && bytes[first] != kColour)) {
    state.SkipWithError("the copy did not write its first pixel");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{Width()} * Height() * 4);
}

void BM_CopyOneRectClip(benchmark::State& state) {
  Copy(state, korvel::os::Region::FromRect({0, 0, Height(), Width()}), false);
}
BENCHMARK(BM_CopyOneRectClip)->Unit(benchmark::kMicrosecond);

void BM_CopyOneRectClipMixedColours(benchmark::State& state) {
  Copy(state, korvel::os::Region::FromRect({0, 0, Height(), Width()}), true);
}
BENCHMARK(BM_CopyOneRectClipMixedColours)->Unit(benchmark::kMicrosecond);

// The baseline: memcpy of the bytes the copy writes.
void BM_MemcpyBytesWritten(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(Width()) * static_cast<size_t>(Height()) * 4;
  std::vector<uint8_t> from(bytes, 7);
  std::vector<uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyBytesWritten)->Unit(benchmark::kMicrosecond);

// A clip of 4 x 4 rects, each a quarter of the screen's width and height less a gap.
void BM_CopySixteenRectClip(benchmark::State& state) {
  std::vector<korvel::os::RegionRect> rects;
  const int32_t w = Width() / 4;
  const int32_t h = Height() / 4;
  for (int32_t row = 0; row < 4; ++row) {
    for (int32_t column = 0; column < 4; ++column) {
      rects.push_back({row * h, column * w, row * h + h - 2, column * w + w - 2});
    }
  }
  const korvel::os::Region clip = korvel::os::Region::FromRects(rects);
  if (clip.Rects().size() != 16) {
    state.SkipWithError("the clip is not 16 rects");
    return;
  }
  Copy(state, clip, false);
}
BENCHMARK(BM_CopySixteenRectClip)->Unit(benchmark::kMicrosecond);

}  // namespace
