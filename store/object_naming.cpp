#include "store/object_naming.h"

#include <vector>

#include "store/change_propagation.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_names.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kContainerContentsKey = -38;

// An object whose name was empty joins the name index; a renamed one has the index rebuilt
// on next use and tells the objects that read its name.
void NameOneObject(CellId object, const CountedString& name) {
  int32_t record = -1;
  if (!GetNameRecordIndex(object, &record)) return;
  CountedString old;
  GetPoolString(record, &old);
  if (CompareCountedStrings(old, name) == 0) return;
  if (!SetPoolString(record, name)) return;
  if (CountedLength(old) == 0) {
    CountedString upper;
    CopyCountedString(&upper, name);
    UpperCaseCountedString(&upper);
    if (NameIndexExists()) AddNameIndexEntry(upper, object);
  } else {
    DiscardNameIndex();
  }
  DropShortName(object);
  TouchObjectAndContainer(object);
  PropagateNameChange(object);
}

}  // namespace

void NameNewObject(CellId object, const CountedString& name) {
  // Contents are shallow: a content's own contents are not renamed with it.
  for (int32_t content : IdsInProperty(object, kContainerContentsKey)) {
    if (IsObjectCell(content) && content != object) NameOneObject(content, name);
  }
  NameOneObject(object, name);
}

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

}  // namespace korvel
