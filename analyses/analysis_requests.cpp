#include "analyses/analysis_requests.h"

#include "analyses/analysis_windows.h"
#include "lang/crossed_variables.h"
#include "lang/object_answers.h"
#include "store/argument_relations.h"
#include "store/cell_space.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/slot_lists.h"

namespace korvel {

void AnswerAnalysisRequest() {
  const CellId object = CurrentSlotObject();
  switch (GetAnalysisSubkind(object)) {
    case kCrossedVariableSubkind:
      switch (CurrentRequestMode()) {
        case RequestMode::Name: ReturnListName(kCrossedTitleList, kCrossedTitleItem); break;
        case RequestMode::Data: {
          CellId text = kNoCell;
          if (TextOfObject(object, &text)) SetResultSlot(text);
          break;
        }
        case RequestMode::Relation: RelationOfArguments(object); break;
        case RequestMode::Text:
        case RequestMode::Categories: AnswerCrossedVariableRequest(); break;
      }
      break;
    default:
      break;
  }
}

void AnswerResultItemRequest() {
  switch (GetAnalysisSubkind(CurrentSlotObject())) {
    case kCrossedVariableSubkind: AnswerCrossedResultItem(); break;
    default: break;
  }
}

}  // namespace korvel
