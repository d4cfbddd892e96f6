/*
 * Applies keys and Edit commands to the current layout, and locks or unlocks it. An open text
 * field comes first and takes the key or command itself; without one, they act on the layout's
 * items. Changes are made to a copy of the layout state, which is written back before the content
 * is invalidated. Undo finds its layout through the window kept in the text edit state, which a
 * Clear that took items sets.
 */
#include "desktop/layout_edit_commands.h"

#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_text_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/text_edit_state.h"
#include "foundation/shared_helpers.h"
#include "platform/kind_switchboard.h"
#include "platform/scrap.h"
#include "platform/shell_state.h"
#include "platform/text_records.h"
#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/document.h"

namespace korvel {

namespace {

enum EditItem : int16_t {
  kUndoItem = 1,
  kCopyItem = 4,
  kPasteItem = 5,
  kClearItem = 6,
  kSelectAllItem = 7,
};

constexpr uint8_t kBackspace = 8;

// A Clear that took items leaves the layout the owner of Undo.
void ClearLayoutSelection(LayoutState& state) {
  if (!ClearSelectedItems(GetCurrentWindow(), state)) return;
  MutableTextEditState().editWindow = GetCurrentWindow();
  SetEditState(kLayoutEditState);
}

}  // namespace

void LayoutKeyPressed() {
  LayoutState state;
  if (!ReadCurrentLayout(&state) || state.locked != 0) return;
  const uint8_t key = GetEventModifiers().keyCharacter;
  if (HasFrontTextRecord()) {
    MarkDocumentDirty();
    LayoutTextKey(key);
    return;
  }
  if (key == kBackspace) {
    ClearLayoutSelection(state);
    WriteCurrentLayout(state);
    InvalidateLayoutContent(state);
    UpdateLayoutScrollBars(state);
    return;
  }
  // Typing anywhere starts a new text near the view's top-left with the key.
  if (StartNewLayoutText()) LayoutTextKey(key);
}

void LayoutEditCommand(int16_t item) {
  if (HasFrontTextRecord()) {
    LayoutFieldEditCommand(item);
    return;
  }
  // This comes before the switch because Clear sets the edit state again; in the other order its
  // claim to Undo would be wiped out.
  ClearEditState();
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  switch (item) {
    case kUndoItem:
      UndoLayoutClear(GetCurrentWindow(), state);
      break;
    case kCopyItem:
      EditCommandDefault(item);
      return;
    case kPasteItem:
      // PasteIntoLayout reads and writes its own copy of the state. Going on to the common ending
      // would write this older copy over the pasted item.
      PasteIntoLayout();
      return;
    case kClearItem:
      ClearLayoutSelection(state);
      break;
    case kSelectAllItem:
      SelectAllItems(state);
      break;
    default:
      return;
  }
  WriteCurrentLayout(state);
  InvalidateLayoutContent(state);
  UpdateLayoutScrollBars(state);
}

void LayoutUndo() {
  // Undo belongs to the layout that was edited or cleared last, wherever it is.
  const CellId window = GetTextEditState().editWindow;
  if (!IsLiveCell(window) || !ObjectHasWindow(window)) return;
  SelectObjectWindow(window);
  EnterObjectWindow(window);
  // The command is sent only if the window really became current; otherwise it would act on
  // whichever layout is.
  if (GetCurrentWindow() == window) LayoutEditCommand(kUndoItem);
}
void LayoutSelectAll() { LayoutEditCommand(kSelectAllItem); }

void PasteIntoLayout() {
  LayoutState state;
  BlockId picture = kNoBlock;
  if (!ReadCurrentLayout(&state)) return;
  // Text is tried only when the scrap yields no picture.
  if (!CopyPictureScrap(&picture)) {
    PasteTextIntoLayout();
    return;
  }
  if (AddPictureItem(state, picture, 0, 0, false)) {
    // The extent is recomputed before the write, so that the stored state and the scroll bars both
    // take in the new item.
    RecomputeLayoutExtent(state, PageSize());
    WriteCurrentLayout(state);
    InvalidateLayoutContent(state);
    UpdateLayoutScrollBars(state);
  }
}

void ToggleLayoutLock() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  // A field whose text cannot become its item keeps the layout unlocked, the text in it.
  if (state.locked == 0 && (!EndLayoutTextEditing() || !ReadCurrentLayout(&state))) return;
  // Closing the field can change the stored layout, which is why the state was read a second time
  // above; toggling the first copy would write old values over that change.
  state.locked = state.locked != 0 ? 0 : 1;
  MarkDocumentDirty();
  WriteCurrentLayout(state);
  if (state.locked != 0) DeselectAllItems(state);
  InvalidateLayoutContent(state);
}

}  // namespace korvel
