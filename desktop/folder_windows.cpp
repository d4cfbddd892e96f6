#include "desktop/folder_windows.h"

#include <array>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/named_icons.h"
#include "desktop/trash.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "platform/event_queue.h"
#include "platform/menu_handlers.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_holders.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kDesktopPositionKey = -107;
constexpr PropertyKey kIconWindowBlockKey = -15;
constexpr PropertyKey kIconWindowRawBlockKey = -152;
constexpr PropertyKey kRelationsKey = -75;
constexpr PropertyKey kRelationRecordKey = -63;
constexpr PropertyKey kVariableRelationKey = -62;

constexpr int32_t kRelationMode = 2;

constexpr uint16_t kFormulaKind = 14;
constexpr uint16_t kDerivedKind = 15;
constexpr uint16_t kResultKind = 20;
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kSliderKind = 34;
constexpr int32_t kResultSubkindWord = 7;  // offset 14

FolderWindowState state;

int32_t PackedPoint(int16_t v, int16_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

CellId RoleOrNone(int32_t role) {
  CellId object = kNoCell;
  return GetRoleObject(role, &object) ? object : kNoCell;
}

bool IsDesktop(CellId folder) { return folder != kNoCell && folder == RoleOrNone(kRootFolderRole); }

// Formulas, and analyses that stand for values, go where derived variables go.
void PlaceLikeAFormula(CellId object) { PlaceInRoleFolder(kDerivedFolderRole, object); }

uint16_t ResultSubkind(CellId object) {
  int32_t block = kNoBlock;
  uint16_t subkind = 0;
  if (GetProperty(object, kWindowStateKey, &block) && HoldsBlock(block)) {
    ReadBlockWord(block, kResultSubkindWord, &subkind);
  }
  return subkind;
}

void MoveIdList(CellId from, CellId to, PropertyKey key) {
  for (int32_t id : IdsInProperty(from, key)) AddIdToProperty(to, key, id);
  int32_t block = kNoBlock;
  if (GetProperty(from, key, &block)) {
    RemoveProperty(from, key);
    FreeBlockIfAny(block);
  }
}

void MoveRawBlock(CellId from, CellId to, PropertyKey key) {
  int32_t block = kNoBlock;
  if (!GetProperty(from, key, &block)) return;
  RemoveProperty(from, key);
  if (HasProperty(to, key) || !SetProperty(to, key, block)) FreeBlockIfAny(block);
}

// Whether the object is the folder or holds it, directly or through others; a walk up the
// holders that loops ends with the cells.
bool HoldsFolder(CellId object, CellId folder) {
  CellId at = folder;
  for (int32_t steps = 0; IsObjectCell(at) && steps <= GetCellSpaceState().cellCount; ++steps) {
    if (at == object) return true;
    at = GetPropertyOr(at, kHolderKey, kNoCell);
  }
  return false;
}

// The incoming folder's contents, first entry each time, into the folder. A content that
// cannot go there (it holds the folder) goes onto the desktop, so that it stays where the
// user finds it.
void RefileContents(CellId incoming, CellId folder) {
  for (int32_t guard = IdCountInProperty(incoming, kContentsKey); guard > 0; --guard) {
    int32_t content = kNoCell;
    if (!FirstIdInProperty(incoming, kContentsKey, &content)) break;
    const int32_t before = IdCountInProperty(incoming, kContentsKey);
    RefileObject(content, folder);
    if (IdCountInProperty(incoming, kContentsKey) == before) {
      RefileObject(content, RoleOrNone(kRootFolderRole));
    }
    // A content that cannot leave is taken off the list all the same, so the walk ends.
    if (IdCountInProperty(incoming, kContentsKey) == before) {
      RemoveIdFromProperty(incoming, kContentsKey, content);
    }
  }
}

}  // namespace

const FolderWindowState& GetFolderWindowState() { return state; }
void ResetFolderWindowState() { state = FolderWindowState{}; }

bool CreateObjectWindow(CellId object, uint16_t kind, std::span<const uint8_t> stateBytes) {
  if (!MakeNamedIconObject(object, kind)) return false;
  QueueObjectForDiscard(object);
  if (stateBytes.empty()) return true;
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(stateBytes, static_cast<int32_t>(stateBytes.size()), &block)) {
    return false;
  }
  if (AddProperty(object, kWindowStateKey, block)) return true;
  FreeBlock(block);
  return false;
}

bool MakeFolderWindow(CellId object, int32_t mode) {
  std::array<uint8_t, kFolderStateBytes> block{};
  block[0] = static_cast<uint8_t>(kFolderKind);
  if (!CreateObjectWindow(object, kFolderKind, block)) return false;
  return mode != kRelationMode || NewCaseEditRecord(object);
}

bool CreateFolderOfType(CellId object, int32_t typeCode) {
  return MakeFolderWindow(object, typeCode == kRelationTypeCode ? kRelationMode : 0);
}

bool MakeFolder(const CountedString& name, CellId* out) {
  CellId folder = kNoCell;
  if (!NewObjectCell(&folder)) return false;
  if (!MakeFolderWindow(folder, 0)) {
    ReleaseCell(folder);
    return false;
  }
  NameNewObject(folder, name);
  *out = folder;
  return true;
}

void SetNewObjectFolder(CellId folder) { state.newObjectFolder = folder; }

CellId GetNewObjectFolder() {
  if (IsObjectCell(state.newObjectFolder)) return state.newObjectFolder;
  return RoleOrNone(kRootFolderRole);
}

bool GetRoleFolder(int32_t role, CellId* out) {
  if (IsObjectCell(state.newObjectFolder)) {
    *out = state.newObjectFolder;
    return true;
  }
  if (GetRoleObject(role, out) && IsObjectCell(*out)) return true;
  if (role == kRootFolderRole) return false;
  CountedString name;
  RoleFolderName(role, &name);
  CellId folder = kNoCell;
  if (!MakeFolder(name, &folder)) return false;
  SetRoleObject(role, folder);
  PlaceNewObject(folder);
  *out = folder;
  return true;
}

void PlaceInRoleFolder(int32_t role, CellId object) {
  CellId folder = kNoCell;
  if (GetRoleFolder(role, &folder) && folder != object) MoveObjectToFolder(object, folder);
}

void PlaceNewObject(CellId object) {
  if (!IsObjectCell(object)) return;
  switch (GetCellSubtype(object)) {
    case kFolderKind:
      if (HasRoleBits(object)) {
        PlaceInRoleFolder(IsRoleObject(kFileFolderRole, object) ? kRootFolderRole
                                                                 : kFileFolderRole,
                          object);
      } else if (HasProperty(object, kRelationRecordKey)) {
        PlaceInRoleFolder(kDataFolderRole, object);
      } else {
        PlaceInRoleFolder(kResultsFolderRole, object);
      }
      break;
    case kFormulaKind:
    case kDerivedKind:
      PlaceLikeAFormula(object);
      break;
    case kResultKind: {
      const uint16_t subkind = ResultSubkind(object);
      if (subkind == 10 || subkind == 22) {
        PlaceLikeAFormula(object);
      } else {
        PlaceInRoleFolder(kResultsFolderRole, object);
      }
      break;
    }
    case kVariableKind: {
      int32_t relation = kNoCell;
      if (IsObjectCell(state.newObjectFolder)) {
        MoveObjectToFolder(object, state.newObjectFolder);
      } else if (GetProperty(object, kVariableRelationKey, &relation) && IsObjectCell(relation)) {
        MoveObjectToFolder(object, relation);
      } else {
        PlaceLikeAFormula(object);
      }
      break;
    }
    case kSliderKind:
      PlaceInRoleFolder(kDataFolderRole, object);
      break;
    default:
      PlaceInRoleFolder(kResultsFolderRole, object);
      break;
  }
}

void PlaceAndQueueNewObject(CellId object) {
  PlaceNewObject(object);
  QueueObjectUpdate(object);
}

void MoveObjectToFolder(CellId object, CellId folder) {
  if (!IsObjectCell(object) || !IsObjectCell(folder) || HoldsFolder(object, folder)) return;
  MarkDocumentDirty();
  if (!AddIdToProperty(folder, kContentsKey, object)) return;
  if (!SetProperty(object, kHolderKey, folder)) {
    RemoveIdFromProperty(folder, kContentsKey, object);
    return;
  }
  if (IsDesktop(folder)) {
    const PixelRect rect = GetDesktopState().rect;
    SetProperty(object, kDesktopPositionKey,
                PackedPoint(static_cast<int16_t>(rect.top + 30), static_cast<int16_t>(rect.right - 63)));
  }
}

void DropObjectOnDesktop(CellId object, int16_t v, int16_t h) {
  const CellId desktop = RoleOrNone(kRootFolderRole);
  if (!IsObjectCell(object) || !IsObjectCell(desktop)) return;
  MarkDocumentDirty();
  if (!AddIdToProperty(desktop, kContentsKey, object)) return;
  if (!SetProperty(object, kHolderKey, desktop) ||
      !SetProperty(object, kDesktopPositionKey, PackedPoint(v, h))) {
    LeaveFolder(object, desktop);
  }
}

void RefileObject(CellId object, CellId folder) {
  if (!IsObjectCell(folder) || HoldsFolder(object, folder)) return;
  if (UnlinkObjectFromHolders(object)) MoveObjectToFolder(object, folder);
}

void MergeFolderInto(CellId existing, CellId incoming) {
  if (!IsObjectCell(existing) || !IsObjectCell(incoming) || existing == incoming) return;
  RefileContents(incoming, existing);
  UnlinkObjectFromHolders(incoming);
  QueueObjectForDiscard(incoming);
}

void MergeDesktopInto(CellId existing, CellId incoming) {
  if (!IsObjectCell(existing) || !IsObjectCell(incoming) || existing == incoming) return;
  MoveIdList(incoming, existing, kRelationsKey);
  MoveRawBlock(incoming, existing, kIconWindowBlockKey);
  MoveRawBlock(incoming, existing, kIconWindowRawBlockKey);
  CellId results = kNoCell;
  if (GetRoleFolder(kResultsFolderRole, &results)) RefileContents(incoming, results);
  QueueObjectForDiscard(incoming);
}

void MergeTrashInto(CellId trash, CellId mergedTrash) {
  if (!IsObjectCell(trash) || !IsObjectCell(mergedTrash) || trash == mergedTrash) return;
  RefileContents(mergedTrash, trash);
  UnlinkObjectFromHolders(mergedTrash);
  QueueObjectForDiscard(mergedTrash);
}

}  // namespace korvel
