#include "platform/kind_requests.h"

#include "analyses/analysis_windows.h"
#include "foundation/error_state.h"
#include "lang/crossed_variables.h"
#include "lang/derived_variables.h"
#include "lang/formula_printer.h"
#include "lang/formula_windows.h"
#include "lang/object_answers.h"
#include "store/current_window.h"
#include "store/argument_relations.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

constexpr uint16_t kNoteKind = 13;
constexpr uint16_t kResultFormulaKind = 14;
constexpr uint16_t kDerivedFormulaKind = 15;
constexpr uint16_t kScratchPadKind = 28;

uint16_t WindowKindOf(CellId object) {
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject) return kNoWindowKind;
  return GetCellSubtype(object);
}

}  // namespace

void AnswerKindRequest() {
  const CellId object = CurrentSlotObject();
  switch (WindowKindOf(object)) {
    case kResultFormulaKind:
    case kDerivedFormulaKind:
      AnswerFormulaWindowRequest();
      break;
    case kAnalysisWindowKind:
      if (IsResultItemRequest()) {
        AnswerResultItemRequest();
      } else {
        AnswerAnalysisRequest();
      }
      break;
    case kNoteKind:
    case kScratchPadKind:
      if (CurrentRequestMode() == RequestMode::Data) FormulaTextData(object);
      break;
    default:
      break;
  }
}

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

void ComputeObjectForKind(CellId object) {
  const uint16_t kind = WindowKindOf(object);
  if (kind == kDerivedFormulaKind || kind == kScratchPadKind) {
    RunInObjectWindow(object, CompilePendingFormula);
  }
}

void DeliverValueByKind() {
  switch (GetCurrentWindowKind()) {
    case kResultFormulaKind:
    case kDerivedFormulaKind:
      DeliverValueToFormulaWindow();
      break;
    default:
      SoundBeep();
      break;
  }
}

void CaseFlagsChangedByKind(CellId) {}

}  // namespace korvel
