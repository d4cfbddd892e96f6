/*
 * Edits the references the current window's object holds in its argument slots and lists, taking
 * new values from the icon selection. An attachment resolves the target, then the candidate, then
 * relinks, and it refreshes only after success, so a refused step leaves the window alone. List
 * additions run a callback over the selection, which finds its target through a file-wide pointer
 * set for the length of the run.
 */
#include "desktop/window_argument_slots.h"

#include "desktop/command_arguments.h"
#include "foundation/error_state.h"
#include "lang/formula_names.h"
#include "platform/kind_switchboard.h"
#include "store/change_propagation.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/relation_finding.h"
#include "store/window_update.h"

namespace korvel {

namespace {

// The target of the current window; -1 when there is none.
CellId Target() {
  const CellId target = GetTargetObject();
  return IsObjectCell(target) ? target : kNoCell;
}

// The single selected variable, when it is neither the target nor one of its users.
bool Candidate(CellId target, CellId* out) {
  CellId variable = kNoCell;
  // Linking a user of the target into the target would close a cycle of references. The out value
  // is written only on success.
  if (!GetSingleSelectedVariable(&variable) || ObjectUsesObject(variable, target)) return false;
  *out = variable;
  return true;
}

void Refresh(CellId target) {
  InvalidateAllContexts(target);
  RequestWindowUpdate();
}

bool InList(CellId target, PropertyKey key, int32_t index) {
  // With two elements, 0 and 1 pass while -1 and 2 fail.
  return index >= 0 && index < IdCountInProperty(target, key);
}

// The target and its users stay marked while a list addition runs, on every path, so that
// none of them joins the list.
class UsersInProgressMark {
 public:
  explicit UsersInProgressMark(CellId object) : object_(object) { MarkUsersInProgress(object); }
  ~UsersInProgressMark() { UnmarkUsersInProgress(object_); }
  UsersInProgressMark(const UsersInProgressMark&) = delete;
  UsersInProgressMark& operator=(const UsersInProgressMark&) = delete;

 private:
  CellId object_;
};

// What the list addition in progress appends to; the runner hands the handler only the
// variable.
struct ListAddition {
  CellId target = kNoCell;
  PropertyKey key = 0;
  bool appended = false;
};
// Points at a local of AddSelectedToList, so it is null except while a run is in progress.
ListAddition* addition = nullptr;

void AppendIfAllowed(CellId variable, CellId /*selector*/) {
  // Marked objects are skipped before the relation check, so they raise no 746.
  if (addition == nullptr || IsMarkedInProgress(variable)) return;
  if (!CheckSameRelation(addition->target, variable)) return;
  // One success is enough to set this, so a partly finished addition still refreshes the window.
  if (AppendReference(addition->target, variable, addition->key)) addition->appended = true;
}

}  // namespace

bool AttachSelectedToSlot(PropertyKey key) {
  const CellId target = Target();
  CellId variable = kNoCell;
  if (target == kNoCell || !Candidate(target, &variable)) return false;
  if (!RelinkReference(target, variable, key)) return false;
  Refresh(target);
  return true;
}

bool AttachSelectedToYSlot() { return AttachSelectedToSlot(kFirstArgumentKey); }
bool AttachSelectedToXSlot() { return AttachSelectedToSlot(kSecondArgumentKey); }
bool AttachSelectedToGroupSlot() { return AttachSelectedToSlot(kGroupOrWeightKey); }

bool AssignSelectedAsWindowSelector() {
  const CellId target = Target();
  CellId variable = kNoCell;
  if (target == kNoCell || !Candidate(target, &variable)) return false;
  // Checked before relinking, so a variable of another relation leaves the old selector in place.
  if (!CheckSameRelation(target, variable)) return false;
  if (!RelinkReference(target, variable, kSelectorKey)) return false;
  Refresh(target);
  return true;
}

void ClearSlot(PropertyKey key) {
  const CellId target = Target();
  if (target == kNoCell) return;
  UnlinkReference(target, key);
  Refresh(target);
}

bool AddSelectedToList(PropertyKey key) {
  const CellId target = Target();
  if (target == kNoCell) return false;
  ListAddition current{target, key};
  {
    // The inner block ends the marking before Refresh invalidates the target's contexts.
    UsersInProgressMark mark(target);
    // Saved and put back so that a nested run would return the pointer to the outer one.
    ListAddition* const outer = addition;
    addition = &current;
    RunOnEach(AppendIfAllowed);
    addition = outer;
  }
  if (current.appended) Refresh(target);
  return current.appended;
}

void AddDimensions() { AddSelectedToList(kFirstListKey); }

bool DropSelectedIconIntoListSlot(int32_t index, PropertyKey key) {
  const CellId target = Target();
  // The index is tested before Candidate, which can put up a message about the selection; a click
  // outside the list stays silent.
  if (target == kNoCell || !InList(target, key, index)) return false;
  CellId variable = kNoCell;
  if (!Candidate(target, &variable)) return false;
  if (!ReplaceListElement(target, variable, index, key)) return false;
  Refresh(target);
  return true;
}

void RemoveListElement(int32_t index, PropertyKey key) {
  const CellId target = Target();
  if (target == kNoCell || !InList(target, key, index)) return;
  if (UnlinkListElement(target, index, key)) Refresh(target);
}

void RefreshTargetWindow() {
  const CellId target = Target();
  if (target != kNoCell) Refresh(target);
}

}  // namespace korvel
