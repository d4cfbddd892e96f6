/*
 * Works corkboards, pictures and the slide show on a given datafile through ten acts of queued
 * commands and clicks. Acts that click compute their point from the window or icon as it stands at
 * that moment, store it through pressed and queue the press; the others send a menu command. The
 * acts depend on their order: the paste needs the picture made before it, and the slide acts need
 * the strip that Slide Show opens. RunSmallWindowsProgramScenario sets pressed for one run.
 */
#include "testing/small_windows_program_scenario.h"

#include <iterator>
#include <vector>

#include "desktop/icon_windows.h"
#include "desktop/picture_windows.h"
#include "os/clipboard.h"
#include "os/headless/headless.h"
#include "platform/floating_palettes.h"
#include "platform/palette_records.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "testing/desktop_program_scenario.h"
#include "testing/palettes_program_scenario.h"
#include "testing/window_manager_for_test.h"

namespace korvel {

namespace {

constexpr uint16_t kNewCorkboard = 1353;
constexpr uint16_t kNewPicture = 1356;
constexpr uint16_t kSlideShow = 164;
constexpr uint16_t kOpen = 130;
// The two key shortcuts are queued as command numbers, not as key presses.
constexpr uint16_t kControlU = 8003;
constexpr uint16_t kControlThree = 8013;
constexpr int kNewSlideItem = 1;  // the popups count their items from 1
constexpr int kPastePictureItem = 1;
// The strip's text area, from its port's top-left.
constexpr int32_t kStripTextH = 50;
constexpr int32_t kStripTextV = 34;

SmallWindowsProgramPoints* pressed = nullptr;

void Reopened() {}
void NewCorkboardFromMenu() { QueueMenuCommand(kNewCorkboard); }
void NewPictureFromMenu() { QueueMenuCommand(kNewPicture); }

// The open picture's content, in main-window coordinates.
const OpenWindowRecord* PictureRecord() {
  // Takes the first record in list order that lies in the document layer and whose owner has the
  // picture window kind; nullptr when no picture is open, which the paste act treats as nothing to
  // do.
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && WindowKindOfObject(open->owner) == kPictureWindowKind) {
      return open;
    }
  }
  return nullptr;
}

// Another program's image, then Paste, the first item of the picture's popup, which the
// right button opens.
void PasteOtherProgramsImage() {
  const OpenWindowRecord* picture = PictureRecord();
  if (picture == nullptr) return;
  // The middle of the window's rect, v before h, as PixelPoint takes them. A rect from 100 to 200
  // down and 40 to 140 across gives v 150, h 90.
  const PixelPoint at{static_cast<int16_t>((picture->rect.top + picture->rect.bottom) / 2),
                      static_cast<int16_t>((picture->rect.left + picture->rect.right) / 2)};
  if (pressed != nullptr) pressed->picture = at;
  os::Headless().OtherProgramOffersImage(os::ClipboardImageData{
      kOtherProgramsImageWidth, kOtherProgramsImageHeight,
      std::vector<uint8_t>(std::begin(kOtherProgramsImage), std::end(kOtherProgramsImage))});
  // The image and the popup's answer are both set up before the right click that opens the popup
  // is queued.
  os::Headless().ScriptPopupAnswer({kPastePictureItem});
  QueueRightClick(at.h, at.v);
}

void SlideShowFromMenu() { QueueMenuCommand(kSlideShow); }

// Stands twice in kActs, as acts 6 and 9. The point is worked out anew from the strip's rect at
// each call, and the later one replaces the earlier in stripText.
void NewSlideFromStripPopup() {
  const OpenWindowRecord* strip = WindowRecordOf(PaletteRecord(kSlideShowPalette));
  if (strip == nullptr) return;
  // The text area's offsets are added to the strip's top-left, so a strip at top 20, left 10 is
  // pressed at v 54, h 60.
  const PixelPoint at{static_cast<int16_t>(strip->rect.top + kStripTextV),
                      static_cast<int16_t>(strip->rect.left + kStripTextH)};
  if (pressed != nullptr) pressed->stripText = at;
  os::Headless().ScriptPopupAnswer({kNewSlideItem});
  QueueLeftClick(at.h, at.v);
}

void OpenHeight() {
  PixelRect icon;
  // When the icon isn't shown, neither the click nor Open is queued, so Open can't act on some
  // other selection.
  if (!ShownIconRect(DocumentObjectNamed("height"), &icon)) return;
  const PixelPoint at{static_cast<int16_t>((icon.top + icon.bottom) / 2),
                      static_cast<int16_t>((icon.left + icon.right) / 2)};
  if (pressed != nullptr) pressed->heightIcon = at;
  // The click selects the icon and Open then works on the selection, so the two must stay in this
  // order.
  QueueLeftClick(at.h, at.v);
  QueueMenuCommand(kOpen);
}

void ControlU() { QueueMenuCommand(kControlU); }
void ControlThree() { QueueMenuCommand(kControlThree); }

// The position in this array is the act's number, and the number closing each entry of kSteps is
// how many acts have run by that picture: 4 takes the run through the paste. An act put in the
// middle shifts the numbers after it.
constexpr ScenarioStep kActs[] = {Reopened,           NewCorkboardFromMenu,   NewPictureFromMenu,
                                  PasteOtherProgramsImage, SlideShowFromMenu, NewSlideFromStripPopup,
                                  OpenHeight,         ControlU,               NewSlideFromStripPopup,
                                  ControlThree};

constexpr ScenarioPicture kSteps[] = {
    {"small_windows_program_01_reopened",
     "Korvel started on the button run's datafile: height's icon on the desktop", 1},
    {"small_windows_program_02_corkboard", "Data > New > CorkBoard: an empty corkboard open", 2},
    {"small_windows_program_03_picture",
     "Data > New > Picture: the corkboard holding an empty picture, the picture active", 3},
    {"small_windows_program_04_pasted",
     "another program's 3 by 2 image taken onto the clipboard, then Paste from the picture's "
     "popup: the picture shows it",
     4},
    {"small_windows_program_05_slide_show", "Slide Show: the strip reading \"No Slide Show\"", 5},
    {"small_windows_program_06_new_slide",
     "New Slide from the strip's popup: the strip reading \"#1 of 1\"", 6},
    {"small_windows_program_07_height_open",
     "height's icon clicked and opened: height's window open in front", 7},
    {"small_windows_program_08_on_slide",
     "Ctrl+U: height's window put on the first slide, its boxes gone from its title bar, its "
     "icon gone from the desktop",
     8},
    {"small_windows_program_09_second_slide",
     "New Slide again: the strip reading \"#2 of 2\", height's window closed with its slide", 9},
    {"small_windows_program_10_next_slide",
     "Ctrl+3, the next slide, which wraps to the first: the strip reading \"#1 of 2\", "
     "height's window open again",
     10},
};
// The two asserts tie both arrays to the count in the header; they don't check that a description
// fits its act.
static_assert(std::size(kSteps) == kSmallWindowsProgramStepCount);
static_assert(std::size(kActs) == kSmallWindowsProgramStepCount);

}  // namespace

std::span<const ScenarioPicture> SmallWindowsProgramSteps() { return kSteps; }

// A point whose act isn't reached keeps what the caller put there: with acts 3 none of the three
// is written. pressed is cleared after the run, so it doesn't outlive the caller's struct.
os::Surface RunSmallWindowsProgramScenario(const std::string& datafile, size_t acts,
                                           SmallWindowsProgramPoints* points) {
  pressed = points;
  os::Surface taken = RunProgramScenario(kSmallWindowsProgramWidth, kSmallWindowsProgramHeight,
                                         kActs, acts, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
