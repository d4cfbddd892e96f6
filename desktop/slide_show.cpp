/*
 * Keeps the current slide of a show, steps through the slides of its folder and ties windows to
 * slides. Commands find a target through GetSlideList and SlideStepIndex or take it from a role or
 * an icon. A change of the current slide only records the role and posts a task; ApplySlideChange
 * later closes and queues the windows. Membership is held twice, in the slide's -99 list and in
 * the object's -98, so the linking functions must change both together.
 */
#include "desktop/slide_show.h"

#include <algorithm>

#include "desktop/command_arguments.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "platform/event_queue.h"
#include "platform/floating_palettes.h"
#include "platform/message_boxes.h"
#include "platform/shell_dialogs.h"
#include "platform/window_activation.h"
#include "platform/window_closing.h"
#include "platform/window_invalidation.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_holders.h"
#include "store/object_kinds.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/window_kinds.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr TaskLevel kSlideChangeLevel = 20;
constexpr PropertyKey kSlideWindowsKey = -99;
constexpr int kNoMoreSlidesAlert = 4;
constexpr int kNoMarkAlert = 7;
constexpr int16_t kGoToSlidePrompt = 1;
constexpr int16_t kSlideNumberField = 50;

// An empty role becomes kNoCell, so callers can compare slides without a separate test for
// absence.
CellId RoleOrNone(int32_t role) {
  CellId object = kNoCell;
  return GetRoleObject(role, &object) ? object : kNoCell;
}

CellId CurrentSlide() { return RoleOrNone(kCurrentSlideRole); }

// The folder that shows the current slide, else the "Slide Show" folder when there is one.
CellId SlideFolder() {
  const CellId current = CurrentSlide();
  if (current != kNoCell) return FindShownObject(current);
  return RoleOrNone(kSlideShowFolderRole);
}

// An index outside the list is dropped quietly. This covers the first step in an empty folder,
// where SlideStepIndex still answers 0.
void ShowSlideAt(const SlideList& list, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(list.ids.size())) return;
  ShowSlideShow(list.ids[static_cast<size_t>(index)]);
}

void Step(SlideStep step) {
  SlideList list;
  if (!GetSlideList(&list)) {
    AlertGeneralMessage(kNoMoreSlidesAlert);
    return;
  }
  const int32_t index = SlideStepIndex(step, list.position, list.count);
  if (index == kSlideAlertStep) {
    AlertGeneralMessage(kNoMoreSlidesAlert);
  } else if (index != kNoSlideStep) {
    ShowSlideAt(list, index);
  }
}

// An object without -98 is on no slide and stays open. With no current slide, an object whose -98
// names a slide counts as being on another one, so ending the show closes its window.
bool IsOnOtherSlide(CellId object) {
  int32_t slide = kNoCell;
  return GetProperty(object, kSlideKey, &slide) && slide != CurrentSlide();
}

void QueueSlideWindow(int32_t object) { AppendPendingUpdate(object); }

// The slide's window lists its windows' names: what it recorded is dropped and it is asked
// to update.
void RefreshSlideWindow(CellId slide) {
  DropRecordedDependencies(slide);
  RunInObjectWindow(slide, RequestWindowUpdate);
}

// Writes the object's half of the link; the caller has already put it in the slide's -99 list. An
// existing -98 is overwritten, so an object names one slide at a time.
void SetSlideLinks(CellId object, CellId slide) {
  if (HasProperty(object, kSlideKey)) {
    SetProperty(object, kSlideKey, slide);
  } else {
    AddProperty(object, kSlideKey, slide);
  }
  RefreshSlideWindow(slide);
  SetWindowNoBoxes(object, 1);
}

}  // namespace

// The cell test comes first, so kind and subkind are read only from an object cell.
bool IsSlide(CellId object) {
  return IsObjectCell(object) && WindowKindOfObject(object) == kAnalysisWindowKind &&
         GetAnalysisSubkind(object) == kSlideSubkind;
}

void SwitchToSlideOfObject(CellId object) {
  int32_t slide = kNoCell;
  // A -98 from a damaged file, or one whose slide was since discarded, names no slide.
  if (GetProperty(object, kSlideKey, &slide) && IsSlide(slide)) SetCurrentSlide(slide);
}

bool GetSlideList(SlideList* out) {
  // The output is untouched when this returns false; callers must not use the list then.
  const CellId folder = SlideFolder();
  if (folder < 0 || !IsObjectCell(folder) || !HasProperty(folder, kFolderContentsKey)) {
    return false;
  }
  out->ids = IdsInProperty(folder, kFolderContentsKey);
  out->count = static_cast<int32_t>(out->ids.size());
  out->position = -1;
  const CellId current = CurrentSlide();
  if (current != kNoCell) {
    // The search runs backwards so that a repeated id gives its last place: with ids 5, 8, 5 and
    // slide 5 current, the position is 2.
    for (int32_t i = out->count - 1; i >= 0; --i) {
      if (out->ids[static_cast<size_t>(i)] == current) {
        out->position = i;
        break;
      }
    }
  }
  return true;
}

// Next and previous wrap around, while first and last raise the alert when already there. With n =
// 3, next from 2 gives 0 and previous from 0 gives 2. From -1, a current slide that is not listed,
// next gives 0 and previous gives 2. A lone slide at 0 gives the alert for all four steps.
int32_t SlideStepIndex(SlideStep step, int32_t p, int32_t n) {
  switch (step) {
    case SlideStep::kFirst:
      return p == 0 ? kSlideAlertStep : 0;
    case SlideStep::kNext:
      if (p + 1 < n) return p + 1;
      if (n <= 0) return kNoSlideStep;
      return n == 1 ? kSlideAlertStep : 0;
    case SlideStep::kPrevious:
      if (p < 0) return n >= 1 ? n - 1 : kNoSlideStep;
      if (p >= 1) return p - 1;
      return n <= 1 ? kSlideAlertStep : n - 1;
    case SlideStep::kLast:
      return p < n - 1 ? n - 1 : kSlideAlertStep;
  }
  return kNoSlideStep;
}

void SetCurrentSlide(CellId slide) {
  // Any negative id means no slide; folding them into one value keeps the comparison below from
  // posting a needless task.
  if (slide < 0) slide = kNoCell;
  if (slide == CurrentSlide()) return;
  SetRoleObject(kCurrentSlideRole, slide);
  PostTask(kSlideChangeLevel);
}

void EndSlideShow() { SetCurrentSlide(kNoCell); }

void RedrawSlideStrip() { RedrawPalette(kSlideShowPalette); }

// The order matters: windows of other slides close first, then those of the current slide are
// queued, and only then can it be told whether updates are waiting.
void ApplySlideChange() {
  RedrawSlideStrip();
  CloseWindowsWhere(IsOnOtherSlide, CloseWalkFlags{.closingDocument = false,
                                                   .noFrontSelection = true});
  const CellId current = CurrentSlide();
  if (current != kNoCell) {
    ForEachIdInProperty(current, kSlideWindowsKey, QueueSlideWindow);
    ClearZoomAnimationRequest();
  }
  // The closing above ran with noFrontSelection, so a front window is picked here, unless updates
  // are still waiting.
  if (!PendingUpdatesWaiting()) SelectFrontIfNoneActive();
  ClearTask(kSlideChangeLevel);
}

void OpenSlideStrip() { OpenPalette(kSlideShowPalette); }
void FirstSlide() { Step(SlideStep::kFirst); }
void NextSlide() { Step(SlideStep::kNext); }
void PreviousSlide() { Step(SlideStep::kPrevious); }
void LastSlide() { Step(SlideStep::kLast); }

// The new slide joins the folder showing the current slide, so it belongs to the same show.
// Without a current slide or a usable folder it goes to the role folder. It becomes current only
// after it has been placed.
void NewSlide() {
  CellId slide = kNoCell;
  if (!NewObjectOfType(kSlideTypeCode, &slide)) return;
  const CellId current = CurrentSlide();
  const CellId folder = current != kNoCell ? SlideFolder() : kNoCell;
  if (folder != kNoCell && IsObjectCell(folder)) {
    MoveObjectToFolder(slide, folder);
  } else {
    PlaceInRoleFolder(kSlideShowFolderRole, slide);
  }
  SetCurrentSlide(slide);
}

void LocateSlideIcon() {
  const CellId current = CurrentSlide();
  if (current != kNoCell) SelectOnlyIcon(current);
}

void ToggleSlideMark() {
  const CellId current = CurrentSlide();
  if (current == kNoCell) return;
  // Marking the slide that already holds the mark clears it; marking another one moves the mark.
  SetRoleObject(kMarkedSlideRole, RoleOrNone(kMarkedSlideRole) == current ? kNoCell : current);
  RedrawSlideStrip();
}

void ReturnToMarkedSlide() {
  // Read before the role is overwritten below. With A current and B marked, A takes the mark and B
  // is shown; without a current slide the mark stays on B.
  const CellId marked = RoleOrNone(kMarkedSlideRole);
  if (marked == kNoCell) {
    AlertGeneralMessage(kNoMarkAlert);
    return;
  }
  const CellId current = CurrentSlide();
  if (current != kNoCell) SetRoleObject(kMarkedSlideRole, current);
  ShowSlideShow(marked);
}

void GoToSlideNumber() {
  SlideList list;
  if (!GetSlideList(&list)) {
    AlertGeneralMessage(kNoMoreSlidesAlert);
    return;
  }
  // The number goes in and comes back as a zero-based index, which ShowSlideAt checks against the
  // list.
  int32_t number = list.position;
  if (!AskForItemNumber(kGoToSlidePrompt, kSlideNumberField, &number, list.count)) return;
  ShowSlideAt(list, number);
}

void ShowSelectedSlideIcon() {
  CellId icon = kNoCell;
  if (RequireSingleSelectedIcon(&icon)) ShowSlideShow(icon);
}

void LeaveOrFirstSlide() {
  if (CurrentSlide() != kNoCell) {
    SetCurrentSlide(kNoCell);
  } else {
    // With no current slide the position is -1, so the first step gives index 0 and not the alert.
    FirstSlide();
  }
}

void ToggleWindowsOnSlide() { RunInSelectedWindows(ToggleWindowOnSlide); }

void ToggleWindowOnSlide() {
  const CellId object = GetCurrentWindowContainer();
  const CellId current = CurrentSlide();
  if (current == kNoCell) {
    SoundBeep();
    return;
  }
  // An object that is on any slide leaves it and does not join the current one in the same call.
  // If that leaves it without a container, it is given a new place.
  if (HasProperty(object, kSlideKey)) {
    if (UnlinkObjectFromHolders(object) && !HasProperty(object, kContainerKey)) {
      PlaceNewObject(object);
    }
    return;
  }
  AddWindowToSlide(object, current);
}

void AddWindowToSlide(CellId object, CellId slide) {
  if (!IsObjectCell(object) || !IsObjectCell(slide)) return;
  // A slide cannot lie on itself or on an object that owns it, as ownership would then run in a
  // circle.
  if (slide == object || IsOwnedBy(slide, object)) {
    SoundBeep();
    return;
  }
  // Room on the slide first: an object whose holders let it go must have a place to go to.
  if (!AddIdToProperty(slide, kSlideWindowsKey, object)) return;
  if (!UnlinkObjectFromHolders(object)) {
    // The holders kept the object, so the entry just added is taken back and the slide lists no
    // window it does not hold.
    RemoveIdFromProperty(slide, kSlideWindowsKey, object);
    return;
  }
  SetSlideLinks(object, slide);
  // Only the current slide's windows are shown: there the object is queued to open if it has no
  // window, and on another slide its window is closed.
  if (slide == CurrentSlide()) {
    if (!ObjectHasWindow(object)) QueueBoundObjectUpdate(object);
  } else {
    CloseObjectWindow(object);
  }
}

// Makes the link alone: unlike AddWindowToSlide it neither releases other holders nor opens or
// closes the window.
bool LinkWindowToSlide(CellId object, CellId slide) {
  if (!AddIdToProperty(slide, kSlideWindowsKey, object)) return false;
  SetSlideLinks(object, slide);
  return true;
}

bool UnlinkWindowFromSlide(CellId object, CellId slide) {
  int32_t held = kNoCell;
  if (!GetProperty(object, kSlideKey, &held) || held != slide) return false;
  SetWindowNoBoxes(object, 0);
  // The list entry goes before -98, so if it cannot be removed the object still names its slide.
  if (!RemoveIdFromProperty(slide, kSlideWindowsKey, object)) return false;
  RemoveProperty(object, kSlideKey);
  RefreshSlideWindow(slide);
  return true;
}

}  // namespace korvel
