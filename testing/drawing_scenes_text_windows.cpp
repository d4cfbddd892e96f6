// The text windows' scenes: whole runs of the program in which a scratch pad, a note and the
// formula windows of a result variable and of a derived variable without a formula open.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "desktop/text_window_commands.h"
#include "desktop/text_window_display.h"
#include "desktop/text_windows.h"
#include "os/headless/headless.h"
#include "os/client_surface.h"
#include "os/window.h"
#include "platform/floating_palettes.h"
#include "platform/text_editing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/desktop_program_scenario.h"
#include "testing/drawing_scenes.h"
#include "testing/formula_fixtures.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"
#include "testing/text_pad_program_scenario.h"

namespace korvel {

namespace {

// Produces pictures of text windows by running the program through a list of steps and copying the
// surface the run ends with to the client surface. An opening step clears the desktop, makes one
// object and opens its window, leaving the object's id in a shared variable. A later step of the
// same run finds the window through that variable, so the opening has to come first. A second
// group of scenes replays growing stretches of a datafile scenario, and both groups are joined
// into one list on the first request.
constexpr int32_t kWidth = 360;
constexpr int32_t kHeight = 220;
constexpr PixelRect kWindow{40, 30, 180, 250};

// Written by Open and read by SelectAndScroll; Clear resets it, so an opening that returns early
// leaves no id from an earlier run behind.
CellId shown = kNoCell;

bool AnyWindow(CellId) { return true; }

// Called once per run, at the start of the opening step: the palettes are toggled, not hidden
// outright, so a second call would bring them back.
void Clear() {
  TogglePalettes();
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  shown = kNoCell;
}

CellId StringCell(const std::string& text) {
  BlockId block = kNoBlock;
  CellId cell = kNoCell;
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                         static_cast<int32_t>(text.size()), &block)) {
    return kNoCell;
  }
  // The block is freed here only when no cell was made to hold it; the caller then gets kNoCell.
  if (!NewStringCell(block, &cell)) FreeBlock(block);
  return cell;
}

void Open(CellId object) {
  shown = object;
  OpenOrSelectObjectWindow(object, true);
  SetObjectWindowContentRect(object, kWindow);
}

// Twenty numbered lines, lines 6 to 9 selected, scrolled down four lines.
void OpenScrolledPad() {
  Clear();
  std::string text;
  for (int i = 1; i <= 20; ++i) {
    if (i > 1) text += '\r';
    text += "line " + std::to_string(i) + (i % 3 == 0 ? " of the pad" : "");
  }
  const CellId cell = StringCell(text);
  CellId pad = kNoCell;
  if (!NewScratchPadObject(cell, fixtures::Counted("Scratch"), &pad)) return;
  ReleaseCellIfAny(cell);
  Open(pad);
}

void SelectAndScroll() {
  CallInObjectWindow(shown, 0, +[](int32_t) {
    SetFrontTextSelection(40, 60);
    SetTextWindowScroll(52);
  });
}

void OpenNote() {
  Clear();
  CellId note = kNoCell;
  if (!NewTextWindowObject(29, &note)) return;
  const CellId cell = StringCell("Remember:\r  the heights are in cm,\r  the weights in kg.");
  SetObjectWindowText(note, cell);
  ReleaseCellIfAny(cell);
  Open(note);
}

void OpenPrintedFormula() {
  Clear();
  const fixtures::CompiledFormula formula = fixtures::CompileFormula("sqrt(2)*(3+4)-1/8");
  CellId result = kNoCell;
  // The tree is tested first, so a formula that did not compile never reaches the constructor and
  // no window opens.
  if (formula.tree == kNoCell ||
      !MakeDerivedValueWithView(formula.tree, fixtures::Counted("r"), &result)) {
    return;
  }
  Open(result);
}

void OpenFormulaWithoutFormula() {
  Clear();
  CellId derived = kNoCell;
  if (!NewTextWindowObject(10, &derived)) return;
  // The property names no object, which leaves the window without a formula to print.
  SetProperty(derived, kComputedObjectKey, kNoCell);
  Open(derived);
}

constexpr ScenarioStep kScrolledPad[] = {OpenScrolledPad, SelectAndScroll};
constexpr ScenarioStep kNote[] = {OpenNote};
constexpr ScenarioStep kPrintedFormula[] = {OpenPrintedFormula};
constexpr ScenarioStep kFailed[] = {OpenFormulaWithoutFormula};

template <size_t N>
os::Surface Run(const ScenarioStep (&steps)[N]) {
  return RunProgramScenario(kWidth, kHeight, steps, N);
}

os::Surface taken;
void Show(const os::Surface& surface) {
  taken = surface;
  os::ClientSurface() = taken;
}
void DrawScrolledPad() { Show(Run(kScrolledPad)); }
void DrawNote() { Show(Run(kNote)); }
void DrawPrintedFormula() { Show(Run(kPrintedFormula)); }
void DrawFailed() { Show(Run(kFailed)); }

constexpr DrawingScene kTextWindowScenes[] = {
    {"text_window_scratch_pad_scrolled",
     "a scratch pad of twenty lines scrolled down four lines (line 5 at the top), bytes 40 "
     "to 60 selected: the highlight from the \"i\" of line 5 to \"the\" of line 6, the "
     "thumb a little down its bar",
     kWidth, kHeight, DrawScrolledPad},
    {"text_window_note",
     "a note of three lines, two of them indented: the thin frame without a title bar, no "
     "scroll bar, the caret at the start",
     kWidth, kHeight, DrawNote},
    {"text_window_printed_formula",
     "a result variable's formula window, titled with its name r, showing its printed "
     "formula sqrt(2)*(3+4)-1/8",
     kWidth, kHeight, DrawPrintedFormula},
    {"text_window_failed_to_calculate",
     "a derived variable's formula window whose formula is none: \"{Failed to calculate}\"",
     kWidth, kHeight, DrawFailed},
};

// The step number is a template argument because a scene's drawing function takes none. Each
// instance replays the scenario from a new datafile: with n = 2 it runs the first three steps.
template <size_t n>
void DrawTextPadProgramStep() {
  // The process id keeps test processes running at the same time from writing the same file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvel_text_pad_program_" + std::to_string(getpid()) + ".kvl"))
                               .string();
  WriteDesktopProgramDatafile(path);
  // Writing the datafile uses the program's modules too, so they are reset before the run that is
  // pictured.
  ResetAllModulesForTest();
  const os::Surface shot = RunTextPadProgramScenario(path, n + 1);
  std::filesystem::remove(path);
  // The size is set before the pixels are copied, so that the buffer matches the surface's width
  // and height.
  os::Headless().SetClientSize(shot.width, shot.height);
  os::ClientSurface().pixels = shot.pixels;
}

template <size_t... n>
std::vector<DrawingScene> ProgramScenes(std::index_sequence<n...>) {
  const std::span<const TextPadProgramStep> steps = TextPadProgramSteps();
  return {DrawingScene{steps[n].name, steps[n].description, kDesktopProgramWidth,
                       kDesktopProgramHeight, DrawTextPadProgramStep<n>}...};
}

}  // namespace

std::span<const DrawingScene> TextWindowDrawingScenes() {
  static const std::vector<DrawingScene> all = [] {
    std::vector<DrawingScene> scenes(std::begin(kTextWindowScenes), std::end(kTextWindowScenes));
    for (const DrawingScene& scene :
         ProgramScenes(std::make_index_sequence<kTextPadProgramStepCount>())) {
      scenes.push_back(scene);
    }
    return scenes;
  }();
  // The span points into the static vector, which is built once and stays unchanged, so it remains
  // valid after the return.
  return all;
}

}  // namespace korvel
