/*
 * Checks, repairs, strips and locks the open document's objects. The chosen steps sit in one
 * shared state, so they must be set before RunCleanSteps, which takes them in a fixed order: table
 * checks, orphans and reference counts first, then the steps that change content, and the
 * permanent lock last. Most steps walk a list of object ids gathered beforehand and pass work on
 * windows, variables and cached values to hooks. Errors about bad ids are turned into damage after
 * each step, and damage or changed content marks the document dirty at the end.
 */
#include "store/clean_datafile.h"

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "store/cell_space.h"
#include "store/change_propagation.h"
#include "store/clean_datafile_events.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/object_events.h"
#include "store/object_holders.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/store_passes.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

CleanDatafileState state;

constexpr int16_t kQuestionList = 28;
constexpr int16_t kLockPermanentlyQuestion = 4;

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kCorkboardContentsKey = -23;
constexpr PropertyKey kActionKey = -31;
constexpr PropertyKey kActionTextKey = -62;

constexpr uint16_t kFolderKind = 11;
constexpr uint16_t kCorkboardKind = 12;
constexpr uint16_t kNoteKind = 13;
constexpr uint16_t kSocketKind = 21;
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kScratchPadKind = 28;
constexpr uint16_t kPictureKind = 33;
constexpr uint16_t kButtonKind = 35;

constexpr int32_t kLockedBit = 0;
constexpr int32_t kPermanentlyLockedBit = 2;

// The properties that hold what was computed, removed from every object.
constexpr PropertyKey kComputationKeys[] = {-12, -13, -42, -43, -44, -49, -50, -51, -53,
                                            -54, -55, -56, -57, -58, -67, -90, -91};

// The ids are collected before the caller acts on them, so a step that adds or frees cells does
// not disturb its own loop.
std::vector<CellId> ObjectCells() {
  std::vector<CellId> objects;
  const int32_t cells = GetCellSpaceState().cellCount;
  for (CellId id = 0; id < cells; ++id) {
    if (IsObjectCell(id)) objects.push_back(id);
  }
  return objects;
}

bool IsWindowObject(CellId object) { return GetCellKind(object) == CellKind::KindIconObject; }
uint16_t WindowKindOf(CellId object) { return GetCellSubtype(object); }

void LockObject(CellId object) { SetObjectFlagOf(object, kLockedBit, true); }

void CleanTemplateObject(CellId object);

// Cleans every object of the list, last first; true when the list is then empty.
bool CleanContents(CellId holder, PropertyKey key) {
  // Works on a copy of the ids, since discarding an object can change the list. The count is read
  // again afterwards, so a holder whose last object has just gone is seen as empty.
  const std::vector<int32_t> contents = IdsInProperty(holder, key);
  for (auto it = contents.rbegin(); it != contents.rend(); ++it) {
    // A list that names its own holder would otherwise send the recursion straight back here.
    if (IsObjectCell(*it) && *it != holder) CleanTemplateObject(*it);
  }
  return IdCountInProperty(holder, key) == 0;
}

void DiscardUnused(CellId object) {
  if (UnlinkObjectFromHolders(object)) ObjectMayBeUnheldHook().Tell(object);
}

// Works from the inside out through CleanContents. A folder holding just a folder with one unused
// variable is judged after its contents: if the variable goes, the inner folder is empty and may
// go, and then the outer one.
void CleanTemplateObject(CellId object) {
  if (!IsWindowObject(object)) return;
  switch (WindowKindOf(object)) {
    case kFolderKind:
      // An empty folder that has a role stays, because the role still refers to it.
      if (CleanContents(object, kContentsKey) && !HasRoleBits(object)) DiscardUnused(object);
      return;
    case kCorkboardKind:
      if (CleanContents(object, kCorkboardContentsKey)) DiscardUnused(object);
      LockObject(object);
      return;
    case kVariableKind:
      if (IdCountInProperty(object, kUsersListKey) == 0) DiscardUnused(object);
      return;
    case kNoteKind:
    case kScratchPadKind:
    case kPictureKind:
    case kButtonKind:
      LockObject(object);
      return;
    default:
      return;
  }
}

// Runs one step; its 712 and 713 are counted as damage at its end.
template <typename Step>
void RunStep(Step step) {
  // Saved before the step runs, because the step may overwrite the error state.
  const ErrorState saved = GetErrorState();
  step();
  TakeBackIdErrorsAsDamage(saved);
}

// Errors are taken back object by object, so bad ids in one object do not keep the next from being
// repaired. An error still pending after that ends the loop.
void RepairAllIdLists() {
  for (CellId object : ObjectCells()) {
    const ErrorState saved = GetErrorState();
    RepairObjectIdLists(object);
    TakeBackIdErrorsAsDamage(saved);
    if (ErrorPending()) return;
  }
}

bool On(CleanStep step) { return state.steps[static_cast<size_t>(step)]; }

}  // namespace

const CleanDatafileState& GetCleanDatafileState() { return state; }
void ResetCleanDatafileState() { state = CleanDatafileState{}; }
void SetCleanStep(CleanStep step, bool on) { state.steps[static_cast<size_t>(step)] = on; }

bool CheckDocument() {
  // When the tables themselves fail, the contents are not looked at. False also means that the
  // user cancelled.
  if (!CheckStoreTables()) return false;
  PrepareWholeStorePass();
  CheckStoreContents();
  return !PollUserCancel();
}

void FindOrphans() {
  PrepareWholeStorePass();
  FindStoreOrphans();
}

void RecountReferences() {
  PrepareWholeStorePass();
  CellId environment = kNoCell;
  // The role is emptied before the change is propagated, so a dependent told of it no longer finds
  // the old environment there; the local keeps the id for the call.
  if (GetRoleObject(kEnvironmentRole, &environment)) {
    SetRoleObject(kEnvironmentRole, kNoCell);
    PropagateValueChange(environment);
  }
  RecountStoreReferences();
}

void RemoveAllComputations() {
  // All links go at once and no change is propagated, as the loop below strips every object
  // anyway.
  ClearLinkTable();
  for (CellId object : ObjectCells()) {
    for (PropertyKey key : kComputationKeys) {
      while (HasProperty(object, key)) RemoveProperty(object, key);
    }
    if (GetCellKind(object) == CellKind::KindFunctionCall) {
      CachedValuesObsoleteHook().Tell(object);
      RemoveProperty(object, kCachedRelationKey);
    } else if (IsWindowObject(object)) {
      DropShortName(object);
      const uint16_t kind = WindowKindOf(object);
      if (IsComputedKind(kind)) ComputationDiscardsByKind().Lookup(kind)(object);
    }
  }
}

void ClearActionVariables() {
  for (CellId object : ObjectCells()) {
    if (!IsWindowObject(object) || WindowKindOf(object) != kVariableKind) continue;
    // A variable with either property is passed over; just those with neither are handed to the
    // hook.
    if (HasProperty(object, kActionKey) || HasProperty(object, kActionTextKey)) continue;
    VariableNeedsClearingHook().Tell(object);
  }
}

void CleanTemplate() {
  // Sockets are emptied throughout the document before the folder walk, so the walk tests the
  // users lists as they stand afterwards.
  for (CellId object : ObjectCells()) {
    if (IsWindowObject(object) && WindowKindOf(object) == kSocketKind) {
      SocketNeedsEmptyingHook().Tell(object);
    }
  }
  CellId fileFolder = kNoCell;
  if (GetRoleObject(kFileFolderRole, &fileFolder)) CleanTemplateObject(fileFolder);
  TemplateCleanedHook().Tell();
}

void CompactDocument() {
  PrepareWholeStorePass();
  CompactStore();
}

bool LockPermanently() {
  // Any answer but Yes returns before the hook is told or a flag is set.
  if (!YesNoQuestion()(ListStringText(kQuestionList, kLockPermanentlyQuestion))) return false;
  StoredStateNeededHook().Tell();
  for (CellId object : ObjectCells()) {
    // Only windows already locked get the permanent bit. CleanTemplate runs earlier and locks
    // notes, scratch pads, pictures, buttons and corkboards, so with both steps chosen those it
    // reached are included.
    if (IsWindowObject(object) && TestObjectFlagOf(object, kLockedBit)) {
      SetObjectFlagOf(object, kPermanentlyLockedBit, true);
    }
  }
  return true;
}

namespace {

// A step chosen and not cancelled: a failure of an earlier step (a mark array that could
// not be made) leaves the later ones to run, Escape stops them.
bool Chosen(CleanStep step) { return On(step) && !GetErrorState().userCancel; }

}  // namespace

void RunCleanSteps() {
  state.contentChanged = false;
  // Picture conversions run whichever steps are chosen, and do not by themselves set
  // contentChanged.
  for (CellId object : ObjectCells()) {
    if (IsWindowObject(object)) PictureConversionsByKind().Lookup(WindowKindOf(object))(object);
  }
  if (Chosen(CleanStep::CheckIndices)) RunStep([] { CheckDocument(); });
  if (Chosen(CleanStep::FindOrphans)) {
    RunStep([] { FindOrphans(); });
    // Needs no RunStep around it, since it takes back its errors itself.
    RepairAllIdLists();
  }
  if (Chosen(CleanStep::CheckRefcounts)) RunStep([] { RecountReferences(); });
  // Counts the content as changed once the routine has run, even if it posted an error.
  auto content = [](CleanStep step, void (*routine)()) {
    if (!Chosen(step)) return;
    RunStep(routine);
    state.contentChanged = true;
  };
  content(CleanStep::RemoveAllComputations, RemoveAllComputations);
  content(CleanStep::ClearActionVariables, ClearActionVariables);
  content(CleanStep::CleanUpTemplate, CleanTemplate);
  content(CleanStep::RemoveUnusedSpace, CompactDocument);
  // Kept apart from the content steps because a No must leave contentChanged as it was.
  if (Chosen(CleanStep::LockPermanently)) {
    RunStep([] {
      if (LockPermanently()) state.contentChanged = true;
    });
  }
  if (GetDamageFlags().damaged || state.contentChanged) MarkDocumentDirty();
}

void VerifyConvertedDocument() {
  RunStep([] { CheckDocument(); });
  if (GetDamageFlags().damaged) MarkDocumentDirty();
}

}  // namespace korvel
