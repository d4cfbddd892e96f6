#pragma once
// Window objects and the folders that hold them: turning a fresh object into a window
// object of a kind, making and naming folders, the role folders made on demand, the
// destination folder for new icons, filing a new object by its kind, and moving objects
// between holders (a folder's contents are its -6 list, each content's -2 names the folder).
// The folders of a merged datafile are merged into the document's here.
// Taking an object out of its holders is the store's (store/object_holders.h).

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kDesktopKind = 10;
inline constexpr uint16_t kFolderKind = 11;
// A folder's state block: the kind and the rectangle.
inline constexpr int32_t kFolderStateBytes = 10;

struct FolderWindowState {
  CellId newObjectFolder = kNoCell;  // where new icons go, when set
};

const FolderWindowState& GetFolderWindowState();
void ResetFolderWindowState();

// A fresh untyped object becomes an icon object of the kind, queued for the orphan check,
// with a new name record remembering the plots' new-window rect (in desktop coordinates)
// and, unless the state is empty (the windowless kinds), a copy of
// the state bytes as its window state block (-28). False when the object is not untyped or
// a record or block cannot be had.
bool CreateObjectWindow(CellId object, uint16_t kind, std::span<const uint8_t> state);
// A folder window; mode 2 (a relation) also makes the relation's own case-edit record.
bool MakeFolderWindow(CellId object, int32_t mode);
inline constexpr int32_t kRelationTypeCode = 2;
// The window kind's creator for type codes 0 (a folder) and 2 (a relation).
bool CreateFolderOfType(CellId object, int32_t typeCode);
bool MakeFolder(const CountedString& name, CellId* out);

void SetNewObjectFolder(CellId folder);
// The same, after the previous destination is queued for update, so that its window shows
// what it received.
void ChangeNewObjectFolder(CellId folder);
// Every command that changes the destination holds one: the destination it found is back
// when the command ends, on every path.
class NewObjectFolderScope {
 public:
  NewObjectFolderScope();
  ~NewObjectFolderScope();
  NewObjectFolderScope(const NewObjectFolderScope&) = delete;
  NewObjectFolderScope& operator=(const NewObjectFolderScope&) = delete;

 private:
  CellId previous_;
};
// A new folder of the name, filed as a new folder, becomes the destination; the previous
// one is handed back. False, nothing changed, when the folder cannot be made.
bool MakeResultsFolderCurrent(const CountedString& name, CellId* previous);
// The destination folder when one is set, else the desktop (role 11), else -1.
CellId GetNewObjectFolder();
// The destination folder when one is set, else the role's folder, made, named and filed
// when missing. The desktop and the trash (roles 11 and 12) are never made here: missing,
// they answer false. False when the folder cannot be had.
bool GetRoleFolder(int32_t role, CellId* out);
void PlaceInRoleFolder(int32_t role, CellId object);
void PlaceInRoleFolderAndQueue(int32_t role, CellId object);
// Into "Results", "File" and "Data" (roles 7, 13, 14), or the destination when one is set.
void FileObjectInResults(CellId object);
void FileObjectInFile(CellId object);
void FileObjectInData(CellId object);
// Files a new object by its icon kind: role folders in "File" (the File folder itself on
// the desktop), relations in "Data", formulas as new derived variables are
// (PlaceNewVariableIcon), sliders in "Data", a variable in its relation, the rest in
// "Results".
void PlaceNewObject(CellId object);
void PlaceAndQueueNewObject(CellId object);

// Appends the object to the folder's contents and names the folder its holder; on the
// desktop it takes the new-icon position. Marks the document changed and updates the trash
// picture; in an open window the icon is drawn as it is now. Nothing moves into itself or
// into a folder it holds, directly or through others.
void MoveObjectToFolder(CellId object, CellId folder);
// Into the current window's folder at the place of the other icon, which moves on with the
// icons after it.
void InsertObjectInFolderBefore(CellId object, CellId before);
// The listener of ObjectRenamedHook: the role box of a selector or group, the open window's
// title (a socket's or button's whole window) and the icon's label are drawn again.
void ShowRenamedObject(CellId object);
// The object, or the nearest container up its container chain (-34), is held by a folder.
bool IsShownInFolder(CellId object);
// The steps in an open icon window: the icon that arrived in the folder is drawn as it is
// now; the icon leaving it is erased (the folder's later icons move one cell back) and
// forgets its drawn word (the listener of ObjectLeavingFolderHook).
void ShowIconArrivedInFolder(CellId object, CellId folder);
void EraseLeavingIcon(CellId object, CellId folder);
// Takes the object out of its holders and files it in the folder; nothing changes when the
// object is the folder or holds it.
void RefileObject(CellId object, CellId folder);
// Every content of the incoming folder moves into the existing one (onto the desktop, one
// that holds the existing folder); the incoming folder is unlinked and queued for the
// orphan check.
void MergeFolderInto(CellId existing, CellId incoming);
// The incoming desktop's relation list (-75) is appended to the existing desktop's, its
// blocks -15 and -152 taken where the existing desktop has none (freed otherwise), its
// contents filed in the results folder (onto the desktop, one that holds the results
// folder); the incoming desktop is queued for discard.
void MergeDesktopInto(CellId existing, CellId incoming);

}  // namespace korvel
