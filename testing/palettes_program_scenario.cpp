/*
 * Drives the program through a fixed list of acts that queue menu commands and clicks or prepare
 * what the headless system answers, and lists the pictures that belong to given numbers of acts.
 * Click positions are worked out from the open windows when an act runs, and are noted in the
 * caller's struct through a pointer shared by the acts for the length of one run. Later acts rely
 * on the state left by earlier ones, so their order matters.
 */
#include "testing/palettes_program_scenario.h"

#include <iterator>
#include <vector>

#include "os/clipboard.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/floating_palettes.h"
#include "platform/frame_hits.h"
#include "platform/palette_records.h"
#include "platform/window_records.h"
#include "testing/desktop_program_scenario.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

constexpr uint16_t kPalettesCommand = 289;
constexpr uint16_t kShowClipboardCommand = 112;
constexpr int32_t kToolThree = 3;
// The value field and OK of the entry prompt.
constexpr int16_t kValueField = 4;
constexpr int16_t kOkButton = 1;

// The acts take no arguments, so the caller's struct reaches them this way. It is null when the
// caller wants no points, hence the tests before each write.
PalettesProgramPoints* pressed = nullptr;

// The cell's rect is relative to the palette, so the window's top and left are added to its
// middle. Without an open palette the default point is returned, which the caller recognises by h
// being 0.
PixelPoint ToolThreePoint() {
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(kToolsPalette));
  if (record == nullptr) return PixelPoint{};
  PaletteGrid grid;
  PaletteGeometry(kToolsPalette, &grid);
  PixelRect cell;
  PaletteCellRect(grid, kToolThree, &cell);
  // A PixelPoint is built with v before h, while QueueLeftClick takes h first.
  return PixelPoint{static_cast<int16_t>(record->rect.top + (cell.top + cell.bottom) / 2),
                    static_cast<int16_t>(record->rect.left + (cell.left + cell.right) / 2)};
}

// The middle of the slider's update box, on its title bar's middle row: the part answers no
// box rect of its own, so the row is walked.
PixelPoint UpdateBoxPoint() {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(DocumentObjectNamed("s"), &record)) return PixelPoint{};
  const OpenWindowRecord& open = *WindowRecordOf(record);
  const auto v = static_cast<int16_t>(open.frameRect.top + 7);
  // The first and last columns that hit the box; -1 means none yet. Columns 12 to 22 would give
  // 17.
  int32_t first = -1;
  int32_t last = -1;
  for (int32_t h = open.frameRect.left; h < open.frameRect.right; ++h) {
    if (FramePartAt(open, PixelPoint{v, static_cast<int16_t>(h)}).part != FramePart::kUpdateBox) {
      continue;
    }
    if (first < 0) first = h;
    last = h;
  }
  if (first < 0) return PixelPoint{};
  return PixelPoint{v, static_cast<int16_t>((first + last) / 2)};
}

// Does nothing, so that the first picture shows the program as it started.
void Reopened() {}
void TogglePalettesByCommand() { QueueMenuCommand(kPalettesCommand); }
void ClickToolThree() {
  const PixelPoint at = ToolThreePoint();
  // No click is queued when the palette is not open, and the noted point stays as it was.
  if (at.h == 0) return;
  if (pressed != nullptr) pressed->toolThree = at;
  QueueLeftClick(at.h, at.v);
}
void AnotherProgramOffersItsImage() {
  os::Headless().OtherProgramOffersImage(os::ClipboardImageData{
      kOtherProgramsImageWidth, kOtherProgramsImageHeight,
      std::vector<uint8_t>(std::begin(kOtherProgramsImage), std::end(kOtherProgramsImage))});
}
void ShowClipboard() { QueueMenuCommand(kShowClipboardCommand); }
// The popup's one item while the slider is up to date, Set Value; its dialog answered.
void SetValueThroughThePopup() {
  const PixelPoint box = UpdateBoxPoint();
  if (box.h == 0) return;
  if (pressed != nullptr) pressed->popupBox = box;
  // The popup's and the dialog's answers are scripted before the click is queued, so they are
  // ready when it opens them.
  os::Headless().ScriptPopupAnswer({1});
  os::Headless().Dialogs().Script(kEntryPromptTemplate,
                                  {os::DialogAction::Type(kValueField, kPalettesProgramValue),
                                   os::DialogAction::Click(kOkButton)});
  QueueLeftClick(box.h, box.v);
}

// The image comes last: once its program ends, the clipboard holds nothing.
constexpr ScenarioStep kActs[] = {Reopened,
                                  TogglePalettesByCommand,
                                  TogglePalettesByCommand,
                                  ClickToolThree,
                                  SetValueThroughThePopup,
                                  AnotherProgramOffersItsImage,
                                  ShowClipboard};

// The number closing each entry is how many acts have run by then. Six pictures cover seven acts:
// offering the image has no picture of its own, and the last one follows the command that shows
// it.
constexpr ScenarioPicture kSteps[] = {
    {"palettes_program_01_reopened",
     "Korvel started on the slider's datafile: the slider's window, and the four grid palettes "
     "open where a fresh start puts them, the modes palette mostly behind the colours one",
     1},
    {"palettes_program_02_put_away", "Modify > Palettes: the four palettes closed", 2},
    {"palettes_program_03_shown_again", "Modify > Palettes again: the four palettes open", 3},
    {"palettes_program_04_tool_three",
     "a click on the tools palette's cell 3: tool 3 sunk, tool 4 raised", 4},
    {"palettes_program_05_set_value",
     "the slider's frame popup, Set Value, 7.25 entered in its dialog: the scale moved to 7.25", 5},
    {"palettes_program_06_clipboard_image",
     "another program's 3 by 2 image taken onto the clipboard, then Edit > Show Clipboard: the "
     "clipboard palette shows it, its clear and half-clear pixels white",
     std::size(kActs)},
};
// Ties the count published in the header to this table, so adding a picture means changing both.
static_assert(std::size(kSteps) == kPalettesProgramStepCount);

}  // namespace

std::span<const ScenarioPicture> PalettesProgramSteps() { return kSteps; }

size_t PalettesProgramActCount() { return std::size(kActs); }

os::Surface RunPalettesProgramScenario(const std::string& datafile, size_t acts,
                                       PalettesProgramPoints* points,
                                       const std::function<void()>& look) {
  pressed = points;
  os::Surface taken = RunProgramScenario(kPalettesProgramWidth, kPalettesProgramHeight, kActs,
                                         acts, {datafile}, look);
  // Cleared so that nothing writes later through a struct that may no longer exist.
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
