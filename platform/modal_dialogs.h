#pragma once
// The modal dialog runner. A caller describes its dialog in a DialogDescriptor: the
// template and an item handler, which the shared dialog procedure calls once when the dialog
// opens (message 0) and once for every item hit (message 1). The handler fills and reads the
// items through the helpers below, which act on the innermost open dialog, and sets the end
// byte to close it. A dialog keeps its own values in a record derived from the descriptor.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/pixel_geometry.h"
#include "os/dialog.h"

namespace korvel {

struct DialogDescriptor;
using DialogItemHandler = void (*)(DialogDescriptor& descriptor);

struct DialogDescriptor {
  int16_t templateId = 0;
  int16_t message = 0;  // 0 the dialog opens, 1 an item was hit
  int32_t item = 0;     // the item hit
  DialogItemHandler handler = nullptr;
  bool end = false;
  uint8_t result = 0;  // the handler's answer to the hit, cleared before each
};

struct DialogState {
  DialogDescriptor* descriptor = nullptr;
  os::DialogHandle dialogWindow = os::kNoDialog;
  // Set while the program changes an item, so that no change of its own reaches a handler.
  bool suppressItemNotifications = false;
};

const DialogState& GetDialogState();
void ResetDialogState();

inline constexpr int32_t kDialogEndedByHandler = 1;

// Runs the descriptor's template modally, nested inside the dialog that is open, if any.
// Answers 1 when the handler ended it, 0 when it ended otherwise, and -1 after posting system
// error 65535 when it could not be made.
int32_t RunModalDialog(DialogDescriptor& descriptor);

// Item helpers on the current dialog. Texts are Mac Roman and read back cut at 255 bytes.
void PutItemText(int16_t item, const CountedString& text);
void ClearItemText(int16_t item);
void PutItemNumber(int16_t item, double number);  // 8 significant digits
void PutItemLong(int16_t item, int32_t number);
// The number in the default number format: the notation and digits the preferences choose,
// with the locale's decimal separator.
void PutItemValue(int16_t item, double number);
// Nothing when the list item is 0.
void PutItemListText(int16_t item, int16_t list, int16_t listItem);
void ReadItemText(int16_t item, CountedString* text);
void FocusItemSelectAll(int16_t item);
void ConcealItem(int16_t item);
void DisableItem(int16_t item);
void SetCheckBox(int16_t item, bool state);
void ToggleCheckBox(int16_t item, bool* flag);
void SetCheckPair(int16_t itemA, int16_t itemB, bool state);
void ChooseOfTwoButtons(int16_t itemA, int16_t itemB, bool* flag, bool wanted);
void SelectRadioInGroup(int16_t firstItem, int16_t clickedItem, int16_t* offset);
using ComboTextRoutine = void (*)(int16_t index, CountedString* text);
void FillComboBox(int16_t item, int16_t count, ComboTextRoutine textRoutine, int16_t* selection,
                  int16_t initial);
void GetComboSelection(int16_t item, int16_t* index);

void CapitaliseFirstLetter(CountedString* text);
// The top left that centres the box across the area and puts it a quarter of the free height
// below the offset.
PixelPoint AlertPosition(const PixelRect& box, const PixelRect& area, int16_t topOffset);

}  // namespace korvel
