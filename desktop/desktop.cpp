#include "desktop/desktop.h"

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_drops.h"
#include "desktop/trash.h"
#include "foundation/byte_streams.h"
#include "store/cell_constructors.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "platform/main_window_geometry.h"
#include "platform/window_manager.h"
#include "store/damage_flags.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int32_t kFirstVersionWithRoleList = 34;
constexpr int32_t kFirstVersionWithoutIconPositions = 42;
constexpr TaskLevel kDesktopResizedLevel = 6;
constexpr int16_t kTrashNameList = 50;
constexpr int16_t kTrashNameItem = 6;
constexpr PropertyKey kDesktopPositionKey = -107;

DesktopState state;

bool ReadAlignedLong(int32_t* out) {
  AlignStreamRead4();
  return ReadStreamLong(out);
}

// An id from the state block that names an object of the document, or -1 and the damage
// flag for one that names none.
CellId ObjectOrNone(int32_t id) {
  if (id < 0) return kNoCell;
  if (IsObjectCell(id)) return id;
  MarkDamaged();
  return kNoCell;
}

bool ReadRect(PixelRect* rect) {
  AlignStreamRead4();
  return ReadStreamWord(&rect->top) && ReadStreamWord(&rect->left) &&
         ReadStreamWord(&rect->bottom) && ReadStreamWord(&rect->right);
}

// Records {id, first word, second word} until the id -1; each object's -107 takes the
// first word as its high half. A record needs at least 8 bytes, so the walk ends with the
// block.
bool ReadIconPositions() {
  for (;;) {
    int32_t id = -1;
    if (!ReadAlignedLong(&id)) return false;
    if (id == -1) return true;
    int16_t first = 0;
    int16_t second = 0;
    if (!ReadStreamWord(&first) || !ReadStreamWord(&second)) return false;
    const CellId object = ObjectOrNone(id);
    if (object == kNoCell) continue;
    SetProperty(object, kDesktopPositionKey,
                static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) << 16 |
                                     static_cast<uint16_t>(second)));
  }
}

// Before 34: the trash, then roles 7, 1 and 0, each taken when it names an object; the
// objects of roles 7, 1 and 0 lose their old marks -68, -70 and -69.
bool ReadOldRoleIds() {
  struct OldRole {
    int32_t role;
    PropertyKey oldMark;
  };
  constexpr OldRole kRoles[] = {{kTrashRole, 0}, {kResultsFolderRole, -68}, {kGroupRole, -70},
                                {kSelectorRole, -69}};
  for (const OldRole& old : kRoles) {
    int32_t id = -1;
    if (!ReadAlignedLong(&id)) return false;
    const CellId object = ObjectOrNone(id);
    if (object == kNoCell) continue;
    SetRoleObject(old.role, object);
    if (old.oldMark != 0) RemoveProperty(object, old.oldMark);
  }
  return true;
}

}  // namespace

const DesktopState& GetDesktopState() { return state; }
void ResetDesktopState() { state = DesktopState{}; }

bool NewDesktop() {
  CellId desktop = kNoCell;
  if (!NewObjectCell(&desktop)) return false;
  if (!MakeIconObject(desktop, kDesktopKind)) {
    ReleaseCell(desktop);
    return false;
  }
  SetRoleObject(kRootFolderRole, desktop);
  state = DesktopState{};
  GetMainClientRect(&state.rect);
  CountedString name;
  CopyListString(&name, kTrashNameList, kTrashNameItem);
  CellId trash = kNoCell;
  if (!MakeFolder(name, &trash)) return false;
  SetRoleObject(kTrashRole, trash);
  DropObjectOnDesktop(trash, static_cast<int16_t>(state.rect.bottom - 52),
                      static_cast<int16_t>(state.rect.right - 63));
  return OpenDesktopWindow();
}

bool CreateRootFolder() { return NewDesktop(); }

void RememberDesktopRect(const PixelRect& rect) { state.rect = rect; }
void SetSelectorButton(bool on) { state.selectorButton = on; }
void SetGroupButton(bool on) { state.groupButton = on; }

void CloseDesktop() {
  CloseDesktopWindow();
  SelectOnlyIcon(kNoCell);
  state.selectorButton = false;
  state.groupButton = false;
}

bool ReadDesktopState() {
  const int32_t version = GetStreamState().inputVersion;
  if (version < kFirstVersionWithRoleList) {
    int32_t id = -1;
    if (!ReadAlignedLong(&id)) return false;
    const CellId root = ObjectOrNone(id);
    if (root != kNoCell) SetRoleObject(kRootFolderRole, root);
  }
  CellId root = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &root) || !IsObjectCell(root)) return true;
  PixelRect rect;
  if (!ReadRect(&rect)) return false;
  if (version < kFirstVersionWithoutIconPositions && !ReadIconPositions()) return false;
  if (version < kFirstVersionWithRoleList && !ReadOldRoleIds()) return false;
  int16_t flag = 0;
  if (!ReadStreamWord(&flag)) return false;
  state.rect = rect;
  state.selectorButton = flag != 0;
  state.groupButton = false;
  PostTask(kDesktopResizedLevel);
  return OpenDesktopWindow();
}

bool SkipMergedDesktopState() {
  const CellId mergedRoot = GetRoleSlotState().pending[kRootFolderRole];
  if (mergedRoot < 0) return true;
  PixelRect rect;
  int16_t flag = 0;
  return ReadRect(&rect) && ReadStreamWord(&flag);
}

bool WriteDesktopState() {
  if (!IsRoleSet(kRootFolderRole)) return true;
  return AlignStreamWrite4() && WriteStreamWord(state.rect.top) &&
         WriteStreamWord(state.rect.left) && WriteStreamWord(state.rect.bottom) &&
         WriteStreamWord(state.rect.right) &&
         WriteStreamWord(static_cast<int16_t>(state.selectorButton ? 1 : 0));
}

}  // namespace korvel
