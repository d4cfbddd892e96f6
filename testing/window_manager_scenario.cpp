/*
 * Plays two scripted sessions against the window manager. The first starts from a new document and
 * takes plots and a corkboard through clicks, drags, zooming, closing, growing and locking. The
 * second writes a datafile with two overlapping folder windows and replays steps on its reopened
 * copy. Acts take no arguments, so the objects they make, the datafile path and the recorded drags
 * pass through file-level variables. Each act reads the window records when it runs, so its points
 * follow wherever the earlier acts left the windows.
 */
#include "testing/window_manager_scenario.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "desktop/folder_windows.h"
#include "foundation/counted_strings.h"
#include "platform/window_activation.h"
#include "platform/window_closing.h"
#include "platform/window_opening.h"
#include "store/document.h"
#include "platform/event_queue.h"
#include "platform/frame_hits.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/window_corkboards.h"
#include "platform/window_operations.h"
#include "platform/window_records.h"
#include "store/front_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "testing/object_store.h"
#include "testing/window_manager_for_test.h"

namespace korvel {

namespace {

constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kCorkboardKind = 12;
constexpr uint16_t kSendWindowBehind = 1666;
constexpr uint16_t kWindowsMenuSecondEntry = 51 * 32 + 2;
// A bit number, not a mask: SetObjectFlagOf is given 0 to mean the lowest bit.
constexpr int32_t kLockedFlagBit = 0;

// The objects of the latest run, shared by its acts. QueueThreeWindows resets it, so ids from an
// earlier run don't leak into a new one.
WindowManagerScenarioObjects made;

// Null when the object has no open window; the point helpers then give {0, 0}.
const OpenWindowRecord* RecordOfObject(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return nullptr;
  return WindowRecordOf(record);
}

// A point of the object's title bar clear of its boxes.
PixelPoint TitlePoint(CellId object) {
  const OpenWindowRecord* record = RecordOfObject(object);
  if (record == nullptr) return PixelPoint{};
  // Measured from the frame, not the content: a frame at top 60, left 200 gives v 67, h 240.
  return PixelPoint{static_cast<int16_t>(record->frameRect.top + 7),
                    static_cast<int16_t>(record->frameRect.left + 40)};
}

// The middle of the part of the object's title bar, found along its middle row.
PixelPoint BoxPoint(CellId object, FramePart part) {
  const OpenWindowRecord* record = RecordOfObject(object);
  if (record == nullptr) return PixelPoint{};
  const auto v = static_cast<int16_t>(record->frameRect.top + 7);
  // Scans from the right edge inwards and asks FramePartAt at each pixel, so the box positions are
  // not repeated here. The right edge itself is outside the frame, hence the - 1. The first hit
  // supplies the whole box, whose centre is returned.
  for (int32_t h = record->frameRect.right - 1; h >= record->frameRect.left; --h) {
    const FrameHit hit = FramePartAt(*record, PixelPoint{v, static_cast<int16_t>(h)});
    if (hit.part == part) {
      return PixelPoint{static_cast<int16_t>((hit.box.top + hit.box.bottom) / 2),
                        static_cast<int16_t>((hit.box.left + hit.box.right) / 2)};
    }
  }
  return PixelPoint{};
}

// A few pixels inside the bottom right corner of the object's content.
PixelPoint GrowCornerPoint(CellId object) {
  const OpenWindowRecord* record = RecordOfObject(object);
  if (record == nullptr) return PixelPoint{};
  return PixelPoint{static_cast<int16_t>(record->rect.bottom - 3),
                    static_cast<int16_t>(record->rect.right - 3)};
}

// The pointer travels in 10 moves, so a drag is tracked on its way rather than jumping to the end.
void DragBy(PixelPoint from, int32_t dh, int32_t dv) {
  QueueLeftDrag(from.h, from.v, from.h + dh, from.v + dv, 10);
}

// Places the object in the desktop folder and stores its rect, but opens nothing; the caller
// queues it for that.
CellId OnDesktop(const char* name, uint16_t kind, const PixelRect& rect) {
  const CellId object = NamedObjectForTest(name, kind);
  CellId desktop = kNoCell;
  if (GetRoleObject(kRootFolderRole, &desktop)) MoveObjectToFolder(object, desktop);
  SetSavedObjectViewRect(object, rect);
  return object;
}

// A plot without a title bar: its content drags the window and its corner grows it, as the
// thin-framed kinds' content does (a test row of the plots' content click).
void MakeThinFramedPlot(CellId plot) {
  SetProperty(plot, kFrameStyleKey, kThinFrame);
  // The routine is filled in for the whole plot kind, so the plots with title bars get it as well;
  // only the frame style belongs to this one plot.
  WindowKindRoutines().operations.clickContent.Fill(kPlotKind, DragOrGrowFromContent);
}

void QueueThreeWindows() {
  made = WindowManagerScenarioObjects{};
  made.first = OnDesktop("First", kPlotKind, PixelRect{60, 200, 150, 340});
  made.second = OnDesktop("Second", kPlotKind, PixelRect{100, 260, 190, 400});
  made.third = OnDesktop("Third", kPlotKind, PixelRect{140, 330, 230, 470});
  MakeThinFramedPlot(made.third);
  // The queue order decides the stacking: the third opens last and ends up active.
  for (CellId object : {made.first, made.second, made.third}) QueueObjectUpdate(object);
}

void ClickFirstTitle() {
  const PixelPoint title = TitlePoint(made.first);
  QueueLeftClick(title.h, title.v);
}

void DragFirst() { DragBy(TitlePoint(made.first), 120, 40); }

// Six pixels past the main window's right edge: more than the 4-pixel margin.
void DragFirstPastTheRightEdge() {
  const PixelPoint title = TitlePoint(made.first);
  // The start is subtracted so that the pointer ends at exactly the width plus 6, wherever the
  // title bar lies.
  DragBy(title, kWindowManagerScenarioWidth + 6 - title.h, 0);
}

// Used for two steps running. The box is looked up anew each time, since zooming moves it.
void ZoomFirst() {
  const PixelPoint box = BoxPoint(made.first, FramePart::kZoomBox);
  QueueLeftClick(box.h, box.v);
}

void CloseFirstReleasedOutside() {
  const PixelPoint box = BoxPoint(made.first, FramePart::kCloseBox);
  // The release is 30 pixels left and 20 down from the box's centre, well clear of it; the inside
  // variant moves only 2 and 1.
  QueueLeftDrag(box.h, box.v, box.h - 30, box.v + 20, 3);
}

void CloseFirstReleasedInside() {
  const PixelPoint box = BoxPoint(made.first, FramePart::kCloseBox);
  QueueLeftDrag(box.h, box.v, box.h + 2, box.v + 1, 2);
}

void GrowThirdBelowTheMinimum() {
  // To 20 by 5, below the plots' 45 by 16.
  const OpenWindowRecord* record = RecordOfObject(made.third);
  if (record == nullptr) return;
  // The drag is the wanted size less the present one. From a content 140 wide and 90 high that is
  // -120 and -85, which would give 20 by 5 if the minimum didn't stop it.
  DragBy(GrowCornerPoint(made.third), 20 - (record->rect.right - record->rect.left),
         5 - (record->rect.bottom - record->rect.top));
}

// Names no window, so it relies on the step before having left the thin-framed plot active.
void SendBehind() { QueueMenuCommand(kSendWindowBehind); }
void ChooseSecondWindowsEntry() { QueueMenuCommand(kWindowsMenuSecondEntry); }

// A corkboard holding two plots, one thin framed, their rects inside its own.
void QueueCorkboard() {
  // The members' rects use the same coordinates as the board's, not ones relative to it. Only the
  // board is queued, as its members open with it.
  made.corkboard = OnDesktop("Board", kCorkboardKind, PixelRect{170, 240, 380, 580});
  made.pinned = NamedObjectForTest("Pinned", kPlotKind);
  made.locked = NamedObjectForTest("Locked", kPlotKind);
  MakeThinFramedPlot(made.locked);
  AddToCorkboard(made.pinned, made.corkboard);
  AddToCorkboard(made.locked, made.corkboard);
  SetSavedObjectViewRect(made.pinned, PixelRect{200, 260, 270, 400});
  SetSavedObjectViewRect(made.locked, PixelRect{290, 420, 360, 540});
  QueueObjectUpdate(made.corkboard);
}

// Dragged right until its frame would end 64 and 65 pixels past the corkboard's content.
void DragMemberPast(int32_t beyond) {
  const OpenWindowRecord* member = RecordOfObject(made.pinned);
  const OpenWindowRecord* board = RecordOfObject(made.corkboard);
  if (member == nullptr || board == nullptr) return;
  // Measured from where the member now stands: with the board's content ending at 580 and the
  // frame at 400, 64 past is a drag of 180 + 64 = 244. After the first drag has pinned the member
  // at the edge, the next distance is much shorter.
  DragBy(TitlePoint(made.pinned), board->rect.right - member->frameRect.right + beyond, 0);
}
// 64 and 65 are the two sides of the limit: the first still pins the member, the second loses the
// outline.
void DragMemberUpTo64Past() { DragMemberPast(64); }
void DragMemberFurther() { DragMemberPast(65); }

void GrowInLockedCorkboardInPlace() {
  // The lock is set directly rather than by a command, so this step's only input is the press. The
  // click has no movement, which shows that the refusal comes at the press itself.
  SetObjectFlagOf(made.corkboard, kLockedFlagBit, true);
  const PixelPoint corner = GrowCornerPoint(made.locked);
  QueueLeftClick(corner.h, corner.v);
}

// Each entry carries its own act, so text and action stay together. The steps build on each other,
// and inserting one changes the state all later ones start from.
constexpr WindowManagerScenarioStep kSteps[] = {
    {"wm_01_three_queued",
     "a new document (its File folder open) with three plots queued, the third thin framed: "
     "they open in order, the last one active",
     QueueThreeWindows},
    {"wm_02_title_click", "a click on the first plot's title brings it forward, active",
     ClickFirstTitle},
    {"wm_03_dragged", "the first plot dragged by its title by (120, 40): no outline left",
     DragFirst},
    {"wm_04_past_edge_cancelled",
     "dragged 6 pixels past the main window's right edge and released there: cancelled, "
     "nothing moved",
     DragFirstPastTheRightEdge},
    {"wm_05_zoomed", "its zoom box pressed: zoomed to the icon area", ZoomFirst},
    {"wm_06_zoomed_back", "the zoom box pressed again: back at its standard rect", ZoomFirst},
    {"wm_07_close_released_outside",
     "its close box pressed and released outside: the window stays", CloseFirstReleasedOutside},
    {"wm_08_closed", "its close box pressed and released inside: closed, the thin-framed plot active",
     CloseFirstReleasedInside},
    {"wm_09_grown_below_minimum",
     "the thin-framed plot grown from its content's corner to 20 by 5: stopped at the "
     "plots' minimum, 45 by 16",
     GrowThirdBelowTheMinimum},
    {"wm_10_sent_behind",
     "Send Window Behind: the thin-framed plot lies behind the File folder, the second plot "
     "active",
     SendBehind},
    {"wm_11_windows_entry_two",
     "the Windows submenu's second entry: the File folder forward, active",
     ChooseSecondWindowsEntry},
    {"wm_12_corkboard",
     "a corkboard with two plots inside it queued, one thin framed: it opens with its "
     "members",
     QueueCorkboard},
    {"wm_13_member_pinned",
     "the plot member dragged 64 pixels past the corkboard's right edge: pinned at the edge",
     DragMemberUpTo64Past},
    {"wm_14_member_lost",
     "dragged 65 pixels past it: the outline vanished, released there nothing moved",
     DragMemberFurther},
    {"wm_15_locked_grow",
     "the corkboard locked, a grow pressed in place in the thin-framed member: refused with "
     "the locked-corkboard message, nothing changed",
     GrowInLockedCorkboardInPlace},
};

static_assert(std::size(kSteps) == kWindowManagerScenarioStepCount);

// Collects the acts into the contiguous list RunProgramScenario takes. It is built once and kept
// for the life of the program, so spans over it stay valid.
const std::vector<ScenarioStep>& Acts() {
  static const std::vector<ScenarioStep> acts = [] {
    std::vector<ScenarioStep> all;
    for (const WindowManagerScenarioStep& step : kSteps) all.push_back(step.act);
    return all;
  }();
  return acts;
}

}  // namespace

std::span<const WindowManagerScenarioStep> WindowManagerScenarioSteps() { return kSteps; }
std::span<const ScenarioStep> WindowManagerScenarioActs() { return Acts(); }

// Runs without a datafile, on a new document, and hands `look` on to RunProgramScenario.
os::Surface RunWindowManagerScenario(size_t steps, const std::function<void()>& look) {
  return RunProgramScenario(kWindowManagerScenarioWidth, kWindowManagerScenarioHeight, Acts(),
                            steps, {}, look);
}

// A reference to the shared struct, so its contents change with the next run.
const WindowManagerScenarioObjects& WindowManagerScenarioObjectsMade() { return made; }

namespace {

// Carries the save's result from the act back to WriteTwoFolderDatafile.
bool twoFolderWritten = false;
std::string twoFolderPath;
std::vector<ScenarioDrag>* twoFolderDrags = nullptr;

// Makes the folder, moves it to the desktop and stores its rect; kNoCell when it can't be made.
CellId FolderOnDesktop(const char* name, const PixelRect& rect) {
  CountedString text;
  ClearCountedString(&text);
  for (const char* at = name; *at != 0; ++at) {
    AppendCharToCountedString(&text, static_cast<uint8_t>(*at));
  }
  CellId folder = kNoCell;
  if (!MakeFolder(text, &folder)) return kNoCell;
  CellId desktop = kNoCell;
  if (GetRoleObject(kRootFolderRole, &desktop)) MoveObjectToFolder(folder, desktop);
  SetSavedObjectViewRect(folder, rect);
  return folder;
}

void MakeAndSaveTwoFolders() {
  CloseAllWindows();
  // Folder windows are 80 high.
  const CellId back = FolderOnDesktop("Back", PixelRect{40, 30, 120, 260});
  const CellId front = FolderOnDesktop("Front", PixelRect{90, 150, 170, 380});
  if (back == kNoCell || front == kNoCell) return;
  OpenOrSelectObjectWindow(back, true);
  // Opened second so that it lies in front. The two rects overlap in rows 90 to 120 and columns
  // 150 to 260, which makes the stacking visible.
  OpenOrSelectObjectWindow(front, true);
  twoFolderWritten = SaveDatafileCopy(twoFolderPath);
}

// The folders of the reopened datafile, by name.
CellId FolderNamed(const char* name) {
  // Looks through open document windows only, so a folder whose window has been closed is not
  // found.
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && NameOfObjectForTest(open->owner) == name) {
      return open->owner;
    }
  }
  return kNoCell;
}

// Notes the drag exactly as it is queued, so the caller can repeat the same input elsewhere.
void QueueDrag(const ScenarioDrag& drag) {
  if (twoFolderDrags != nullptr) twoFolderDrags->push_back(drag);
  QueueLeftDrag(drag.h, drag.v, drag.toH, drag.toV, drag.moves);
}

void ClickBox(const char* folder, FramePart part) {
  const PixelPoint box = BoxPoint(FolderNamed(folder), part);
  // A click is written as a drag with equal ends and no moves, so it lands in the same list as the
  // real drags.
  QueueDrag(ScenarioDrag{box.h, box.v, box.h, box.v, 0});
}

void Reopened() {}
void DragFront() {
  const PixelPoint title = TitlePoint(FolderNamed("Front"));
  QueueDrag(ScenarioDrag{title.h, title.v, title.h + 120, title.v + 40, 10});
}
void ZoomBack() { ClickBox("Back", FramePart::kZoomBox); }
void CloseBack() { ClickBox("Back", FramePart::kCloseBox); }

constexpr TwoFolderStep kTwoFolderSteps[] = {
    {"two_folders_01_reopened",
     "Korvel started on a datafile that reopens two folder windows: Back, and Front in front "
     "of it, active"},
    {"two_folders_02_front_dragged", "Front dragged by its title by (120, 40)"},
    {"two_folders_03_back_zoomed", "Back's zoom box pressed: Back forward, active, zoomed"},
    {"two_folders_04_back_zoomed_back", "Back's zoom box pressed again: back at its rect"},
    {"two_folders_05_back_closed", "Back's close box pressed: closed, Front active again"},
};
static_assert(std::size(kTwoFolderSteps) == kTwoFolderStepCount);
// ZoomBack stands twice: the first press zooms, the second restores. Positions must match
// kTwoFolderSteps, as the assert checks only the counts.
constexpr ScenarioStep kTwoFolderActs[] = {Reopened, DragFront, ZoomBack, ZoomBack, CloseBack};
static_assert(std::size(kTwoFolderActs) == kTwoFolderStepCount);

}  // namespace

bool WriteTwoFolderDatafile(const std::string& path) {
  // Cleared first, so a run that never reaches the save can't return the true of an earlier one.
  // The path must be set before the run because the act reads it.
  twoFolderWritten = false;
  twoFolderPath = path;
  constexpr ScenarioStep kMake[] = {MakeAndSaveTwoFolders};
  RunProgramScenario(kTwoFolderWidth, kTwoFolderHeight, kMake, 1);
  return twoFolderWritten;
}

std::span<const TwoFolderStep> TwoFolderSteps() { return kTwoFolderSteps; }

// The drags are appended to the caller's list without emptying it. The pointer is cleared after
// the run so that no later act writes to a list that is gone.
os::Surface RunTwoFolderScenario(const std::string& datafile, size_t steps,
                                 std::vector<ScenarioDrag>* drags) {
  twoFolderDrags = drags;
  os::Surface taken =
      RunProgramScenario(kTwoFolderWidth, kTwoFolderHeight, kTwoFolderActs, steps, {datafile});
  twoFolderDrags = nullptr;
  return taken;
}

}  // namespace korvel
