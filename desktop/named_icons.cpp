/*
 * Gives the object its name record first and makes it an icon second, taking the record back when
 * the second part fails.
 */
#include "desktop/named_icons.h"

#include "foundation/dates.h"
#include "store/cell_constructors.h"
#include "store/name_table.h"
#include "store/property_table.h"

namespace korvel {

bool MakeNamedIconObject(CellId object, uint16_t iconKind) {
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindObject) return false;
  int32_t record = -1;
  if (!AllocateNameRecord(&record)) return false;
  if (!AddProperty(object, kNameRecordKey, record)) {
    FreeNameRecord(record);
    return false;
  }
  uint32_t now = 0;
  CurrentSeconds1904(&now);
  SetNameCreated(record, now);
  SetNameModified(record, now);
  if (MakeIconObject(object, iconKind)) return true;
  // The property goes before the record is freed, so the object does not keep the number of a
  // freed record.
  RemoveProperty(object, kNameRecordKey);
  FreeNameRecord(record);
  return false;
}

}  // namespace korvel
