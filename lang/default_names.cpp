#include "lang/default_names.h"

#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "lang/language_services.h"
#include "store/cell_constructors.h"

namespace korvel {

namespace {

constexpr int16_t kDefaultNamesList = 4;

}  // namespace

bool NewObjectWithDefaultName(int32_t container, int16_t item, int32_t* out, CountedString* name) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, item);
  CopyCountedString(name, base);
  CellId object = kNoCell;
  if (!NewObjectCell(&object)) return false;
  // The base itself first, then base1, base2, ...
  int32_t counter = -1;
  UniqueNumberedName(object, base, &counter, name);
  if (container != kNoCell) FileInContainerUpcall()(object, container);
  *out = object;
  return true;
}

}  // namespace korvel
