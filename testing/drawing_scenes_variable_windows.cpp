// The variable windows' scenes: whole runs of the program in which a member variable of 40
// cases (line i reads "i") opens in a window of ten rows and the user's hand, or a brush
// written into the relation's case-state block, changes what it shows.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "desktop/variable_relations.h"
#include "desktop/variable_requests.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "os/headless/headless.h"
#include "platform/floating_palettes.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/window_records.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/current_window.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

// Opens one or two variables of a single relation and pictures their windows after a short list of
// steps. Some steps queue mouse events at points worked out from the first window's place, so they
// pass through the program's own event handling; others call the selection, scrolling or failure
// code directly. The ids of the relation and variables are shared between the steps of a run,
// which is why each list begins with an opening step. Selection belongs to the relation and is
// given as ranges whose end is not included.
constexpr int32_t kWidth = 360;
constexpr int32_t kHeight = 220;
// Ten rows: 3 + 10 x 13 of text area, the content 140 high.
constexpr PixelRect kFirstWindow{40, 20, 180, 160};
// The same top and bottom as the first window, so equal rows stand at equal heights, with 30
// pixels between the two contents.
constexpr PixelRect kSecondWindow{40, 190, 180, 330};

struct SceneObjects {
  CellId relationObject = kNoCell;
  CellId first = kNoCell;
  CellId second = kNoCell;
};
// Refilled by each opening step; second stays kNoCell in the runs that open one variable.
SceneObjects objects;

bool AnyWindow(CellId) { return true; }

// The 40 items match the 40 cases of the relation that OpenOneVariable makes.
CellId NewMember(CellId relationObject, const char* name) {
  return MemberOfItemsForTest(relationObject, name, CountingItemsForTest(40));
}

void OpenVariable(CellId variable, const PixelRect& content) {
  OpenOrSelectObjectWindow(variable, true);
  SetObjectWindowContentRect(variable, content);
}

void OpenOneVariable() {
  // The palettes put away, so that the windows show whole.
  TogglePalettes();
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  objects = SceneObjects{};
  objects.relationObject = RelationObjectForTest(40);
  objects.first = NewMember(objects.relationObject, "x");
  OpenVariable(objects.first, kFirstWindow);
}

// Builds on the single opening, so the palettes are toggled once, and adds the second variable to
// the same relation, which is what lets one window's scrolling carry the other along.
void OpenTwoVariables() {
  OpenOneVariable();
  objects.second = NewMember(objects.relationObject, "y");
  OpenVariable(objects.second, kSecondWindow);
}

// A point of the first window's content in the main window.
int32_t H(int32_t h) { return kFirstWindow.left + h; }
int32_t V(int32_t v) { return kFirstWindow.top + v; }
// Rows start 3 below the content's top and are 13 high, and 6 more reaches the middle: row 2 gives
// 3 + 26 + 6 = 35, or 75 in the main window. The row equals the case number only while the window
// is not scrolled.
int32_t RowMiddle(int32_t line) { return V(3 + 13 * line + 6); }

// The lower arrow of the bar, pressed once per step; five pages of the track below the thumb.
void PressLowerArrow() { QueueLeftClick(H(133), V(140 - 14 - 5)); }
// On the bar's column like the arrow press, but 13 pixels higher. The thumb has to stay above this
// point through the three presses, or the next one would land on it instead of the track.
void PressPageBelow() { QueueLeftClick(H(133), V(108)); }
void ClickLineTwo() { QueueLeftClick(H(40), RowMiddle(2)); }
void ShiftClickLineSix() {
  os::Event down = os::LeftButtonEvent(os::EventKind::MouseDown, H(40), RowMiddle(6), true);
  // Shift is set on both the press and the release, as it would be with the key held through the
  // click.
  down.shiftDown = true;
  os::Event up = os::LeftButtonEvent(os::EventKind::MouseUp, H(40), RowMiddle(6), false);
  up.shiftDown = true;
  os::Headless().QueueHandEvent(down);
  os::Headless().QueueHandEvent(up);
}
// Equal start and end make an empty range, which is an insertion point before case 4 and selects
// nothing.
void InsertionPointAtFour() {
  CallInObjectWindow(objects.first, 0, +[](int32_t) { SetFrontRelationCaseMarks(4, 4); });
}
// The range from 4 up to but not including 5 selects case 4 alone, and so replaces the insertion
// point.
void NoInsertionPoint() {
  CallInObjectWindow(objects.first, 0, +[](int32_t) { SetFrontRelationCaseMarks(4, 5); });
}

// Cases 1, 2, 5 and 8 selected by a brush, as a plot writes them.
void BrushFourCases() {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  // If the relation or its flags cannot be had, the step leaves the selection as it was.
  if (!GetCachedRelation(objects.relationObject, relation.out()) ||
      !OpenCaseFlagsForChange(relation.id(), &states, &count)) {
    return;
  }
  // These toggle, so they select because nothing is selected in the newly opened variable. The
  // ends are not included: 1 to 3 covers cases 1 and 2, 5 to 6 covers case 5, and 8 to 9 covers
  // case 8.
  ToggleSelectionInStateBlock(states, 1, 3);
  ToggleSelectionInStateBlock(states, 5, 6);
  ToggleSelectionInStateBlock(states, 8, 9);
  // Announced once, after the three changes, and for the selection alone, since no colours were
  // touched.
  NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
}

void FailToCalculate() { ShowNumbersViewFailure(objects.first); }

void ScrollFirstToTwelve() {
  // The scrolling function takes the line as its argument and works on the window made current for
  // the call, so it can be passed without a lambda.
  CallInObjectWindow(objects.first, 12, ScrollVariableWindowsTo);
}

constexpr ScenarioStep kScrolledToEnd[] = {OpenOneVariable, PressPageBelow, PressPageBelow,
                                           PressPageBelow, PressLowerArrow};
// The plain click has to come first: it sets the case from which the Shift-click extends the
// selection.
constexpr ScenarioStep kRange[] = {OpenOneVariable, ClickLineTwo, ShiftClickLineSix};
constexpr ScenarioStep kBitSet[] = {OpenOneVariable, BrushFourCases};
constexpr ScenarioStep kBarOn[] = {OpenOneVariable, InsertionPointAtFour};
// The bar is shown before it is removed, so the picture also proves that it gets erased.
constexpr ScenarioStep kBarOff[] = {OpenOneVariable, InsertionPointAtFour, NoInsertionPoint};
constexpr ScenarioStep kTwoScrolled[] = {OpenTwoVariables, ScrollFirstToTwelve};
constexpr ScenarioStep kFailed[] = {OpenOneVariable, FailToCalculate};

// The list's length is deduced from the array, so a run goes through its whole list.
template <size_t N>
os::Surface Run(const ScenarioStep (&steps)[N]) {
  return RunProgramScenario(kWidth, kHeight, steps, N);
}

os::Surface taken;
void Show(const os::Surface& surface) {
  taken = surface;
  os::ClientSurface() = taken;
}
void DrawScrolledToEnd() { Show(Run(kScrolledToEnd)); }
void DrawRange() { Show(Run(kRange)); }
void DrawBitSet() { Show(Run(kBitSet)); }
void DrawBarOn() { Show(Run(kBarOn)); }
void DrawBarOff() { Show(Run(kBarOff)); }
void DrawTwoScrolled() { Show(Run(kTwoScrolled)); }
void DrawFailed() { Show(Run(kFailed)); }

// The sizes given here have to agree with those Run uses, because Show replaces the entire client
// surface with the run's.
constexpr DrawingScene kVariableWindowScenes[] = {
    {"variable_window_scrolled_to_end",
     "a variable of 40 cases in ten rows, three page presses and an arrow press below the "
     "thumb: cases 31-39 and one empty row, the thumb at the bottom",
     kWidth, kHeight, DrawScrolledToEnd},
    {"variable_window_range",
     "a click on case 2, then a Shift-click on case 6: cases 2-6 inverted",
     kWidth, kHeight, DrawRange},
    {"variable_window_bit_set",
     "cases 1, 2, 5 and 8 selected by a brush written into the relation's state words: those "
     "rows filled, their text in the background colour",
     kWidth, kHeight, DrawBitSet},
    {"variable_window_bar_on",
     "an insertion point before case 4: a one-pixel bar across the top of its row",
     kWidth, kHeight, DrawBarOn},
    {"variable_window_bar_off",
     "then case 4 selected: the bar gone, row 4 inverted",
     kWidth, kHeight, DrawBarOff},
    {"variable_windows_scrolled_together",
     "two variables of one relation side by side; the left one scrolled to case 12 and the "
     "right one with it",
     kWidth, kHeight, DrawTwoScrolled},
    {"variable_window_failed_to_calculate",
     "the variable's values replaced by the failure text: one line \"{Failed to calculate}\", "
     "nothing to scroll",
     kWidth, kHeight, DrawFailed},
};

}  // namespace

std::span<const DrawingScene> VariableWindowDrawingScenes() { return kVariableWindowScenes; }

}  // namespace korvel
