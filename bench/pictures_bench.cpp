// Pictures at the screen's size. DrawPicture of a 1920 x 1080 picture into an 8-bit frame
// buffer against a plain loop storing a table byte per pixel of the same rows (goal: at most
// 1.5 times as long). BitmapToPicture of a 1920 x 1080 image of 256 colours against a lookup
// per pixel in a prebuilt 256-entry table (goal: at most 2 times); the same conversion of an
// image of 100,000 colours, reported.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "foundation/handles.h"
#include "foundation/offscreen_budget.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/pictures.h"
#include "platform/port_geometry.h"
#include "platform/raster_target.h"
#include "startup/module_lists.h"
#include "store/block_content.h"
#include "store/block_store.h"

namespace {

using korvel::bench::ScaledCount32;

int32_t Width() { return ScaledCount32(1920, 32); }
int32_t Height() { return ScaledCount32(1080, 16); }

// The runtime with its block store, and an 8-bit frame buffer of the screen's size drawing
// on, in one band; false when it cannot be had.
bool ScreenSizedBuffer() {
  if (!korvel::StartBlockStoreForBench()) return false;
  korvel::SetOffscreenBudget(64u << 20);
  korvel::PortGeometry& port = korvel::MutablePortGeometry();
  port.buffer.targetRect = korvel::PixelRect{0, 0, static_cast<int16_t>(Height()),
                                             static_cast<int16_t>(Width())};
  if (!korvel::SetUpBandBuffer(8)) return false;
  if (port.buffer.bandRect != port.buffer.targetRect) return false;
  korvel::MemHandle table = korvel::kNoMemHandle;
  if (!korvel::AllocMemHandle(92, &table)) return false;
  for (int32_t i = 0; i < 92; ++i) korvel::SetMemHandleByte(table, i, static_cast<uint8_t>(i + 1));
  korvel::MutableGraphicsState().pixelTable = table;
  port.frameBufferFlag = true;
  return true;
}

// What the block store's start left open.
struct StoreClosedAtEnd {
  ~StoreClosedAtEnd() {
    korvel::ReleaseBlockStore();
    korvel::CloseScratchFile();
  }
};

// A screen-sized picture of colours at random, a tenth of its pixels transparent.
std::vector<uint8_t> RandomPixels() {
  std::mt19937 random(11);
  std::vector<uint8_t> pixels(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
  for (uint8_t& pixel : pixels) {
    const auto draw = static_cast<uint32_t>(random() % 100);
    pixel = draw < 10 ? korvel::kTransparentPixel : static_cast<uint8_t>(draw % 92);
  }
  return pixels;
}

void BM_DrawPicture(benchmark::State& state) {
  const StoreClosedAtEnd closed;
  if (!ScreenSizedBuffer()) {
    state.SkipWithError("the screen-sized frame buffer could not be had");
    return;
  }
  const std::vector<uint8_t> pixels = RandomPixels();
  korvel::BlockId source = korvel::kNoBlock;
  korvel::BlockId picture = korvel::kNoBlock;
  const korvel::PixelRect frame = korvel::GetPortGeometry().buffer.targetRect;
  if (!korvel::NewBlockFromBytes(pixels, static_cast<int32_t>(pixels.size()), &source) ||
      !korvel::PictureFromPixels(&picture, frame, source)) {
    state.SkipWithError("the picture could not be made");
    return;
  }
  for (auto _ : state) {
    korvel::DrawPicture(frame, picture);
    benchmark::ClobberMemory();
  }
  if (korvel::BufferPixelValue(0, 0) != (pixels[0] < 92 ? pixels[0] + 1u : 0u) &&
      pixels[0] < 92) {
    state.SkipWithError("the picture's first pixel was not drawn");
  }
  state.SetItemsProcessed(state.iterations() * int64_t{Width()} * Height());
}
BENCHMARK(BM_DrawPicture)->Unit(benchmark::kMicrosecond);

// The baseline: the same rows, row bytes apart, each byte below 128 stored through a table.
void BM_TableBytePerPixel(benchmark::State& state) {
  const std::vector<uint8_t> pixels = RandomPixels();
  const size_t rowBytes = static_cast<size_t>(korvel::PictureRowBytes(Width()));
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(Height()), 255);
  for (int32_t v = 0; v < Height(); ++v) {
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(v) * Width(), Width(),
                rows.begin() + static_cast<ptrdiff_t>(v * rowBytes));
  }
  std::array<uint8_t, 128> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i + 1);
  const size_t stride = 2048;
  std::vector<uint8_t> buffer(stride * static_cast<size_t>(Height() + 10));
  for (auto _ : state) {
    for (int32_t v = 0; v < Height(); ++v) {
      const uint8_t* from = rows.data() + static_cast<size_t>(v) * rowBytes;
      uint8_t* to = buffer.data() + (static_cast<size_t>(v) + 5) * stride + 5;
      for (int32_t h = 0; h < Width(); ++h) {
        if (from[h] < 128) to[h] = table[from[h]];
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{Width()} * Height());
}
BENCHMARK(BM_TableBytePerPixel)->Unit(benchmark::kMicrosecond);

// An image whose pixels take `colours` distinct colours at random.
std::vector<uint32_t> ImageOfColours(uint32_t colours) {
  std::mt19937 random(17);
  std::vector<uint32_t> palette(colours);
  for (uint32_t& colour : palette) colour = static_cast<uint32_t>(random() & 0xFFFFFF);
  std::vector<uint32_t> image(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
  for (uint32_t& pixel : image) pixel = palette[static_cast<size_t>(random() % colours)];
  return image;
}

void Convert(benchmark::State& state, uint32_t colours) {
  const StoreClosedAtEnd closed;
  if (!ScreenSizedBuffer()) {
    state.SkipWithError("the runtime could not be had");
    return;
  }
  const std::vector<uint32_t> image = ImageOfColours(colours);
  for (auto _ : state) {
    korvel::BlockId picture = korvel::kNoBlock;
    if (!korvel::BitmapToPicture(korvel::ImageView{Width(), Height(), image, {}}, &picture)) {
      state.SkipWithError("the conversion failed");
      return;
    }
    korvel::FreeBlock(picture);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{Width()} * Height());
}

void BM_BitmapToPicture256Colours(benchmark::State& state) { Convert(state, 256); }
BENCHMARK(BM_BitmapToPicture256Colours)->Unit(benchmark::kMicrosecond);

void BM_BitmapToPicture100000Colours(benchmark::State& state) { Convert(state, 100000); }
BENCHMARK(BM_BitmapToPicture100000Colours)->Unit(benchmark::kMicrosecond);

// The baseline: each pixel's index from a table prebuilt for the image's 256 colours (their
// low bytes distinct), into rows of the picture's width.
void BM_PrebuiltTablePerPixel(benchmark::State& state) {
  std::vector<uint32_t> image(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
  std::mt19937 random(17);
  for (uint32_t& pixel : image) pixel = static_cast<uint32_t>((random() & 0xFFFF00) | (random() & 0xFF));
  std::array<uint8_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i % 92);
  const size_t rowBytes = static_cast<size_t>(korvel::PictureRowBytes(Width()));
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(Height()));
  for (auto _ : state) {
    for (int32_t v = 0; v < Height(); ++v) {
      const uint32_t* from = image.data() + static_cast<size_t>(v) * Width();
      uint8_t* to = rows.data() + static_cast<size_t>(v) * rowBytes;
      for (int32_t h = 0; h < Width(); ++h) to[h] = table[from[h] & 0xFF];
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{Width()} * Height());
}
BENCHMARK(BM_PrebuiltTablePerPixel)->Unit(benchmark::kMicrosecond);

}  // namespace
