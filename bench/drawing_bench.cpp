// The drawing layer's raster work on a full-screen area, each beside the plain memory
// operation that does the same writes: an 8-bit fill of 1920 x 1080 against memset of the
// same row spans, the copy of that buffer onto a 1920 x 1080 surface under a one-rect clip
// against memcpy of the bytes written, and a million point symbols of mixed shapes and
// colours through PaintCaseSymbols against a plain loop storing the same pixels at the same
// offsets; 4- and 32-bit fills, a 16-rect clip and the symbols' two passes are reported
// beside them. A 1,000-pixel vertical scroll bar drawn part by part, each part through a
// render of its own, against one render of the bar's rect making the same fills (goal: at
// most 3 times as long).

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "bench/windows_for_bench.h"
#include "foundation/handles.h"
#include "foundation/offscreen_budget.h"
#include "startup/module_lists.h"
#include "os/surface.h"
#include "platform/colours.h"
#include "platform/frame_bevels.h"
#include "platform/frame_buffer.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/plot_marks.h"
#include "platform/point_symbols.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/raster_kernels.h"
#include "platform/raster_target.h"
#include "platform/screen_regions.h"
#include "platform/scroll_bars.h"
#include "platform/small_icons.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"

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

// A million cases over the screen, each of a shape 0-15 and a colour byte of 0-91 or 255
// (none, the foreground), every one drawable; the last is a 5 x 5 square in colour 9, so
// that its centre pixel shows that the pass reached it.
struct SymbolCases {
  std::vector<int16_t> hs;
  std::vector<int16_t> vs;
  std::vector<uint16_t> words;
};

SymbolCases MakeSymbolCases() {
  const auto count = static_cast<size_t>(korvel::bench::ScaledCount(1'000'000, 1));
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> h(2, Width() - 4);
  std::uniform_int_distribution<int32_t> v(2, Height() - 4);
  std::uniform_int_distribution<int32_t> shape(0, 15);
  std::uniform_int_distribution<int32_t> colour(0, 92);
  SymbolCases cases;
  for (size_t i = 0; i < count; ++i) {
    cases.hs.push_back(static_cast<int16_t>(h(random)));
    cases.vs.push_back(static_cast<int16_t>(v(random)));
    const int32_t c = colour(random);
    cases.words.push_back(static_cast<uint16_t>(shape(random) << 8 | (c == 92 ? 255 : c)));
  }
  cases.words.back() = 0x0500 | 9;
  return cases;
}

bool LastSymbolDrawn(const SymbolCases& cases) {
  return korvel::BufferPixelValue(cases.hs.back(), cases.vs.back()) == 9;
}

// The screen-sized 8-bit buffer as a raster target, and the buffer offset of each case.
bool SymbolTarget(benchmark::State& state, const SymbolCases& cases,
                  korvel::RasterTarget* target, std::vector<int32_t>* centres) {
  if (!ScreenSizedBuffer(8) || !korvel::CurrentRasterTarget(target)) {
    state.SkipWithError("the screen-sized frame buffer could not be had");
    return false;
  }
  for (size_t i = 0; i < cases.words.size(); ++i) {
    centres->push_back(static_cast<int32_t>(target->Offset(cases.hs[i], cases.vs[i])));
  }
  return true;
}

void BM_PaintCaseSymbols(benchmark::State& state) {
  if (!ScreenSizedBuffer(8)) {
    state.SkipWithError("the screen-sized frame buffer could not be had");
    return;
  }
  SymbolCases cases = MakeSymbolCases();
  const auto count = static_cast<int32_t>(cases.words.size());
  for (auto _ : state) {
    korvel::PaintCaseSymbols(count, cases.hs, cases.vs, cases.words, 0, 0);
    benchmark::ClobberMemory();
  }
  if (!LastSymbolDrawn(cases)) state.SkipWithError("the symbols were not drawn");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PaintCaseSymbols)->Unit(benchmark::kMillisecond);

// The baseline: each case's pixels stored at its centre's offset plus its shape's fixed
// distances, the offsets and pixels worked out beforehand.
void BM_PlainSymbolStores(benchmark::State& state) {
  const SymbolCases cases = MakeSymbolCases();
  korvel::RasterTarget target;
  std::vector<int32_t> centres;
  if (!SymbolTarget(state, cases, &target, &centres)) return;
  const int32_t row = int32_t{1} << target.rowShift;
  // The shapes as rows of five columns, bit 4 the leftmost, as the symbol table draws them.
  constexpr uint8_t kRows[16][5] = {
      {0, 0, 4, 0, 0},           {0, 14, 14, 14, 0},       {14, 17, 17, 17, 14},
      {14, 31, 27, 31, 14},      {0, 4, 14, 4, 0},         {31, 31, 31, 31, 31},
      {17, 10, 4, 10, 17},       {27, 31, 14, 31, 27},     {4, 4, 4, 4, 4},
      {14, 14, 14, 14, 14},      {16, 8, 4, 2, 1},         {24, 28, 14, 7, 3},
      {0, 0, 31, 0, 0},          {0, 31, 31, 31, 0},       {1, 2, 4, 8, 16},
      {3, 7, 14, 28, 24}};
  std::vector<std::vector<int32_t>> distances(16);
  for (int32_t shape = 0; shape < 16; ++shape) {
    for (int32_t dv = -2; dv <= 2; ++dv) {
      for (int32_t dh = -2; dh <= 2; ++dh) {
        if ((kRows[shape][dv + 2] & (16 >> (dh + 2))) != 0) {
          distances[static_cast<size_t>(shape)].push_back(dv * row + dh);
        }
      }
    }
  }
  std::vector<uint8_t> shapes;
  std::vector<uint8_t> pixels;
  for (size_t i = 0; i < cases.words.size(); ++i) {
    shapes.push_back(static_cast<uint8_t>((cases.words[i] >> 8) & 15));
    const uint8_t colour = static_cast<uint8_t>(cases.words[i] & 0xFF);
    pixels.push_back(colour < 92 ? colour : korvel::kBlack);
  }
  uint8_t* base = target.base;
  for (auto _ : state) {
    for (size_t i = 0; i < centres.size(); ++i) {
      const uint8_t pixel = pixels[i];
      uint8_t* centre = base + centres[i];
      for (const int32_t distance : distances[shapes[i]]) centre[distance] = pixel;
    }
    benchmark::ClobberMemory();
  }
  if (!LastSymbolDrawn(cases)) state.SkipWithError("the symbols were not drawn");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(centres.size()));
}
BENCHMARK(BM_PlainSymbolStores)->Unit(benchmark::kMillisecond);

// The two passes of PaintCaseSymbols apart: the offsets, then the stamps.
void BM_ComputePointOffsets(benchmark::State& state) {
  if (!ScreenSizedBuffer(8)) {
    state.SkipWithError("the screen-sized frame buffer could not be had");
    return;
  }
  SymbolCases cases = MakeSymbolCases();
  std::vector<int32_t> offsets(cases.words.size());
  const auto count = static_cast<int32_t>(offsets.size());
  for (auto _ : state) {
    korvel::ComputePointOffsets(cases.hs, cases.vs, cases.words, offsets, count, 2,
                                Width() - 3, 2, Height() - 3, 11);
    benchmark::ClobberMemory();
  }
  if ((cases.words.back() & korvel::kOutsideDrawingArea) != 0 ||
      offsets.back() != (int32_t{cases.vs.back()} << 11) + cases.hs.back()) {
    state.SkipWithError("the offsets are not those of the cases");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ComputePointOffsets)->Unit(benchmark::kMillisecond);

void BM_DrawPointSymbols(benchmark::State& state) {
  const SymbolCases cases = MakeSymbolCases();
  korvel::RasterTarget target;
  std::vector<int32_t> offsets;
  if (!SymbolTarget(state, cases, &target, &offsets)) return;
  const auto count = static_cast<int32_t>(offsets.size());
  const std::span<const uint8_t> table =
      korvel::MemHandleBytes(korvel::GetGraphicsState().pixelTable);
  const int32_t rowBytes = korvel::GetPortGeometry().buffer.rowBytes;
  for (auto _ : state) {
    korvel::DrawPointSymbols(0, 3, korvel::kBlack, table, rowBytes, offsets, cases.words, count,
                             target.base);
    benchmark::ClobberMemory();
  }
  if (!LastSymbolDrawn(cases)) state.SkipWithError("the symbols were not drawn");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawPointSymbols)->Unit(benchmark::kMillisecond);

// A window whose vertical bar is 1,000 pixels long, current and active, the whole client
// area its clip; false when it cannot be had.
bool WindowWithLongBar() {
  using namespace korvel;
  if (!NewObjectStoreForBench()) return false;
  os::Headless().SetScreenSize(600, 1100);
  CreateMainWindow();
  if (!InitWindowManager() || !CreateInterfacePalette()) return false;
  CellId object = kNoCell;
  if (!NewIconObjectCell(18, &object) ||
      !OpenWindowForBench(object, 18, PixelRect{40, 60, 1054, 360}, kNoWindowRecord)) {
    return false;
  }
  int32_t record = kNoWindowRecord;
  if (!GetRuntimeAttribute(object, kOpenWindowAttribute, &record)) return false;
  SetActiveRecord(static_cast<WindowRecordId>(record));
  EnterWindowPort(object);
  const ScreenRegion clip = NewEmptyRegion();
  SetRegionPixels(clip, os::Region::FromRect({0, 0, 1100, 600}));
  SetClipRegion(clip);
  DeleteSystemObject(clip);
  PixelRect vertical;
  PixelRect horizontal;
  PixelRect content;
  SplitScrollBarRects(PixelRect{0, 0, 1014, 300}, &vertical, &horizontal, &content);
  return AttachScrollBar(vertical, true, 400, 1000);
}

void BM_DrawScrollBar1000(benchmark::State& state) {
  if (!WindowWithLongBar()) {
    state.SkipWithError("the window with its bar could not be had");
    return;
  }
  const korvel::MemHandle bar = korvel::ScrollBarHandle(true);
  for (auto _ : state) {
    korvel::DrawScrollBar(bar, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawScrollBar1000)->Unit(benchmark::kMicrosecond);

korvel::ScrollBarParts barParts;

// The bar's fills in one render: the arrows' and thumb's faces, the lines, the track fills
// with their pattern and the glyphs.
void DrawBarInOneRender() {
  using namespace korvel;
  const ScrollBarParts& p = barParts;
  for (const PixelRect& face : {p.firstArrow, p.secondArrow, p.thumb}) FillRectInColour(face, 76);
  for (const PixelRect& line : {p.firstLine, p.thumbLineBefore, p.thumbLineAfter, p.secondLine}) {
    FillRectInColour(line, kBlack);
  }
  for (const PixelRect& page : {p.pageBefore, p.pageAfter}) {
    FillRectInColour(page, 79);
    SetFillColour(68);
    TileGlyph(page, 220, page.left, page.top, 4, 4);
  }
  DrawSmallIconInColour(186, p.firstArrow.left, p.firstArrow.top, 68);
  DrawSmallIconInColour(193, p.thumb.left, p.thumb.top, 68);
  DrawSmallIconInColour(185, p.secondArrow.left, p.secondArrow.top, 68);
}

void BM_RenderScrollBarRectOnce(benchmark::State& state) {
  if (!WindowWithLongBar()) {
    state.SkipWithError("the window with its bar could not be had");
    return;
  }
  const korvel::ScrollBarRecord* bar = korvel::ScrollBarOf(true);
  barParts = korvel::SplitScrollBarParts(*bar, true);
  const korvel::PixelRect rect = bar->rect;
  for (auto _ : state) {
    korvel::DrawViaOffscreenBuffer(rect, DrawBarInOneRender);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderScrollBarRectOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
