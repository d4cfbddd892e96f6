// Filing icons and selecting them: 100,000 new objects filed in one folder, each selected as
// Y, all deselected, then each taken out of the folder from the last, against the same
// steps on a std::vector<int32_t> of ids with one property write per object (the holder,
// the flag word), the least any list of icons can cost. Goal: within 5 times the baseline.
//
// The icon windows drawn and banded, on a 1920 x 1080 main window: the desktop of 10,000
// labelled icons redrawn by the content pass, against the same glyph stacks and labels drawn
// at the same places from a prepared array with the raster kernels (goal: within 1.5 times);
// a folder window of 100,000 icons scrolled to its middle redrawn, against one of 10 (goal:
// within 2 times); a rubber band dragged over the desktop of 10,000 icons, against a plain
// loop testing the same band against their sensitive rects (goal: within 3 times). The band's
// parts are measured apart: its pass over the kept rects without the tracker, the making of
// those rects after a writer changed the desktop, and the press's hit test, which finds that
// the press starts a band.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/desktop_icon_rects.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_clicks.h"
#include "desktop/icon_drawing.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_pictures.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "foundation/capability_flags.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/scratch_file.h"
#include "foundation/task_levels.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/desktop_pattern.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/update_passes.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_opening.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "startup/module_lists.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_names.h"
#include "store/id_lists.h"
#include "store/role_slots.h"
#include "store/icon_flags.h"
#include "store/object_holders.h"
#include "store/property_table.h"

namespace {

using korvel::CellId;

constexpr const char* kNoStore = "the object store could not be made";
constexpr const char* kNoObject = "an object could not be made";
constexpr const char* kWrong = "the steps did not leave what they should";
constexpr uint16_t kVariableKind = 25;
constexpr korvel::PropertyKey kHolderKey = -2;

const int64_t kObjects = korvel::bench::ScaledCount(100000, 2);

bool MakeIcons(std::vector<CellId>* icons, CellId* folder) {
  if (!korvel::NewIconObjectCell(korvel::kFolderKind, folder)) return false;
  icons->resize(static_cast<size_t>(kObjects));
  for (CellId& icon : *icons) {
    if (!korvel::NewIconObjectCell(kVariableKind, &icon)) return false;
  }
  return true;
}

// The store, the icons and their folder; false, the run skipped, when they cannot be made.
bool StartWithIcons(benchmark::State& state, std::vector<CellId>* icons, CellId* folder) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError(kNoStore);
    return false;
  }
  if (MakeIcons(icons, folder)) return true;
  state.SkipWithError(kNoObject);
  korvel::FreeObjectStoreForBench();
  return false;
}

void BM_FileSelectDeselectAndUnlinkIcons(benchmark::State& state) {
  std::vector<CellId> icons;
  CellId folder = korvel::kNoCell;
  if (!StartWithIcons(state, &icons, &folder)) return;
  for (auto _ : state) {
    for (CellId icon : icons) korvel::MoveObjectToFolder(icon, folder);
    for (CellId icon : icons) korvel::SelectIconAsY(icon);
    const bool selected = korvel::CountSelectedIcons() == kObjects;
    korvel::DeselectAllIcons();
    for (auto at = icons.rbegin(); at != icons.rend(); ++at) {
      korvel::UnlinkObjectFromHolders(*at);
    }
    if (!selected || korvel::CountSelectedIcons() != 0 ||
        korvel::IdCountInProperty(folder, -6) != 0) {
      state.SkipWithError(kWrong);
      break;
    }
  }
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FileSelectDeselectAndUnlinkIcons)->Unit(benchmark::kMillisecond);

void BM_SameStepsOnAVectorOfIds(benchmark::State& state) {
  std::vector<CellId> icons;
  CellId folder = korvel::kNoCell;
  if (!StartWithIcons(state, &icons, &folder)) return;
  std::vector<int32_t> contents;
  std::vector<int32_t> selection;
  for (auto _ : state) {
    for (CellId icon : icons) {
      contents.push_back(icon);
      korvel::SetProperty(icon, kHolderKey, folder);
    }
    for (CellId icon : icons) {
      selection.push_back(icon);
      korvel::SetIconFlags(icon, korvel::kIconSelectedBit | korvel::kIconYRoleBit, 0);
    }
    while (!selection.empty()) {
      korvel::SetIconFlags(selection.back(), 0, korvel::kIconSelectedBit | korvel::kIconYRoleBit);
      selection.pop_back();
    }
    while (!contents.empty()) {
      korvel::RemoveProperty(contents.back(), kHolderKey);
      contents.pop_back();
    }
    benchmark::DoNotOptimize(contents.data());
  }
  korvel::FreeObjectStoreForBench();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SameStepsOnAVectorOfIds)->Unit(benchmark::kMillisecond);

// The icon windows' benchmarks run the program's own start on the headless backend: a new
// document on a 1920 x 1080 main window, the File folder's window closed so that the desktop
// alone is drawn.
constexpr int32_t kScreenWidth = 1920;
constexpr int32_t kScreenHeight = 1080;
constexpr korvel::PropertyKey kDesktopPositionKey = -107;
const int32_t kDesktopIcons = korvel::bench::ScaledCount32(10000, 20);
const int32_t kManyFolderIcons = korvel::bench::ScaledCount32(100000, 200);
constexpr int32_t kFewFolderIcons = 10;
// Ten of the folder's 50-pixel cells wide, so that both folders fill their window: the
// redraw then draws as many icons in each, and only what grows with the count shows.
constexpr korvel::PixelRect kFolderContent{60, 40, 360, 540};

int32_t PackedPosition(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

bool StartProgramForBench() {
  using namespace korvel;
  ResetHandleTable();
  os::UseBackend(os::MakeHeadlessBackend());
  ResetModuleStates();
  os::Headless().SetScreenSize(kScreenWidth, kScreenHeight);
  if (!ClearCapabilityFlags() || !CreateAreaArena() || !InitRuntimeServices() ||
      !CreateScratchFile()) {
    return false;
  }
  CreateMainWindow();
  if (!InitWindowManager() || !CreateInterfacePalette() || !NewDocument()) return false;
  CellId file = kNoCell;
  if (GetRoleObject(kFileFolderRole, &file)) CloseObjectWindow(file);
  return true;
}

void StopProgramForBench() {
  korvel::CloseDocument();
  korvel::CloseScratchFile();
}

// The window manager's passes and the icon redraw queue, as the main loop runs them, until
// none is left; then the levels above the content pass are cleared, so that nothing
// pre-empts the redraws measured.
void RunWindowPasses() {
  using korvel::TaskLevel;
  for (int turn = 0; turn < 100; ++turn) {
    bool ran = false;
    for (const TaskLevel level : {TaskLevel{18}, TaskLevel{14}, TaskLevel{13}, TaskLevel{5}}) {
      ran = korvel::RunTaskNow(level) || ran;
    }
    if (!ran) break;
  }
  for (TaskLevel level = 14; level <= 25; ++level) korvel::ClearTask(level);
}

CellId NamedIcon(int32_t number) {
  CellId icon = korvel::kNoCell;
  if (!korvel::NewIconObjectCell(kVariableKind, &icon)) return korvel::kNoCell;
  korvel::CountedString name;
  korvel::ClearCountedString(&name);
  for (const char c : "v" + std::to_string(number)) korvel::AppendCharToCountedString(&name, c);
  korvel::NameNewObject(icon, name);
  return icon;
}

// The desktop's icons in rows of 100, 19 pixels apart, the rows 10 pixels apart.
korvel::PixelPoint DesktopPlace(int32_t index) {
  return korvel::PixelPoint{static_cast<int16_t>(10 + (index / 100) * 10),
                            static_cast<int16_t>(10 + (index % 100) * 19)};
}

bool FillDesktop(std::vector<CellId>* icons) {
  CellId desktop = korvel::kNoCell;
  if (!korvel::GetRoleObject(korvel::kRootFolderRole, &desktop)) return false;
  for (int32_t i = 0; i < kDesktopIcons; ++i) {
    const CellId icon = NamedIcon(i);
    if (icon == korvel::kNoCell) return false;
    korvel::MoveObjectToFolder(icon, desktop);
    const korvel::PixelPoint at = DesktopPlace(i);
    korvel::SetProperty(icon, kDesktopPositionKey, PackedPosition(at.v, at.h));
    icons->push_back(icon);
  }
  RunWindowPasses();
  return true;
}

// The program started and its desktop filled; false, the run skipped, when they cannot be.
bool StartDesktopForBench(benchmark::State& state, std::vector<CellId>* icons) {
  if (StartProgramForBench() && FillDesktop(icons)) return true;
  state.SkipWithError("the desktop could not be made");
  return false;
}

CellId DesktopObject() {
  CellId desktop = korvel::kNoCell;
  korvel::GetRoleObject(korvel::kRootFolderRole, &desktop);
  return desktop;
}

// The window's whole content invalidated and redrawn by the content pass (level 13).
void RedrawWholeWindow(CellId object) {
  korvel::EnterWindowPort(object);
  korvel::InvalidateCurrentWindowContent();
  korvel::LeaveWindowPort();
  korvel::PostTask(13);
  korvel::RunTaskNow(13);
}

void BM_RedrawDesktopOfLabelledIcons(benchmark::State& state) {
  std::vector<CellId> icons;
  if (!StartDesktopForBench(state, &icons)) return;
  const CellId desktop = DesktopObject();
  for (auto _ : state) RedrawWholeWindow(desktop);
  StopProgramForBench();
  state.SetItemsProcessed(state.iterations() * kDesktopIcons);
}
BENCHMARK(BM_RedrawDesktopOfLabelledIcons)->Unit(benchmark::kMillisecond);

// What DrawIcon and its label resolve for each icon, made once: the picture's area, its
// glyphs with their colours, the fitted label's bytes and where they go.
struct PreparedIcon {
  korvel::PixelRect area;
  int32_t h = 0;
  int32_t v = 0;
  std::vector<std::pair<int16_t, korvel::ColourIndex>> glyphs;
  korvel::PixelRect label;
  std::vector<uint8_t> text;
};
std::vector<PreparedIcon> prepared;
korvel::PixelRect preparedWhole;

korvel::ColourIndex PartColour(const korvel::IconPart& part) {
  using korvel::IconManner;
  switch (part.manner) {
    case IconManner::Plain: return korvel::ForegroundColour();
    case IconManner::Shaded:
    case IconManner::Pattern: return 72;
    case IconManner::Black: return korvel::kBlack;
    case IconManner::White: return korvel::kWhite;
    case IconManner::Colour:
    case IconManner::ColourOnly: return static_cast<korvel::ColourIndex>(part.colour);
  }
  return korvel::kBlack;
}

bool Prepare(const std::vector<CellId>& icons) {
  using namespace korvel;
  prepared.clear();
  const PixelRect unbounded{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
  for (size_t i = 0; i < icons.size(); ++i) {
    PreparedIcon icon;
    const PixelPoint at = DesktopPlace(static_cast<int32_t>(i));
    icon.h = at.h;
    icon.v = at.v;
    IconPicture picture;
    if (!IconPictureOf(icons[i], &picture) ||
        !IconPictureRect(IconPosition{icon.v, icon.h}, unbounded, &icon.area)) {
      return false;
    }
    for (const IconPart& part : IconPictureParts(picture)) {
      icon.glyphs.emplace_back(part.glyph, PartColour(part));
    }
    CountedString name;
    ObjectNameText(icons[i], &name);
    const int16_t width = FitIconLabel(&name);
    icon.label = IconLabelRect(icon.area, width);
    const std::span<const uint8_t> bytes = CountedText(name);
    icon.text.assign(bytes.begin(), bytes.end());
    prepared.push_back(std::move(icon));
  }
  return true;
}

void DrawPrepared() {
  using namespace korvel;
  FillDesktopPatternFrom(preparedWhole, 0, 0);
  for (const PreparedIcon& icon : prepared) {
    FillDesktopPatternFrom(icon.area, 0, 0);
    for (const auto& [glyph, colour] : icon.glyphs) {
      DrawSmallIconInColour(glyph, icon.h, icon.v, colour);
    }
    EraseRectToBackground(icon.label);
    SetFillColour(ForegroundColour());
    PaintGlyphRun(icon.text, icon.label.left + 2, icon.label.bottom - 3);
  }
}

void BM_SameIconsFromAPreparedArray(benchmark::State& state) {
  std::vector<CellId> icons;
  if (!StartProgramForBench() || !FillDesktop(&icons) || !Prepare(icons)) {
    state.SkipWithError("the desktop could not be made");
    return;
  }
  korvel::EnterWindowPort(DesktopObject());
  korvel::GetCurrentWindowLocalRect(&preparedWhole);
  for (auto _ : state) korvel::DrawViaOffscreenBuffer(preparedWhole, DrawPrepared);
  korvel::LeaveWindowPort();
  StopProgramForBench();
  state.SetItemsProcessed(state.iterations() * kDesktopIcons);
}
BENCHMARK(BM_SameIconsFromAPreparedArray)->Unit(benchmark::kMillisecond);

// Arg 0: a folder of 10 icons; arg 1: of 100,000, scrolled to the middle of its range.
void BM_RedrawScrolledFolder(benchmark::State& state) {
  using namespace korvel;
  const int32_t count = state.range(0) == 0 ? kFewFolderIcons : kManyFolderIcons;
  CellId folder = kNoCell;
  if (!StartProgramForBench() || !MakeFolder(CountedString{}, &folder)) {
    state.SkipWithError("the folder could not be made");
    return;
  }
  MoveObjectToFolder(folder, DesktopObject());
  for (int32_t i = 0; i < count; ++i) {
    const CellId icon = NamedIcon(i);
    if (icon == kNoCell) {
      state.SkipWithError("an icon could not be made");
      StopProgramForBench();
      return;
    }
    MoveObjectToFolder(icon, folder);
  }
  OpenOrSelectObjectWindow(folder, true);
  if (!ObjectHasWindow(folder)) {
    state.SkipWithError("the folder's window did not open");
    StopProgramForBench();
    return;
  }
  SetObjectWindowContentRect(folder, kFolderContent);
  RunWindowPasses();
  EnterWindowPort(folder);
  ScrollFolderBy(FolderScrollRange(count, kFolderContent.right - kFolderContent.left) / 2);
  LeaveWindowPort();
  RunWindowPasses();
  for (auto _ : state) RedrawWholeWindow(folder);
  StopProgramForBench();
}
BENCHMARK(BM_RedrawScrolledFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The band from (5, 5) to (60, 30) of the desktop: a press, one move and the release, as the
// main window hands them to the band's tracker; the clock moves on so that no press makes a
// double click.
constexpr korvel::PixelRect kBand{5, 5, 30, 60};

korvel::os::Event BandEvent(korvel::os::EventKind kind, int32_t h, int32_t v, bool down) {
  korvel::os::Event event = korvel::os::LeftButtonEvent(kind, h, v, down);
  return event;
}

// Arg 0: the band above; arg 1: the same band in the desktop's empty foot, which meets no
// icon, so that the selection's changes are left out.
void BM_RubberBandOverDesktopIcons(benchmark::State& state) {
  using namespace korvel;
  std::vector<CellId> icons;
  if (!StartDesktopForBench(state, &icons)) return;
  const PixelRect band = state.range(0) == 0 ? kBand : ShiftedRect(kBand, 0, 1030);
  const CellId desktop = DesktopObject();
  uint32_t clock = 100000;
  for (auto _ : state) {
    clock += 10000;
    os::Headless().SetClock(clock);
    os::Headless().QueueHandEvent(
        BandEvent(os::EventKind::MouseMove, band.right, band.bottom, true));
    os::Headless().QueueHandEvent(
        BandEvent(os::EventKind::MouseUp, band.right, band.bottom, false));
    const os::Event press = BandEvent(os::EventKind::MouseDown, band.left, band.top, true);
    RecordMouseState(press);
    SnapshotEventModifiers();
    EnterWindowPort(desktop);
    SetLocalMousePoint(PixelPoint{band.top, band.left});
    SetClickPhase(kMouseDownPhase);
    ClickCurrentWindowContent();
    LeaveWindowPort();
  }
  if ((CountSelectedIcons() == 0) == (state.range(0) == 0)) {
    state.SkipWithError("the band did not select what it met");
  }
  StopProgramForBench();
  state.SetItemsProcessed(state.iterations() * kDesktopIcons);
}
BENCHMARK(BM_RubberBandOverDesktopIcons)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The band's own pass without its tracker: the kept rects of the desktop's icons tested, as
// the band does after its drag.
void BM_BandPassWithoutTracking(benchmark::State& state) {
  using namespace korvel;
  std::vector<CellId> icons;
  if (!StartDesktopForBench(state, &icons)) return;
  const CellId desktop = DesktopObject();
  for (auto _ : state) {
    int32_t met = 0;
    for (const DesktopIconRect& rect : DesktopIconRects(desktop)) {
      met += RectsOverlap(rect.sensitive, kBand) ? 1 : 0;
    }
    benchmark::DoNotOptimize(met);
  }
  StopProgramForBench();
  state.SetItemsProcessed(state.iterations() * kDesktopIcons);
}
BENCHMARK(BM_BandPassWithoutTracking)->Unit(benchmark::kMicrosecond);

// What the first press after a change of the desktop pays: each icon's place, picture rect
// and sensitive rect read from the store and made into the kept rects.
void BM_MakeDesktopIconRects(benchmark::State& state) {
  using namespace korvel;
  std::vector<CellId> icons;
  if (!StartDesktopForBench(state, &icons)) return;
  const CellId desktop = DesktopObject();
  for (auto _ : state) {
    const std::vector<DesktopIconRect> rects = MakeDesktopIconRects(desktop);
    benchmark::DoNotOptimize(rects.data());
  }
  StopProgramForBench();
  state.SetItemsProcessed(state.iterations() * kDesktopIcons);
}
BENCHMARK(BM_MakeDesktopIconRects)->Unit(benchmark::kMicrosecond);

// The press's own hit test, which the band follows when it finds no icon under the press:
// every icon's sensitive rect and widest label rect tested, back to front.
void BM_PressHitTestOverDesktopIcons(benchmark::State& state) {
  using namespace korvel;
  std::vector<CellId> icons;
  if (!StartDesktopForBench(state, &icons)) return;
  EnterWindowPort(DesktopObject());
  const PixelPoint empty{kBand.top, kBand.left};
  for (auto _ : state) {
    const IconHit hit = HitTestIcons(empty);
    benchmark::DoNotOptimize(hit);
  }
  LeaveWindowPort();
  StopProgramForBench();
  state.SetItemsProcessed(state.iterations() * kDesktopIcons);
}
BENCHMARK(BM_PressHitTestOverDesktopIcons)->Unit(benchmark::kMicrosecond);

void BM_PlainRectTestLoop(benchmark::State& state) {
  using namespace korvel;
  std::vector<PixelRect> rects;
  rects.reserve(static_cast<size_t>(kDesktopIcons));
  {
    std::vector<CellId> icons;
    if (!StartProgramForBench() || !FillDesktop(&icons)) {
      state.SkipWithError("the desktop could not be made");
      return;
    }
    const PixelRect unbounded{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
    for (size_t i = 0; i < icons.size(); ++i) {
      const PixelPoint at = DesktopPlace(static_cast<int32_t>(i));
      PixelRect picture;
      IconPictureRect(IconPosition{at.v, at.h}, unbounded, &picture);
      rects.push_back(IconSensitiveRect(icons[i], picture));
    }
    StopProgramForBench();
  }
  for (auto _ : state) {
    int32_t met = 0;
    for (const PixelRect& rect : rects) met += RectsOverlap(rect, kBand) ? 1 : 0;
    benchmark::DoNotOptimize(met);
  }
  state.SetItemsProcessed(state.iterations() * kDesktopIcons);
}
BENCHMARK(BM_PlainRectTestLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

