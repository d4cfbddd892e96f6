/*
 * Runs two modal dialogs that tell why an object cannot be discarded and, when asked, selects and
 * locates what holds it. Each entry point passes its texts and help item through one file-level
 * record, which the dialog handler reads and in which it leaves the answer. The current selection
 * is replaced only when that answer is to locate.
 */
#include "desktop/trash_dialogs.h"

#include <vector>

#include "desktop/icon_selection.h"
#include "foundation/file_specs.h"
#include "foundation/list_messages.h"
#include "platform/dialog_templates.h"
#include "platform/modal_dialogs.h"
#include "store/id_lists.h"
#include "store/locate_walkers.h"
#include "store/object_accessors.h"
#include "store/object_names.h"

namespace korvel {

namespace {

constexpr int16_t kDialogTextList = 90;
constexpr PropertyKey kRelationVariablesKey = -61;

struct InUseDialog {
  CellId object = kNoCell;
  int16_t helpItem = 0;
  // The dialog's text items and the list items they show.
  struct Text {
    int16_t item;
    int16_t listItem;
  };
  std::vector<Text> texts;
  bool locate = false;
};
InUseDialog shown;

// Message 0 fills in the texts; any other message is taken as a hit on an item. Items 1 and 2 both
// end the dialog, but only 2 asks to locate; the help item returns without ending it.
void InUseItems(DialogDescriptor& dialog) {
  if (dialog.message == 0) {
    CountedString name;
    ObjectNameText(shown.object, &name);
    for (const InUseDialog::Text& text : shown.texts) {
      CountedString composed;
      ComposeListMessage(kDialogTextList, text.listItem, name, &composed);
      PutItemText(text.item, composed);
    }
    return;
  }
  if (dialog.item == shown.helpItem) {
    OpenHelpIndex(0, 0);
    return;
  }
  if (dialog.item == 2) shown.locate = true;
  if (dialog.item == 1 || dialog.item == 2) dialog.end = true;
}

bool RunInUseDialog(int16_t templateId, InUseDialog dialogState) {
  // Replacing the whole record also resets locate, so an earlier dialog's answer cannot carry
  // over.
  shown = std::move(dialogState);
  DialogDescriptor dialog;
  dialog.templateId = templateId;
  dialog.handler = InUseItems;
  RunModalDialog(dialog);
  return shown.locate;
}

// What was selected, less what lies in the trash, is located.
void LocateSelectedOutsideTrash() {
  for (const CellId icon : SelectedIcons()) {
    if (IsInTrash(icon)) DeselectIcon(icon);
  }
  LocateSelectedIcons();
}

}  // namespace

void ShowIconInUseDialog(CellId icon) {
  if (!RunInUseDialog(kIconInUseTemplate, {icon, 5, {{3, 258}, {4, 259}}, false})) return;
  DeselectAllIcons();
  WalkUsersOf(icon);
  LocateSelectedOutsideTrash();
}

void ShowRelationInUseDialog(CellId relation) {
  if (!RunInUseDialog(kRelationInUseTemplate, {relation, 6, {{3, 255}, {5, 256}, {4, 257}}, false})) {
    return;
  }
  DeselectAllIcons();
  for (const int32_t variable : IdsInProperty(relation, kRelationVariablesKey)) {
    // Ids in the list that are not object cells are passed over.
    if (IsObjectCell(variable)) SelectIconAsY(variable);
  }
  LocateSelectedOutsideTrash();
}

}  // namespace korvel
