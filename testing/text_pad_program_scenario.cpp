/*
 * Replays the life of a scratch pad on an existing datafile: made from the menu, typed into,
 * undone, selected, copied, closed and opened again from its icon. The acts queue menu commands,
 * keys and clicks, and RunProgramScenario plays as many of them as the caller asks for. Later acts
 * find the pad and the Results folder by name and press where they show, so they rely on the acts
 * before them. The points pressed reach the caller through the file-level pointer pressed.
 */
#include "testing/text_pad_program_scenario.h"

#include <iterator>

#include "desktop/icon_windows.h"
#include "testing/desktop_program_scenario.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_scenario.h"

namespace korvel {

namespace {

constexpr uint16_t kNewScratchPad = 1351;
constexpr uint16_t kUndo = 97;
constexpr uint16_t kCopy = 100;
constexpr uint16_t kSelectAll = 103;
constexpr uint16_t kPalettes = 289;  // Palettes, Ctrl+M
constexpr const char* kPadName = "Scratch";
constexpr const char* kResultsName = "Results";
constexpr char32_t kReturn = 13;
constexpr char32_t kBackspace = 8;

// Null between runs and when the caller passes no record, so it is tested before a point is
// stored.
TextPadProgramPoints* pressed = nullptr;

void TypeText(const char* text) {
  // Queues one key per byte, which suits plain ASCII text only.
  for (const char* c = text; *c != 0; ++c) QueueTypedKey(static_cast<char32_t>(*c));
}

void Reopened() { QueueMenuCommand(kPalettes); }
void NewPad() { QueueMenuCommand(kNewScratchPad); }
// Leaves "  ab" and "  c": Return repeats the first line's two-space indent, so the second text
// holds no spaces of its own, and the Backspace takes the "d" that Undo later brings back.
void TypeTwoLines() {
  TypeText(kTextPadFirstLine);
  QueueTypedKey(kReturn);
  TypeText(kTextPadSecondLine);
  QueueTypedKey(kBackspace);
}
void Undo() { QueueMenuCommand(kUndo); }
void SelectAll() { QueueMenuCommand(kSelectAll); }
void Copy() { QueueMenuCommand(kCopy); }

void ClosePad() {
  const PixelPoint box = FrameBoxPoint(DocumentObjectNamed(kPadName), FramePart::kCloseBox);
  // With no close box to press, nothing is queued and the caller's point keeps its value.
  if (box.h == 0) return;
  if (pressed != nullptr) pressed->closeBox = box;
  QueueLeftClick(box.h, box.v);
}

// A double click on the middle of the object's icon where it shows; none when it does not.
PixelPoint DoubleClickIconOf(const char* name) {
  PixelRect icon;
  if (!ShownIconRect(DocumentObjectNamed(name), &icon)) return {};
  // The middle is built v first, then h, but the click calls take h first.
  const PixelPoint at{static_cast<int16_t>((icon.top + icon.bottom) / 2),
                      static_cast<int16_t>((icon.left + icon.right) / 2)};
  // Two clicks on one point are the double click.
  QueueLeftClick(at.h, at.v);
  QueueLeftClick(at.h, at.v);
  return at;
}

void OpenResults() {
  const PixelPoint at = DoubleClickIconOf(kResultsName);
  // Stored even when the icon was not shown; the point is then {0, 0}.
  if (pressed != nullptr) pressed->results = at;
}

// The pad's icon lies in Results' window, so this works only after OpenResults has opened that
// folder.
void DoubleClickPad() {
  const PixelPoint at = DoubleClickIconOf(kPadName);
  if (pressed != nullptr) pressed->icon = at;
}

constexpr TextPadProgramStep kSteps[] = {
    {"text_pad_program_01_reopened",
     "Korvel started on the desktop scenario's datafile, the palettes put away"},
    {"text_pad_program_02_new_pad",
     "Data > New > ScratchPad: the pad Scratch open, empty, active, the caret at its start"},
    {"text_pad_program_03_typed",
     "\"  ab\", Return (the new line indented by two spaces as the first), \"cd\" and a "
     "Backspace: \"  ab\" and \"  c\""},
    {"text_pad_program_04_undone", "Edit > Undo: the \"d\" back, selected"},
    {"text_pad_program_05_selected_all", "Edit > Select All: both lines selected"},
    {"text_pad_program_06_copied", "Edit > Copy: the window as it was"},
    {"text_pad_program_07_closed", "the pad's close box pressed: its window closed"},
    {"text_pad_program_08_results_opened",
     "a double click on Results' icon in File's window: Results' window open, the pad's "
     "icon Scratch in it"},
    {"text_pad_program_09_reopened",
     "a double click on the pad's icon: its window open again with both lines, still all "
     "selected"},
};
// A picture and its act share a position in the two arrays, and both asserts hold them to the same
// count.
static_assert(std::size(kSteps) == kTextPadProgramStepCount);
constexpr ScenarioStep kActs[] = {Reopened, NewPad,   TypeTwoLines, Undo,          SelectAll,
                                  Copy,     ClosePad, OpenResults,  DoubleClickPad};
static_assert(std::size(kActs) == kTextPadProgramStepCount);

}  // namespace

std::span<const TextPadProgramStep> TextPadProgramSteps() { return kSteps; }

os::Surface RunTextPadProgramScenario(const std::string& datafile, size_t steps,
                                      TextPadProgramPoints* points) {
  // The record is lent for this run only; the pointer is cleared before the surface is returned.
  pressed = points;
  os::Surface taken =
      RunProgramScenario(kDesktopProgramWidth, kDesktopProgramHeight, kActs, steps, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
