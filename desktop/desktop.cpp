#include "desktop/desktop.h"

#include "desktop/command_arguments.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "desktop/trash.h"
#include "foundation/byte_streams.h"
#include "store/cell_constructors.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "platform/main_window_geometry.h"
#include "platform/window_manager.h"
#include "store/damage_flags.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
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
bool ReadIconPositions(bool apply) {
  for (;;) {
    int32_t id = -1;
    if (!ReadAlignedLong(&id)) return false;
    if (id == -1) return true;
    int16_t first = 0;
    int16_t second = 0;
    if (!ReadStreamWord(&first) || !ReadStreamWord(&second)) return false;
    if (!apply) continue;
    const CellId object = ObjectOrNone(id);
    if (object == kNoCell) continue;
    SetProperty(object, kDesktopPositionKey,
                static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) << 16 |
                                     static_cast<uint16_t>(second)));
  }
}

// Before 34: the trash, then roles 7, 1 and 0, each taken when it names an object; the
// objects of roles 7, 1 and 0 lose their old marks -68, -70 and -69.
bool ReadOldRoleIds(bool apply) {
  struct OldRole {
    int32_t role;
    PropertyKey oldMark;
  };
  constexpr OldRole kRoles[] = {{kTrashRole, 0}, {kResultsFolderRole, -68}, {kGroupRole, -70},
                                {kSelectorRole, -69}};
  for (const OldRole& old : kRoles) {
    int32_t id = -1;
    if (!ReadAlignedLong(&id)) return false;
    if (!apply) continue;
    const CellId object = ObjectOrNone(id);
    if (object == kNoCell) continue;
    SetRoleObject(old.role, object);
    if (old.oldMark != 0) RemoveProperty(object, old.oldMark);
  }
  return true;
}

// What the section says of the desktop itself.
struct DesktopSection {
  bool present = false;  // the file has a desktop, and so the rest of the section
  PixelRect rect;
  int16_t selectorButton = 0;
};

// The section in the form of the input version. Applied, the old root id, icon positions
// and role ids go into this document; otherwise (a merged file's section, whose ids are its
// own) they are read past, and the merged file's pending role 11 says whether a desktop
// follows.
bool ReadDesktopSection(bool apply, DesktopSection* section) {
  const int32_t version = GetStreamState().inputVersion;
  bool present = false;
  if (version < kFirstVersionWithRoleList) {
    int32_t id = -1;
    if (!ReadAlignedLong(&id)) return false;
    if (apply) {
      const CellId root = ObjectOrNone(id);
      if (root != kNoCell) SetRoleObject(kRootFolderRole, root);
    } else {
      present = id >= 0;
    }
  } else if (!apply) {
    present = GetRoleSlotState().pending[kRootFolderRole] >= 0;
  }
  if (apply) {
    CellId root = kNoCell;
    present = GetRoleObject(kRootFolderRole, &root) && IsObjectCell(root);
  }
  section->present = present;
  if (!present) return true;
  if (!ReadRect(&section->rect)) return false;
  if (version < kFirstVersionWithoutIconPositions && !ReadIconPositions(apply)) return false;
  if (version < kFirstVersionWithRoleList && !ReadOldRoleIds(apply)) return false;
  return ReadStreamWord(&section->selectorButton);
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
  ResetIconWindowState();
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
  DeselectAllIcons();
  CloseDesktopWindow();
  CellId desktop = kNoCell;
  if (GetRoleObject(kRootFolderRole, &desktop) && IsObjectCell(desktop)) {
    for (const int32_t icon : IdsInProperty(desktop, kFolderContentsKey)) {
      if (IsObjectCell(icon)) ForgetDrawnWord(icon);
    }
  }
  state.selectorButton = false;
  state.groupButton = false;
  // Both buttons are off, so emptying the lists redraws no box.
  ClearArgumentLists();
  ResetIconWindowState();
}

bool ReadDesktopState() {
  DesktopSection section;
  if (!ReadDesktopSection(true, &section)) return false;
  if (!section.present) return true;
  state.rect = section.rect;
  state.selectorButton = section.selectorButton != 0;
  state.groupButton = false;
  ResetIconWindowState();
  CellId desktop = kNoCell;
  GetRoleObject(kRootFolderRole, &desktop);
  // A contents list that a damaged file lost, or ids in it of no object, are no reason to
  // refuse the file: nothing is drawn of them, and the damage is found where it matters.
  for (const int32_t icon : IdsInProperty(desktop, kFolderContentsKey)) {
    if (IsObjectCell(icon)) CopyFlagsIntoDrawnWord(icon);
  }
  // The icons follow any change between the remembered desktop and the one there is now.
  PostTask(kDesktopResizedLevel);
  return OpenDesktopWindow();
}

bool SkipDesktopState() {
  DesktopSection section;
  return ReadDesktopSection(false, &section);
}

bool WriteDesktopState() {
  if (!IsRoleSet(kRootFolderRole)) return true;
  return AlignStreamWrite4() && WriteStreamWord(state.rect.top) &&
         WriteStreamWord(state.rect.left) && WriteStreamWord(state.rect.bottom) &&
         WriteStreamWord(state.rect.right) &&
         WriteStreamWord(static_cast<int16_t>(state.selectorButton ? 1 : 0));
}

}  // namespace korvel
