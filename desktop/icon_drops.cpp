/*
 * Moves icons between folders, onto the desktop and into the trash by rewriting the folder's list
 * of contents and the icon's holder property, which must agree. The single-icon calls build a
 * DropRecord for RunDropRecord, which checks the rules, picks the folder, reserves a slot in its
 * list, unlinks the icon and fills the slot. A drop of the selection takes two steps: the target
 * is kept in a role and a command is posted, and the command's handler reads the role, moves the
 * icons one by one and clears it.
 */
#include "desktop/slide_show.h"
#include "desktop/icon_drops.h"

#include "desktop/desktop.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_selection.h"
#include "desktop/relation_finding_variables.h"
#include "desktop/trash.h"
#include "desktop/window_state_blocks.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "lang/cached_values.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "platform/window_drops.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_holders.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kRelationRecordKey = -63;
constexpr PropertyKey kVariableRelationKey = -62;
constexpr PropertyKey kDesktopPositionKey = -107;

constexpr uint16_t kCorkboardKind = 12;
constexpr uint16_t kDerivedKind = 15;
constexpr uint16_t kResultKind = 20;
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kSlideShowSubkind = 12;

constexpr SpecialCommand kDropSelectionCommand = 5;
constexpr TaskLevel kCloseTrashedLevel = 21;
// Stands in the target's list for the icon until it has left its holders.
constexpr int32_t kReservedSlot = kNoCell;

CellId RoleOrNone(int32_t role) {
  CellId object = kNoCell;
  return GetRoleObject(role, &object) ? object : kNoCell;
}

// The holder chain from the start itself, bounded by the cells so that a damaged file's
// cycle ends.
template <typename Visit>
bool AnyOnHolderChain(CellId start, Visit visit) {
  // Stops at the first cell the visitor accepts. For inner held by outer held by the desktop it
  // visits them in that order; a start of kNoCell visits nothing and gives false.
  CellId at = start;
  for (int32_t steps = 0; IsObjectCell(at) && steps <= GetCellSpaceState().cellCount; ++steps) {
    if (visit(at)) return true;
    at = GetPropertyOr(at, kHolderKey, kNoCell);
  }
  return false;
}

// The target counts as inside itself, which is what refuses a folder dropped onto itself.
bool LiesInside(CellId target, CellId holder) {
  return AnyOnHolderChain(target, [holder](CellId at) { return at == holder; });
}

// The nearest relation folder on the chain from the start, -1 when none.
CellId RelationAbove(CellId start) {
  CellId found = kNoCell;
  AnyOnHolderChain(start, [&found](CellId at) {
    if (!HasProperty(at, kRelationRecordKey)) return false;
    found = at;
    return true;
  });
  return found;
}

bool IsSlideShow(CellId object) {
  return GetCellSubtype(object) == kResultKind && ResultWindowSubkind(object) == kSlideShowSubkind;
}

// A folder going into its own descendants would close the holder chain into a ring. A relation is
// taken only where no relation lies above the target. A plain folder may enter or leave a relation
// but not cross over: from relation r it can go to r or outside relations, not to relation s.
bool FolderCanGo(CellId folder, CellId target) {
  if (LiesInside(target, folder)) return false;
  const CellId targetRelation = RelationAbove(target);
  if (HasProperty(folder, kRelationRecordKey)) return targetRelation == kNoCell;
  const CellId ownRelation = RelationAbove(folder);
  return ownRelation == kNoCell || targetRelation == kNoCell || ownRelation == targetRelation;
}

bool VariableCanGo(CellId variable, CellId target) {
  const CellId relation = GetPropertyOr(variable, kVariableRelationKey, kNoCell);
  return !IsObjectCell(relation) || RelationAbove(target) == kNoCell ||
         LiesInside(target, relation);
}

// The folder the record files into and where in its list the icon goes (-1 the end).
bool DestinationOf(const DropRecord& drop, CellId* folder, int32_t* index) {
  *index = -1;
  // CanDropObject judges drop.target, while two modes take the folder from the current window. The
  // calls below put the current window into the target too, so the folder judged is the folder
  // filled.
  switch (drop.mode) {
    case DropMode::kIntoTarget:
      *folder = drop.target;
      break;
    case DropMode::kIntoCurrentFolder:
      *folder = GetCurrentWindow();
      break;
    case DropMode::kBeforeIcon:
      *folder = GetCurrentWindow();
      if (!FindIdInProperty(*folder, kContentsKey, drop.extra, index)) return false;
      break;
    case DropMode::kOntoDesktop:
      *folder = RoleOrNone(kRootFolderRole);
      break;
  }
  return IsObjectCell(*folder);
}

bool ReserveSlot(CellId folder, int32_t index) {
  if (index < 0) return AddIdToProperty(folder, kContentsKey, kReservedSlot);
  return InsertIdInProperty(folder, kContentsKey, index, kReservedSlot);
}

// Searching by value works because RunDropRecord fills or releases its slot before it returns, so
// no placeholder is left over from the drop before.
bool ReservedIndex(CellId folder, int32_t* index) {
  return FindIdInProperty(folder, kContentsKey, kReservedSlot, index);
}

void ReleaseSlot(CellId folder) {
  int32_t index = 0;
  if (ReservedIndex(folder, &index)) DeleteIdInPropertyAt(folder, kContentsKey, index);
}

// h goes in the high half: v 120 and h 80 give 80 * 65536 + 120 = 5243000. The unsigned casts keep
// the sign bits of a negative v out of h.
int32_t PackedDesktopPoint(int16_t v, int16_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

// The icon takes the slot kept for it: the folder names it its holder, a desktop icon gets
// its point, and an open window shows it.
void FillSlot(const DropRecord& drop, CellId folder, int32_t index) {
  SetIdInPropertyAt(folder, kContentsKey, index, drop.object);
  MarkDocumentDirty();
  // Without its holder property the icon would be listed by a folder it does not name, so a failed
  // write takes it off the list again.
  if (!SetProperty(drop.object, kHolderKey, folder)) {
    LeaveFolder(drop.object, folder);
    return;
  }
  if (folder == RoleOrNone(kRootFolderRole)) {
    int32_t point = drop.extra;
    // In the other modes extra is no point but 0 or an icon's id, so an icon reaching the desktop
    // that way is put near the top right corner.
    if (drop.mode != DropMode::kOntoDesktop) {
      const PixelRect rect = GetDesktopState().rect;
      point = PackedDesktopPoint(static_cast<int16_t>(rect.top + 30), static_cast<int16_t>(rect.right - 63));
    }
    SetProperty(drop.object, kDesktopPositionKey, point);
  }
  UpdateTrashPicture();
  // The icons from the slot on each moved one cell along.
  const std::vector<int32_t> contents = IdsInProperty(folder, kContentsKey);
  // The other modes add at the end, so the new icon is enough. A drop before index 1 that leaves
  // four icons shows 1, 2 and 3.
  const size_t last = drop.mode == DropMode::kBeforeIcon ? contents.size()
                                                         : static_cast<size_t>(index) + 1;
  for (size_t at = static_cast<size_t>(index); at < last && at < contents.size(); ++at) {
    ShowIconArrivedInFolder(contents[at], folder);
  }
}

// Gets nothing but the icon, so the target comes from its role, which must stay set during the
// walk. The kinds of target here match those of AcceptsDrops; a new kind belongs in both.
void DropEachSelectedOnTarget(CellId object) {
  const CellId target = RoleOrNone(kMoveTargetRole);
  if (!IsObjectCell(target)) return;
  switch (GetCellSubtype(target)) {
    case kFolderKind:
      DropObjectOnTarget(object, target);
      return;
    case kCorkboardKind:
      DropWindowOnTarget(object);
      return;
    default:
      if (IsSlideShow(target)) AddWindowToSlide(object, target);
      return;
  }
}

// LiesInside would count the trash itself, so it is ruled out here and its own window stays open.
bool LiesInTrash(CellId object) {
  const CellId trash = RoleOrNone(kTrashRole);
  return IsObjectCell(trash) && object != trash && LiesInside(object, trash);
}

}  // namespace

bool AcceptsDrops(CellId icon) {
  const uint16_t kind = GetCellSubtype(icon);
  return kind == kFolderKind || kind == kCorkboardKind || IsSlideShow(icon);
}

bool CanDropObject(const DropRecord& drop) {
  if (!IsObjectCell(drop.target) || !IsObjectCell(drop.object)) return false;
  const CellId object = drop.object;
  switch (GetCellSubtype(object)) {
    case kFolderKind:
      return FolderCanGo(object, drop.target);
    case kCorkboardKind:
      return !LiesInside(drop.target, object);
    case kResultKind:
      return !IsSlideShow(object) || !LiesInside(drop.target, object);
    // This check has an effect: with the y modifier down a derived object is invalidated, even if
    // a later step then fails.
    case kDerivedKind:
      if (GetEventModifiers().yModifier) InvalidateObject(object);
      return true;
    case kVariableKind:
      return VariableCanGo(object, drop.target);
    default:
      return true;
  }
}

bool RunDropRecord(const DropRecord& drop) {
  if (!CanDropObject(drop)) {
    // A variable goes over to the other relation when its cases fit.
    if (GetCellSubtype(drop.object) != kVariableKind) return false;
    const CellId relation = RelationAbove(drop.target);
    const CellId own = GetPropertyOr(drop.object, kVariableRelationKey, kNoCell);
    if (relation == kNoCell || !MoveVariableToRelation(drop.object, own, relation)) return false;
  }
  CellId folder = kNoCell;
  int32_t index = -1;
  if (!DestinationOf(drop, &folder, &index) || !ReserveSlot(folder, index)) return false;
  // Unlinking can shift the slot when the icon was already in this folder. Moving c to the end of
  // {c, a, b} reserves index 3; without c the list is {a, b, slot}, and the slot is found at 2.
  if (!UnlinkObjectFromHolders(drop.object) || !ReservedIndex(folder, &index)) {
    ReleaseSlot(folder);
    return false;
  }
  FillSlot(drop, folder, index);
  return true;
}

bool DropObjectOnTarget(CellId object, CellId target) {
  return RunDropRecord(DropRecord{object, target, DropMode::kIntoTarget, 0});
}

bool DropObjectInCurrentFolder(CellId object) {
  return RunDropRecord(
      DropRecord{object, GetCurrentWindow(), DropMode::kIntoCurrentFolder, 0});
}

bool DropObjectBefore(CellId object, CellId before) {
  return RunDropRecord(DropRecord{object, GetCurrentWindow(), DropMode::kBeforeIcon, before});
}

bool DropObjectOnDesktop(CellId object, int16_t v, int16_t h) {
  return RunDropRecord(DropRecord{object, RoleOrNone(kRootFolderRole), DropMode::kOntoDesktop,
                                  PackedDesktopPoint(v, h)});
}

void DropSelectionOnIcon(CellId target) {
  SetRoleObject(kMoveTargetRole, target);
  PostSpecialCommand(kDropSelectionCommand);
}

void DropSelectedIconsOnTarget() {
  const CellId target = RoleOrNone(kMoveTargetRole);
  if (!IsObjectCell(target)) return;
  ForEachSelectedIcon(DropEachSelectedOnTarget);
  QueueIconRedraw(target);
  // The target counts as inside itself, so a drop straight on the trash posts the task as well as
  // one on a folder within it.
  if (LiesInside(target, RoleOrNone(kTrashRole))) PostTask(kCloseTrashedLevel);
  SetRoleObject(kMoveTargetRole, kNoCell);
}

void DropSelectionOnCurrentWindow() { DropSelectionOnIcon(GetCurrentWindow()); }

void CloseTrashedWindows() {
  // Cleared before the document test, so that the task does not stay pending when no document is
  // open.
  ClearTask(kCloseTrashedLevel);
  if (!GetDocumentState().documentOpen) return;
  CloseWindowsWhere(LiesInTrash);
}

}  // namespace korvel
