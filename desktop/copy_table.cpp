/*
 * Asks for the form of a copied table through a modal dialog. The handler keeps a zero-based
 * choice in the dialog record, and the caller receives it raised by one. The choice is written
 * even on a cancel, so the caller must test the cancelled flag first.
 */
#include "desktop/copy_table.h"

#include "foundation/file_specs.h"
#include "platform/dialog_templates.h"
#include "platform/modal_dialogs.h"

namespace korvel {

namespace {

constexpr int16_t kOkButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kTextRadio = 3;
constexpr int16_t kPictureRadio = 4;
constexpr int16_t kHelpButton = 5;
constexpr int16_t kCopyTableHelpTopic = 19;

struct CopyTableRecord : DialogDescriptor {
  int16_t choice = 0;  // 0 text, 1 picture
  // Starts set, and only the OK button clears it.
  uint8_t cancelled = 1;
};

void CopyTableItems(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<CopyTableRecord&>(descriptor);
  if (dialog.message == 0) {
    // The radios are numbered in the order of the choices: choice 0 marks item 3, choice 1 marks
    // item 4.
    SetCheckBox(static_cast<int16_t>(kTextRadio + dialog.choice), true);
    return;
  }
  switch (dialog.item) {
    case kTextRadio:
    case kPictureRadio:
      // The clicked item becomes an offset from the first radio, so item 4 stores 1.
      SelectRadioInGroup(kTextRadio, static_cast<int16_t>(dialog.item), &dialog.choice);
      break;
    case kOkButton:
      dialog.cancelled = 0;
      dialog.end = true;
      break;
    case kCancelButton:
      dialog.cancelled = 1;
      dialog.end = true;
      break;
    case kHelpButton:
      OpenHelpIndex(kCopyTableHelpTopic, 0);
      break;
    default:
      break;
  }
}

}  // namespace

void ChooseCopyTableForm(int16_t* choice, uint8_t* cancelled) {
  CopyTableRecord dialog;
  dialog.templateId = kCopyTableTemplate;
  dialog.handler = CopyTableItems;
  // A dialog closed otherwise than by its buttons copies nothing.
  if (RunModalDialog(dialog) != kDialogEndedByHandler) dialog.cancelled = 1;
  *choice = static_cast<int16_t>(dialog.choice + 1);
  *cancelled = dialog.cancelled;
}

}  // namespace korvel
