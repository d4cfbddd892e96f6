#include "desktop/library_objects.h"

#include <vector>

#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;

}  // namespace

bool FindNamedChild(CellId owner, const CountedString& upperName, CellId* out) {
  const std::vector<int32_t> contents = IdsInProperty(owner, kContentsKey);
  for (auto child = contents.rbegin(); child != contents.rend(); ++child) {
    CountedString name;
    GetDisplayName(*child, &name);
    UpperCaseCountedString(&name);
    if (CompareCountedStrings(name, upperName) == 0) {
      *out = *child;
      return true;
    }
  }
  return false;
}

bool FindLibraryObject(const CountedString& name, CellId* out) {
  CellId library = kNoCell;
  if (!GetRoleObject(kLibraryFolderRole, &library)) return false;
  CountedString upper;
  CopyCountedString(&upper, name);
  UpperCaseCountedString(&upper);
  return FindNamedChild(library, upper, out);
}

}  // namespace korvel
