#include "lang/syntax_errors.h"

#include "desktop/desktop_roles.h"
#include "desktop/text_windows.h"
#include "foundation/list_messages.h"
#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "lang/formula_scanner.h"
#include "store/current_window.h"
#include "platform/modal_dialogs.h"
#include "store/name_index.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kDialogTextList = 90;
constexpr int16_t kDuplicateNameText = 253;
constexpr int16_t kLocateAllText = 254;

SyntaxErrorRecord record;

// What the user asked for in the dialog.
struct DialogChoice {
  bool edit = false;
  bool locate = false;
};
DialogChoice choice;

void SyntaxErrorItems(DialogDescriptor& dialog) {
  if (dialog.message == 0) {
    PutItemListText(3, kSyntaxMessageList, record.code);
    return;
  }
  if (dialog.item == 1) choice.edit = true;
  if (dialog.item == 1 || dialog.item == 2) dialog.end = true;
}

void DuplicateNameItems(DialogDescriptor& dialog) {
  if (dialog.message == 0) {
    CountedString text;
    ComposeListMessage(kDialogTextList, kDuplicateNameText, record.name, &text);
    PutItemText(4, text);
    ComposeListMessage(kDialogTextList, kLocateAllText, record.name, &text);
    PutItemText(6, text);
    return;
  }
  if (dialog.item == 1 || dialog.item == 2) choice.edit = true;
  if (dialog.item == 2) choice.locate = true;
  if (dialog.item >= 1 && dialog.item <= 3) dialog.end = true;
}

}  // namespace

const SyntaxErrorRecord& GetSyntaxErrorRecord() { return record; }
void ResetSyntaxErrorState() {
  record = SyntaxErrorRecord{};
  choice = DialogChoice{};
}

void RecordSyntaxError(int16_t code, int32_t start, int32_t end) {
  if (ErrorPending()) return;
  record = SyntaxErrorRecord{};
  record.present = true;
  record.code = code;
  record.start = static_cast<uint32_t>(start);
  record.end = static_cast<uint32_t>(end);
  const ScannerState* scanner = CurrentScanner();
  if (code < 0 && scanner != nullptr) CopyCountedString(&record.name, scanner->tokenChars);
  SetRoleObject(kSyntaxErrorRole, GetCurrentWindow());
  PostError(kSyntaxError);
}

void ShowSyntaxError() {
  if (!record.present) return;
  choice = DialogChoice{};
  DialogDescriptor dialog;
  if (record.code >= 0) {
    dialog.templateId = kSyntaxErrorTemplate;
    dialog.handler = SyntaxErrorItems;
  } else {
    dialog.templateId = static_cast<int16_t>(-record.code);
    dialog.handler = DuplicateNameItems;
  }
  RunModalDialog(dialog);
  if (choice.locate) LocateIconsNamed(record.name);
  CellId object = kNoCell;
  if (choice.edit && GetRoleObject(kSyntaxErrorRole, &object) && IsObjectCell(object)) {
    OpenFormulaSpan(object, static_cast<int32_t>(record.start), static_cast<int32_t>(record.end));
  }
  SetRoleObject(kSyntaxErrorRole, kNoCell);
  record = SyntaxErrorRecord{};
}

void LocateIconsNamed(const CountedString& name) {
  SelectOnlyIcon(kNoCell);
  CountedString upper;
  CopyCountedString(&upper, name);
  UpperCaseCountedString(&upper);
  // FIXME: the icon selection comes with the icon windows; until then the icons named so are
  // found and none can be selected beside the others.
  if (FillNameIndexForCompile()) FindNameIndexEntries(upper);
}

}  // namespace korvel
