#include "desktop/document_objects.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kSlideListKey = -99;
// The lists an object holds its icons in, in the order they are walked.
constexpr std::array<PropertyKey, 3> kHeldListKeys = {kFolderContentsKey, kCorkboardMembersKey,
                                                      kSlideListKey};

}  // namespace

std::vector<CellId> DocumentObjects() {
  std::vector<CellId> objects;
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop) || !IsObjectCell(desktop)) return objects;
  std::vector<uint8_t> seen(static_cast<size_t>(std::max(0, GetCellSpaceState().cellCount)), 0);
  // An explicit stack, so that the depth of nesting costs memory, not the call stack; the
  // held lists go on it backwards so that they come off in their order.
  std::vector<CellId> stack{desktop};
  while (!stack.empty()) {
    const CellId object = stack.back();
    stack.pop_back();
    const auto at = static_cast<size_t>(object);
    if (!IsObjectCell(object) || at >= seen.size() || seen[at] != 0) continue;
    seen[at] = 1;
    objects.push_back(object);
    for (auto key = kHeldListKeys.rbegin(); key != kHeldListKeys.rend(); ++key) {
      const std::vector<int32_t> held = IdsInProperty(object, *key);
      stack.insert(stack.end(), held.rbegin(), held.rend());
    }
  }
  return objects;
}

}  // namespace korvel
