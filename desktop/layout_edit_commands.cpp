#include "desktop/layout_edit_commands.h"

#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/text_edit_state.h"
#include "foundation/shared_helpers.h"
#include "platform/kind_switchboard.h"
#include "platform/scrap.h"
#include "platform/shell_state.h"
#include "store/current_window.h"

namespace korvel {

namespace {

enum EditItem : int16_t {
  kUndoItem = 1,
  kCopyItem = 4,
  kPasteItem = 5,
  kClearItem = 6,
  kSelectAllItem = 7,
};

constexpr int16_t kLayoutEditState = 4;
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
  if (GetEventModifiers().keyCharacter != kBackspace || state.editedItem >= 0) return;
  ClearLayoutSelection(state);
  WriteCurrentLayout(state);
  InvalidateLayoutContent(state);
  UpdateLayoutScrollBars(state);
}

void LayoutEditCommand(int16_t item) {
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

void LayoutUndo() { LayoutEditCommand(kUndoItem); }
void LayoutSelectAll() { LayoutEditCommand(kSelectAllItem); }

void PasteIntoLayout() {
  LayoutState state;
  BlockId picture = kNoBlock;
  if (!ReadCurrentLayout(&state) || !CopyPictureScrap(&picture)) return;
  if (AddPictureItem(state, picture, 0, 0, false)) {
    RecomputeLayoutExtent(state, PageSize());
    WriteCurrentLayout(state);
    InvalidateLayoutContent(state);
    UpdateLayoutScrollBars(state);
  }
}

void ToggleLayoutLock() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  state.locked = state.locked != 0 ? 0 : 1;
  WriteCurrentLayout(state);
  if (state.locked != 0) {
    EndLayoutTextEditing();
    DeselectAllItems(state);
  }
  InvalidateLayoutContent(state);
}

}  // namespace korvel
