/*
 * Changes which object holds each desktop role and keeps the button flags, boxes and icons that
 * show a role in step with it. The menu commands take their object from the icon selection, check
 * it, and then write the role slot; clearing and assigning share the same clear functions, so an
 * old holder's display is dropped the same way on both paths. Box redraws go through one helper
 * that finds the root folder's open window. The last function serves a datafile merge instead,
 * moving objects from the pending role slots into the document's own folders.
 */
#include "desktop/desktop_roles.h"

#include "desktop/command_arguments.h"
#include "desktop/desktop.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_clicks.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_requests.h"
#include "desktop/slide_show.h"
#include "platform/menu_state.h"
#include "platform/message_boxes.h"
#include "platform/window_invalidation.h"
#include "platform/window_records.h"
#include "store/constant_cells.h"
#include "store/object_names.h"
#include "store/role_slots.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr int kNotASlideAlert = 5;

constexpr int kResultsLogMessageList = 32;
constexpr int kResultsLogMessageItem = 18;

// The box of the desktop's open window, drawn again.
void RedrawDesktopBox(PixelRect (*box)(const PixelRect& desktop)) {
  CellId desktop = kNoCell;
  WindowRecordId record = kNoWindowRecord;
  // Without a root folder or a window record for it there is nothing to draw on, so role changes
  // still take effect while the desktop is closed.
  if (!GetRoleObject(kRootFolderRole, &desktop) || !GetObjectWindowRecord(desktop, &record)) {
    return;
  }
  const OpenWindowRecord* open = WindowRecordOf(record);
  if (open == nullptr) return;
  // The window's rect is shifted to start at {0, 0}, keeping only its size: {100, 50, 400, 450}
  // becomes {0, 0, 300, 400}, in the order top, left, bottom, right.
  const PixelRect local{0, 0, static_cast<int16_t>(open->rect.bottom - open->rect.top),
                        static_cast<int16_t>(open->rect.right - open->rect.left)};
  MarkObjectRectForRedraw(desktop, box(local));
}

}  // namespace

void ClearSelectorRole() {
  SetRoleObject(kSelectorRole, kNoCell);
  SetSelectorButton(false);
  RedrawSelectorBox();
}

void ClearGroupRole() {
  SetRoleObject(kGroupRole, kNoCell);
  SetGroupButton(false);
  RedrawGroupBox();
}

void LeaveSlideShow() {
  SetRoleObject(kCurrentSlideRole, kNoCell);
  RedrawSlideStrip();
}

void ClearResultsRole() {
  CellId old = kNoCell;
  // The holder must be read before the slot is emptied, or its icon could no longer be found to
  // redraw.
  GetRoleObject(kResultsFolderRole, &old);
  SetRoleObject(kResultsFolderRole, kNoCell);
  QueueIconRedraw(old);
}

void ShowSlideShow(CellId slide) {
  if (!IsSlide(slide)) {
    AlertGeneralMessage(kNotASlideAlert);
    return;
  }
  SetCurrentSlide(slide);
}

void SelectOnlyIcon(CellId object) {
  DeselectAllIcons();
  if (object < 0) return;
  SelectIconAsY(object);
  PostLocateRequest(object);
}

namespace {

// The old holder is cleared first; the object takes the role, its button goes on, its box
// is redrawn and the object's icon is deselected.
void AssignButtonRole(int32_t role, CellId object) {
  // Tested before anything is cleared, so an id of no object leaves the present holder and its
  // button as they were.
  if (!IsObjectCell(object)) return;
  if (role == kSelectorRole) {
    ClearSelectorRole();
  } else {
    // Any role but the selector is handled as the group here; callers must pass only those two.
    ClearGroupRole();
  }
  SetRoleObject(role, object);
  if (role == kSelectorRole) {
    SetSelectorButton(true);
    RedrawSelectorBox();
  } else {
    SetGroupButton(true);
    RedrawGroupBox();
  }
  DeselectIcon(object);
}

void AssignSelectedToButtonRole(int32_t role) {
  CellId variable = kNoCell;
  if (GetSingleSelectedVariable(&variable)) AssignButtonRole(role, variable);
}

}  // namespace

void AssignSelectorRole(CellId object) { AssignButtonRole(kSelectorRole, object); }
void AssignGroupRole(CellId object) { AssignButtonRole(kGroupRole, object); }

// Sets just these six fields and leaves the rest of the facts as the caller had them. Button flags
// are read apart from the roles, since a flag can be on while its role is empty.
void GatherIconAndRoleFacts(MenuFacts* facts) {
  facts->selectedIcons = CountSelectedIcons();
  facts->selectorSet = IsRoleSet(kSelectorRole);
  facts->groupSet = IsRoleSet(kGroupRole);
  facts->resultsLogSet = IsRoleSet(kResultsFolderRole);
  facts->selectorButtonOn = GetDesktopState().selectorButton;
  facts->groupButtonOn = GetDesktopState().groupButton;
}

void SelectorAssignCommand() { AssignSelectedToButtonRole(kSelectorRole); }
void GroupAssignCommand() { AssignSelectedToButtonRole(kGroupRole); }

void SelectorButtonOnCommand() {
  if (!IsRoleSet(kSelectorRole)) return;
  SetSelectorButton(!GetDesktopState().selectorButton);
  RedrawSelectorBox();
}

void GroupButtonOnCommand() {
  if (!IsRoleSet(kGroupRole)) return;
  SetGroupButton(!GetDesktopState().groupButton);
  RedrawGroupBox();
}

void ResultsLogAssignCommand() {
  CellId icon = kNoCell;
  if (!RequireSingleSelectedIcon(&icon)) return;
  if (!IsFolderObject(icon)) {
    ShowListedMessage(kResultsLogMessageList, kResultsLogMessageItem);
    return;
  }
  CellId old = kNoCell;
  GetRoleObject(kResultsFolderRole, &old);
  SetRoleObject(kResultsFolderRole, icon);
  // When the same folder is assigned again it is queued once: with old 12 and icon 12 only the
  // next line queues it, with old 12 and icon 20 both are queued.
  if (old != icon) QueueIconRedraw(old);
  QueueIconRedraw(icon);
}

void RedrawSelectorBox() { RedrawDesktopBox(SelectorBoxRect); }
void RedrawGroupBox() { RedrawDesktopBox(GroupBoxRect); }

void ForgetObjectRoles(CellId object) {
  // Emptied slots hold kNoCell, itself negative, so a negative id must not reach the comparison
  // below.
  if (object < 0) return;
  // The loop goes on after a match because one object can hold several roles: a holder of roles 0
  // and 7 passes through ClearSelectorRole and then ClearResultsRole.
  for (int32_t role = 0; role < kRoleSlotCount; ++role) {
    if (!IsRoleObject(role, object)) continue;
    switch (role) {
      case kSelectorRole: ClearSelectorRole(); break;
      case kGroupRole: ClearGroupRole(); break;
      case kCurrentSlideRole: LeaveSlideShow(); break;
      case kResultsFolderRole: ClearResultsRole(); break;
      default: SetRoleObject(role, kNoCell); break;
    }
  }
}

void RedrawRoleBoxes(CellId object) {
  if (!HasRoleBits(object)) return;
  if (IsRoleObject(kSelectorRole, object)) RedrawSelectorBox();
  if (IsRoleObject(kGroupRole, object)) RedrawGroupBox();
}

void SelectRoleObject(int32_t role) {
  CellId object = kNoCell;
  // An empty role leaves the current selection untouched.
  if (GetRoleObject(role, &object)) SelectOnlyIcon(object);
}

void MergeRoleFolders(const CountedString& name) {
  // A reference, not a copy: pending holds the merged file's role objects, roles the document's
  // own.
  const RoleSlotState& slots = GetRoleSlotState();
  const CellId fileFolder = slots.pending[kFileFolderRole];
  if (IsObjectCell(fileFolder)) {
    NameNewObject(fileFolder, name);
    CellId results = kNoCell;
    // The results folder is looked up only when there is a File folder to put in it. The
    // inequality keeps that folder from being filed into itself.
    if (GetRoleFolder(kResultsFolderRole, &results) && results != fileFolder) {
      RefileObject(fileFolder, results);
    }
  }
  const CellId mergedTrash = slots.pending[kTrashRole];
  // Both trashes must exist, since the merge needs a source and a destination; otherwise the step
  // is skipped.
  if (IsObjectCell(mergedTrash) && IsObjectCell(slots.roles[kTrashRole])) {
    MergeFolderInto(slots.roles[kTrashRole], mergedTrash);
  }
  const CellId mergedRoot = slots.pending[kRootFolderRole];
  if (IsObjectCell(mergedRoot) && IsObjectCell(slots.roles[kRootFolderRole])) {
    MergeDesktopInto(slots.roles[kRootFolderRole], mergedRoot);
  }
  // Has to come last, as each step above reads its source from the pending slots; it runs even
  // when every step was skipped.
  ReleasePendingConstantCells();
}

}  // namespace korvel
