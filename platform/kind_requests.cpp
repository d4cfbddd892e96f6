#include "platform/kind_requests.h"

#include "lang/derived_variables.h"
#include "store/object_values.h"
#include "store/slot_lists.h"

namespace korvel {

void AnswerTextWindowRequest() {
  if (CurrentRequestMode() == RequestMode::Data) FormulaTextData(CurrentSlotObject());
}

void CaseFlagsChangedByKind(CellId) {}

}  // namespace korvel
