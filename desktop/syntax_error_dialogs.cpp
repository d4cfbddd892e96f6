/*
 * Shows the pending syntax error in a modal dialog, then acts on the item chosen. The item
 * handlers fill in the texts, note the answer in the shared choice and end the dialog;
 * ShowSyntaxError carries the answer out once the dialog has closed, icons first, then the formula
 * window. The record is read throughout, so it is cleared last.
 */
#include "desktop/syntax_error_dialogs.h"

#include "desktop/icon_selection.h"
#include "desktop/text_windows.h"
#include "foundation/list_messages.h"
#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "lang/syntax_errors.h"
#include "platform/modal_dialogs.h"
#include "store/name_index.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kDialogTextList = 90;
constexpr int16_t kDuplicateNameText = 253;
constexpr int16_t kLocateAllText = 254;

// What the user asked for in the dialog; each report starts from none.
struct DialogChoice {
  bool edit = false;
  bool locate = false;
};
DialogChoice choice;

void SyntaxErrorItems(DialogDescriptor& dialog) {
  if (dialog.message == 0) {
    PutItemListText(3, kSyntaxMessageList, GetSyntaxErrorRecord().code);
    return;
  }
  // Item 1 asks to edit, item 2 just closes; other items leave the dialog open.
  if (dialog.item == 1) choice.edit = true;
  if (dialog.item == 1 || dialog.item == 2) dialog.end = true;
}

void DuplicateNameItems(DialogDescriptor& dialog) {
  if (dialog.message == 0) {
    const CountedString& name = GetSyntaxErrorRecord().name;
    CountedString text;
    ComposeListMessage(kDialogTextList, kDuplicateNameText, name, &text);
    PutItemText(4, text);
    ComposeListMessage(kDialogTextList, kLocateAllText, name, &text);
    PutItemText(6, text);
    return;
  }
  // Item 2 sets both flags, so locating also opens the formula; item 3 closes with neither.
  if (dialog.item == 1 || dialog.item == 2) choice.edit = true;
  if (dialog.item == 2) choice.locate = true;
  if (dialog.item >= 1 && dialog.item <= 3) dialog.end = true;
}

}  // namespace

void ShowSyntaxError() {
  const SyntaxErrorRecord& record = GetSyntaxErrorRecord();
  if (!record.present) return;
  choice = DialogChoice{};
  DialogDescriptor dialog;
  if (record.code >= 0) {
    dialog.templateId = kSyntaxErrorTemplate;
    dialog.handler = SyntaxErrorItems;
  } else {
    // A negative code is the template's id negated: -610 opens template 610.
    dialog.templateId = static_cast<int16_t>(-record.code);
    dialog.handler = DuplicateNameItems;
  }
  RunModalDialog(dialog);
  if (choice.locate) LocateIconsNamed(record.name);
  CellId object = kNoCell;
  // Without an object in the role nothing opens, but the clearing below still runs.
  if (choice.edit && GetRoleObject(kSyntaxErrorRole, &object) && IsObjectCell(object)) {
    OpenFormulaSpan(object, static_cast<int32_t>(record.start), static_cast<int32_t>(record.end));
  }
  SetRoleObject(kSyntaxErrorRole, kNoCell);
  ClearSyntaxErrorRecord();
}

void LocateIconsNamed(const CountedString& name) {
  DeselectAllIcons();
  CountedString upper;
  CopyCountedString(&upper, name);
  UpperCaseCountedString(&upper);
  // The old selection is already gone here, so a failed fill leaves no icon selected.
  if (!FillNameIndexForCompile()) return;
  for (const CellId object : FindNameIndexEntries(upper)) SelectIconAsY(object);
  LocateSelectedIcons();
}

}  // namespace korvel
