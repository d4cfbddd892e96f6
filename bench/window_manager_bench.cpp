// Running a routine inside 10,000 closed window objects that reads one byte of each one's
// 376-byte state block (an XY plot's), against reading and writing each block directly: the
// cost of entering and leaving a window and of its cached state block, which is written
// back when the next object's block is asked for (goal: at most 1.5 times the direct
// reads and writes). Also opening 1,000 window records, and finding a window object over
// 1,000 open windows (the predicate accepts none, so every window is visited). The cursor's
// hit-testing and the update regions' benchmarks are described below.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "bench/windows_for_bench.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/desktop_icon_area.h"
#include "platform/frame_buffer.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/placement_grids.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/shell_state.h"
#include "platform/window_activation.h"
#include "platform/window_arrangement.h"
#include "platform/window_frames.h"
#include "platform/window_geometry.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "platform/window_tracking.h"
#include "platform/window_walks.h"
#include "startup/task_table.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {
namespace {

constexpr int32_t kStateBytes = 376;
constexpr uint16_t kXYPlotKind = 22;
const int32_t kClosedWindows = bench::ScaledCount32(10000);
const int32_t kOpenWindows = bench::ScaledCount32(1000, 2);

constexpr const char* kNoStore = "the object store could not be made";

// The window objects, each with its state block; false when one cannot be made.
bool MakeWindowObjects(int32_t count, std::vector<CellId>* objects, std::vector<BlockId>* blocks) {
  if (!NewObjectStoreForBench()) return false;
  CreateMainWindow();
  if (!InitWindowManager()) return false;
  std::vector<uint8_t> state(kStateBytes);
  state[0] = kXYPlotKind;
  objects->clear();
  if (blocks != nullptr) blocks->clear();
  for (int32_t i = 0; i < count; ++i) {
    state[5] = static_cast<uint8_t>(i);
    CellId object = kNoCell;
    const BlockId block = BlockOfBytes(state.data(), state.size());
    if (block == kNoBlock || !NewIconObjectCell(kXYPlotKind, &object) ||
        !AddProperty(object, kWindowStateKey, block)) {
      return false;
    }
    objects->push_back(object);
    if (blocks != nullptr) blocks->push_back(block);
  }
  return true;
}

int64_t byteSum = 0;
void ReadStateByte(int32_t offset) { byteSum += GetCurrentWindowState()[static_cast<size_t>(offset)]; }

void BM_CallInClosedWindowObjects(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kClosedWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    byteSum = 0;
    for (CellId object : objects) CallInObjectWindow(object, 5, ReadStateByte);
    FlushWindowStateCache();
    benchmark::DoNotOptimize(byteSum);
  }
  state.SetItemsProcessed(state.iterations() * kClosedWindows);
  FreeObjectStoreForBench();
}

// What entering each window stands for: the block read into a buffer and written back.
void BM_ReadAndWriteEachStateBlock(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kClosedWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  std::vector<uint8_t> buffer(kStateBytes);
  for (auto _ : state) {
    int64_t sum = 0;
    for (BlockId block : blocks) {
      ReadBlockBytes(buffer, block, 0, kStateBytes);
      sum += buffer[5];
      WriteBlockBytes(buffer, block, 0, kStateBytes);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kClosedWindows);
  FreeObjectStoreForBench();
}

bool OpenWindow(CellId object) { return OpenWindowForBench(object, kXYPlotKind); }

void CloseWindows(const std::vector<CellId>& objects) {
  for (CellId object : objects) {
    WindowRecordId record = kNoWindowRecord;
    if (!GetObjectWindowRecord(object, &record)) continue;
    RemoveRuntimeAttribute(object, kOpenWindowAttribute);
    FreeOpenWindowRecord(record);
  }
}

void BM_OpenWindowRecords(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kOpenWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    for (CellId object : objects) {
      if (!OpenWindow(object)) {
        state.SkipWithError("a window record could not be made");
        break;
      }
    }
    state.PauseTiming();
    CloseWindows(objects);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kOpenWindows);
  FreeObjectStoreForBench();
}

bool IsNoWindow(CellId /*object*/) { return false; }

void BM_FindWindowObjectOverOpenWindows(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kOpenWindows, &objects, &blocks)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (CellId object : objects) {
    if (!OpenWindow(object)) {
      state.SkipWithError("a window record could not be made");
      return;
    }
  }
  for (auto _ : state) {
    CellId found = kNoCell;
    benchmark::DoNotOptimize(FindWindowObject(IsNoWindow, &found));
  }
  state.SetItemsProcessed(state.iterations() * kOpenWindows);
  CloseWindows(objects);
  FreeObjectStoreForBench();
}

BENCHMARK(BM_CallInClosedWindowObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndWriteEachStateBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWindowRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWindowObjectOverOpenWindows)->Unit(benchmark::kMicrosecond);


// The cursor chosen at 10,000 random points among 1,000 windows of random places and sizes,
// against a plain front-to-back scan of their frame rects for the same points (goal: at most
// twice the scan).
const int32_t kHitWindows = bench::ScaledCount32(1000, 2);
const int32_t kHitPoints = bench::ScaledCount32(10000, 4);

bool OpenRandomWindows(std::vector<CellId>* objects, std::vector<PixelPoint>* points) {
  std::vector<BlockId> blocks;
  if (!MakeWindowObjects(kHitWindows, objects, &blocks)) return false;
  std::mt19937 random(41);
  std::uniform_int_distribution<int32_t> left(0, 1400);
  std::uniform_int_distribution<int32_t> top(16, 1000);
  std::uniform_int_distribution<int32_t> side(20, 300);
  for (CellId object : *objects) {
    const int32_t l = left(random);
    const int32_t t = top(random);
    const PixelRect rect{static_cast<int16_t>(t), static_cast<int16_t>(l),
                         static_cast<int16_t>(t + side(random)),
                         static_cast<int16_t>(l + side(random))};
    if (!OpenWindowForBench(object, kXYPlotKind, rect, BackmostPaletteRecord())) return false;
  }
  std::uniform_int_distribution<int32_t> h(0, 1700);
  std::uniform_int_distribution<int32_t> v(0, 1300);
  points->clear();
  for (int32_t i = 0; i < kHitPoints; ++i) {
    points->push_back(PixelPoint{static_cast<int16_t>(v(random)), static_cast<int16_t>(h(random))});
  }
  return true;
}

void BM_SetCursorByHitAmongWindows(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<PixelPoint> points;
  if (!OpenRandomWindows(&objects, &points)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    for (const PixelPoint& point : points) {
      MutableInputState().mousePoint = point;
      SetCursorByHit();
    }
  }
  state.SetItemsProcessed(state.iterations() * kHitPoints);
  CloseWindows(objects);
  FreeObjectStoreForBench();
}

void BM_ScanFrameRectsFrontToBack(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<PixelPoint> points;
  if (!OpenRandomWindows(&objects, &points)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    int64_t found = 0;
    for (const PixelPoint& point : points) {
      const PackedPoint packed = PackPoint(point);
      for (WindowRecordId at = GetWindowManagerState().listHead; at != kNoWindowRecord;) {
        const OpenWindowRecord* record = WindowRecordOf(at);
        if (record->shown != 0 && RectContainsPoint(packed, record->frameRect)) {
          found += at;
          break;
        }
        at = record->next;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kHitPoints);
  CloseWindows(objects);
  FreeObjectStoreForBench();
}

BENCHMARK(BM_SetCursorByHitAmongWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFrameRectsFrontToBack)->Unit(benchmark::kMillisecond);


// The update regions over 1,000 tiled windows (25 by 30 pixel frames in rows of 40 on a
// 1024 by 768 client area): showing and hiding a small window in front of them, with the
// passes run to the end, against recomputing every record's uncovered and visible regions
// from the formulas (goal: at most 0.1 times); and a full repaint of all of them.
const int32_t kTiledWindows = bench::ScaledCount32(1000, 2);
constexpr int32_t kTilesPerRow = 40;

void FillContent() {
  const SavedFillColour saved;
  SetFillColour(kBlack);
  FillRectWithFillColour(GetPortGeometry().drawRect);
}
void DrawTileContent() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  DrawViaOffscreenBuffer(local, FillContent);
}

void RunPassesToTheEnd() {
  for (int turn = 0; turn < 100000; ++turn) {
    if (TaskIsPending(kFramePassTaskLevel)) {
      RunTaskNow(kFramePassTaskLevel);
    } else if (TaskIsPending(kContentPassLevel)) {
      RunTaskNow(kContentPassLevel);
    } else if (TaskIsPending(kPlacementPassLevel)) {
      RunTaskNow(kPlacementPassLevel);
    } else {
      return;
    }
  }
}

// The whole client area painted again, passes run to the end, at each iteration.
void RepaintWholeClientArea(benchmark::State& state) {
  const ScreenRegion everything = NewEmptyRegion();
  SetRegionToClientArea(everything);
  for (auto _ : state) {
    InvalidateScreenRegion(everything);
    RunPassesToTheEnd();
  }
  DeleteSystemObject(everything);
}

// The tiled windows, drawn, and the small window in front of them, hidden.
bool MakeTiledWindows(std::vector<CellId>* objects, WindowRecordId* front) {
  os::Headless().SetScreenSize(1024, 768);
  if (!MakeWindowObjects(kTiledWindows, objects, nullptr) || !CreateInterfacePalette()) {
    return false;
  }
  HandTaskTable(TaskForLevel);
  WindowKindRoutines().operations.drawContent.Fill(kXYPlotKind, DrawTileContent);
  for (int32_t i = 0; i < kTiledWindows; ++i) {
    const int32_t left = (i % kTilesPerRow) * 25;
    const int32_t top = (i / kTilesPerRow) * 30;
    const PixelRect rect{static_cast<int16_t>(top + 15), static_cast<int16_t>(left + 1),
                         static_cast<int16_t>(top + 29), static_cast<int16_t>(left + 24)};
    const CellId object = (*objects)[static_cast<size_t>(i)];
    if (!OpenWindowForBench(object, kXYPlotKind, rect, BackmostWindowRecord())) return false;
  }
  if (!NewOpenWindowRecord(PixelRect{380, 490, 410, 530}, kTitledFrame, kXYPlotKind, front,
                           kNoWindowRecord)) {
    return false;
  }
  MutableWindowRecordOf(*front)->layer = kDocumentLayer;
  SetPortToRecord(GetWindowManagerState().rootRecord);
  RunPassesToTheEnd();
  return true;
}

void BM_ShowAndHideSmallFrontWindow(benchmark::State& state) {
  std::vector<CellId> objects;
  WindowRecordId front = kNoWindowRecord;
  if (!MakeTiledWindows(&objects, &front)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    ShowCurrentWindowRecord(front);
    RunPassesToTheEnd();
    HideCurrentWindowRecord(front);
    RunPassesToTheEnd();
  }
  state.SetItemsProcessed(state.iterations() * 2);
  FreeObjectStoreForBench();
}

// Every shown record's uncovered and visible regions from the formulas, the frames in front
// kept as one running union.
void RecomputeEveryRegion(ScreenRegion inFront, ScreenRegion scratch) {
  const OpenWindowRecord* root = WindowRecordOf(GetWindowManagerState().rootRecord);
  MakeRegionEmpty(inFront);
  for (WindowRecordId at = GetWindowManagerState().listHead; at != kNoWindowRecord;) {
    OpenWindowRecord* record = MutableWindowRecordOf(at);
    if (record->shown != 0) {
      IntersectRegions(record->frameRegion, root->visibleRegion, scratch);
      SubtractRegion(scratch, inFront, record->uncoveredRegion);
      SetRegionToRect(scratch, record->rect);
      IntersectRegions(scratch, record->uncoveredRegion, scratch);
      OffsetRegion(scratch, -int32_t{record->rect.left}, -int32_t{record->rect.top});
      CopyRegion(scratch, record->visibleRegion);
      UnionRegions(inFront, record->frameRegion, inFront);
    }
    at = record->next;
  }
}

void BM_RecomputeEveryRegion(benchmark::State& state) {
  std::vector<CellId> objects;
  WindowRecordId front = kNoWindowRecord;
  if (!MakeTiledWindows(&objects, &front)) {
    state.SkipWithError(kNoStore);
    return;
  }
  const ScreenRegion inFront = NewEmptyRegion();
  const ScreenRegion scratch = NewEmptyRegion();
  for (auto _ : state) {
    RecomputeEveryRegion(inFront, scratch);
    benchmark::ClobberMemory();
  }
  DeleteSystemObject(inFront);
  DeleteSystemObject(scratch);
  state.SetItemsProcessed(state.iterations() * kTiledWindows);
  FreeObjectStoreForBench();
}

void BM_FullRepaintOfTiledWindows(benchmark::State& state) {
  std::vector<CellId> objects;
  WindowRecordId front = kNoWindowRecord;
  if (!MakeTiledWindows(&objects, &front)) {
    state.SkipWithError(kNoStore);
    return;
  }
  RepaintWholeClientArea(state);
  state.SetItemsProcessed(state.iterations() * kTiledWindows);
  FreeObjectStoreForBench();
}

BENCHMARK(BM_ShowAndHideSmallFrontWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeEveryRegion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaintOfTiledWindows)->Unit(benchmark::kMillisecond);

// Bringing the backmost of 1,000 overlapping windows (each 3 pixels right and 2 down of the
// one behind it) forward with its redraw, against repainting the whole client area (goal: at
// most 0.25 times).
const int32_t kOverlappingWindows = bench::ScaledCount32(1000, 2);

bool MakeOverlappingWindows(std::vector<CellId>* objects) {
  os::Headless().SetScreenSize(1024, 768);
  if (!MakeWindowObjects(kOverlappingWindows, objects, nullptr) || !CreateInterfacePalette()) {
    return false;
  }
  HandTaskTable(TaskForLevel);
  WindowKindRoutines().operations.drawContent.Fill(kXYPlotKind, DrawTileContent);
  for (int32_t i = 0; i < kOverlappingWindows; ++i) {
    const int32_t left = (i * 3) % 600;
    const int32_t top = 20 + (i * 2) % 400;
    const PixelRect rect{static_cast<int16_t>(top), static_cast<int16_t>(left + 1),
                         static_cast<int16_t>(top + 300), static_cast<int16_t>(left + 401)};
    const CellId object = (*objects)[static_cast<size_t>(i)];
    if (!OpenWindowForBench(object, kXYPlotKind, rect, kNoWindowRecord)) return false;
  }
  SetPortToRecord(GetWindowManagerState().rootRecord);
  RunPassesToTheEnd();
  return true;
}

void BM_BringBackmostOfOverlappingForward(benchmark::State& state) {
  std::vector<CellId> objects;
  if (!MakeOverlappingWindows(&objects)) {
    state.SkipWithError(kNoStore);
    return;
  }
  for (auto _ : state) {
    SelectWindowRecord(BackmostWindowRecord());
    RunPassesToTheEnd();
  }
  state.SetItemsProcessed(state.iterations());
  FreeObjectStoreForBench();
}

void BM_FullRepaintOfOverlappingWindows(benchmark::State& state) {
  std::vector<CellId> objects;
  if (!MakeOverlappingWindows(&objects)) {
    state.SkipWithError(kNoStore);
    return;
  }
  RepaintWholeClientArea(state);
  state.SetItemsProcessed(state.iterations());
  FreeObjectStoreForBench();
}

// A title drag of 200 steps through its tracker: the press on the front window's title
// taken as the main window takes it, 200 pointer moves waiting on the queue (the headless
// backend releases the button where the last one left it), the tracker's outline following
// them, the move at the release and the passes run to the end. Each drag goes 50 pixels
// right and 40 down, the next one back.
void BM_TwoHundredStepTitleDrag(benchmark::State& state) {
  std::vector<CellId> objects;
  if (!MakeOverlappingWindows(&objects)) {
    state.SkipWithError(kNoStore);
    return;
  }
  const WindowRecordId front = GetWindowManagerState().listHead;
  int32_t direction = 1;
  for (auto _ : state) {
    const OpenWindowRecord* record = WindowRecordOf(front);
    const int32_t h = (int32_t{record->frameRect.left} + record->frameRect.right) / 2;
    const int32_t v = record->frameRect.top + 7;
    os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseDown, h, v, true));
    std::optional<os::Event> press;
    do {
      press = os::TakeEvent();
    } while (press && press->kind != os::EventKind::MouseDown);
    if (press) RecordMouseState(*press);
    SetLocalMousePoint(PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
    MutableWindowManagerState().hitRecord = front;
    for (int32_t step = 1; step <= 200; ++step) {
      os::PostEvent(os::LeftButtonEvent(os::EventKind::MouseMove, h + direction * 50 * step / 200,
                                 v + direction * 40 * step / 200, true));
    }
    const int16_t leftBefore = record->rect.left;
    DragWindowByTitle();
    RunPassesToTheEnd();
    if (WindowRecordOf(front)->rect.left != leftBefore + direction * 50) {
      state.SkipWithError("the drag did not move the window by its offset");
      break;
    }
    direction = -direction;
  }
  state.SetItemsProcessed(state.iterations() * 200);
  FreeObjectStoreForBench();
}

BENCHMARK(BM_BringBackmostOfOverlappingForward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaintOfOverlappingWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoHundredStepTitleDrag)->Unit(benchmark::kMillisecond);

// Choosing a large-grid cell for a new plot among 1,000 open plots on a 1920 by 1080 client
// area, most of them exactly in one of its 35 cells, against the same cell arithmetic over a
// plain array of their frame rects (goal: at most 3 times). And Tile Windows over the 1,000
// to the end of the passes it leaves.
const int32_t kPlacedWindows = bench::ScaledCount32(1000, 2);

bool MakePlacedWindows(std::vector<CellId>* objects, std::vector<PixelRect>* frames) {
  os::Headless().SetScreenSize(1920, 1080);
  if (!MakeWindowObjects(kPlacedWindows, objects, nullptr) || !CreateInterfacePalette()) {
    return false;
  }
  HandTaskTable(TaskForLevel);
  PixelRect area;
  GetDesktopIconArea(&area);
  const PlacementGrid grid = MakeLargeGrid(area);
  for (int32_t i = 0; i < kPlacedWindows; ++i) {
    // Every seventh a pixel off its cell.
    const int32_t cell = (i * 11) % grid.cellCount;
    PixelRect frame = GridCellRect(grid, cell % grid.columns, cell / grid.columns);
    if (i % 7 == 0) frame = ShiftedRect(frame, 1, 0);
    const CellId object = (*objects)[static_cast<size_t>(i)];
    if (!OpenWindowForBench(object, kXYPlotKind, FrameToContentRectPlain(frame),
                            kNoWindowRecord)) {
      return false;
    }
  }
  // The new window's object, current: of no container, without a window yet.
  CellId placed = kNoCell;
  if (!NewIconObjectCell(kXYPlotKind, &placed)) return false;
  EnterWindowPort(placed);
  if (frames != nullptr) {
    frames->clear();
    for (WindowRecordId at = GetWindowManagerState().listHead; at != kNoWindowRecord;
         at = WindowRecordOf(at)->next) {
      frames->push_back(WindowRecordOf(at)->frameRect);
    }
  }
  return true;
}

void BM_ChooseGridCellAmongOpenWindows(benchmark::State& state) {
  std::vector<CellId> objects;
  if (!MakePlacedWindows(&objects, nullptr)) {
    state.SkipWithError(kNoStore);
    return;
  }
  PixelRect area;
  GetDesktopIconArea(&area);
  const PlacementGrid grid = MakeLargeGrid(area);
  for (auto _ : state) {
    PlacementGrid choosing = grid;
    ChooseGridCell(&choosing);
    benchmark::DoNotOptimize(choosing.chosenCell);
  }
  state.SetItemsProcessed(state.iterations() * kPlacedWindows);
  FreeObjectStoreForBench();
}

// The cells' words and the exact-occupant test over the frames, front to back.
void BM_GridCellOverPlainFrames(benchmark::State& state) {
  std::vector<CellId> objects;
  std::vector<PixelRect> frames;
  if (!MakePlacedWindows(&objects, &frames)) {
    state.SkipWithError(kNoStore);
    return;
  }
  PixelRect area;
  GetDesktopIconArea(&area);
  const PlacementGrid grid = MakeLargeGrid(area);
  for (auto _ : state) {
    std::vector<int16_t> words(static_cast<size_t>(grid.cellCount), 32767);
    int32_t counted = 0;
    for (const PixelRect& frame : frames) {
      const int32_t column = (frame.left - grid.area.left) / grid.cellWidth;
      const int32_t row = (frame.top - grid.area.top) / grid.cellHeight;
      if (column >= 0 && column < grid.columns && row >= 0 && row < grid.rows &&
          GridCellRect(grid, column, row) == frame) {
        int16_t& word = words[static_cast<size_t>(row * grid.columns + column)];
        word = static_cast<int16_t>(std::min<int32_t>(word, counted));
      }
      ++counted;
    }
    benchmark::DoNotOptimize(std::max_element(words.begin(), words.end()) - words.begin());
  }
  state.SetItemsProcessed(state.iterations() * kPlacedWindows);
  FreeObjectStoreForBench();
}

void BM_TileOneThousandWindows(benchmark::State& state) {
  std::vector<CellId> objects;
  if (!MakePlacedWindows(&objects, nullptr)) {
    state.SkipWithError(kNoStore);
    return;
  }
  EnterWindowPort(kNoCell);
  RunPassesToTheEnd();
  for (auto _ : state) {
    TileOrStackWindows(1);
    RunPassesToTheEnd();
    // Stacked between the measured tiles, so each tile moves every window again.
    state.PauseTiming();
    TileOrStackWindows(0);
    RunPassesToTheEnd();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPlacedWindows);
  FreeObjectStoreForBench();
}

BENCHMARK(BM_ChooseGridCellAmongOpenWindows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridCellOverPlainFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileOneThousandWindows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
