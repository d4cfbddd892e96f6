/*
 * Keeps the current variable window's line selection, on screen and in the line words, and turns
 * mouse heights into lines. A selection is a half-open range, an insertion point when start equals
 * end, or, when selectionEnd is -1, whatever lines carry the selected bit. Drawing is by
 * inversion, so a change is drawn while the words and record fields still describe what is on
 * screen, and they are updated afterwards. LoadVariableSelection fills the state from the
 * relation, and later broadcasts arrive through VariableWindowCaseFlagsChanged.
 */
#include "desktop/variable_window_selection.h"

#include <algorithm>
#include <vector>

#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_typing.h"
#include "foundation/task_levels.h"
#include "platform/scroll_bars.h"
#include "platform/xor_feedback.h"
#include "store/block_views.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/current_window.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

constexpr uint32_t kBarBlinkTicks = 10;

int16_t Short(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

void InvertRowsOnScreen(int64_t first, int64_t end) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int16_t top = ClampedLineTop(record, first);
  const int16_t bottom = ClampedLineTop(record, end);
  if (bottom <= top) return;
  InvertScreenRect(PixelRect{top, record.rows.left, bottom, record.rows.right});
}

// With null, inverts the visible selected lines so they look unselected; with new words, only the
// visible lines whose selected bit differs. The new words must cover the window's line count, and
// the old line words must still be in place.
void InvertVisibleLinesWhere(const std::vector<uint16_t>* newWords) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int64_t end = std::min<int64_t>(int64_t{record.firstVisible} + record.visibleCount,
                                        LineCountOf(kShownLines));
  for (int64_t line = std::max(record.firstVisible, 0); line < end; ++line) {
    const bool selected = (LineWord(static_cast<int32_t>(line)) & kLineSelectedBit) != 0;
    const bool differs =
        newWords == nullptr
            ? selected
            : selected != (((*newWords)[static_cast<size_t>(line)] & kLineSelectedBit) != 0);
    if (differs) InvertRowsOnScreen(line, line + 1);
  }
}

PixelRect BarRect() {
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int16_t top = Short(LineTop(record, record.selectionStart));
  return PixelRect{top, record.rows.left, Short(top + 1), record.rows.right};
}

bool BarVisible() {
  const VariableWindowRecord& record = CurrentVariableRecord();
  return record.selectionStart >= record.firstVisible &&
         int64_t{record.selectionStart} < int64_t{record.firstVisible} + record.visibleCount;
}

}  // namespace

// Screen and bits flip together, so a second call with the same range restores both. Lines out of
// view still have their bits toggled.
void InvertLines(int32_t first, int32_t end) {
  if (end <= first) return;
  InvertRowsOnScreen(first, end);
  ToggleLines(first, end);
}

void ClearBitSetSelection() {
  InvertVisibleLinesWhere(nullptr);
  ClearLineSelection();
}

void BlinkInsertionBar(bool on) {
  VariableWindowRecord& record = CurrentVariableRecord();
  // BarRect reads selectionStart, so the bar must be taken away before the start moves. barShown
  // changes even when the bar lies outside the visible rows.
  if ((record.barShown != 0) == on) return;
  if (BarVisible()) InvertScreenRect(BarRect());
  record.barShown = on ? 1 : 0;
  // Every change of the bar starts its blink over, so a bar just placed shows at once.
  VariableWork().nextBlinkTick = CurrentTicks() + kBarBlinkTicks;
}

void SetLineSelection(int32_t start, int32_t end) {
  VariableWindowRecord& record = CurrentVariableRecord();
  const int32_t s0 = record.selectionStart;
  const int32_t e0 = record.selectionEnd;
  if (record.editing != 0) {
    EndLineEdit();
    InvertLines(start, end);
  } else if (record.barShown != 0) {
    if (start == s0 && end == e0) {
      record.selectionStart = start;
      record.selectionEnd = end;
      return;
    }
    BlinkInsertionBar(false);
    InvertLines(start, end);
  } else if (e0 == -1) {
    ClearBitSetSelection();
    InvertLines(start, end);
  } else if (e0 < start || end < s0) {
    InvertLines(s0, e0);
    InvertLines(start, end);
  } else {
    if (start < s0) InvertLines(start, s0);
    if (start > s0) InvertLines(s0, start);
    if (end < e0) InvertLines(end, e0);
    if (end > e0) InvertLines(e0, end);
  }
  record.selectionStart = start;
  record.selectionEnd = end;
  // The bar goes up last because its place comes from the selectionStart just stored.
  if (start == end && record.barShown == 0) BlinkInsertionBar(true);
}

bool VariableWindowRelation(CellId window, CellId* relation) {
  return GetWindowRelation(window, relation) && *relation >= 0;
}

void LoadVariableSelection() {
  VariableWindowRecord& record = CurrentVariableRecord();
  OwnedValue relation;
  int32_t count = 0;
  RelationCaseRecord cases;
  if (VariableWindowRelation(GetCurrentWindow(), relation.out()) &&
      ReadRelationCaseRecord(relation.id(), &count, &cases)) {
    record.selectionStart = cases.selectionStart;
    record.selectionEnd = cases.selectionEnd;
    record.firstVisible = std::max(cases.firstVisibleCase, 0);
    CopyCaseStatesToLines(cases.states, count);
  } else {
    ClearLineWords();
    record.selectionStart = 0;
    record.selectionEnd = 0;
    record.firstVisible = 0;
  }
  record.barShown = 0;
  SetScrollBarValue(record.firstVisible, true);
}

void VariableWindowCaseFlagsChanged(CellId window) {
  const auto* change = CallbackRecord<CaseFlagChangeRecord>(CallbackRecordKind::CaseFlagChange);
  if (change == nullptr) return;
  OwnedValue relation;
  if (!VariableWindowRelation(window, relation.out()) || relation.id() != change->relation) return;
  EnterWindowPort(window);
  if (!HasVariableWindowRecord()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  if (change->changeKind == 2) {
    FollowSingleCase(change->first, change->end);
    return;
  }
  if (change->changeKind != 0) {
    SetLineSelection(change->first, change->end);
    return;
  }
  const int32_t lines = LineCountOf(kShownLines);
  // States for another number of lines cannot be matched to this window's lines, so they are
  // ignored.
  if (lines != change->caseCount) return;
  // The words start at zero, so with a missing or short block every line counts as unselected.
  std::vector<uint16_t> words(static_cast<size_t>(lines), 0);
  if (HoldsBlock(change->states) && BlockSize(change->states) / 2 >= lines && lines > 0) {
    LockedBlock locked(change->states, LockedBlock::Access::Read);
    if (!locked.ok()) return;
    const std::span<uint16_t> stored = ElementsOf<uint16_t>(locked.bytes());
    std::copy_n(stored.begin(), words.size(), words.begin());
  }
  if ((change->changeBits & kSelectionFlags) != 0) {
    if (record.editing != 0) {
      EndLineEdit();
    } else {
      BlinkInsertionBar(false);
    }
    // This compares the old line words with the new ones, so the copy into the line words has to
    // come after it.
    InvertVisibleLinesWhere(&words);
    record.selectionEnd = -1;
  }
  CopyCaseStatesToLines(change->states, change->caseCount);
}

int32_t LineAtV(int32_t v) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int64_t height = std::max<int16_t>(record.rowHeight, 1);
  const int64_t line = (int64_t{v} - record.rows.top) / height + record.firstVisible;
  return static_cast<int32_t>(std::clamp<int64_t>(line, 0, std::max(LineCountOf(kShownLines) - 1, 0)));
}

int32_t BoundaryAtV(int32_t v) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int64_t height = std::max<int16_t>(record.rowHeight, 1);
  const int64_t boundary = (height / 2 - record.rows.top + v) / height + record.firstVisible;
  return static_cast<int32_t>(std::clamp<int64_t>(boundary, 0, LineCountOf(kShownLines)));
}

LineHit HitTestLines(int32_t v) {
  if (LineCountOf(kShownLines) == 0) return LineHit{true, 0};
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int32_t line = LineAtV(v);
  const int64_t d = int64_t{v} - LineTop(record, line);
  // The two pixels at either edge of a row belong to the boundary: in a 16-pixel row, offsets 2 to
  // 13 are inside the line. Well below the last line the offset is large, so the answer is the
  // boundary after it.
  if (d < 2) return LineHit{true, line};
  if (d >= record.rowHeight - 2) return LineHit{true, line + 1};
  return LineHit{false, line};
}

}  // namespace korvel
