// A 1920 x 1080 corkboard drawn (DrawCorkboard: the seven layers of cork, over the desktop
// pattern where they leave it showing, through the off-screen buffer), against its seven
// TileGlyph calls alone, drawn into the render the corkboard draws in. Goal: at most 1.2
// times the calls.
// A slide change among 1,000 windows on 10 slides (SetCurrentSlide and task level 20: the
// open slide's windows closed, the next slide's queued to open), against closing the same
// windows and queueing the next ones in a plain loop. Goal: at most 1.2 times the loop. The
// queued windows are opened outside the timing, so that each change closes a slide's worth.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/corkboards.h"
#include "desktop/slide_show.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/small_icons.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/object_types.h"
#include "platform/event_queue.h"

namespace korvel {
namespace {

constexpr PixelRect kBoardRect{0, 0, 1080, 1920};
// The cork's layers, as the corkboard draws them: glyphs 229 down to 223 in colours 74 to 80
// on a 32-pixel grid.
constexpr int32_t kFirstCorkGlyph = 229;
constexpr ColourIndex kFirstCorkColour = 74;
constexpr int32_t kCorkLayers = 7;
constexpr int32_t kCorkTileLog2 = 5;

bool OpenBoard(CellId* board) {
  if (!StartDocumentForBench(2400, 1400) || !NewCorkboard(board)) return false;
  ClearPendingUpdates();
  OpenOrSelectObjectWindow(*board, true);
  if (!ObjectHasWindow(*board)) return false;
  SetObjectWindowContentRect(*board, kBoardRect);
  RunWindowPassesForBench();
  EnterWindowPort(*board);
  return true;
}

void CloseBench() {
  CloseDocument();
  CloseScratchFile();
}

void BM_CorkboardDrawn(benchmark::State& state) {
  CellId board = kNoCell;
  if (!OpenBoard(&board)) {
    state.SkipWithError("the corkboard could not be opened");
    return;
  }
  for (auto _ : state) {
    DrawCorkboard();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBoardRect.right * kBoardRect.bottom);
  CloseBench();
}

// The timing runs inside the corkboard's own render, so that the calls draw into the same
// buffer, port and clip as the corkboard's drawing does.
benchmark::State* tiledState = nullptr;

void TileSevenLayersWhileTimed() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  for (auto _ : *tiledState) {
    const SavedFillColour saved;
    for (int32_t layer = 0; layer < kCorkLayers; ++layer) {
      SetFillColour(static_cast<ColourIndex>(kFirstCorkColour + layer));
      TileGlyph(content, kFirstCorkGlyph - layer, content.left, content.top, kCorkTileLog2,
                kCorkTileLog2);
    }
    benchmark::ClobberMemory();
  }
}

void BM_SevenTileGlyphCalls(benchmark::State& state) {
  CellId board = kNoCell;
  if (!OpenBoard(&board)) {
    state.SkipWithError("the corkboard could not be opened");
    return;
  }
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  tiledState = &state;
  DrawViaOffscreenBuffer(content, TileSevenLayersWhileTimed);
  tiledState = nullptr;
  state.SetItemsProcessed(state.iterations() * kBoardRect.right * kBoardRect.bottom);
  CloseBench();
}

BENCHMARK(BM_CorkboardDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SevenTileGlyphCalls)->Unit(benchmark::kMillisecond);

constexpr int32_t kSlides = 10;
constexpr int32_t kNoteTypeCode = 29;
const int32_t kSlideWindows = bench::ScaledCount32(1000, 2 * kSlides);

struct SlideBench {
  bool ok = false;
  std::vector<CellId> slides;
  std::vector<std::vector<CellId>> windows;  // by slide
};

void OpenQueuedWindows() {
  const std::span<const int32_t> queued = PendingUpdateIds();
  const std::vector<CellId> ids(queued.begin(), queued.end());
  ClearPendingUpdates();
  for (CellId id : ids) OpenOrSelectObjectWindow(id, false);
}

// Ten slides, the notes dealt out among them in turn, the first slide's open.
SlideBench OpenSlides() {
  SlideBench made;
  if (!StartDocumentForBench(1920, 1080)) return made;
  made.windows.resize(kSlides);
  for (int32_t i = 0; i < kSlides; ++i) {
    CellId slide = kNoCell;
    if (!NewObjectOfType(kSlideTypeCode, &slide)) return made;
    made.slides.push_back(slide);
  }
  for (int32_t i = 0; i < kSlideWindows; ++i) {
    CellId note = kNoCell;
    const auto slide = static_cast<size_t>(i % kSlides);
    if (!NewObjectOfType(kNoteTypeCode, &note) || !LinkWindowToSlide(note, made.slides[slide])) {
      return made;
    }
    made.windows[slide].push_back(note);
  }
  ClearPendingUpdates();
  SetCurrentSlide(made.slides[0]);
  ApplySlideChange();
  OpenQueuedWindows();
  made.ok = ObjectHasWindow(made.windows[0].front());
  return made;
}

void BM_SlideChange(benchmark::State& state) {
  const SlideBench bench = OpenSlides();
  if (!bench.ok) {
    state.SkipWithError("the slides could not be made");
    return;
  }
  size_t current = 0;
  for (auto _ : state) {
    current = (current + 1) % kSlides;
    SetCurrentSlide(bench.slides[current]);
    ApplySlideChange();
    state.PauseTiming();
    OpenQueuedWindows();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSlideWindows / kSlides);
  CloseBench();
}

void BM_ClosingAndQueueingInALoop(benchmark::State& state) {
  const SlideBench bench = OpenSlides();
  if (!bench.ok) {
    state.SkipWithError("the slides could not be made");
    return;
  }
  size_t current = 0;
  for (auto _ : state) {
    const size_t next = (current + 1) % kSlides;
    for (CellId window : bench.windows[current]) CloseObjectWindow(window);
    for (CellId window : bench.windows[next]) AppendPendingUpdate(window);
    current = next;
    state.PauseTiming();
    OpenQueuedWindows();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSlideWindows / kSlides);
  CloseBench();
}

BENCHMARK(BM_SlideChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosingAndQueueingInALoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
