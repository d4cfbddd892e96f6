/*
 * Keeps a table of objects by role number and mirrors each change made through SetRoleObject in a
 * bit mask on the object, so an object can be asked whether it holds roles without searching the
 * table. A merged file's roles are first read into a second table, and the objects lose their old
 * bits on the way. AdoptPendingRoleSlots then passes the permitted ones to SetRoleObject, which
 * sets fresh bits. Reading or clearing the live table writes the slots directly and leaves the
 * bits alone.
 */
#include "store/role_slots.h"

#include "foundation/string_lists.h"
#include "store/cell_space_loading.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/state_block_pairs.h"

namespace korvel {

namespace {

constexpr int16_t kResultsFolderList = 50;
constexpr int16_t kResultsFolderItem = 7;

RoleSlotState state;

bool IsRole(int32_t role) { return role >= 0 && role < kRoleSlotCount; }
bool DocumentOpen() { return GetDocumentState().documentOpen; }

CellId& Slot(int32_t role) { return state.roles[static_cast<size_t>(role)]; }

void CopyText(const char* text, CountedString* out) {
  ClearCountedString(out);
  for (const char* c = text; *c != '\0'; ++c)
    AppendCharToCountedString(out, static_cast<uint8_t>(*c));
}

}  // namespace

const RoleSlotState& GetRoleSlotState() { return state; }
void ResetRoleSlotState() { state = RoleSlotState{}; }

bool IsRoleSet(int32_t role) { return DocumentOpen() && IsRole(role) && Slot(role) != kNoCell; }

// An empty slot matches kNoCell here, and no open document is needed.
bool IsRoleObject(int32_t role, CellId object) { return IsRole(role) && Slot(role) == object; }

// Two empty slots hold the same id, so they compare equal.
bool SameRoleObject(int32_t role, int32_t other) {
  return DocumentOpen() && IsRole(role) && IsRole(other) && Slot(role) == Slot(other);
}

bool GetRoleObject(int32_t role, CellId* out) {
  if (!IsRole(role)) {
    *out = kNoCell;
    return false;
  }
  *out = Slot(role);
  return DocumentOpen() && *out != kNoCell;
}

void SetRoleObject(int32_t role, CellId object) {
  if (!IsRole(role) || Slot(role) == object) return;
  const CellId previous = Slot(role);
  Slot(role) = object;
  // Either id may be kNoCell, when a role is first filled or is emptied; the bit functions pass
  // over an id that is no object cell.
  ClearObjectBit(previous, kRoleBitsKey, role);
  SetObjectBit(object, kRoleBitsKey, role);
}

void SetObjectBit(CellId object, PropertyKey key, int32_t bit) {
  if (!IsObjectCell(object) || bit < 0 || bit >= 32) return;
  const auto word = static_cast<uint32_t>(GetPropertyOr(object, key, 0));
  // The shift is unsigned so that bit 31 can be set too. A word of 1 becomes 3 when bit 1 is set.
  SetProperty(object, key, static_cast<int32_t>(word | (1U << bit)));
}

void ClearObjectBit(CellId object, PropertyKey key, int32_t bit) {
  int32_t word = 0;
  if (!IsObjectCell(object) || bit < 0 || bit >= 32 || !GetProperty(object, key, &word)) return;
  word = static_cast<int32_t>(static_cast<uint32_t>(word) & ~(1U << bit));
  // HasRoleBits tests only that the property is present, so a word left at 0 would still count as
  // holding roles.
  if (word == 0) {
    RemoveProperty(object, key);
  } else {
    SetProperty(object, key, word);
  }
}

bool HasRoleBits(CellId object) {
  return IsObjectCell(object) && HasProperty(object, kRoleBitsKey);
}

void RoleFolderName(int32_t role, CountedString* out) {
  switch (role) {
    case kActionsFolderRole: CopyText("Actions", out); break;
    case kDerivedFolderRole: CopyText("Derived", out); break;
    case kResultsFolderRole: CopyListString(out, kResultsFolderList, kResultsFolderItem); break;
    case kLibraryFolderRole: CopyText("Library", out); break;
    case kSlideShowFolderRole: CopyText("Slide Show", out); break;
    case kFileFolderRole: CopyText("File", out); break;
    case kDataFolderRole: CopyText("Data", out); break;
    default: break;
  }
}

void ClearRoleSlots() { state.roles.fill(kNoCell); }
void ClearPendingRoleSlots() { state.pending.fill(kNoCell); }

void ReadRoleSlots() {
  ReadSlotIdPairs(kRoleSlotCount, [](int16_t role, int32_t id) { Slot(role) = id; });
}

void ReadPendingRoleSlots() {
  ClearPendingRoleSlots();
  ReadSlotIdPairs(kRoleSlotCount, [](int16_t role, int32_t id) {
    // The shift comes first: the id read is in the merged file's numbering, and the object test
    // below needs the shifted one.
    ShiftMergedCellId(&id);
    // A role of the merged file that names none of its objects is left empty.
    if (!IsObjectCell(id)) return;
    state.pending[static_cast<size_t>(role)] = id;
    ClearObjectBit(id, kRoleBitsKey, role);
  });
}

void SetPendingRoleSlot(int32_t role, CellId object) {
  if (IsRole(role)) state.pending[static_cast<size_t>(role)] = object;
}

void AdoptPendingRoleSlots() {
  for (int32_t role = 0; role < kRoleSlotCount; ++role) {
    const CellId object = state.pending[static_cast<size_t>(role)];
    if (object == kNoCell) continue;
    switch (role) {
      case kCurrentSlideRole:
        // The slot is not written here; the id goes to the hook even when the document already has
        // a current slide.
        IncomingCurrentSlideHook().Tell(object);
        break;
      case kMarkedSlideRole: case kActionsFolderRole: case kDerivedFolderRole:
      case kResultsFolderRole: case kSlideShowFolderRole: case kDataFolderRole:
        if (Slot(role) == kNoCell) SetRoleObject(role, object);
        break;
      default:
        break;
    }
  }
}

void RunRoleSlotPass(void (*step)(CellId* id)) {
  // The step gets the slot's address and can replace the id in place. Empty slots are passed too,
  // so it must accept kNoCell.
  for (CellId& object : state.roles) step(&object);
}

}  // namespace korvel
