/*
 * Maintains the ordered list of variable windows that form the editing sequence, and the numbers
 * in their boxes. RenumberEditingSequence rebuilds the list from the current window's relation and
 * the folder that shows it, LeaveVariableWindowSequence removes a window, and ArrangeSequence lays
 * the windows out in list order. The list lives in the shared window state: the functions that
 * change it take a copy, edit that and store it back. Numbers go through NumberWindow, which calls
 * into the target window so that its own record and box change.
 */
#include "desktop/variable_window_sequence.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "desktop/variable_window_drawing.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_selection.h"
#include "desktop/variable_window_state.h"
#include "desktop/variable_window_typing.h"
#include "foundation/counted_strings.h"
#include "platform/cursors.h"
#include "platform/desktop_icon_area.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/popup_menus.h"
#include "platform/scrap.h"
#include "platform/window_geometry.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableWindowKind = 25;
constexpr std::string_view kArrangeSequenceItem = "Arrange Sequence";

void SetSequenceNumber(int32_t number) {
  if (!HasVariableWindowRecord()) return;
  CurrentVariableRecord().sequence = static_cast<int16_t>(number);
  DrawSequenceNumberBox();
}

void NumberWindow(CellId window, int32_t number) {
  if (WindowKindOfObject(window) != kVariableWindowKind || !ObjectHasWindow(window)) return;
  CallInObjectWindow(window, number, SetSequenceNumber);
}

bool IsOpenMemberOf(CellId window, CellId relationObject) {
  CellId member = kNoCell;
  return WindowKindOfObject(window) == kVariableWindowKind && ObjectHasWindow(window) &&
         GetVariableRelation(window, &member) && member == relationObject;
}

// The folder whose contents list holds the window: its own, or that of its nearest
// container that is shown in one.
CellId ShownInFolder(CellId window) {
  CellId object = window;
  // The climb stops after 64 containers, so a loop among them cannot hang it; the result is then
  // kNoCell.
  for (int depth = 0; depth < 64 && object >= 0; ++depth) {
    CellId folder = kNoCell;
    if (GetProperty(object, kShownInFolderKey, &folder) && folder >= 0) return folder;
    CellId container = kNoCell;
    if (!GetProperty(object, kContainerKey, &container)) break;
    object = container;
  }
  return kNoCell;
}

void ArrangeSequenceChosen() { ArrangeSequence(); }

void BuildArrangePopup() {
  CountedString text;
  CountedFromBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kArrangeSequenceItem.data()),
                                            kArrangeSequenceItem.size()),
                   &text);
  AppendPopupItemFlagged(text, ArrangeSequenceChosen);
}

bool FrameRectOf(CellId window, PixelRect* out) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(window, &record) || WindowRecordOf(record) == nullptr) return false;
  *out = WindowRecordOf(record)->frameRect;
  return true;
}

}  // namespace

void RenumberEditingSequence() {
  std::vector<CellId> list = EditingSequenceIds();
  // Positions below count are settled, and the rest is what remains of the old list. Without a
  // current variable window count stays 0, so the whole list is dropped at the end.
  size_t count = 0;
  const CellId window = GetCurrentWindow();
  CellId relationObject = kNoCell;
  const CellId folder = ShownInFolder(window);
  if (WindowKindOfObject(window) == kVariableWindowKind && HasVariableWindowRecord() &&
      folder >= 0 && GetVariableRelation(window, &relationObject) && relationObject >= 0) {
    const int32_t members = IdCountInProperty(folder, kFolderContentsKey);
    for (int32_t index = 0; index < members; ++index) {
      CellId member = kNoCell;
      if (!IdInPropertyAt(folder, kFolderContentsKey, index, &member) ||
          !IsOpenMemberOf(member, relationObject)) {
        continue;
      }
      if (count < list.size()) {
        // Take old list A, B, C and folder order B, A, C. B is pulled forward over A, which loses
        // its number; A then displaces C, and C is appended. The list ends as B, A, C, with A and
        // C numbered again when their turn comes.
        if (list[count] != member) {
          const auto old = std::find(list.begin(), list.end(), member);
          if (old != list.end()) list.erase(old);
          if (count < list.size()) {
            const CellId displaced = list[count];
            list[count] = member;
            if (std::find(list.begin(), list.end(), displaced) == list.end()) {
              NumberWindow(displaced, kNotInSequence);
            }
          } else {
            list.push_back(member);
          }
          NumberWindow(member, static_cast<int32_t>(count));
        }
      } else {
        list.push_back(member);
        NumberWindow(member, static_cast<int32_t>(count));
      }
      ++count;
    }
  }
  // Windows left past count were not matched in the folder, so they lose their numbers before the
  // list is cut.
  for (size_t position = count; position < list.size(); ++position) {
    NumberWindow(list[position], kNotInSequence);
  }
  list.resize(std::min(count, list.size()));
  SetEditingSequenceIds(list);
  ClearTask(kRenumberSequenceLevel);
}

void LeaveVariableWindowSequence() {
  if (!HasVariableWindowRecord()) return;
  const CellId window = GetCurrentWindow();
  std::vector<CellId> clipboard = ClipboardWindowIds();
  if (std::find(clipboard.begin(), clipboard.end(), window) != clipboard.end()) {
    // The sync must come before the window leaves the list, because the clipboard's text is made
    // from the lines of the listed windows.
    if (GetClipboardState().owner == ScrapForm::Cases) SyncClipboard(ScrapForm::System);
    std::erase(clipboard, window);
    SetClipboardWindowIds(clipboard);
  }
  VariableWindowRecord& record = CurrentVariableRecord();
  // Setting the unchanged selection takes the editing branch of SetLineSelection, which ends the
  // edit.
  if (record.editing != 0) SetLineSelection(record.selectionStart, record.selectionEnd);
  std::vector<CellId> sequence = EditingSequenceIds();
  if (std::find(sequence.begin(), sequence.end(), window) == sequence.end()) return;
  std::erase(sequence, window);
  SetEditingSequenceIds(sequence);
  SetSequenceNumber(kNotInSequence);
  // The remaining windows close up the gap: when B leaves A, B, C, C goes from 2 to 1.
  for (size_t position = 0; position < sequence.size(); ++position) {
    NumberWindow(sequence[position], static_cast<int32_t>(position));
  }
}

void SequenceNumberBoxClick() {
  if (!HasVariableWindowRecord()) return;
  if (GetClickPhase() == kCursorPhase) {
    SelectCursor(kArrowCursor);
    return;
  }
  if (GetClickPhase() != kMouseDownPhase) return;
  // The menu command reads the stored sequence, so it is rebuilt before the popup opens.
  RenumberEditingSequence();
  SelectCursor(kWorkCursor);
  RunPopupAtRectCorner(SequenceNumberBoxRect(CurrentVariableRecord().contentRect), false,
                       BuildArrangePopup);
}

void ArrangeSequence() {
  const std::vector<CellId> sequence = EditingSequenceIds();
  if (sequence.size() < 2) return;
  PixelRect first;
  if (!FrameRectOf(sequence.front(), &first)) return;
  const int32_t height = first.bottom - first.top;
  PixelRect area;
  GetDesktopIconArea(&area);
  // The first window stays put; it sets the height for the others and the left edge of later rows.
  int32_t x = first.right + 1;
  int32_t top = first.top;
  int32_t bottom = first.bottom;
  for (size_t index = 1; index < sequence.size(); ++index) {
    PixelRect frame;
    if (!FrameRectOf(sequence[index], &frame)) continue;
    const int32_t width = frame.right - frame.left;
    // With a first frame from 10 to 210 across and 40 to 340 down, two windows 200 wide would
    // start at 211 and 412. If the area ends at 600, the second would reach 612, so it wraps to
    // left 10, top 341. When a new row would pass the area's bottom, rows begin again at the
    // area's top.
    if (x + width > area.right) {
      top = bottom + 1;
      bottom = top + height;
      if (bottom > area.bottom) {
        top = area.top;
        bottom = top + height;
      }
      x = first.left;
    }
    const auto s = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    SetObjectWindowFrame(sequence[index], PixelRect{s(top), s(x), s(bottom), s(x + width)});
    x += width + 1;
  }
}

}  // namespace korvel
