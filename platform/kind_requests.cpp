#include "platform/kind_requests.h"

#include "foundation/error_state.h"
#include "lang/formula_windows.h"
#include "platform/current_window.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

constexpr uint16_t kResultFormulaKind = 14;
constexpr uint16_t kDerivedFormulaKind = 15;

uint16_t WindowKindOf(CellId object) {
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject) return kNoWindowKind;
  return GetCellSubtype(object);
}

}  // namespace

void AnswerKindRequest() {
  switch (WindowKindOf(CurrentSlotObject())) {
    case kResultFormulaKind:
    case kDerivedFormulaKind:
      AnswerFormulaWindowRequest();
      break;
    default:
      break;
  }
}

void ComputeObjectForKind(CellId) {}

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
