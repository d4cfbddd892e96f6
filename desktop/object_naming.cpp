/*
 * Gives an object and its direct contents one name, storing it per object before the name index,
 * short name and dependents are brought into line.
 */
#include "desktop/object_naming.h"

#include "store/change_propagation.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_names.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsListKey = -38;

void NameOne(CellId object, const CountedString& name) {
  int32_t record = -1;
  if (!GetNameRecordIndex(object, &record)) return;
  CountedString old;
  GetPoolString(record, &old);
  // An unchanged name stops here, sparing the index and the propagation.
  if (CompareCountedStrings(old, name) == 0) return;
  if (!SetPoolString(record, name)) return;
  // From empty to "Run" adds RUN to an existing index; from "Run" to "Walk" would leave RUN stale,
  // so the whole index goes.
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
  for (int32_t content : IdsInProperty(object, kContentsListKey)) NameOne(content, name);
  NameOne(object, name);
}

}  // namespace korvel
