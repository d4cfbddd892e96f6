/*
 * Builds a datafile holding a relation with four variables, then reopens it and works the
 * reshaping commands on it by queued clicks and menu commands. MakeAndSave is the one step of the
 * run that writes the datafile; the functions in kActs are the steps of the run that reopens it. A
 * step finds its icons by variable name, queues the input and, through Note, records the same
 * gestures for the caller. The file-level noted and data carry state between the steps, so two
 * runs can't overlap.
 */
#include "testing/reshape_program_scenario.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "desktop/document_objects.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_windows.h"
#include "desktop/variable_relations.h"
#include "os/headless/headless.h"
#include "os/menu.h"
#include "platform/dialog_templates.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/document.h"
#include "store/front_window.h"
#include "store/object_names.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

constexpr PixelRect kFolderRect{40, 20, 150, 250};
// MakeAndSave sizes the relation from kXs alone, so the four lists need the same length, six items
// here.
const std::vector<std::string> kXs = {"3", "1", "4", "1", "5", "9"};
const std::vector<std::string> kCounts = {"1", "0", "2", "1", "0", "1"};
const std::vector<std::string> kGroups = {"m", "f", "m", "f", "f", "m"};
const std::vector<std::string> kWeights = {"2", "7", "1", "8", "2", "8"};
constexpr uint16_t kRepeatCommand = 201;
constexpr uint16_t kReplicateCommand = 202;
constexpr uint16_t kAppendCommand = 203;
constexpr uint16_t kSplitCommand = 204;
constexpr uint16_t kTransposeCommand = 205;
constexpr int16_t kWholeField = 8;

ReshapeGestures* noted = nullptr;
CellId data = kNoCell;

void MakeAndSave() {
  CloseAllWindows();
  const CellId relation = RelationObjectForTest(static_cast<int32_t>(kXs.size()));
  CellId desktop = kNoCell;
  // Both early returns come before SaveScenarioDatafile, so this step doesn't save a half-built
  // relation.
  if (!GetRoleObject(kRootFolderRole, &desktop)) return;
  NameNewObject(relation, fixtures::Counted("data"));
  MoveObjectToFolder(relation, desktop);
  for (const auto& [name, items] : {std::pair{"x", &kXs}, std::pair{"n", &kCounts},
                                     std::pair{"g", &kGroups}, std::pair{"w", &kWeights}}) {
    if (MemberOfItemsForTest(relation, name, *items) == kNoCell) return;
  }
  SetSavedObjectViewRect(relation, kFolderRect);
  OpenOrSelectObjectWindow(relation, true);
  SaveScenarioDatafile();
}

// The reopened relation "data" and its member of the name.
CellId Member(const std::string& name) {
  // Once found, the cell is kept for the rest of the run, so relations that the commands add can't
  // change which one the steps click in. With no break in the scan, the match with the highest
  // cell id wins.
  if (data == kNoCell) {
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && NameOfObjectForTest(id) == "data" &&
          !RelationMembers(id).empty()) {
        data = id;
      }
    }
  }
  if (data == kNoCell) return kNoCell;
  for (const CellId member : RelationMembers(data)) {
    if (NameOfObjectForTest(member) == name) return member;
  }
  return kNoCell;
}

// An empty outer list has no back(), so a step must open its own list before it notes anything.
void Note(const ReshapeGesture& gesture) {
  if (noted != nullptr && !noted->empty()) noted->back().push_back(gesture);
}

// The gesture is noted before the test for a shown icon, so the list keeps its length when the
// icon isn't found: the entry then holds {0, 0} and no click is queued. A menu choice goes through
// Manip() instead.
void Gesture(ReshapeGesture::Kind kind, const char* name) {
  const PixelPoint at = ShownIconMiddle(Member(name));
  Note(ReshapeGesture{kind, at});
  if (at.h == 0) return;
  switch (kind) {
    case ReshapeGesture::Kind::Click: QueueLeftClick(at.h, at.v); break;
    case ReshapeGesture::Kind::ControlClick: QueueControlClick(at.h, at.v); break;
    case ReshapeGesture::Kind::ShiftClick: QueueShiftClick(at.h, at.v); break;
    case ReshapeGesture::Kind::Manip: break;
  }
}

// The place of the command's item in its menu of the bar counted from the menu's last item
// (1 for the last), separators left out; 0 when no menu of the bar holds it.
int32_t PlaceFromEnd(uint16_t command) {
  // In a menu of A, a separator, B and C, the walk from the end gives C place 1, B place 2 and A
  // place 3. Bar entries with a menu index out of range are skipped.
  const os::MenuBar& bar = os::CurrentMenuBar();
  for (const os::MenuBarEntry& entry : bar.bar) {
    if (entry.menu < 0 || static_cast<size_t>(entry.menu) >= bar.menus.size()) continue;
    const std::vector<os::MenuItem>& items = bar.menus[static_cast<size_t>(entry.menu)].items;
    int32_t place = 0;
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (item->kind == os::MenuItemKind::Separator) continue;
      ++place;
      if (item->kind == os::MenuItemKind::Command && item->id == command) return place;
    }
  }
  return 0;
}

// mnemonic must point to a string, as its first character is read; an empty one, as the append
// steps pass, makes the place from the end the way to the item.
void Manip(uint16_t command, const char* mnemonic) {
  const int32_t ups = *mnemonic == '\0' ? PlaceFromEnd(command) : 0;
  Note(ReshapeGesture{ReshapeGesture::Kind::Manip, {}, mnemonic, nullptr, ups});
  QueueMenuCommand(command);
}

// A click on the empty desktop first, so that a step's click on the icon the step before
// clicked is no double click, and the step starts from no selection.
constexpr PixelPoint kEmptyDesktop{300, 450};

// The new list has to exist before the first Note, which writes into the last one. PixelPoint
// takes v first, so the click falls at h 450, v 300, beyond the largest coordinate of kFolderRect,
// 250.
void StartStep() {
  if (noted != nullptr) noted->emplace_back();
  Note(ReshapeGesture{ReshapeGesture::Kind::Click, kEmptyDesktop});
  QueueLeftClick(kEmptyDesktop.h, kEmptyDesktop.v);
}

// Queues nothing but still adds an empty list, so that list i of the gestures belongs to
// kSteps[i].
void Reopened() {
  if (noted != nullptr) noted->emplace_back();
}
void Repeat() {
  StartStep();
  Gesture(ReshapeGesture::Kind::Click, "x");
  // The answer is scripted before the command that opens the dialog is queued. The gesture is
  // noted directly, since Manip() has no parameter for typed text.
  os::Headless().Dialogs().Script(
      kRepeatVariablesTemplate,
      {os::DialogAction::Type(kWholeField, kRepeatWholeTimes), os::DialogAction::Enter()});
  Note(ReshapeGesture{ReshapeGesture::Kind::Manip, {}, "e", kRepeatWholeTimes});
  QueueMenuCommand(kRepeatCommand);
}
void Replicate() {
  StartStep();
  Gesture(ReshapeGesture::Kind::Click, "x");
  Gesture(ReshapeGesture::Kind::ShiftClick, "n");
  Manip(kReplicateCommand, "a");
}
// Two Ys and as many Xs: the lists pair up.
void ParallelAppend() {
  StartStep();
  Gesture(ReshapeGesture::Kind::Click, "x");
  Gesture(ReshapeGesture::Kind::ControlClick, "n");
  Gesture(ReshapeGesture::Kind::ShiftClick, "g");
  Gesture(ReshapeGesture::Kind::ShiftClick, "w");
  Manip(kAppendCommand, "");
}
void AppendAndMakeGroup() {
  StartStep();
  Gesture(ReshapeGesture::Kind::Click, "x");
  Gesture(ReshapeGesture::Kind::ControlClick, "n");
  Manip(kAppendCommand, "");
}
void Split() {
  StartStep();
  Gesture(ReshapeGesture::Kind::Click, "x");
  Gesture(ReshapeGesture::Kind::ShiftClick, "g");
  Manip(kSplitCommand, "l");
}
void Transpose() {
  StartStep();
  Gesture(ReshapeGesture::Kind::Click, "g");
  Gesture(ReshapeGesture::Kind::ShiftClick, "x");
  Manip(kTransposeCommand, "b");
}

// Entry i describes the picture after kActs[i]. The asserts compare lengths, not order, so a step
// moved in one array must be moved in the other.
constexpr ReshapeProgramStep kSteps[] = {
    {"reshape_program_01_reopened",
     "Korvel started on a datafile that reopens the folder of the relation data with its "
     "variables x, n, g and w"},
    {"reshape_program_02_repeat",
     "a click on x, Manip > Repeat Variables..., 2 typed for the entire sequence and OK"},
    {"reshape_program_03_replicate",
     "a click on x, a Shift-click on n (X), Manip > Replicate Y by X"},
    {"reshape_program_04_parallel_append",
     "a click on x, a Control-click on n (a second Y), Shift-clicks on g and w (two Xs), "
     "Manip > Parallel Append: x followed by g, n followed by w"},
    {"reshape_program_05_append",
     "a click on x, a Control-click on n (a second Y), Manip > Append and Make Group Variable"},
    {"reshape_program_06_split",
     "a click on x, a Shift-click on g (X), Manip > Split into Variables by Group"},
    {"reshape_program_07_transpose",
     "a click on g, a Shift-click on x (X), Manip > Transpose Variables: x's cases named by g"},
};
static_assert(std::size(kSteps) == kReshapeProgramStepCount);
constexpr ScenarioStep kActs[] = {Reopened, Repeat, Replicate, ParallelAppend,
                                  AppendAndMakeGroup, Split, Transpose};
static_assert(std::size(kActs) == kReshapeProgramStepCount);

}  // namespace

bool WriteReshapeDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kReshapeProgramWidth, kReshapeProgramHeight, kMake);
}

std::span<const ReshapeProgramStep> ReshapeProgramSteps() { return kSteps; }

// Lists are appended to *gestures without clearing it, so pass it empty if list i is to match step
// i. data is reset because a cell id found in one run means nothing in the next.
os::Surface RunReshapeProgramScenario(const std::string& datafile, size_t steps,
                                      ReshapeGestures* gestures) {
  noted = gestures;
  data = kNoCell;
  os::Surface taken = RunProgramScenario(kReshapeProgramWidth, kReshapeProgramHeight, kActs,
                                         steps, {datafile});
  noted = nullptr;
  data = kNoCell;
  return taken;
}

}  // namespace korvel
