/*
 * Makes a small datafile through a program run, then replays fixed lists of acts on it and hands
 * back pictures of the client area. The acts press nothing themselves: they find objects by name,
 * script the answers that a popup or dialog will ask for, and queue clicks and menu commands for
 * the running program. The points they press go out through the file-wide pointer `pressed`, which
 * is set only while RunTrashScenario runs. The popup run uses its own list of acts and takes its
 * picture from a hook while a popup is open.
 */
#include "testing/trash_scenario.h"

#include <iterator>

#include "desktop/folder_windows.h"
#include "desktop/icon_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/text_windows.h"
#include "desktop/variable_relations.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/dialog_templates.h"
#include "platform/window_closing.h"
#include "platform/window_opening.h"
#include "platform/window_records.h"
#include "store/document.h"
#include "store/expression_nodes.h"
#include "store/front_window.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_manager_scenario.h"

namespace korvel {

namespace {

constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kLogFunction = 120;
constexpr uint16_t kEmptyTrash = 162;
constexpr uint16_t kPalettesCommand = 289;  // Palettes, Ctrl+M
constexpr uint16_t kSelectorAssign = 1761;
constexpr PropertyKey kIconPlaceKey = -107;
constexpr int kThrowAwayItem = 3;
constexpr int kRenameWindowItem = 1;

TrashScenarioPoints* pressed = nullptr;

// Puts h in the high 16 bits and v in the low 16: Packed(40, 30) is 30 x 65536 + 40 = 1966120.
// Each goes through uint16_t first, so that a negative v cannot spread its sign bits over h.
int32_t Packed(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

// Gives kNoCell when the role lookup fills nothing in.
CellId Desktop() {
  CellId desktop = kNoCell;
  GetRoleObject(kRootFolderRole, &desktop);
  return desktop;
}

void OnDesktopAt(CellId object, int32_t v, int32_t h) {
  MoveObjectToFolder(object, Desktop());
  SetProperty(object, kIconPlaceKey, Packed(v, h));
}

// Stores the window's rectangle with the folder while no window is open yet; MakeAndSave opens the
// windows afterwards. kNoCell means that the folder could not be made.
CellId FolderOnDesktop(const char* name, int32_t v, int32_t h, const PixelRect& rect) {
  CellId folder = kNoCell;
  if (!MakeFolder(fixtures::Counted(name), &folder)) return kNoCell;
  OnDesktopAt(folder, v, h);
  SetSavedObjectViewRect(folder, rect);
  return folder;
}

// Runs as the single act of the making run. Each failure returns before SaveScenarioDatafile, so a
// half-built document is not saved. The later acts find "height", "Box" and "Used" by these names,
// so a name changed here must be changed there too.
void MakeAndSave() {
  CloseAllWindows();
  CellId relation = kNoCell;
  CellId height = kNoCell;
  {
    // The scope object lives to the end of this block, so it covers the making of the relation and
    // height but not that of d and the folders.
    NewObjectFolderScope scope;
    RelationCriteria criteria;
    criteria.caseCount = 3;
    CellId previous = kNoCell;
    if (!FindOrMakeRelationForCases(criteria, &previous, &relation) ||
        !NewMemberVariable(relation, kNoCell, fixtures::Counted("height"), &height)) {
      return;
    }
  }
  OnDesktopAt(height, 40, 30);
  CellId node = kNoCell;
  CellId derived = kNoCell;
  if (!NewNodeWithArgument(kLogFunction, height, &node) ||
      !MakeDerivedVariable(node, fixtures::Counted("d"), &derived)) {
    return;
  }
  const CellId plot = NamedObjectForTest("scatter", kPlotKind);
  // This reference from scatter to d is what makes the last Empty Trash refuse, once d has gone
  // into the trash inside Used.
  if (!LinkReference(plot, derived, kFirstArgumentKey)) return;
  OnDesktopAt(plot, 40, 90);
  // Folder windows are 80 high.
  const CellId box = FolderOnDesktop("Box", 110, 30, PixelRect{110, 170, 190, 400});
  const CellId used = FolderOnDesktop("Used", 110, 90, PixelRect{220, 170, 300, 400});
  if (box == kNoCell || used == kNoCell) return;
  MoveObjectToFolder(derived, used);
  OpenOrSelectObjectWindow(box, true);
  // Opened after Box, so that Used is the window in front when the datafile is reopened.
  OpenOrSelectObjectWindow(used, true);
  SaveScenarioDatafile();
}

// Searches the open document windows, not the desktop's contents, so a folder whose window is
// closed gives kNoCell even if its icon still exists.
CellId OpenFolderNamed(const char* name) {
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && NameOfObjectForTest(open->owner) == name) {
      return open->owner;
    }
  }
  return kNoCell;
}

// Looks only at what lies directly on the desktop: d, which is inside Used, would not be found.
CellId OnDesktopNamed(const char* name) {
  for (int32_t id : IdsInProperty(Desktop(), kFolderContentsKey)) {
    if (NameOfObjectForTest(id) == name) return id;
  }
  return kNoCell;
}

PixelPoint Middle(const PixelRect& rect) {
  return PixelPoint{static_cast<int16_t>((rect.top + rect.bottom) / 2),
                    static_cast<int16_t>((rect.left + rect.right) / 2)};
}

// The palettes put away, so that the trash at the bottom right shows.
void ReopenedPalettesPutAway() { QueueMenuCommand(kPalettesCommand); }

// When the icon is not shown nothing is queued, not even the command, and the point keeps its old
// value. The click is queued ahead of Assign because the command works on the selection that the
// click makes.
void ClickHeightAndAssignSelector() {
  PixelRect icon;
  if (!ShownIconRect(OnDesktopNamed("height"), &icon)) return;
  const PixelPoint at = Middle(icon);
  if (pressed != nullptr) pressed->heightIcon = at;
  QueueLeftClick(at.h, at.v);
  QueueMenuCommand(kSelectorAssign);
}

// The member pointer says which field of the points gets the place pressed, so one body serves
// both folders. A point of {0, 0} means there is no close box to press, and then neither the
// answer nor the click is left behind. The popup's answer is scripted before the click is queued,
// so that it is ready when the popup opens.
void ThrowAway(const char* folder, PixelPoint TrashScenarioPoints::*point) {
  const PixelPoint box = FrameBoxPoint(OpenFolderNamed(folder), FramePart::kCloseBox);
  if (box.h == 0 && box.v == 0) return;
  if (pressed != nullptr) pressed->*point = box;
  os::Headless().ScriptPopupAnswer({kThrowAwayItem});
  QueueRightClick(box.h, box.v);
}

// Box's title, 40 pixels in from its left end, pressed with the right button.
void OpenBoxTitlePopup() {
  const CellId box = OpenFolderNamed("Box");
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer != kDocumentLayer || open->owner != box) continue;
    // Choosing Rename Window opens the text prompt, so that needs an answer as well. Escape leaves
    // the name as it was, which ThrowAwayBox relies on: it runs next and looks for "Box".
    os::Headless().ScriptPopupAnswer({kRenameWindowItem});
    os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Escape()});
    QueueRightClick(open->frameRect.left + 40, open->frameRect.top + 7);
    return;
  }
}

void ThrowAwayBox() { ThrowAway("Box", &TrashScenarioPoints::boxCloseBox); }
void ThrowAwayUsed() { ThrowAway("Used", &TrashScenarioPoints::usedCloseBox); }
// Serves both emptyings and scripts the Cancel each time, though only the second, with d still
// used by scatter, is expected to bring up the dialog.
void EmptyTheTrash() {
  os::Headless().Dialogs().Script(kIconInUseTemplate, {os::DialogAction::Escape()});
  QueueMenuCommand(kEmptyTrash);
}

constexpr TrashStep kSteps[] = {
    {"trash_01_reopened",
     "Korvel started on a datafile with height and scatter on the desktop and the folder "
     "windows Box and Used open, Used in front; the palettes put away (Ctrl+M); the trash empty"},
    {"trash_02_selector_assigned",
     "height clicked and Special > Selector > Assign: the selector box names height, black"},
    {"trash_03_box_thrown_away",
     "Throw away from Box's close-box popup: Box's window closed, its icon gone, the trash full"},
    {"trash_04_emptied", "Special > Empty Trash: the trash empty again"},
    {"trash_05_used_thrown_away",
     "Throw away from Used's close-box popup: Used's window closed, the trash full"},
    {"trash_06_used_kept",
     "Special > Empty Trash refused for d, which scatter uses: dialog 630 answered Cancel, the "
     "trash still full"},
};
static_assert(std::size(kSteps) == kTrashStepCount);
// Runs parallel to kSteps: the picture at index i is the state after act i, so a run of 3 steps
// ends with Box thrown away and gives trash_03. An act added, removed or moved needs the same
// change in kSteps; the assertions compare only the lengths.
constexpr ScenarioStep kActs[] = {ReopenedPalettesPutAway, ClickHeightAndAssignSelector,
                                  ThrowAwayBox,            EmptyTheTrash,
                                  ThrowAwayUsed,           EmptyTheTrash};
static_assert(std::size(kActs) == kTrashStepCount);

constexpr TrashStep kPopupSteps[] = {
    {"trash_popup_title_open",
     "after the selector step, the right button on Box's title: its popup open, Rename Window "
     "highlighted"},
    {"trash_popup_close_box_open",
     "then the right button on Box's close box: its popup open, Close, Close All and Throw "
     "away, the last highlighted"},
};
static_assert(std::size(kPopupSteps) == kTrashPopupCount);
// Not parallel to kPopupSteps: the first two acts open no popup, and the third and fourth open one
// each, numbered 1 and 2.
constexpr ScenarioStep kPopupActs[] = {ReopenedPalettesPutAway, ClickHeightAndAssignSelector,
                                       OpenBoxTitlePopup, ThrowAwayBox};

}  // namespace

bool WriteTrashDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kTrashScenarioWidth, kTrashScenarioHeight, kMake);
}

std::span<const TrashStep> TrashSteps() { return kSteps; }

os::Surface RunTrashScenario(const std::string& datafile, size_t steps,
                             TrashScenarioPoints* points) {
  // Set for this run only. The popup run shares some of these acts, and a pointer left here would
  // have them write into a caller's struct that may be gone.
  pressed = points;
  os::Surface taken =
      RunProgramScenario(kTrashScenarioWidth, kTrashScenarioHeight, kActs, steps, {datafile});
  pressed = nullptr;
  return taken;
}

std::span<const TrashStep> TrashPopupSteps() { return kPopupSteps; }

os::Surface RunTrashPopupScenario(const std::string& datafile, size_t popup) {
  os::Surface taken;
  size_t opened = 0;
  // Counts the popups as they open and copies the client area at the wanted one, before its
  // scripted answer closes it. A `popup` of 0, or one above the number opened, matches nothing and
  // leaves `taken` empty. All acts run in either case, and the surface at the end of the run is
  // dropped.
  os::Headless().SetPopupOpenHook([&] {
    if (++opened == popup) taken = os::ClientSurface();
  });
  RunProgramScenario(kTrashScenarioWidth, kTrashScenarioHeight, kPopupActs, std::size(kPopupActs),
                     {datafile});
  // The hook holds references to this function's locals, so it must be removed before they go out
  // of scope.
  os::Headless().SetPopupOpenHook(nullptr);
  return taken;
}

}  // namespace korvel
