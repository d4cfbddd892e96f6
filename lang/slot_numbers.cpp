/*
 * Fetches the slot's cell first and converts it second, so a failed fetch ends the call before any
 * conversion.
 */
#include "lang/slot_numbers.h"

#include "lang/value_readers.h"
#include "store/slot_lists.h"

namespace korvel {

bool GetSlotNumber(int32_t slot, double* out) {
  CellId cell = kNoCell;
  return GetCellSlot(slot, &cell) && ValueAsNumber(cell, out);
}

bool GetExtraSlotNumber(int32_t slot, double* out) {
  CellId cell = kNoCell;
  return GetExtraCellSlot(slot, &cell) && ValueAsNumber(cell, out);
}

}  // namespace korvel
