#include "lang/formula_windows.h"

#include "lang/object_answers.h"
#include "platform/current_window.h"
#include "store/dependency_links.h"
#include "store/object_values.h"
#include "store/slot_lists.h"
#include "store/value_delivery.h"

namespace korvel {

void AnswerFormulaWindowRequest() {
  const RequestMode mode = CurrentRequestMode();
  if (mode != RequestMode::Data && mode != RequestMode::Relation) return;
  CellId formula = kNoCell;
  if (!GetComputedObject(CurrentSlotObject(), &formula)) return;
  RecordComputedObjectDependency(formula);
  CellId answer = kNoCell;
  const bool answered = mode == RequestMode::Data ? ValueOfCell(formula, &answer)
                                                  : RelationOfObject(formula, &answer);
  if (answered) SetResultSlot(answer);
}

void DeliverValueToFormulaWindow() {
  CellId formula = kNoCell;
  if (GetComputedObject(GetCurrentWindow(), &formula)) DeliverValueToObject(formula);
}

}  // namespace korvel
