// The golden scenes of the window manager's passes: scripted runs of the whole program
// through its main loop on the headless backend, the client area taken when the loop has
// run out of work after each step (the backend's idle hook), one scene per step.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/task_levels.h"
#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/frame_highlight.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_opening.h"
#include "startup/startup.h"
#include "startup/task_table.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/front_window.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"
#include "store/window_update.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_scenario.h"
#include "testing/test_support.h"
#include "testing/window_records_for_test.h"

namespace korvel {

namespace {

constexpr uint32_t kStalePixel = 0xFF00FF;

os::Surface taken;

// The client area as a scene's picture.
void ShowTaken() {
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

// Pixels left on the screen that no drawing made, as another window's would be.
void Spoil(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  os::Surface& surface = os::ClientSurface();
  for (int32_t v = top; v < bottom && v < surface.height; ++v) {
    for (int32_t h = left; h < right && h < surface.width; ++h) {
      surface.pixels[static_cast<size_t>(v * surface.width + h)] = kStalePixel;
    }
  }
}

void QueuePaint(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  os::Event paint;
  paint.kind = os::EventKind::Paint;
  paint.area = os::EventRect{top, left, bottom, right};
  os::Headless().QueueEvent(paint);
}

// The client area grown as the desktop's backend grows it: the pixels both sizes share kept,
// a size message, then a paint request for each strip the growth added.
void GrowClient(int32_t width, int32_t height) {
  const os::Surface old = os::ClientSurface();
  os::Headless().SetClientSize(width, height);
  os::Surface& now = os::ClientSurface();
  for (int32_t v = 0; v < old.height && v < height; ++v) {
    for (int32_t h = 0; h < old.width && h < width; ++h) {
      now.pixels[static_cast<size_t>(v * width + h)] =
          old.pixels[static_cast<size_t>(v * old.width + h)];
    }
  }
  for (int32_t v = 0; v < height; ++v) {
    for (int32_t h = 0; h < width; ++h) {
      if (v >= old.height || h >= old.width) {
        now.pixels[static_cast<size_t>(v * width + h)] = os::kUnmadePixel;
      }
    }
  }
  os::Event size;
  size.kind = os::EventKind::Size;
  size.sizeType = os::SizeType::Restored;
  size.width = static_cast<int16_t>(width);
  size.height = static_cast<int16_t>(height);
  os::Headless().QueueEvent(size);
  QueuePaint(static_cast<int16_t>(old.width), 0, static_cast<int16_t>(width),
             static_cast<int16_t>(height));
  QueuePaint(0, static_cast<int16_t>(old.height), static_cast<int16_t>(old.width),
             static_cast<int16_t>(height));
}

void RunScenario(int32_t width, int32_t height, std::span<const ScenarioStep> steps,
                 size_t stepsBeforeTaking) {
  taken = RunProgramScenario(width, height, steps, stepsBeforeTaking);
  ShowTaken();
}

constexpr int32_t kWidth = 192;
constexpr int32_t kHeight = 128;

void NothingMore() {}
void SpoilTwoBlocks() {
  Spoil(8, 8, 88, 72);
  Spoil(100, 40, 184, 120);
}
void PaintTwoParts() {
  QueuePaint(20, 20, 60, 50);
  QueuePaint(120, 60, 170, 100);
}
void GrowToTheRightAndDown() { GrowClient(kWidth + 64, kHeight + 40); }

void TitleWindow(CellId object, const char* text) {
  CountedString title;
  ClearCountedString(&title);
  for (const char* at = text; *at != 0; ++at) {
    AppendCharToCountedString(&title, static_cast<uint8_t>(*at));
  }
  SetWindowTitle(object, title);
}

// An inactive plot behind, with a title and an update box, and an active one in front
// overlapping it, both drawn by the passes over the desktop.
void OpenTwoWindows() {
  const CellId behind = NamedObjectForTest("behind", 22);
  if (OpenWindowRecordForTest(behind, PixelRect{30, 12, 100, 120}) == kNoWindowRecord) return;
  TitleWindow(behind, "Behind");
  SetWindowUpdateBox(behind, 2);
  const CellId front = NamedObjectForTest("front", 22);
  const WindowRecordId record = OpenFrontWindowForTest(front);
  if (record == kNoWindowRecord) return;
  // Highlighted as activation will highlight it.
  SetHighlightChain(record, 1);
  TitleWindow(front, "Front");
  SetWindowUpdateBox(front, 0);
}

void ChooseCommand(int16_t id) {
  os::Event command;
  command.kind = os::EventKind::Command;
  command.command = id;
  os::Headless().QueueEvent(command);
}

// Titled windows opened in front of each other, each 17 further down and right: plots and,
// where asked, variable windows.
bool AnyWindow(CellId) { return true; }

// The windows the new document opened (its File folder) closed first, so that the scene
// shows only the arranged ones.
void OpenArrangedWindows(int32_t plots, int32_t variables) {
  static const char* const kTitles[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  for (int32_t i = 0; i < plots + variables; ++i) {
    const bool plot = i < plots;
    const int16_t step = static_cast<int16_t>(17 * (i % 12));
    const CellId object = NamedObjectForTest("w", plot ? 22 : 25);
    const WindowRecordId record = OpenWindowRecordBehindForTest(
        object, kNoWindowRecord,
        PixelRect{static_cast<int16_t>(40 + step), static_cast<int16_t>(30 + step),
                  static_cast<int16_t>(120 + step), static_cast<int16_t>(170 + step)});
    if (record == kNoWindowRecord) return;
    TitleWindow(object, plot ? kTitles[i % 5] : "Variable");
  }
}

void OpenFivePlotsAndTwoVariables() { OpenArrangedWindows(5, 2); }
void OpenSixtyPlots() { OpenArrangedWindows(60, 0); }
void ChooseTileWindows() { ChooseCommand(1667); }
void ChooseStackWindows() { ChooseCommand(1668); }
CellId ResultWindow(uint8_t subkind, const PixelRect& place) {
  const CellId object = UnnamedWindowOfScene(kAnalysisWindowKind, place);
  CurrentObjectScope scope(object);
  SetObjectCodeByte(0, subkind);
  return object;
}

constexpr uint8_t kCorrelationSubkind = 1;
constexpr uint8_t kTestSubkind = 13;

}  // namespace

CellId UnnamedWindowOfScene(uint16_t kind, const PixelRect& place) {
  const CellId object = NamedObjectForTest("", kind);
  constexpr int32_t kStateSize = 56;
  const std::vector<uint8_t> state(kStateSize);
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(state, kStateSize, &block) || !WriteBlockWord(block, 0, kind) ||
      !AddProperty(object, kWindowStateKey, block)) {
    return kNoCell;
  }
  SetSavedObjectViewRect(object, place);
  return object;
}

void OpenTitledWindowsOfScene() {
  const CellId corkboard = UnnamedWindowOfScene(12, PixelRect{60, 40, 160, 240});
  const CellId sideBySide = UnnamedWindowOfScene(24, PixelRect{60, 280, 160, 480});
  for (const char* name : {"a", "b", "c"}) {
    AppendToFirstList(sideBySide, NamedObjectForTest(name));
  }
  const CellId correlation = ResultWindow(kCorrelationSubkind, PixelRect{200, 40, 300, 240});
  const CellId test = ResultWindow(kTestSubkind, PixelRect{200, 280, 300, 480});
  // The marks as the windows open with them, but the correlation's, which its inputs change
  // once it is open.
  SetAutomaticUpdate(sideBySide, 1);
  SetAutomaticUpdate(test, 2);
  for (CellId window : {corkboard, sideBySide, correlation}) {
    OpenOrSelectObjectWindow(window, false);
  }
  OpenOrSelectObjectWindow(test, true);
  NoteObjectInputsChanged(correlation);
}

namespace {

constexpr ScenarioStep kStartUp[] = {NothingMore};
constexpr ScenarioStep kTwoWindows[] = {OpenTwoWindows};
constexpr ScenarioStep kPaintParts[] = {SpoilTwoBlocks, PaintTwoParts};
constexpr ScenarioStep kResize[] = {GrowToTheRightAndDown};
constexpr ScenarioStep kArrangeSeven[] = {OpenFivePlotsAndTwoVariables, ChooseTileWindows,
                                       ChooseStackWindows};
constexpr ScenarioStep kStackSixty[] = {OpenSixtyPlots, ChooseStackWindows};
constexpr ScenarioStep kTitledWindows[] = {OpenTitledWindowsOfScene};

// Wide enough for the desktop backend's menu bar, whose test shows this picture.
constexpr int32_t kStartUpWidth = 640;
constexpr int32_t kStartUpHeight = 400;
constexpr int32_t kTwoWindowsWidth = 320;
constexpr int32_t kTwoWindowsHeight = 220;
void DrawStartUpDesktop() { RunScenario(kStartUpWidth, kStartUpHeight, kStartUp, 0); }
void DrawSpoiltDesktop() { RunScenario(kWidth, kHeight, kPaintParts, 1); }
void DrawPaintedParts() { RunScenario(kWidth, kHeight, kPaintParts, 2); }
void DrawGrownDesktop() { RunScenario(kWidth, kHeight, kResize, 1); }
void DrawTwoWindows() { RunScenario(kTwoWindowsWidth, kTwoWindowsHeight, kTwoWindows, 1); }
constexpr int32_t kArrangeWidth = 640;
constexpr int32_t kArrangeHeight = 400;
void DrawTiledSeven() { RunScenario(kArrangeWidth, kArrangeHeight, kArrangeSeven, 2); }
void DrawStackedSeven() { RunScenario(kArrangeWidth, kArrangeHeight, kArrangeSeven, 3); }
void DrawStackedSixty() { RunScenario(kArrangeWidth, kArrangeHeight, kStackSixty, 2); }
void DrawTitledWindows() {
  RunScenario(kTitledWindowsWidth, kTitledWindowsHeight, kTitledWindows, 1);
}

// Before any document: the main window and the window manager alone, the screen left as it
// was (stale), then the main loop with the task table runs the first frame pass.
void DrawFirstFramePassWithoutDocument() {
  ResetAllModulesForTest();
  os::Headless().SetScreenSize(kWidth, kHeight);
  CreateMainWindow();
  InitWindowManager();
  CreateInterfacePalette();
  Spoil(0, 0, kWidth, kHeight);
  os::Headless().SetIdleHook(nullptr);
  HandTaskTable(TaskForLevel);
  MainLoop();
  taken = os::ClientSurface();
  ShowTaken();
}

constexpr DrawingScene kWindowScenes[] = {
    {"startup_desktop",
     "Korvel started through its main loop: the desktop's pattern over the whole client area, "
     "no grey",
     kStartUpWidth, kStartUpHeight, DrawStartUpDesktop},
    {"paint_parts_spoilt",
     "the started desktop with two blocks of stale pixels laid over it that no paint request "
     "names yet",
     kWidth, kHeight, DrawSpoiltDesktop},
    {"paint_parts_repainted",
     "then paint requests for two parts overlapping the blocks: exactly those parts drawn "
     "again, the rest of the blocks left stale",
     kWidth, kHeight, DrawPaintedParts},
    {"resize_grows_desktop",
     "the client area grown by 64 to the right and 40 down: the desktop's pattern fills the "
     "new size",
     kWidth + 64, kHeight + 40, DrawGrownDesktop},
    {"first_frame_pass_grey",
     "before any document, over stale pixels: the first frame pass fills the whole area grey",
     kWidth, kHeight, DrawFirstFramePassWithoutDocument},
    {"two_windows_over_desktop",
     "started, then an inactive titled plot (update box 2) and a highlighted one in front of it "
     "(update box 0), overlapping: frames and contents drawn by the passes over the desktop",
     kTwoWindowsWidth, kTwoWindowsHeight, DrawTwoWindows},
    {"tile_seven_windows",
     "started, its File folder closed, five titled plots and two variable windows opened "
     "overlapping, then Special > Arrange > Tile Windows: the plots in the first five cells of "
     "a 3 by 3 grid right of a 100-pixel column where the variables lie one under the other",
     kArrangeWidth, kArrangeHeight, DrawTiledSeven},
    {"stack_seven_windows",
     "then Stack Windows: the plots cascaded 20 pixels apart over the icon area right of the "
     "column, the variables cascaded in it, the front-most smallest",
     kArrangeWidth, kArrangeHeight, DrawStackedSeven},
    {"stack_sixty_windows",
     "sixty plots stacked over an icon area 398 high: those whose title bars fell below the "
     "main window brought back inside the icon area by the placement pass",
     kArrangeWidth, kArrangeHeight, DrawStackedSixty},
    {kTitledWindowsScene,
     "started, then unnamed windows titled by their kinds over the File folder's window: a "
     "corkboard (update mark 0), a side-by-side plot of a, b and c (1), a correlation whose "
     "inputs changed (2) and an active test (3)",
     kTitledWindowsWidth, kTitledWindowsHeight, DrawTitledWindows},
};

// The window manager's scenario after its first n + 1 steps.
template <size_t n>
void DrawWindowManagerStep() {
  taken = RunWindowManagerScenario(n + 1);
  ShowTaken();
}

template <size_t... n>
std::vector<DrawingScene> WindowManagerScenes(std::index_sequence<n...>) {
  const std::span<const WindowManagerScenarioStep> steps = WindowManagerScenarioSteps();
  return {DrawingScene{steps[n].name, steps[n].description, kWindowManagerScenarioWidth,
                       kWindowManagerScenarioHeight, DrawWindowManagerStep<n>}...};
}

// Korvel on the two-folder datafile after its first n + 1 steps; the datafile is made by a run
// of its own first.
template <size_t n>
void DrawTwoFolderStep() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvel_two_folders_" + std::to_string(getpid()) + ".kvl"))
                               .string();
  WriteTwoFolderDatafile(path);
  ResetAllModulesForTest();
  taken = RunTwoFolderScenario(path, n + 1);
  std::filesystem::remove(path);
  ShowTaken();
}

template <size_t... n>
std::vector<DrawingScene> TwoFolderScenes(std::index_sequence<n...>) {
  const std::span<const TwoFolderStep> steps = TwoFolderSteps();
  return {DrawingScene{steps[n].name, steps[n].description, kTwoFolderWidth, kTwoFolderHeight,
                       DrawTwoFolderStep<n>}...};
}

}  // namespace

std::span<const DrawingScene> WindowDrawingScenes() {
  static const std::vector<DrawingScene> all = [] {
    std::vector<DrawingScene> scenes(std::begin(kWindowScenes), std::end(kWindowScenes));
    for (const DrawingScene& scene :
         WindowManagerScenes(std::make_index_sequence<kWindowManagerScenarioStepCount>())) {
      scenes.push_back(scene);
    }
    for (const DrawingScene& scene : TwoFolderScenes(std::make_index_sequence<kTwoFolderStepCount>())) {
      scenes.push_back(scene);
    }
    return scenes;
  }();
  return all;
}

}  // namespace korvel
