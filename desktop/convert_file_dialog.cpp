/*
 * Runs the modal question and hands its answers to the conversion. The handler edits choices held
 * in the dialog's own record, and they reach the shared conversion settings only after the dialog
 * has ended with Convert. Any other ending posts a user cancel and drops them.
 */
#include "desktop/convert_file_dialog.h"

#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "platform/dialog_templates.h"
#include "platform/modal_dialogs.h"
#include "store/datafile_conversion.h"

namespace korvel {

namespace {

constexpr int16_t kConvertButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kRemoveComputationsBox = 4;
constexpr int16_t kVerifyBox = 7;
constexpr int16_t kHelpButton = 8;

struct ConvertFileRecord : DialogDescriptor {
  ConversionChoices choices;
  // Starts false and is set by the Convert button alone, so a dialog that ends in some other way
  // counts as cancelled.
  bool convert = false;
};

void ConvertFileHandler(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<ConvertFileRecord&>(descriptor);
  // Message 0 sets the boxes from the record before any item is handled, so that marks and choices
  // start out equal.
  if (dialog.message == 0) {
    SetCheckBox(kRemoveComputationsBox, dialog.choices.removeComputations);
    SetCheckBox(kVerifyBox, dialog.choices.verify);
    return;
  }
  switch (dialog.item) {
    case kConvertButton:
      dialog.convert = true;
      dialog.end = true;
      return;
    case kCancelButton:
      dialog.end = true;
      return;
    case kRemoveComputationsBox:
      ToggleCheckBox(kRemoveComputationsBox, &dialog.choices.removeComputations);
      return;
    case kVerifyBox:
      ToggleCheckBox(kVerifyBox, &dialog.choices.verify);
      return;
    case kHelpButton:
      OpenHelpIndex(0, 0);
      return;
    default:
      return;
  }
}

}  // namespace

bool ConvertFileDialog() {
  ConvertFileRecord dialog;
  dialog.templateId = kConvertFileTemplate;
  dialog.handler = ConvertFileHandler;
  RunModalDialog(dialog);
  if (!dialog.convert) {
    // The open fails as one the user cancelled.
    PostUserCancel();
    return false;
  }
  SetConversionChoices(dialog.choices);
  return true;
}

}  // namespace korvel
