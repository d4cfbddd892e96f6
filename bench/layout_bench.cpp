// A layout's view of 800 x 600 redrawn whole: 2,000 picture items of which 20 lie in the
// view, against a layout of only those 20 (goal: within 1.2 times, since the items out of
// view are culled by one rectangle test each). And a drag step of 100 selected items that
// runs past the canvas's bottom: the items moved 12 down, the canvas grown by the
// auto-scroll's 12, the view scrolled and redrawn. And an arrow step of the vertical bar over
// those 100 selected items: the view's pixels shifted 12 and the uncovered strip drawn.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/folder_windows.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "platform/pictures.h"
#include "platform/update_passes.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/window_operations.h"
#include "store/current_window.h"
#include "store/object_creators.h"
#include "store/object_types.h"

namespace korvel {
namespace {

const int32_t kManyItems = bench::ScaledCount32(2000, 40);
constexpr int32_t kInView = 20;
constexpr int32_t kMoved = 100;
constexpr PixelRect kContent{40, 20, 40 + 614, 20 + 814};  // 800 x 600 within the bars

CellId OpenLayoutForBench() {
  if (!StartDocumentForBench(kContent.right + 40, kContent.bottom + 40)) return kNoCell;
  WindowKindCreators().Fill(kLayoutWindowKind, CreateLayoutWindow);
  WindowKindRoutineTables& tables = WindowKindRoutines();
  tables.openCloseHook.Fill(kLayoutWindowKind, OpenCloseLayout);
  tables.operations.drawContent.Fill(kLayoutWindowKind, DrawLayoutContent);
  CellId layout = kNoCell;
  if (!NewObjectOfType(kLayoutTypeCode, &layout)) return kNoCell;
  PlaceAndQueueNewObject(layout);
  OpenOrSelectObjectWindow(layout, true);
  if (!ObjectHasWindow(layout)) return kNoCell;
  SetObjectWindowContentRect(layout, kContent);
  RunWindowPassesForBench();
  EnterWindowPort(layout);
  return layout;
}

BlockId PictureForBench(uint32_t colour) {
  std::vector<uint32_t> pixels(40 * 30, colour);
  BlockId picture = kNoBlock;
  BitmapToPicture(ImageView{40, 30, pixels, {}}, &picture);
  return picture;
}

// Items 0 to 19 in a grid in the view, the rest far beyond it; selected as asked.
bool FillLayout(int32_t count, int32_t selected) {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return false;
  ComputeLayoutRects(state);
  for (int32_t i = 0; i < count; ++i) {
    const bool inView = i < kInView;
    const int32_t h = inView ? 20 + (i % 5) * 150 : 1000 + (i % 40) * 50;
    const int32_t v = inView ? 20 + (i / 5) * 140 : 1000 + (i / 40) * 40;
    if (!AddPictureItem(state, PictureForBench(0x00FF0000u + static_cast<uint32_t>(i % 200)), h,
                        v, true)) {
      return false;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    LayoutItem item;
    if (!ReadLayoutItem(state, i, &item)) return false;
    item.selected = i < selected ? 1 : 0;
    WriteLayoutItem(state, i, item);
  }
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
  return true;
}

void CloseBench() {
  CloseDocument();
  CloseScratchFile();
}

void BM_RedrawLayoutView(benchmark::State& state) {
  const CellId layout = OpenLayoutForBench();
  const int32_t count = state.range(0) == 0 ? kInView : kManyItems;
  if (layout == kNoCell || !FillLayout(count, 0)) {
    state.SkipWithError("the layout could not be made");
    return;
  }
  LayoutState layoutState;
  std::vector<LayoutItem> items;
  if (!ReadCurrentLayout(&layoutState) || !ReadLayoutItems(layoutState, &items) ||
      static_cast<int32_t>(items.size()) != count) {
    state.SkipWithError("the items could not be read");
    return;
  }
  for (auto _ : state) DrawLayoutContent();
  state.counters["items"] = count;
  CloseBench();
}
BENCHMARK(BM_RedrawLayoutView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DragStepOfSelectedItems(benchmark::State& state) {
  const CellId layout = OpenLayoutForBench();
  if (layout == kNoCell || !FillLayout(kMoved, kMoved)) {
    state.SkipWithError("the layout could not be made");
    return;
  }
  int32_t step = 12;
  for (auto _ : state) {
    LayoutState layoutState;
    if (!ReadCurrentLayout(&layoutState)) break;
    MoveSelectedItems(layoutState, 0, step);
    GrowExtentForAutoScroll(layoutState, true);
    WriteCurrentLayout(layoutState);
    ScrollLayoutBy(true, step);
    DrawLayoutContent();
    step = -step;  // back again, so that the items stay where they are measured
  }
  CloseBench();
}
BENCHMARK(BM_DragStepOfSelectedItems)->Unit(benchmark::kMicrosecond);

void BM_ArrowStepOfSelectedItems(benchmark::State& state) {
  const CellId layout = OpenLayoutForBench();
  if (layout == kNoCell || !FillLayout(kMoved, kMoved)) {
    state.SkipWithError("the layout could not be made");
    return;
  }
  RunWindowPassesForBench();
  EnterWindowPort(layout);
  bool forward = true;
  for (auto _ : state) {
    StepLayoutScroll(true, forward, false);
    UpdateCurrentWindowNow();
    forward = !forward;  // down and back up, within the canvas's range
  }
  CloseBench();
}
BENCHMARK(BM_ArrowStepOfSelectedItems)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvel
