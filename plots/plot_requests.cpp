#include "plots/plot_requests.h"

#include "store/argument_relations.h"
#include "store/object_values.h"
#include "store/slot_lists.h"

namespace korvel {

void ArgumentBuiltTitle() {}

void AnswerArgumentTitledRequest() {
  switch (CurrentRequestMode()) {
    case RequestMode::Name: ArgumentBuiltTitle(); break;
    case RequestMode::Relation: RelationOfArguments(CurrentSlotObject()); break;
    default: break;
  }
}

void AnswerArgumentTitleRequest() {
  if (CurrentRequestMode() == RequestMode::Name) ArgumentBuiltTitle();
}

bool RenderPlotWindowToPicture(MemHandle*) { return false; }

}  // namespace korvel
