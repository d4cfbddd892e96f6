#include "desktop/variable_requests.h"

#include "desktop/variable_relations.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_opening.h"
#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/window_update.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "store/callback_context.h"
#include "store/cell_readers.h"
#include "store/change_propagation.h"
#include "store/constant_cells.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/relation_finding.h"
#include "store/slot_lists.h"
#include "store/value_delivery.h"
#include "store/typed_vector_views.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr PropertyKey kNumbersViewSourceKey = -31;
constexpr PropertyKey kShownRelationKey = -46;
constexpr int16_t kComputationMessagesList = 54;
constexpr int16_t kFailedToCalculateItem = 2;

void ReturnRetained(CellId cell) { SetResultSlot(cell); }

void AnswerNumbersView(CellId source) {
  CellId out = kNoCell;
  switch (CurrentRequestMode()) {
    case RequestMode::Data:
      if (GetObjectData(source, &out)) ReturnRetained(out);
      break;
    case RequestMode::Relation:
      if (RelationOfObject(source, &out)) ReturnRetained(out);
      break;
    case RequestMode::Text:
      if (TextOfObject(source, &out)) ReturnRetained(out);
      break;
    default:
      break;
  }
}

void AnswerMember(CellId variable, CellId relationObject) {
  VariableCells cells;
  switch (CurrentRequestMode()) {
    case RequestMode::Data: {
      TextVector text;
      CellId numbers = kNoCell;
      if (LoadVariableText(variable) && ReadVariableCells(variable, &cells) &&
          SetVariableText(variable, cells.currentText) &&
          GetTextVectorOfCell(cells.currentText, &text) && TextVectorToNumbers(text, &numbers)) {
        ReturnRetained(numbers);
      }
      break;
    }
    case RequestMode::Relation: {
      CellId relation = kNoCell;
      if (RelationCellOf(relationObject, &relation)) {
        RecordRelationDependency(relationObject);
        ReturnRetained(RetainCellId(relation));
      }
      break;
    }
    case RequestMode::Text:
      RecordValueDependency(variable);
      if (LoadVariableText(variable) && ReadVariableCells(variable, &cells) &&
          cells.currentText != kNoCell) {
        ReturnRetained(RetainCellId(cells.currentText));
      }
      break;
    default:
      break;
  }
}

void AnswerStandAlone() {
  CellId out = kNoCell;
  if (CurrentRequestMode() == RequestMode::Data && RetainConstantCell(kConstantEmptyVector, &out)) {
    ReturnRetained(out);
  } else if (CurrentRequestMode() == RequestMode::Relation &&
             RetainConstantCell(kConstantNoCases, &out)) {
    ReturnRetained(out);
  }
}

// Replaces the property's cell, retaining the new one and releasing the old.
void SetCellProperty(CellId object, PropertyKey key, CellId cell) {
  int32_t old = kNoCell;
  const bool had = GetProperty(object, key, &old);
  RetainCellIfAny(cell);
  if (!SetProperty(object, key, cell)) {
    ReleaseCellIfAny(cell);
    return;
  }
  if (had) ReleaseCellIfAny(old);
}

}  // namespace

void AnswerVariableRequest() {
  const CellId variable = CurrentSlotObject();
  int32_t source = kNoCell;
  CellId relationObject = kNoCell;
  if (GetProperty(variable, kNumbersViewSourceKey, &source)) {
    AnswerNumbersView(source);
  } else if (GetVariableRelation(variable, &relationObject)) {
    AnswerMember(variable, relationObject);
  } else if (VariableCells cells; ReadVariableCells(variable, &cells)) {
    // Only an object the kind made (with its state block) is a stand-alone variable.
    AnswerStandAlone();
  }
}

void DeliverVariableValue() {
  const CellId variable = GetCurrentWindow();
  CellId relationObject = kNoCell;
  CellId value = kNoCell;
  int32_t relation = kNoCell;
  VariableCells cells;
  if (HasProperty(variable, kNumbersViewSourceKey) ||
      GetVariableRelation(variable, &relationObject) || !ReadVariableCells(variable, &cells) ||
      !GetDeliveredValue(&value, &relation)) {
    SoundBeep();
    return;
  }
  MarkDocumentDirty();
  int32_t previous = kNoCell;
  const bool hadRelation = GetProperty(variable, kCachedRelationKey, &previous);
  if (!IsLiveCell(relation)) relation = kNoCell;
  if (relation != kNoCell && (!hadRelation || previous != relation)) {
    SetCellProperty(variable, kCachedRelationKey, relation);
    PropagateRelationChange(variable);
  }
  PropagateValueChange(variable);
  TouchObjectAndContainer(variable);
  DropVariableCache(variable);
  SetCellProperty(variable, kCachedDataKey, value);
  if (relation != kNoCell) SetCellProperty(variable, kShownRelationKey, relation);
  ClearVariableText(variable);
  // An open window shows the new values at once; its old lines are no longer the values.
  CellId text = kNoCell;
  if (ObjectHasWindow(variable) && VariableTextFromValue(value, &text)) {
    SetVariableText(variable, text);
    ReleaseCell(text);
    ShowVariableTextInWindow(variable, true);
  }
}

void ClearDeliveredValue() {
  const CellId variable = GetCurrentWindow();
  int32_t relation = kNoCell;
  if (GetProperty(variable, kCachedRelationKey, &relation)) {
    RemoveProperty(variable, kCachedRelationKey);
    ReleaseCellIfAny(relation);
    PropagateRelationChange(variable);
  }
  PropagateValueChange(variable);
  TouchObjectAndContainer(variable);
  DropVariableCache(variable);
  int32_t shown = kNoCell;
  if (GetProperty(variable, kShownRelationKey, &shown)) {
    RemoveProperty(variable, kShownRelationKey);
    ReleaseCellIfAny(shown);
  }
  ClearVariableText(variable);
  // An open window shows the failure text instead.
  if (ObjectHasWindow(variable)) ShowNumbersViewFailure(variable);
}

bool ShowNumbersViewValue(CellId view, CellId value, CellId relation) {
  CellId text = kNoCell;
  if (!VariableTextFromValue(value, &text)) return false;
  int32_t shown = kNoCell;
  const bool relationChanged = !GetProperty(view, kShownRelationKey, &shown) || shown != relation;
  SetCellProperty(view, kShownRelationKey, relation);
  const bool set = SetVariableText(view, text);
  ReleaseCell(text);
  if (set) ShowVariableTextInWindow(view, relationChanged);
  return set;
}

namespace {

// A derived variable's text is its data's text (its kind answers no text request). An open
// view shows numbers as they are, each line's text made when it is drawn, so that a step
// of a slider costs the computation and not the text of every case; the whole text is made
// only when something needs it. False, with nothing changed, for other data.
bool ShowNumbersViewNumbers(CellId view, CellId value, CellId relation) {
  TypedVectorView numbers;
  if (!ViewTypedVector(value, &numbers) || !IsKnownElementType(numbers.type) ||
      !CheckTypedVectorView(numbers)) {
    return false;
  }
  int32_t shown = kNoCell;
  const bool relationChanged = !GetProperty(view, kShownRelationKey, &shown) || shown != relation;
  if (!ShowVariableValuesInWindow(view, value, numbers.count, relationChanged)) return false;
  SetCellProperty(view, kShownRelationKey, relation);
  int32_t cached = kNoCell;
  if (GetProperty(view, kCachedTextKey, &cached)) {
    RemoveProperty(view, kCachedTextKey);
    ReleaseCellIfAny(cached);
  }
  ClearVariableText(view);
  return true;
}

}  // namespace

void RecomputeNumbersView() {
  const CellId view = GetCurrentWindow();
  int32_t source = kNoCell;
  if (!GetProperty(view, kNumbersViewSourceKey, &source)) return;
  OwnedValue relation;
  OwnedValue data;
  OwnedValue text;
  bool shown = false;
  bool released = false;
  if (IsObjectCell(source) && RelationOfObject(source, relation.out())) {
    // The numbers shown go before the next are computed, so that the two are not held (and
    // their memory not gone through) at once: what follows replaces them.
    released = ObjectHasWindow(view);
    if (released) ReleaseShownValue();
    // A text the source already has costs nothing to show; else its numbers are shown.
    shown = ObjectHasWindow(view) && !HasProperty(source, kCachedTextKey) &&
            GetObjectData(source, data.out()) && !ErrorPending() &&
            ShowNumbersViewNumbers(view, data.id(), relation.id());
    if (!shown && !ErrorPending() && TextOfObject(source, text.out()) && !ErrorPending()) {
      ShowNumbersViewValue(view, text.id(), relation.id());
      shown = true;
    }
  }
  if (!shown) {
    // A failed computation is shown, not alerted.
    if (ErrorPending()) ClearError();
    // Without even the failure's text the view shows nothing, rather than a count of lines
    // that the released numbers no longer hold.
    if (!ShowNumbersViewFailure(view) && released) FreeLineColumn(kShownLines);
  }
}

bool ShowNumbersViewFailure(CellId view) {
  CountedString failed;
  CopyListString(&failed, kComputationMessagesList, kFailedToCalculateItem);
  CellId text = kNoCell;
  if (!NewTextCellFromPString(failed, &text)) return false;
  int32_t shown = kNoCell;
  if (GetProperty(view, kShownRelationKey, &shown)) {
    RemoveProperty(view, kShownRelationKey);
    ReleaseCellIfAny(shown);
  }
  const bool set = SetVariableText(view, text);
  ReleaseCell(text);
  if (set) ShowVariableTextInWindow(view, true);
  return set;
}

void DiscardVariableComputations(CellId variable) {
  CellId relationObject = kNoCell;
  const bool view = HasProperty(variable, kNumbersViewSourceKey);
  if (!view && !GetVariableRelation(variable, &relationObject)) return;
  VariableCells cells;
  if (view || (ReadVariableCells(variable, &cells) && cells.currentText != kNoCell)) {
    DropVariableCache(variable);
  }
  int32_t relation = kNoCell;
  if (GetProperty(variable, kCachedRelationKey, &relation)) {
    RemoveProperty(variable, kCachedRelationKey);
    ReleaseCellIfAny(relation);
  }
  if (!view) return;
  ShowNumbersViewFailure(variable);
  // FIXME: an open numbers view asks for the deferred refresh (task level 12) with the
  // variable windows.
  BlockId state = kNoBlock;
  if (GetProperty(variable, kWindowStateKey, &state) && HoldsBlock(state) &&
      BlockSize(state) > kUpdateStateOffset) {
    WriteBlockByte(state, kUpdateStateOffset, kWindowUpdateRequested);
  }
}

bool CommitVariableBeforeClose() {
  const CellId variable = GetCurrentWindow();
  VariableCells cells;
  if (!ReadVariableCells(variable, &cells)) return true;
  CellId relationObject = kNoCell;
  if (cells.holder != kNoCell && GetVariableRelation(variable, &relationObject) &&
      !CommitRelationEditsIfAny(relationObject)) {
    return false;
  }
  if (!ReadVariableCells(variable, &cells)) return false;
  return cells.holder == kNoCell || CommitVariableChange(variable);
}

bool VariableFrontEditable() {
  const CellId variable = GetCurrentWindow();
  CellId relationObject = kNoCell;
  return !HasProperty(variable, kNumbersViewSourceKey) &&
         GetVariableRelation(variable, &relationObject);
}

}  // namespace korvel
