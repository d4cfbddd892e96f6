/*
 * Edits one icon name at a time in a text record laid over the icon's label. The shared icon
 * window state holds the icon and the window of the field: StartInCurrentWindow sets both once the
 * field exists, and FinishEditing clears them, whether the text is kept or dropped. Keys and Edit
 * menu items are carried to the field's window whichever window is current. Clicks, drawing and
 * Select All instead reach the field only when it belongs to the current window.
 */
#include "desktop/name_editing.h"

#include <vector>

#include "desktop/icon_clicks.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/shared_helpers.h"
#include "platform/colours.h"
#include "platform/cursors.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/shell_state.h"
#include "platform/small_icons.h"
#include "platform/text_editing.h"
#include "platform/text_keys.h"
#include "platform/text_record_clicks.h"
#include "platform/text_record_drawing.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/window_invalidation.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_names.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr int16_t kIconsEditState = 2;
constexpr uint16_t kFolderWindowKind = 11;
// The cursor over editable text, as over a variable window's edited line.
constexpr CursorId kTextCursor = 1;
constexpr uint8_t kEnterKey = 3;
constexpr uint8_t kTabKey = 9;
constexpr uint8_t kReturnKey = 13;
constexpr int16_t kCutItem = 3;
constexpr int16_t kCopyItem = 4;
constexpr int16_t kPasteItem = 5;
constexpr int16_t kClearItem = 6;

// The label as drawn now, in the window that shows the icon.
bool LabelRectOf(CellId icon, CellId* window, PixelRect* label) {
  PixelRect picture;
  if (!FindIconPicture(icon, window, &picture)) return false;
  CountedString name;
  ObjectNameText(icon, &name);
  *label = IconLabelRect(picture, FitIconLabel(&name));
  return true;
}

void MarkLabelOf(CellId icon) {
  CellId window = kNoCell;
  PixelRect label;
  if (LabelRectOf(icon, &window, &label)) MarkObjectRectForRedraw(window, label);
}

// In the field's window: the field gone, and the area it covered drawn again.
void CloseField(CellId /*icon*/) {
  PixelRect shown;
  // Read before the record is disposed of, because the rectangle belongs to that record.
  GetFrontTextVisibleRect(&shown);
  DisposeFrontText();
  MarkRectForRedraw(shown);
}

// The text is copied out before CloseField disposes of the record, and the object is renamed only
// once the field is gone. Text equal to the present name renames nothing.
void RenameFromFieldAndClose(CellId icon) {
  CountedString edited;
  FrontTextAsCountedString(&edited);
  CountedString name;
  ObjectNameText(icon, &name);
  CloseField(icon);
  if (CompareCountedStrings(edited, name) != 0) NameNewObject(icon, edited);
}

// The state cleared first, so that nothing the renaming tells can find the editing still on.
void FinishEditing(bool rename) {
  IconWindowState& state = MutableIconWindowState();
  const CellId icon = state.renamingIcon;
  const CellId window = state.renamingWindow;
  // Also ends a second call made while the first is still renaming, since the icon is cleared
  // before the window is entered.
  if (icon == kNoCell) return;
  state.renamingIcon = kNoCell;
  state.renamingWindow = kNoCell;
  // An edit state that has meanwhile passed to another owner is left alone.
  if (GetEditState() == kIconsEditState) ClearEditState();
  if (IsObjectCell(window)) {
    CallInObjectWindow(window, icon, rename ? RenameFromFieldAndClose : CloseField);
  }
  // Measured again after the renaming, because the new name can give a label of another size than
  // the area the field covered.
  if (IsObjectCell(icon)) MarkLabelOf(icon);
}

bool EditingInCurrentWindow() {
  const IconWindowState& state = GetIconWindowState();
  return state.renamingIcon != kNoCell && state.renamingWindow == GetCurrentWindow() &&
         HasFrontTextRecord();
}

// The field follows the text's width, about the label's centre.
void RefitField() { CentreFrontTextRects(); }

void StartInCurrentWindow(CellId icon) {
  CellId window = kNoCell;
  PixelRect label;
  // The text record is made in the current window, so an icon that has no picture or is shown by
  // another window is not edited.
  if (!LabelRectOf(icon, &window, &label) || window != GetCurrentWindow()) return;
  CountedString name;
  ObjectNameText(icon, &name);
  // When no field can be made, the state stays untouched and no editing is on.
  if (!NewFreeTextRecordSelected(name, label)) return;
  RefitField();
  IconWindowState& state = MutableIconWindowState();
  state.renamingIcon = icon;
  state.renamingWindow = window;
  SetEditState(kIconsEditState);
  MarkRectForRedraw(label);
}

// The next icon of the window after the edited one (before it with Shift), wrapping.
CellId NeighbourOf(CellId icon, bool backward) {
  const std::vector<int32_t> contents = IdsInProperty(GetCurrentWindow(), kContentsKey);
  const auto count = static_cast<int64_t>(contents.size());
  for (int64_t at = 0; at < count; ++at) {
    if (contents[static_cast<size_t>(at)] != icon) continue;
    // Adding count - 1 steps back without going negative. With three icons, back from 0 gives (0 +
    // 2) % 3 = 2, and forward from 2 gives 3 % 3 = 0. A lone icon is its own neighbour.
    const int64_t next = (at + (backward ? count - 1 : 1)) % count;
    return contents[static_cast<size_t>(next)];
  }
  return kNoCell;
}

void TabToNeighbour(bool backward) {
  // Looked up before the editing ends, because ending it clears renamingIcon.
  const CellId next = NeighbourOf(GetIconWindowState().renamingIcon, backward);
  EndNameEditing();
  if (!IsObjectCell(next)) return;
  // Scrolled into view first, since the field is placed where the label lies at the moment the
  // editing starts.
  if (GetCurrentWindowKind() == kFolderWindowKind) RevealIconInFolder(next);
  StartNameEditing(next);
}

// Control bytes other than the ones the field takes would land in the name as they are.
bool TypesIntoName(uint8_t key) {
  constexpr uint8_t kDeleteByte = 127;
  return (key >= 32 && key != kDeleteByte) || key == kBackspaceKey ||
         (key >= kLeftArrowKey && key <= kDownArrowKey);
}

void KeyInFieldWindow(uint8_t key) {
  if (key == kEnterKey || key == kReturnKey) {
    EndNameEditing();
    return;
  }
  if (key == kTabKey) {
    TabToNeighbour(GetEventModifiers().xModifier);
    return;
  }
  // A refused key never reaches the text, and a key over the limit is refused by the call itself;
  // both beep.
  if (!TypesIntoName(key) || !TypeIntoFrontTextWithinLimit(key, kIconNameTypingLimit)) {
    SoundBeep();
    return;
  }
  RefitField();
}

void CommandInFieldWindow(int16_t item) {
  switch (item) {
    case kCutItem: CutFrontTextSelection(); break;
    // Copying leaves the text as it was, so the field needs no refitting.
    case kCopyItem: CopyFrontTextSelection(); return;
    case kPasteItem:
      if (!PasteIntoFrontTextWithinLimit(kIconNamePasteLimit)) {
        SoundBeep();
        return;
      }
      break;
    case kClearItem: DeleteFrontTextSelection(); break;
    default: return;
  }
  RefitField();
}

template <typename Argument>
void CallInFieldWindow(Argument argument, void (*routine)(Argument)) {
  const CellId window = GetIconWindowState().renamingWindow;
  // If the window's object is gone the routine is not run, yet the callers still report the key or
  // item as taken.
  if (IsObjectCell(window)) CallInObjectWindow(window, argument, routine);
}

}  // namespace

void StartNameEditing(CellId icon) {
  // Ending the earlier editing applies its text before the new field opens. After Tab the editing
  // has already ended, so that path goes through the deselection instead.
  if (GetIconWindowState().renamingIcon != kNoCell) {
    EndNameEditing();
  } else {
    DeselectAllIcons();
  }
  StartInCurrentWindow(icon);
}

void EndNameEditing() { FinishEditing(true); }
void AbandonNameEditing() { FinishEditing(false); }

void EndNameEditingOfIcon(CellId icon, CellId /*folder*/) {
  if (icon != kNoCell && icon == GetIconWindowState().renamingIcon) EndNameEditing();
}

bool IsEditingIconName() { return GetIconWindowState().renamingIcon != kNoCell; }

bool NameEditingKey(uint8_t key) {
  if (!IsEditingIconName()) return false;
  CallInFieldWindow(key, KeyInFieldWindow);
  // True even when the key only caused a beep, so it is not handled a second time as a shortcut
  // for the icons.
  return true;
}

bool NameEditingCommand(int16_t item) {
  if (!IsEditingIconName() || item < kCutItem || item > kClearItem) return false;
  CallInFieldWindow(item, CommandInFieldWindow);
  return true;
}

void UndoNameEditing() { AbandonNameEditing(); }

void SelectAllInIconWindow() {
  if (EditingInCurrentWindow()) {
    SelectAllFrontText();
    return;
  }
  // In the desktop window without an editing nothing is selected.
  if (GetCurrentWindowKind() == kFolderWindowKind) SelectAllInFolder();
}

bool NameFieldClick(const PixelPoint& mouse) {
  if (!EditingInCurrentWindow() || !FrontTextVisibleRectContains(mouse)) return false;
  switch (GetClickPhase()) {
    case kMouseDownPhase: TrackTextClick(); return true;
    case kCursorPhase: SelectCursor(kTextCursor); return true;
    default: return false;
  }
}

void DrawEditedName() {
  if (!EditingInCurrentWindow()) return;
  PixelRect shown;
  GetFrontTextVisibleRect(&shown);
  // Erased first, so that the label beneath does not show between the letters of the edited text.
  EraseRectToBackground(shown);
  const SavedFillColour saved;
  UseForegroundColour();
  DrawTextLines();
}

}  // namespace korvel
