#include "desktop/carried_variables.h"

#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "lang/element_access.h"
#include "lang/object_answers.h"
#include "store/cell_readers.h"
#include "store/index_selections.h"
#include "store/object_kinds.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

inline constexpr PropertyKey kCompanionOfKey = -31;

bool CarryText(CellId variable, CellId relationObject, const CountedString& name,
               BlockId indices, int32_t m, int32_t n) {
  OwnedValue text;
  TextVector items;
  if (!TextOfObject(variable, text.out()) || !GetTextVectorOfCell(text.id(), &items)) {
    return false;
  }
  if (items.count != n) {
    SoundBeep();
    return false;
  }
  TextVector chosen;
  if (!SelectTextVectorItems(items, indices, m, &chosen)) return false;
  CellId made = kNoCell;
  return MakeVariableFromText(relationObject, chosen, name, &made);
}

bool CarryValues(CellId variable, CellId relationObject, const CountedString& name,
                 BlockId indices, int32_t m) {
  OwnedValue data;
  OwnedValue chosen;
  if (!GetObjectData(variable, data.out()) ||
      !IndexValueElements(data.id(), indices, m, chosen.out())) {
    return false;
  }
  CellId made = kNoCell;
  return MakeVariableFromCell(relationObject, chosen.id(), name, &made);
}

}  // namespace

bool VariableCarriesText(CellId variable) {
  if (!IsObjectCell(variable) || !HasProperty(variable, kWindowStateKey) ||
      WindowKindOfObject(variable) != kVariableKind || HasProperty(variable, kCompanionOfKey)) {
    return false;
  }
  return HasProperty(variable, kCachedTextKey) || !HasProperty(variable, kCachedDataKey);
}

bool CarryVariableThroughIndex(CellId variable, CellId relationObject, const CountedString& name,
                               BlockId indices, int32_t m, int32_t n) {
  if (VariableCarriesText(variable)) {
    return CarryText(variable, relationObject, name, indices, m, n);
  }
  return CarryValues(variable, relationObject, name, indices, m);
}

}  // namespace korvel
