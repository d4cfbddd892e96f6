/*
 * Runs the modal dialog that edits the delimiter and the skip-spaces flag of the settings given.
 * The entry point at the end fills a record and starts the modal loop, whose handler sets the
 * items up on message 0 and otherwise acts on the item hit. The spaces flag is written at each
 * click, so the record keeps its opening value for undoing, while the delimiter is written only
 * once OK has accepted it.
 */
#include "desktop/set_delimiters_dialog.h"

#include <string>

#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "platform/dialog_templates.h"
#include "platform/message_boxes.h"
#include "platform/modal_dialogs.h"

namespace korvel {

namespace {

constexpr int16_t kOkButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kTabRadio = 4;
constexpr int16_t kOtherRadio = 7;
constexpr int16_t kOtherItem = 8;
constexpr int16_t kSpacesBox = 9;
constexpr int16_t kMessagesList = 32;
constexpr int16_t kOneCharacterMessage = 21;
// The index is the offset from kTabRadio, so the order must follow the item numbers: ',' at index
// 2 is item 6.
constexpr uint8_t kRadioDelimiters[] = {9, ' ', ','};  // items 4, 5, 6

struct DelimitersRecord : DialogDescriptor {
  TextColumnSettings* settings = nullptr;
  int16_t radio = 0;  // offset from the tab radio
  // The flag as it stood before the dialog ran; Cancel puts it back.
  bool openingSkip = true;
};

// A byte outside the table falls to the last radio: ';' gives 7 - 4 = 3, while ',' gives 2.
int16_t RadioOf(uint8_t delimiter) {
  for (int16_t k = 0; k < 3; ++k) {
    if (kRadioDelimiters[k] == delimiter) return k;
  }
  return kOtherRadio - kTabRadio;
}

// Offsets 0 to 2 ignore the text field. With the last radio the text must be exactly one byte, so
// empty or longer text raises the alert, returns the focus to the field and yields false.
bool ReadDelimiter(DelimitersRecord& dialog, uint8_t* delimiter) {
  if (dialog.radio < 3) {
    *delimiter = kRadioDelimiters[dialog.radio];
    return true;
  }
  CountedString text;
  ReadItemText(kOtherItem, &text);
  if (CountedLength(text) == 1) {
    *delimiter = CountedText(text)[0];
    return true;
  }
  CountedString message;
  CopyListString(&message, kMessagesList, kOneCharacterMessage);
  const auto chars = CountedText(message);
  ShowAlertWithHelp(std::string(chars.begin(), chars.end()), -1);
  FocusItemSelectAll(kOtherItem);
  return false;
}

void DelimitersItems(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<DelimitersRecord&>(descriptor);
  TextColumnSettings& settings = *dialog.settings;
  if (dialog.message == 0) {
    dialog.radio = RadioOf(settings.delimiter);
    SetCheckBox(static_cast<int16_t>(kTabRadio + dialog.radio), true);
    if (dialog.radio == kOtherRadio - kTabRadio) {
      CountedString text;
      MakeOneCharString(settings.delimiter, &text);
      PutItemText(kOtherItem, text);
      FocusItemSelectAll(kOtherItem);
    }
    SetCheckBox(kSpacesBox, settings.skipSpaces);
    return;
  }
  switch (dialog.item) {
    // A hit in the field also selects its radio, otherwise ReadDelimiter would ignore the text.
    case kOtherItem:
      SelectRadioInGroup(kTabRadio, kOtherRadio, &dialog.radio);
      break;
    case kSpacesBox:
      ToggleCheckBox(kSpacesBox, &settings.skipSpaces);
      SetSkipSpacesAfterDelimiter(settings.skipSpaces);
      break;
    case kOkButton: {
      uint8_t delimiter = 0;
      // A refused text leaves the settings unchanged and the dialog open.
      if (!ReadDelimiter(dialog, &delimiter)) break;
      settings.delimiter = delimiter;
      SetColumnDelimiter(delimiter);
      dialog.end = true;
      break;
    }
    case kCancelButton:
      settings.skipSpaces = dialog.openingSkip;
      SetSkipSpacesAfterDelimiter(dialog.openingSkip);
      dialog.end = true;
      break;
    default:
      if (dialog.item >= kTabRadio && dialog.item <= kOtherRadio) {
        SelectRadioInGroup(kTabRadio, static_cast<int16_t>(dialog.item), &dialog.radio);
      }
      break;
  }
}

}  // namespace

void SetDelimitersDialog(TextColumnSettings* settings) {
  DelimitersRecord dialog;
  dialog.templateId = kSetDelimitersTemplate;
  dialog.handler = DelimitersItems;
  dialog.settings = settings;
  dialog.openingSkip = settings->skipSpaces;
  // Closed otherwise than by its buttons, it leaves the flag as Cancel does.
  if (RunModalDialog(dialog) != kDialogEndedByHandler) {
    settings->skipSpaces = dialog.openingSkip;
    SetSkipSpacesAfterDelimiter(dialog.openingSkip);
  }
}

}  // namespace korvel
