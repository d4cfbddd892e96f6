/*
 * Plays a fixed series of user actions against the running program, after an earlier run has saved
 * the datafile they start on. Each act looks up its icon or window by name when its turn comes,
 * works out a point from where it is shown then, and queues input or a menu command. The acts
 * depend on one another: the folder named in the second is closed, reopened and filled by the next
 * three. Points pressed go out through a file-level pointer that is set just for the length of a
 * run.
 */
#include "testing/desktop_program_scenario.h"

#include <iterator>

#include "desktop/document_objects.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_windows.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/dialog_templates.h"
#include "platform/window_closing.h"
#include "platform/window_opening.h"
#include "platform/window_records.h"
#include "store/document.h"
#include "store/front_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

constexpr PropertyKey kDesktopPositionKey = -107;
constexpr uint16_t kNewFolder = 1345;
constexpr uint16_t kLocateIconNamed = 1697;
constexpr uint16_t kPalettes = 289;  // Palettes, Ctrl+M
constexpr int16_t kNameField = 5;
constexpr int16_t kPatternField = 4;
constexpr char32_t kBackspace = 8;
constexpr const char* kDraggedName = "Notes";
// Clear of File's window, of Results' and of the trash.
constexpr PixelPoint kNotesPlace{60, 40};
constexpr PixelRect kFileWindowRect{272, 190, 352, 470};

// Null outside a run and when the caller wants no points, so each act tests it before writing.
DesktopProgramPoints* pressed = nullptr;

// Returning early skips the save, so a missing role object or a folder that can't be made leaves
// this step without a datafile.
void MakeAndSave() {
  CloseAllWindows();
  CellId desktop = kNoCell;
  CellId file = kNoCell;
  CellId notes = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop) || !GetRoleObject(kFileFolderRole, &file) ||
      !MakeFolder(fixtures::Counted(kDraggedName), &notes)) {
    return;
  }
  MoveObjectToFolder(notes, desktop);
  SetProperty(notes, kDesktopPositionKey, PackDesktopPosition(kNotesPlace));
  // The rectangle is stored before the window is opened, so that the open can use it.
  SetSavedObjectViewRect(file, kFileWindowRect);
  OpenOrSelectObjectWindow(file, true);
  SaveScenarioDatafile();
}

// Integer halves: a rectangle from 272 to 352 down and 190 to 470 across gives 312 down and 330
// across. The vertical coordinate comes first in the point.
PixelPoint Middle(const PixelRect& rect) {
  return PixelPoint{static_cast<int16_t>((rect.top + rect.bottom) / 2),
                    static_cast<int16_t>((rect.left + rect.right) / 2)};
}

// The palettes put away, so that the trash at the bottom right shows.
void Reopened() { QueueMenuCommand(kPalettes); }

// The dialog's answers are scripted before the command is queued, so they are in place when the
// dialog opens.
void NameNewFolder() {
  os::Headless().Dialogs().Script(
      kTextPromptTemplate,
      {os::DialogAction::Type(kNameField, kDesktopProgramFolderName), os::DialogAction::Enter()});
  QueueMenuCommand(kNewFolder);
}

void CloseResults() {
  const PixelPoint box =
      FrameBoxPoint(DocumentObjectNamed(kDesktopProgramFolderName), FramePart::kCloseBox);
  // A horizontal coordinate of 0 is taken to mean that no close box was found; nothing is then
  // queued or recorded.
  if (box.h == 0) return;
  if (pressed != nullptr) pressed->closeBox = box;
  QueueLeftClick(box.h, box.v);
}

void DoubleClickResults() {
  PixelRect icon;
  if (!ShownIconRect(DocumentObjectNamed(kDesktopProgramFolderName), &icon)) return;
  const PixelPoint at = Middle(icon);
  if (pressed != nullptr) pressed->opened = at;
  // Two clicks queued back to back at the same point make the double click.
  QueueLeftClick(at.h, at.v);
  QueueLeftClick(at.h, at.v);
}

void DragNotesIntoResults() {
  PixelRect icon;
  WindowRecordId record = kNoWindowRecord;
  // Needs both Notes' icon in view and Results' window open, so it relies on the double click
  // before it having worked.
  if (!ShownIconRect(DocumentObjectNamed(kDraggedName), &icon) ||
      !GetObjectWindowRecord(DocumentObjectNamed(kDesktopProgramFolderName), &record)) {
    return;
  }
  const PixelPoint from = Middle(icon);
  const PixelPoint to = Middle(WindowRecordOf(record)->rect);
  // The whole drag is recorded, its 10 moves included, so that another run can repeat it exactly.
  const ScenarioDrag drag{from.h, from.v, to.h, to.v, 10};
  if (pressed != nullptr) pressed->drag = drag;
  QueueLeftDrag(drag.h, drag.v, drag.toH, drag.toV, drag.moves);
}

// As the desktop's backend gives a key: down, its character, up.
void TypeBackspace() {
  os::Event event;
  event.kind = os::EventKind::KeyDown;
  event.codePoint = kBackspace;
  os::Headless().QueueHandEvent(event);
  // Between the three sends just the kind changes; the code point stays 8.
  event.kind = os::EventKind::Char;
  os::Headless().QueueHandEvent(event);
  event.kind = os::EventKind::KeyUp;
  os::Headless().QueueHandEvent(event);
}

void LocateNotes() {
  os::Headless().Dialogs().Script(
      kLocateIconTemplate,
      {os::DialogAction::Type(kPatternField, kDesktopProgramPattern), os::DialogAction::Enter()});
  QueueMenuCommand(kLocateIconNamed);
}

// Entry n describes the picture after act n of kActs, so the two arrays must keep the same order;
// the asserts check their lengths but not their order.
constexpr DesktopProgramStep kSteps[] = {
    {"desktop_program_01_reopened",
     "Korvel started on a datafile with the folder Notes on the desktop and the File folder's "
     "window open at the foot, clear of where the new folder's window opens"},
    {"desktop_program_02_new_folder",
     "Data > New > Folder, named Results in its dialog: its icon in File's window, its own "
     "window open, active"},
    {"desktop_program_03_closed", "Results' close box pressed: its window closed, File active"},
    {"desktop_program_04_opened",
     "a double click on Results' icon: its window open again, active, the icon selected"},
    {"desktop_program_05_dragged_in",
     "Notes dragged from the desktop into Results' window: its icon there, selected, the "
     "desktop active"},
    {"desktop_program_06_trashed", "Backspace: Notes dropped onto the trash, which shows full"},
    {"desktop_program_07_located",
     "Special > Locate > Icon Named \"note\": the trash's window open, active, Notes selected in "
     "it"},
};
static_assert(std::size(kSteps) == kDesktopProgramStepCount);
constexpr ScenarioStep kActs[] = {Reopened, NameNewFolder, CloseResults, DoubleClickResults,
                                  DragNotesIntoResults, TypeBackspace, LocateNotes};
static_assert(std::size(kActs) == kDesktopProgramStepCount);

}  // namespace

std::span<const DesktopProgramStep> DesktopProgramSteps() { return kSteps; }

// Compares the full name exactly. The acts search again each time, because the ids are settled by
// the run and not known beforehand.
CellId DocumentObjectNamed(const std::string& name) {
  for (const CellId object : DocumentObjects()) {
    if (NameOfObjectForTest(object) == name) return object;
  }
  return kNoCell;
}

// Uses the same client size as the later run, so the saved icon and window places fit it.
bool WriteDesktopProgramDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kDesktopProgramWidth, kDesktopProgramHeight, kMake);
}

os::Surface RunDesktopProgramScenario(const std::string& datafile, size_t steps,
                                      DesktopProgramPoints* points,
                                      const std::function<void()>& look) {
  // Fields are written just by acts that find their target, so the caller should pass a fresh
  // struct if zero is to mean not found.
  pressed = points;
  os::Surface taken = RunProgramScenario(kDesktopProgramWidth, kDesktopProgramHeight, kActs,
                                         steps, {datafile}, look);
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
