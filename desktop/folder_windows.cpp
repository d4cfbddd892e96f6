/*
 * Makes folder objects, chooses the folder a new object goes into, and moves objects between
 * folders. A filed object is linked both ways, by an entry in the folder's contents list and by
 * its own holder property, and the two must agree. MoveObjectToFolder adds both links, while
 * RefileObject first has the old ones removed. PlaceNewObject chooses by kind, mostly through
 * GetRoleFolder, where the shared new-object folder takes precedence over the role asked for.
 * Moves also refresh the trash picture and the folder's open window.
 */
#include "desktop/folder_windows.h"

#include <array>
#include <cstring>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/icon_geometry.h"
#include "desktop/named_icons.h"
#include "desktop/result_variable_filing.h"
#include "desktop/trash.h"
#include "desktop/window_state_blocks.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "platform/event_queue.h"
#include "platform/menu_handlers.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_records.h"
#include "platform/window_scratch.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/icon_flags.h"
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
constexpr TaskLevel kFolderScrollBarLevel = 17;

constexpr uint16_t kFormulaKind = 14;
constexpr uint16_t kDerivedKind = 15;
constexpr uint16_t kResultKind = 20;
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kSliderKind = 34;
constexpr uint16_t kSocketKind = 21;
constexpr uint16_t kButtonKind = 35;

FolderWindowState state;

int32_t PackedDesktopPoint(int16_t v, int16_t h) {
  // h goes into the high half and v into the low. Both pass through uint16_t, since a negative v
  // would otherwise spread its sign bits over h: v -1 and h 2 pack to 0x0002FFFF.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

CellId RoleOrNone(int32_t role) {
  CellId object = kNoCell;
  return GetRoleObject(role, &object) ? object : kNoCell;
}

// RoleOrNone gives kNoCell when the document has no desktop, so without the first test "no folder"
// would count as the desktop.
bool IsDesktop(CellId folder) { return folder != kNoCell && folder == RoleOrNone(kRootFolderRole); }

// Formulas, and analyses that stand for values, go where derived variables go.
void PlaceLikeAFormula(CellId object) { PlaceNewVariableIcon(object); }

// The rect a new window object remembers: the plots' new-window rect, in desktop
// coordinates.
void RememberNewWindowRect(CellId object) {
  int32_t record = -1;
  // The rect is kept by name record, so CreateObjectWindow must make the named icon object before
  // calling this.
  if (!GetNameRecordIndex(object, &record)) return;
  PixelRect rect;
  GetNewPlotWindowRect(&rect);
  const PixelPoint desktop = DesktopOffset();
  SetObjectWindowRect(record, ShiftedRect(rect, -int32_t{desktop.h}, -int32_t{desktop.v}));
}


void MoveIdList(CellId from, CellId to, PropertyKey key) {
  // The ids are added to the target's own list, which keeps its entries. Below, the property goes
  // before its block is freed, so that the cell never names a freed block.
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
  // The block has one owner at a time: it leaves the source before the target takes it. A block
  // the target already has wins, and then, or when the property cannot be set, the moved one is
  // freed.
  RemoveProperty(from, key);
  if (HasProperty(to, key) || !SetProperty(to, key, block)) FreeBlockIfAny(block);
}

// The folder's open window: its contents changed, and its scroll bar is set again.
void NoteFolderContentsChanged(CellId folder) {
  const std::span<uint8_t> scratch = ScratchRecordOfObject(folder);
  // Without a scratch record of at least two bytes there is nothing to mark, but the scroll bar
  // task is posted all the same.
  if (scratch.size() >= 2) {
    scratch[0] = 1;
    scratch[1] = 1;
  }
  PostTask(kFolderScrollBarLevel);
}

// A desktop icon's picture and its widest label.
PixelRect DesktopIconArea(const PixelRect& picture) {
  // Only the picture's top and left count: top 100 and left 200 give rows 91 to 157 and columns
  // 190 to 240.
  return PixelRect{static_cast<int16_t>(picture.top - 9), static_cast<int16_t>(picture.left - 10),
                   static_cast<int16_t>(picture.top + 57), static_cast<int16_t>(picture.left + 40)};
}

// A folder icon's cell and the label under it.
PixelRect IconCellWithLabel(const PixelRect& picture) {
  return PixelRect{picture.top, static_cast<int16_t>(picture.left - 9),
                   static_cast<int16_t>(picture.bottom + 14), static_cast<int16_t>(picture.left + 41)};
}

// An icon that arrived in a folder whose window is open is drawn there as it is now.
void ShowArrivedIcon(CellId object, CellId folder) {
  if (!ObjectHasWindow(folder)) return;
  SetDrawnIconFlags(object, GetIconFlags(object));
  CellId window = kNoCell;
  PixelRect picture;
  if (FindIconPicture(object, &window, &picture)) {
    MarkObjectRectForRedraw(window, IsDesktop(folder) ? DesktopIconArea(picture)
                                                      : IconCellWithLabel(picture));
  }
  if (!IsDesktop(folder)) NoteFolderContentsChanged(folder);
}

// Whether the object is the folder or holds it, directly or through others; a walk up the
// holders that loops ends with the cells.
bool HoldsFolder(CellId object, CellId folder) {
  // Filing a folder inside itself would cut it off in a loop, so the moves below ask this first.
  // With C in B and B in A, the walk from C meets B, then A, so A cannot go into C.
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
  // The count is taken once, so a content that comes back onto the list cannot keep the loop
  // going.
  for (int32_t guard = IdCountInProperty(incoming, kContentsKey); guard > 0; --guard) {
    int32_t content = kNoCell;
    if (!FirstIdInProperty(incoming, kContentsKey, &content)) break;
    const int32_t before = IdCountInProperty(incoming, kContentsKey);
    RefileObject(content, folder);
    // RefileObject returns nothing, so an unchanged count is the sign that the content did not
    // leave.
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
  // A failure after this step leaves the object named and queued for discard; only the state block
  // is undone here. MakeFolder releases the whole cell in that case.
  if (!MakeNamedIconObject(object, kind)) return false;
  QueueObjectForDiscard(object);
  RememberNewWindowRect(object);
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
  static_assert(kFolderStateBytes == sizeof(uint16_t) + sizeof(PixelRect));
  WindowStateBlock head;
  head.kind = kFolderKind;
  GetNewFolderWindowRect(&head.rect);
  std::array<uint8_t, kFolderStateBytes> block{};
  // Only the leading bytes of the block are stored, so kind and rect must remain its first members
  // with no gap between them. The assertion above checks their total size only.
  std::memcpy(block.data(), &head, block.size());
  if (!CreateObjectWindow(object, kFolderKind, block)) return false;
  // A relation is a folder that also carries a case-edit record; failing to make that record fails
  // the call.
  return mode != kRelationMode || NewCaseEditRecord(object);
}

bool CreateFolderOfType(CellId object, int32_t typeCode) {
  return MakeFolderWindow(object, typeCode == kRelationTypeCode ? kRelationMode : 0);
}

bool MakeFolder(const CountedString& name, CellId* out) {
  // The new folder is not filed anywhere yet; that is left to the caller. On failure the cell is
  // released and the out parameter is not written.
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

void ChangeNewObjectFolder(CellId folder) {
  // Unlike SetNewObjectFolder, this queues the folder being left for an update, so that it catches
  // up with what was filed in it.
  if (IsObjectCell(state.newObjectFolder)) QueueObjectUpdate(state.newObjectFolder);
  state.newObjectFolder = folder;
}

NewObjectFolderScope::NewObjectFolderScope() : previous_(state.newObjectFolder) {}
NewObjectFolderScope::~NewObjectFolderScope() {
  // The comparison avoids queuing an update when nothing changed the folder. Scopes can nest,
  // since each restores what it found.
  if (state.newObjectFolder != previous_) ChangeNewObjectFolder(previous_);
}

bool MakeResultsFolderCurrent(const CountedString& name, CellId* previous) {
  CellId folder = kNoCell;
  if (!MakeFolder(name, &folder)) return false;
  // The folder is placed before it becomes the new-object folder. The other way round,
  // GetRoleFolder would return the folder itself as its own destination, and it would be filed
  // nowhere.
  PlaceNewObject(folder);
  *previous = state.newObjectFolder;
  ChangeNewObjectFolder(folder);
  return true;
}

CellId GetNewObjectFolder() {
  if (IsObjectCell(state.newObjectFolder)) return state.newObjectFolder;
  return RoleOrNone(kRootFolderRole);
}

bool GetRoleFolder(int32_t role, CellId* out) {
  // While a new-object folder is set it stands in for every role, the desktop included.
  if (IsObjectCell(state.newObjectFolder)) {
    *out = state.newObjectFolder;
    return true;
  }
  // A role may name a cell that is no longer an object; a new folder then takes over the role
  // below.
  if (GetRoleObject(role, out) && IsObjectCell(*out)) return true;
  // The desktop and the trash come with the document; made here the trash would be a second
  // "Trash", and an object filed in it would be thrown away unasked.
  if (role == kRootFolderRole || role == kTrashRole) return false;
  CountedString name;
  RoleFolderName(role, &name);
  CellId folder = kNoCell;
  if (!MakeFolder(name, &folder)) return false;
  // The role is set first because PlaceNewObject files role folders by it: in the File folder, or
  // on the desktop for the File folder itself. Placing may thus make the File folder too, but it
  // goes no further, as the desktop is never made here.
  SetRoleObject(role, folder);
  PlaceNewObject(folder);
  *out = folder;
  return true;
}

void PlaceInRoleFolder(int32_t role, CellId object) {
  CellId folder = kNoCell;
  if (GetRoleFolder(role, &folder) && folder != object) MoveObjectToFolder(object, folder);
}

void PlaceInRoleFolderAndQueue(int32_t role, CellId object) {
  PlaceInRoleFolder(role, object);
  QueueObjectUpdate(object);
}

void FileObjectInResults(CellId object) { PlaceInRoleFolder(kResultsFolderRole, object); }
void FileObjectInFile(CellId object) { PlaceInRoleFolder(kFileFolderRole, object); }
void FileObjectInData(CellId object) { PlaceInRoleFolder(kDataFolderRole, object); }

void PlaceNewObject(CellId object) {
  if (!IsObjectCell(object)) return;
  switch (GetCellSubtype(object)) {
    case kFolderKind:
      // Role folders are tested before relations, and what is left is an ordinary folder for
      // Results. For each of them a new-object folder still wins, inside GetRoleFolder.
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
      const uint16_t subkind = ResultWindowSubkind(object);
      if (subkind == 10 || subkind == 22) {
        PlaceLikeAFormula(object);
      } else {
        PlaceInRoleFolder(kResultsFolderRole, object);
      }
      break;
    }
    case kVariableKind: {
      int32_t relation = kNoCell;
      // The new-object folder is tested here because the next branch files straight into the
      // variable's relation, without going through GetRoleFolder.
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
  // The old holder is not unlinked here, so an object that is already filed must go through
  // RefileObject, or two folders would list it.
  if (!IsObjectCell(object) || !IsObjectCell(folder) || HoldsFolder(object, folder)) return;
  MarkDocumentDirty();
  if (!AddIdToProperty(folder, kContentsKey, object)) return;
  // If the holder cannot be set, the list entry is taken back, so that no folder lists an object
  // that does not point to it.
  if (!SetProperty(object, kHolderKey, folder)) {
    RemoveIdFromProperty(folder, kContentsKey, object);
    return;
  }
  if (IsDesktop(folder)) {
    const PixelRect rect = GetDesktopState().rect;
    // Every arrival gets the same spot near the top right: a desktop with top 0 and right 640
    // gives v 30 and h 577.
    SetProperty(object, kDesktopPositionKey,
                PackedDesktopPoint(static_cast<int16_t>(rect.top + 30), static_cast<int16_t>(rect.right - 63)));
  }
  UpdateTrashPicture();
  ShowArrivedIcon(object, folder);
}

void InsertObjectInFolderBefore(CellId object, CellId before) {
  // The target is the current window's object, and nothing happens unless it already lists the
  // object to insert before. With contents A, B, C, inserting X before B uses index 1, and X, B
  // and C are then shown again.
  const CellId folder = GetCurrentWindow();
  int32_t index = 0;
  if (!IsObjectCell(object) || !IsObjectCell(folder) || HoldsFolder(object, folder) ||
      !FindIdInProperty(folder, kContentsKey, before, &index)) {
    return;
  }
  MarkDocumentDirty();
  if (!InsertIdInProperty(folder, kContentsKey, index, object)) return;
  if (!SetProperty(object, kHolderKey, folder)) {
    RemoveIdFromProperty(folder, kContentsKey, object);
    return;
  }
  UpdateTrashPicture();
  // The icons from there on each moved one cell along.
  const std::vector<int32_t> contents = IdsInProperty(folder, kContentsKey);
  for (size_t at = static_cast<size_t>(index); at < contents.size(); ++at) {
    ShowArrivedIcon(contents[at], folder);
  }
}

void ShowRenamedObject(CellId object) {
  RedrawRoleBoxes(object);
  const uint16_t kind = GetCellSubtype(object);
  CountedString name;
  ObjectNameText(object, &name);
  if (kind == kSocketKind || kind == kButtonKind) {
    MarkObjectWindowForRedraw(object);
  } else {
    // The title takes the full name, so it is set before FitIconLabel below is handed the name to
    // fit it to the label.
    SetWindowTitle(object, name);
  }
  CellId window = kNoCell;
  PixelRect picture;
  if (!FindIconPicture(object, &window, &picture)) return;
  const int16_t width = FitIconLabel(&name);
  MarkObjectRectForRedraw(window, IconLabelRect(picture, width));
}

bool IsShownInFolder(CellId object) {
  CellId at = object;
  for (int32_t steps = 0; IsObjectCell(at) && steps <= GetCellSpaceState().cellCount; ++steps) {
    // An object counts as shown when it, or something that contains it at any depth, is filed in a
    // folder. The step count ends a walk round a loop of containers.
    if (HasProperty(at, kHolderKey)) return true;
    at = GetPropertyOr(at, kContainerKey, kNoCell);
  }
  return false;
}

void ShowIconArrivedInFolder(CellId object, CellId folder) { ShowArrivedIcon(object, folder); }

void EraseLeavingIcon(CellId object, CellId folder) {
  if (ObjectHasWindow(folder)) {
    CellId window = kNoCell;
    PixelRect picture;
    if (FindIconPicture(object, &window, &picture)) {
      if (IsDesktop(folder)) {
        MarkObjectRectForRedraw(window, DesktopIconArea(picture));
      } else {
        // The icons after it each move one cell back.
        MarkObjectRectForRedraw(window, PixelRect{0, static_cast<int16_t>(picture.left - 9),
                                                  static_cast<int16_t>(picture.bottom + 14),
                                                  INT16_MAX});
        NoteFolderContentsChanged(folder);
      }
    }
  }
  // Cleared even when the folder's window is closed, as the icon is no longer drawn there;
  // ShowArrivedIcon sets the flags again on arrival in an open folder.
  SetDrawnIconFlags(object, 0);
}

void RefileObject(CellId object, CellId folder) {
  // The test comes before the unlinking, because a move refused afterwards would leave the object
  // in no folder at all.
  if (!IsObjectCell(folder) || HoldsFolder(object, folder)) return;
  if (UnlinkObjectFromHolders(object)) MoveObjectToFolder(object, folder);
}

void MergeFolderInto(CellId existing, CellId incoming) {
  // Merging a folder into itself would end by discarding it.
  if (!IsObjectCell(existing) || !IsObjectCell(incoming) || existing == incoming) return;
  // The contents leave before the folder is queued for discard, so that they do not go with it. If
  // the existing folder lies inside the incoming one, RefileContents sends the content that holds
  // it to the desktop.
  RefileContents(incoming, existing);
  UnlinkObjectFromHolders(incoming);
  QueueObjectForDiscard(incoming);
}

void MergeDesktopInto(CellId existing, CellId incoming) {
  if (!IsObjectCell(existing) || !IsObjectCell(incoming) || existing == incoming) return;
  // The relation lists are joined, but the icon window blocks only fill in what the existing
  // desktop lacks. Loose icons go to the Results folder, or to the new-object folder if one is
  // set, instead of onto the existing desktop.
  MoveIdList(incoming, existing, kRelationsKey);
  MoveRawBlock(incoming, existing, kIconWindowBlockKey);
  MoveRawBlock(incoming, existing, kIconWindowRawBlockKey);
  CellId results = kNoCell;
  if (GetRoleFolder(kResultsFolderRole, &results)) RefileContents(incoming, results);
  QueueObjectForDiscard(incoming);
}

}  // namespace korvel
