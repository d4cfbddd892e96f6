/*
 * Makes objects under default names, and finds the first numbered name that no content of a given
 * container has.
 */
#include "lang/default_names.h"

#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "lang/language_services.h"
#include "store/cell_constructors.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_keys.h"

namespace korvel {

namespace {

constexpr int16_t kDefaultNamesList = 4;

}  // namespace

bool NewObjectWithDefaultName(int32_t container, int16_t item, int32_t* out, CountedString* name) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, item);
  // Set before the object is made, so the caller has the base name even when that fails.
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

void MakeUniqueDefaultName(CellId container, const CountedString& base, int32_t* counter,
                           CountedString* out) {
  const auto raise = [&] {
    // Stops at INT32_MAX, where one more step would overflow.
    if (*counter < INT32_MAX) ++*counter;
    NumberedName(base, *counter, out);
  };
  raise();
  if (!GetDocumentState().documentOpen || !IsObjectCell(container)) return;
  // Each name tried and found is another content's, so the contents bound the search.
  const int64_t bound = static_cast<int64_t>(IdsInProperty(container, kFolderContentsKey).size());
  CountedString upper;
  // With three contents at most four names are looked up, so the loop ends even if the counter can
  // no longer rise.
  for (int64_t tries = 0; tries <= bound; ++tries) {
    // Upper-cased in a copy, so the name given back keeps its own case.
    CopyCountedString(&upper, *out);
    UpperCaseCountedString(&upper);
    CellId other = kNoCell;
    if (!FindNamedChild(container, upper, &other)) return;
    raise();
  }
}

}  // namespace korvel
