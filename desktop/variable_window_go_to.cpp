/*
 * Moves the front window among its cases, either to a neighbouring, top or bottom selected case or
 * to a case typed by number. The stepping commands run only when a variable window is in front;
 * the dialog asks just for a front object and a front relation, and leaves the move itself to
 * GoToCaseByKind.
 */
#include "desktop/variable_window_go_to.h"

#include <cstdint>

#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "foundation/file_specs.h"
#include "platform/dialog_templates.h"
#include "platform/field_checks.h"
#include "platform/kind_switchboard.h"
#include "platform/modal_dialogs.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/owned_value.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableWindowKind = 25;
constexpr int16_t kOkButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kCaseNumberItem = 4;
constexpr int16_t kHelpButton = 5;
constexpr int16_t kCaseNumberFieldName = 19;
constexpr int16_t kGoToCaseHelpTopic = 4;

void InFrontVariableWindow(WindowRoutine routine) {
  CellId front = kNoCell;
  if (!FrontObject(&front) || WindowKindOfObject(front) != kVariableWindowKind) return;
  RunInObjectWindow(front, routine);
}

struct GoToCaseRecord : DialogDescriptor {
  int32_t caseCount = 0;
  // Counts from 1; 0 stands for no choice.
  int32_t chosen = 0;
};

void GoToCaseItems(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<GoToCaseRecord&>(descriptor);
  if (dialog.message == 0) {
    FocusItemSelectAll(kCaseNumberItem);
    return;
  }
  switch (dialog.item) {
    case kOkButton:
      // A number the field check turns down leaves end false, so the dialog stays up for another
      // try.
      if (ReadBoundedCountField(kCaseNumberItem, kCaseNumberFieldName, &dialog.chosen,
                                dialog.caseCount)) {
        dialog.end = true;
      }
      break;
    case kCancelButton:
      // Cancel ends through the handler just as OK does, so the zero is what keeps GoToCaseDialog
      // from moving.
      dialog.chosen = 0;
      dialog.end = true;
      break;
    case kHelpButton:
      OpenHelpIndex(kGoToCaseHelpTopic, 0);
      break;
    default:
      break;
  }
}

}  // namespace

void NextSelectedCaseCommand() { InFrontVariableWindow(NextSelectedCase); }
void PreviousSelectedCaseCommand() { InFrontVariableWindow(PreviousSelectedCase); }
void TopSelectedCaseCommand() { InFrontVariableWindow(TopSelectedCase); }
void BottomSelectedCaseCommand() { InFrontVariableWindow(BottomSelectedCase); }

void GoToCaseDialog() {
  OwnedValue relation;
  CellId front = kNoCell;
  if (!FrontObject(&front) || !GetFrontWindowRelation(relation.out())) return;
  GoToCaseRecord dialog;
  dialog.templateId = kGoToCaseTemplate;
  dialog.handler = GoToCaseItems;
  dialog.caseCount = RelationCaseCount(relation.id());
  if (RunModalDialog(dialog) != kDialogEndedByHandler || dialog.chosen <= 0) return;
  // The dialog counts cases from 1 and the callee from 0: typing 12 passes 11.
  CallInObjectWindow(front, dialog.chosen - 1, GoToCaseByKind);
}

}  // namespace korvel
