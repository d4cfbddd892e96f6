/*
 * Makes a datafile with two variable windows open side by side, then replays clicks, keys and
 * clipboard commands on it. Each act queues input for the running program or changes the headless
 * clipboard, and a picture is taken after a given number of acts, not after each one. Click
 * positions are worked out from x's window as it stands when the act runs, and are reported
 * through the file-wide pointer `pressed`, which is set only during RunTypingProgramScenario.
 */
#include "testing/typing_program_scenario.h"

#include <iterator>
#include <string>
#include <vector>

#include "os/headless/headless.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/window_records.h"
#include "store/document.h"
#include "testing/desktop_program_scenario.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

constexpr int32_t kCases = 12;
constexpr uint16_t kPalettesCommand = 289;
constexpr uint16_t kCopyCommand = 100;
constexpr uint16_t kPasteCommand = 101;
// Ten rows each: 3 + 10 x 13 of text area.
constexpr PixelRect kXContent{40, 20, 180, 160};
constexpr PixelRect kYContent{40, 190, 180, 330};
constexpr int32_t kRowTop = 3;
constexpr int32_t kRowHeight = 13;

TypingProgramPoints* pressed = nullptr;

// A failure returns before the save, so no partial datafile is saved. Both variables belong to one
// relation, which is why a selection or a paste made in x shows in y too.
void MakeAndSave() {
  CloseAllWindows();
  const CellId relation = RelationOnDesktopForTest(kCases);
  if (relation == kNoCell) return;
  std::vector<std::string> accented = CountingItemsForTest(kCases, 100);
  // One byte in the store's encoding; on the system clipboard the same letter is the two UTF-8
  // bytes C3 A9, as kTypingProgramCopied expects.
  accented[5] = "caf\x8E";  // e acute in Mac Roman
  const CellId x = MemberOfItemsForTest(relation, "x", CountingItemsForTest(kCases));
  const CellId y = MemberOfItemsForTest(relation, "y", accented);
  if (x == kNoCell || y == kNoCell) return;
  OpenOrSelectObjectWindow(x, true);
  SetObjectWindowContentRect(x, kXContent);
  OpenOrSelectObjectWindow(y, true);
  SetObjectWindowContentRect(y, kYContent);
  SaveScenarioDatafile();
}

// The middle of the line's row in x's open window; {0, 0} when it is not open.
PixelPoint LineOfX(int32_t line) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(DocumentObjectNamed("x"), &record)) return PixelPoint{};
  const PixelRect& content = WindowRecordOf(record)->rect;
  return PixelPoint{static_cast<int16_t>(content.top + kRowTop + kRowHeight * line + 6),
                    static_cast<int16_t>(content.left + 40)};
}

// Stores the point for the caller as well as returning it, so the place reported is exactly the
// place clicked.
PixelPoint Note(PixelPoint TypingProgramPoints::*point, int32_t line) {
  const PixelPoint at = LineOfX(line);
  if (pressed != nullptr) pressed->*point = at;
  return at;
}

// Each character comes at one of the program's waits, as a user's keys come.
void Type(const char* text) {
  for (const char* at = text; *at != '\0'; ++at) {
    // Through unsigned char, so that a byte above 127 would not turn into a huge code where char
    // is signed.
    QueueTypedCharacter(static_cast<unsigned char>(*at));
  }
}

// The palettes put away, so that both windows show whole.
void Reopened() { QueueMenuCommand(kPalettesCommand); }
void ClickCaseTwo() {
  const PixelPoint at = Note(&TypingProgramPoints::caseTwo, 2);
  QueueLeftClick(at.h, at.v);
}
void TypeIntoX() { Type(kTypingProgramIntoX); }
void PressTab() { Type("\t"); }
void TypeIntoY() { Type(kTypingProgramIntoY); }
void PressReturn() { Type("\r"); }
void ClickCaseFour() {
  const PixelPoint at = Note(&TypingProgramPoints::caseFour, 4);
  QueueLeftClick(at.h, at.v);
}
// Extends the selection that ClickCaseFour began, so it has to come after it.
void ShiftClickCaseSix() {
  const PixelPoint at = Note(&TypingProgramPoints::caseSix, 6);
  QueueShiftClick(at.h, at.v);
}
void Copy() { QueueMenuCommand(kCopyCommand); }
// Comes between Copy and Paste and replaces what Copy put on the clipboard. To look at the copied
// text itself, a run must stop after nine acts.
void AnotherProgramTakesTheClipboard() {
  os::Headless().OtherProgramTakesClipboard(kTypingProgramPasted);
}
void Paste() { QueueMenuCommand(kPasteCommand); }

constexpr ScenarioStep kActs[] = {Reopened,      ClickCaseTwo,      TypeIntoX,
                                  PressTab,      TypeIntoY,         PressReturn,
                                  ClickCaseFour, ShiftClickCaseSix, Copy,
                                  AnotherProgramTakesTheClipboard,  Paste};

// The last number of each entry is how many acts have run when its picture is taken: 3 means
// Reopened, ClickCaseTwo and TypeIntoX. An act put into kActs therefore shifts the numbers of the
// pictures after it. In the last picture two pasted rows replace three cases, so 12 - 3 + 2 = 11
// remain.
constexpr ScenarioPicture kSteps[] = {
    {"typing_program_01_reopened",
     "Korvel started on a datafile that reopens x (line i reads i) and y (100 + i, line 5 "
     "\"caf\" and e acute) of one relation of twelve cases side by side, the palettes put away",
     1},
    {"typing_program_02_typed",
     "a click on case 2 of x, then \"7.5\" typed: the line open, the caret after the text", 3},
    {"typing_program_03_tab",
     "then Tab: x's line shows \"7.5\", y in front with case 2 open and its text highlighted", 4},
    {"typing_program_04_returned",
     "then \"abc\" and Return: y's line shows \"abc\", x in front with an insertion point "
     "before case 3 in both",
     6},
    {"typing_program_05_selected",
     "a click on case 4 of x and a Shift-click on case 6: cases 4 to 6 selected in both", 8},
    {"typing_program_06_pasted",
     "then Copy, another program's two rows of two columns taken onto the clipboard, and Paste "
     "over the selection: cases 4 to 6 become p and r in x, q and u umlaut in y, eleven cases, "
     "an insertion point after them",
     std::size(kActs)},
};
static_assert(std::size(kSteps) == kTypingProgramStepCount);

}  // namespace

bool WriteTypingProgramDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kTypingProgramWidth, kTypingProgramHeight, kMake);
}

std::span<const ScenarioPicture> TypingProgramSteps() { return kSteps; }

// Eleven acts against six pictures, so this is the count to pass for a whole run, not
// kTypingProgramStepCount.
size_t TypingProgramActCount() { return std::size(kActs); }

os::Surface RunTypingProgramScenario(const std::string& datafile, size_t acts,
                                     TypingProgramPoints* points,
                                     const std::function<void()>& look) {
  // The acts write through this while the program runs; it is cleared afterwards because the
  // struct belongs to the caller.
  pressed = points;
  os::Surface taken = RunProgramScenario(kTypingProgramWidth, kTypingProgramHeight, kActs, acts,
                                         {datafile}, look);
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
