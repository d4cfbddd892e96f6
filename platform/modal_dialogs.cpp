/*
 * Runs template dialogs modally and supplies the helpers their handlers use. RunModalDialog enters
 * the descriptor in one shared state, finds its template and lets the os layer drive a
 * CommonDialogProc, which turns the opening and each reported hit into handler calls. The helpers
 * take no dialog argument: they act on the window held in the shared state, so they belong inside
 * a handler call. A nested run saves the outer dialog's entries and puts them back when it ends.
 */
#include "platform/modal_dialogs.h"

#include <algorithm>
#include <cerrno>

#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "foundation/text_encoding.h"
#include "lang/value_text.h"
#include "platform/dialog_templates.h"

namespace korvel {

namespace {

constexpr int32_t kSmallestCentringOwner = 64;

DialogState state;

// Marks the program's own item changes for as long as one lasts.
class SuppressNotifications {
 public:
  // The earlier value is saved rather than taken to be false, so a guard that ends inside another
  // one leaves notifications off.
  SuppressNotifications() : saved_(state.suppressItemNotifications) {
    state.suppressItemNotifications = true;
  }
  ~SuppressNotifications() { state.suppressItemNotifications = saved_; }
  SuppressNotifications(const SuppressNotifications&) = delete;
  SuppressNotifications& operator=(const SuppressNotifications&) = delete;

 private:
  bool saved_;
};

// The shared dialog procedure, for one run.
class CommonDialogProc final : public os::DialogClient {
 public:
  explicit CommonDialogProc(DialogDescriptor& descriptor) : descriptor_(descriptor) {}

  void DialogOpened(os::DialogHandle dialog) override {
    CentreOverOwner(dialog);
    // Must come before the handler call, because the handler already fills items through this
    // window while the dialog opens.
    state.dialogWindow = dialog;
    descriptor_.message = 0;
    if (descriptor_.handler != nullptr) descriptor_.handler(descriptor_);
  }

  void DialogItemHit(os::DialogHandle dialog, int16_t item) override {
    // A helper's own change may come back as a hit. Dropping it keeps a handler that rewrites the
    // item it was called for from being entered again.
    if (state.suppressItemNotifications) return;
    descriptor_.result = 0;
    descriptor_.message = 1;
    descriptor_.item = item;
    if (descriptor_.handler != nullptr) descriptor_.handler(descriptor_);
    // The end flag is looked at only after a hit, so setting it during the opening call does not
    // close the dialog by itself.
    if (descriptor_.end) os::EndModalDialog(dialog, kDialogEndedByHandler);
  }

 private:
  // Over an owner at least 64 pixels each way; the size is kept.
  static void CentreOverOwner(os::DialogHandle dialog) {
    os::WindowRect box;
    os::WindowRect owner;
    if (!os::DialogWindowRect(dialog, &box) || !os::DialogOwnerRect(dialog, &owner)) return;
    int32_t ownerWidth = owner.right - owner.left;
    int32_t ownerHeight = owner.bottom - owner.top;
    if (ownerWidth < kSmallestCentringOwner || ownerHeight < kSmallestCentringOwner) return;
    // An owner 800 wide at 100 and a box 300 wide give 100 + 500 / 2 = 350. A box wider than its
    // owner gives a negative half, so it stands out on both sides.
    int32_t left = owner.left + (ownerWidth - (box.right - box.left)) / 2;
    int32_t top = owner.top + (ownerHeight - (box.bottom - box.top)) / 2;
    os::MoveDialogWindow(dialog, left, top);
  }

  DialogDescriptor& descriptor_;
};

std::string ItemUtf8(const CountedString& text) { return CountedToUtf8(text); }

}  // namespace

const DialogState& GetDialogState() { return state; }
void ResetDialogState() { state = DialogState{}; }

int32_t RunModalDialog(DialogDescriptor& descriptor) {
  // Cleared so that a descriptor left ended by an earlier run can be run again.
  descriptor.end = false;
  DialogDescriptor* previousDescriptor = state.descriptor;
  os::DialogHandle previousWindow = state.dialogWindow;
  state.descriptor = &descriptor;
  const os::DialogTemplate* dialogTemplate = FindDialogTemplate(descriptor.templateId);
  // Kept when the template is unknown, so that case ends in the same error as a dialog the os
  // layer could not make.
  int32_t code = os::kDialogNotMade;
  if (dialogTemplate != nullptr) {
    CommonDialogProc procedure(descriptor);
    code = os::RunModalDialog(*dialogTemplate, procedure);
  }
  // Restored on success and failure alike, so an outer handler that continues after this call has
  // its own dialog back.
  state.descriptor = previousDescriptor;
  state.dialogWindow = previousWindow;
  if (code == os::kDialogNotMade) {
    PostUnknownSystemError();
    return -1;
  }
  return code;
}

void PutItemText(int16_t item, const CountedString& text) {
  SuppressNotifications quiet;
  if (!os::SetDialogItemText(state.dialogWindow, item, ItemUtf8(text))) PostLastSystemError();
}

void ClearItemText(int16_t item) {
  CountedString empty;
  ClearCountedString(&empty);
  PutItemText(item, empty);
}

void PutItemNumber(int16_t item, double number) {
  CountedString text;
  FormatDouble(&number, 8, &text);
  PutItemText(item, text);
}

void PutItemLong(int16_t item, int32_t number) {
  CountedString text;
  FormatInteger(number, &text);
  PutItemText(item, text);
}

void PutItemValue(int16_t item, double number) {
  CountedString text;
  FormatNumberDefault(&number, &text);
  PutItemText(item, text);
}

void PutItemListText(int16_t item, int16_t list, int16_t listItem) {
  if (listItem == 0) return;
  CountedString text;
  CopyListString(&text, list, listItem);
  PutItemText(item, text);
}

void ReadItemText(int16_t item, CountedString* text) {
  // When the item gives no text the result is the conversion of an empty string, not what the
  // caller's buffer held before.
  std::optional<std::string> utf8 = os::DialogItemText(state.dialogWindow, item);
  CountedFromUtf8(utf8 ? *utf8 : std::string(), text);
}

void FocusItemSelectAll(int16_t item) {
  SuppressNotifications quiet;
  os::FocusDialogItem(state.dialogWindow, item, true);
}

void ConcealItem(int16_t item) {
  SuppressNotifications quiet;
  os::ShowDialogItem(state.dialogWindow, item, false);
}

void DisableItem(int16_t item) {
  SuppressNotifications quiet;
  os::EnableDialogItem(state.dialogWindow, item, false);
}

void SetCheckBox(int16_t item, bool checked) {
  SuppressNotifications quiet;
  if (!os::SetDialogItemChecked(state.dialogWindow, item, checked)) PostLastSystemError();
}

void ToggleCheckBox(int16_t item, bool* flag) {
  *flag = !*flag;
  SetCheckBox(item, *flag);
}

void SetCheckPair(int16_t itemA, int16_t itemB, bool checked) {
  SetCheckBox(itemA, checked);
  SetCheckBox(itemB, !checked);
}

// One flag serves both buttons: itemA shows it and itemB shows its opposite. A click on the side
// already chosen returns early and changes nothing.
void ChooseOfTwoButtons(int16_t itemA, int16_t itemB, bool* flag, bool wanted) {
  if (*flag == wanted) return;
  *flag = !*flag;
  SetCheckPair(itemA, itemB, *flag);
}

// The offset is the marked item's distance from firstItem, so the group's items are numbered from
// there. With firstItem 5 and offset 0, a click on 6 clears 5, stores 1 and marks 6.
void SelectRadioInGroup(int16_t firstItem, int16_t clickedItem, int16_t* offset) {
  int16_t marked = static_cast<int16_t>(firstItem + *offset);
  if (clickedItem == marked) return;
  SetCheckBox(marked, false);
  *offset = static_cast<int16_t>(clickedItem - firstItem);
  SetCheckBox(clickedItem, true);
}

// An initial index outside the list falls back to entry 0: with a count of 3, 2 is kept while 3
// and -1 become 0. The index used is stored in the caller's selection too, so variable and box
// agree from the start.
void FillComboBox(int16_t item, int16_t count, ComboTextRoutine textRoutine, int16_t* selection,
                  int16_t initial) {
  *selection = initial >= 0 && initial < count ? initial : 0;
  SuppressNotifications quiet;
  for (int16_t index = 0; index < count; ++index) {
    CountedString text;
    textRoutine(index, &text);
    os::AddDialogListEntry(state.dialogWindow, item, ItemUtf8(text));
  }
  os::SetDialogListSelection(state.dialogWindow, item, *selection);
}

void GetComboSelection(int16_t item, int16_t* index) {
  std::optional<int32_t> selection = os::DialogListSelection(state.dialogWindow, item);
  // Without a selection the caller's index keeps its value. The clamp comes before the narrowing,
  // so a large value cannot wrap to a negative one.
  if (selection) *index = static_cast<int16_t>(std::clamp<int32_t>(*selection, 0, INT16_MAX));
}

void CapitaliseFirstLetter(CountedString* text) {
  if (CountedLength(*text) == 0) return;
  // The characters start at byte 1. Only ASCII a to z are raised, so accented Mac Roman letters
  // stay as they are.
  uint8_t& first = text->bytes[1];
  if (first >= 'a' && first <= 'z') first = static_cast<uint8_t>(first - 'a' + 'A');
}

PixelPoint AlertPosition(const PixelRect& box, const PixelRect& area, int16_t topOffset) {
  int32_t boxWidth = box.right - box.left;
  int32_t boxHeight = box.bottom - box.top;
  int32_t areaWidth = area.right - area.left;
  int32_t areaHeight = area.bottom - area.top;
  int32_t left = area.left + (areaWidth - boxWidth) / 2;
  // The offset is taken off the height before the division and added back outside it. The
  // arithmetic is done in 32 bits and clamped, so an extreme position does not wrap when stored in
  // 16; the point takes top before left.
  int32_t top = area.top + topOffset + ((areaHeight - topOffset) - boxHeight) / 4;
  return PixelPoint{static_cast<int16_t>(std::clamp<int32_t>(top, INT16_MIN, INT16_MAX)),
                    static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX))};
}

}  // namespace korvel
