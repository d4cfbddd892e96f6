#pragma once
// The document's role slots: the objects that play a well-known role (the selector and
// group variables, the slides of the slide show, the target of a pending move, the root
// folder, the trash, the well-known folders, the environment object). An object holding
// roles carries a bit per role in property -163. While a second file is read in, its roles
// go into a pending copy and are adopted or dropped afterwards. What shows the roles, and the
// filing of a merged file's role folders, are the desktop's (desktop/desktop_roles.h).
//
// Role numbers come from files and callers: one outside 0 to 15 is skipped.

#include <array>
#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr int32_t kRoleSlotCount = 16;

enum RoleNumber : int32_t {
  kSelectorRole = 0,
  kGroupRole = 1,
  kSyntaxErrorRole = 2,
  kCurrentSlideRole = 3,
  kMarkedSlideRole = 4,
  kActionsFolderRole = 5,
  kDerivedFolderRole = 6,
  kResultsFolderRole = 7,
  kLibraryFolderRole = 8,
  kMoveTargetRole = 9,
  kSlideShowFolderRole = 10,
  kRootFolderRole = 11,
  kTrashRole = 12,
  kFileFolderRole = 13,
  kDataFolderRole = 14,
  kEnvironmentRole = 15,
};

struct RoleSlotState {
  std::array<CellId, kRoleSlotCount> roles;
  std::array<CellId, kRoleSlotCount> pending;
  RoleSlotState() {
    roles.fill(kNoCell);
    pending.fill(kNoCell);
  }
};

const RoleSlotState& GetRoleSlotState();
void ResetRoleSlotState();

// A document is open and the slot is not -1.
bool IsRoleSet(int32_t role);
// The slot holds exactly the object.
bool IsRoleObject(int32_t role, CellId object);
// A document is open and both slots hold the same id.
bool SameRoleObject(int32_t role, int32_t other);
// A document is open and the slot is not -1; the slot's value is copied out even when -1.
bool GetRoleObject(int32_t role, CellId* out);
// When the slot changes: the previous holder loses bit r of -163, the new one gains it.
void SetRoleObject(int32_t role, CellId object);

// One bit of a 32-bit property; clearing the last bit removes the property.
void SetObjectBit(CellId object, PropertyKey key, int32_t bit);
void ClearObjectBit(CellId object, PropertyKey key, int32_t bit);
bool HasRoleBits(CellId object);
// The default name of a role's folder; other roles leave the text as it is.
void RoleFolderName(int32_t role, CountedString* out);

void ClearRoleSlots();
void ClearPendingRoleSlots();
// Pairs {16-bit role, 32-bit id} from the bound input stream until a negative role number.
void ReadRoleSlots();
// Clears the pending table, then reads pairs: each id shifted as a merged cell id, and the
// object's bit for the role cleared; an id that names no object is skipped.
void ReadPendingRoleSlots();
void SetPendingRoleSlot(int32_t role, CellId object);
// The pending slide becomes the current slide (IncomingCurrentSlideHook); the pending marked
// slide and the Actions, Derived, Results, Slide Show and Data folders take roles the
// document leaves empty; the rest are not adopted.
void AdoptPendingRoleSlots();

// The whole-store passes over the live table (roles are not counted).
void RunRoleSlotPass(void (*step)(CellId* id));

}  // namespace korvel
