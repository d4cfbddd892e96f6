/*
 * Carries out the Edit menu's commands on the cases shown in a variable window. Cut, Copy, Paste,
 * Clear and a new case go through PerformVariableCaseOperation, which applies a code to the whole
 * relation and records it for Undo; shifts go through ShiftCasesInWindows, which changes just the
 * windows it is given. VariableWindowUndo reads the recorded state and runs its code through the
 * same two routes, so that an undo records its own redo. The column and record functions act on
 * the current window, so work on another one has to run through CallInObjectWindow.
 */
#include "desktop/variable_window_edit_commands.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "desktop/relation_finding_variables.h"
#include "desktop/variable_undo_state.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_case_operations.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_selection.h"
#include "desktop/variable_window_state.h"
#include "desktop/variable_window_typing.h"
#include "foundation/error_state.h"
#include "foundation/shared_helpers.h"
#include "platform/message_boxes.h"
#include "platform/scrap.h"
#include "platform/text_editing.h"
#include "platform/text_scrap.h"
#include "platform/window_port.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/cell_readers.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/slot_lists.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr int32_t kNewCaseCode = -2;

constexpr ErrorCode kTooManyCases = 714;
constexpr int kWarningList = 27;
constexpr int kDiscontinuousItem = 23;
constexpr int kNotEditableVariableItem = 10;
// A line keeps 255 bytes: a paste may bring the text to 256 with the limit's own count.

constexpr int32_t kCut = 3;
constexpr int32_t kCopy = 4;
constexpr int32_t kPaste = 5;
constexpr int32_t kClear = 6;
constexpr int32_t kSelectAll = 7;
constexpr int32_t kShiftDown = 9;
constexpr int32_t kShiftUp = 10;
constexpr int32_t kNewCase = -2;


// An end of -1 says that the selection is no range: the selected cases are known by the bits in
// their state words alone.
bool BitSetSelection() { return CurrentVariableRecord().selectionEnd == -1; }

bool WarnDiscontinuous() { return AskYesNo(ListedText(kWarningList, kDiscontinuousItem)); }

// *out is reset before the lookup because VariableWindowUndo ignores the result and tests the cell
// itself.
bool RelationObjectOf(CellId window, CellId* out) {
  *out = kNoCell;
  return GetVariableRelation(window, out) && *out != kNoCell;
}

bool SameRelation(CellId window, CellId relationObject) {
  CellId other = kNoCell;
  return RelationObjectOf(window, &other) && other == relationObject;
}

// The relation's selection, as Undo sets it before it runs an operation again.
bool SetRelationSelection(CellId relationObject, int32_t start, int32_t end) {
  // The whole record is read and written back, so that its other fields survive the change of
  // selection.
  CellId relation = kNoCell;
  RelationCaseRecord record;
  int32_t count = 0;
  if (!RelationCellOf(relationObject, &relation) ||
      !ReadRelationCaseRecord(relation, &count, &record)) {
    return false;
  }
  record.selectionStart = start;
  record.selectionEnd = end;
  return WriteRelationCaseRecord(relation, record);
}

// On failure *start and *end keep the caller's values.
bool ReadRelationSelection(CellId relationObject, int32_t* start, int32_t* end, int32_t* count) {
  CellId relation = kNoCell;
  RelationCaseRecord record;
  if (!RelationCellOf(relationObject, &relation) ||
      !ReadRelationCaseRecord(relation, count, &record)) {
    return false;
  }
  *start = record.selectionStart;
  *end = record.selectionEnd;
  return true;
}

void PasteCases() {
  const CellId window = GetCurrentWindow();
  CellId relationObject = kNoCell;
  if (!RelationObjectOf(window, &relationObject)) {
    AlertGeneralMessage(kNotEditableVariableItem);
    return;
  }
  if (!SyncClipboard(ScrapForm::Cases)) return;
  const std::vector<CellId> copiedFrom = ClipboardWindowIds();
  // Lines copied in this window, or in one of the same relation, are already in the clipboard
  // columns. The first window copied from decides for the whole list.
  const bool linesHere = !copiedFrom.empty() &&
                         (copiedFrom.front() == window || SameRelation(copiedFrom.front(), relationObject));
  // Lines of another relation come in again through their text.
  if (!linesHere && !ScrapOwnerConversions().textToCases()) return;
  // Counted after textToCases, which may just have brought in the clipboard lines. Two 32-bit
  // counts are added in 64 bits so that the limit can be tested without overflow.
  const int64_t total = int64_t{LineCountOf(kShownLines)} + LineCountOf(kClipboardLines);
  if (total > std::numeric_limits<int32_t>::max()) {
    PostError(kTooManyCases);
    return;
  }
  // A bit-set selection has operation codes of its own: -18 cuts, -19 copies, -20 pastes and -21
  // clears.
  if (BitSetSelection()) {
    if (WarnDiscontinuous()) PerformVariableCaseOperation(-20);
    return;
  }
  PerformVariableCaseOperation(kPaste);
}

// The two menu codes and their undo and redo codes -22 to -25, which ShiftCasesInWindows runs as
// well.
bool IsShiftCode(int32_t code) {
  return code == kShiftDown || code == kShiftUp || (code <= -22 && code >= -25);
}

bool AllOpen(std::span<const CellId> windows) {
  return std::all_of(windows.begin(), windows.end(), [](CellId w) { return ObjectHasWindow(w); });
}

// Holds one reference to a cell and drops it at the end of scope, so that an early return from
// ShiftCasesInWindows gives back both the new texts and the old ones it retained.
struct TextOfLines {
  CellId cell = kNoCell;
  ~TextOfLines() { ReleaseCellIfAny(cell); }
};

// When nothing but the caller holds a variable's old text now, its memory, whose pages are in
// use already, takes the new text in place of the new blocks' (which would first be faulted
// in, page by page).
void TakeMemoryOfOldText(CellId old, const TextVector& into) {
  TextVector was;
  // The caller holds one reference itself, so a count of 1 means that nobody else can still read
  // the old text. With a second holder its memory must stay as it is.
  if (old == kNoCell || GetCellRefCount(old) != 1 || !GetTextVectorOfCell(old, &was)) return;
  const int32_t characters = BlockSize(into.characters);
  const int32_t ends = BlockSize(into.endOffsets);
  // Only an old block at least as large as the new one is taken. It is then cut to size: an old
  // block of 40 bytes serving a text of 32 is trimmed to 32. Characters and end offsets are
  // decided separately.
  if (BlockSize(was.characters) >= characters &&
      ExchangeBlockMemory(into.characters, was.characters)) {
    TrimBlock(into.characters, characters);
  }
  if (BlockSize(was.endOffsets) >= ends && ExchangeBlockMemory(into.endOffsets, was.endOffsets)) {
    TrimBlock(into.endOffsets, ends);
  }
}

// The text's blocks, made for the current window's column 0, take its text.
void CopyShownTextInto(TextVector* into) {
  // Runs inside the shifted window, after its new lines were taken, so column 0 is already the
  // shifted one. Each copy stops at the smaller of the two sizes.
  const LineColumn shown = LoadLineColumn(kShownLines);
  LockedTextVector from(shown.text, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  LockedBlock characters(into->characters, LockedBlock::Access::Write);
  LockedBlock ends(into->endOffsets, LockedBlock::Access::Write);
  if (!from.ok() || !characters.ok() || !ends.ok()) return;
  const size_t used = std::min(characters.bytes().size(), static_cast<size_t>(from.CharCount()));
  if (used > 0) std::memcpy(characters.bytes().data(), from.characters().data(), used);
  const size_t endBytes = std::min(ends.bytes().size(), from.ends().size_bytes());
  if (endBytes > 0) std::memcpy(ends.bytes().data(), from.ends().data(), endBytes);
}

}  // namespace

std::vector<CellId> WindowsOfOperation() {
  const CellId window = GetCurrentWindow();
  if (!HasVariableWindowRecord() || CurrentVariableRecord().sequence < 0) return {window};
  std::vector<CellId> open;
  for (CellId id : EditingSequenceIds()) {
    if (ObjectHasWindow(id)) open.push_back(id);
  }
  // A sequence number in the record is not enough: unless the window is also among the open ones
  // of the sequence list, the operation stays with it alone.
  if (std::find(open.begin(), open.end(), window) == open.end()) return {window};
  return open;
}

void RememberClipboardWindows() {
  const std::vector<CellId> windows = WindowsOfOperation();
  SetClipboardWindows(windows);
  SetScrapKind(ScrapForm::Cases);
}

bool PerformVariableCaseOperation(int32_t code, int32_t newCases) {
  const CellId window = GetCurrentWindow();
  CellId relationObject = kNoCell;
  if (!RelationObjectOf(window, &relationObject)) {
    AlertGeneralMessage(kNotEditableVariableItem);
    return false;
  }
  if (!ApplyCaseEdit(relationObject, code, newCases)) return false;
  int32_t start = 0;
  int32_t end = 0;
  int32_t count = 0;
  // Read after the operation, because Undo needs the selection it left: a paste of 2 cases at 3
  // leaves the insertion point at 5.
  ReadRelationSelection(relationObject, &start, &end, &count);
  RecordVariableOperation(code, window, relationObject, start, end);
  return true;
}

// With an insertion point (start equal to end) Cut, Copy, Clear and the shifts do nothing. The
// clipboard's windows are remembered only after an operation that ran, so a refused or cancelled
// one leaves the previous source in force.
void VariableWindowEditCommand(int32_t code) {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  const bool insertionPoint = record.selectionEnd == record.selectionStart;
  switch (code) {
    case kCut:
      if (BitSetSelection()) {
        if (WarnDiscontinuous() && PerformVariableCaseOperation(-18)) RememberClipboardWindows();
      } else if (!insertionPoint && PerformVariableCaseOperation(kCut)) {
        RememberClipboardWindows();
      }
      break;
    case kCopy:
      // Copy takes no case away and runs without the question that Cut, Paste and Clear ask first.
      if (BitSetSelection()) {
        if (PerformVariableCaseOperation(-19)) RememberClipboardWindows();
      } else if (!insertionPoint && PerformVariableCaseOperation(kCopy)) {
        RememberClipboardWindows();
      }
      break;
    case kPaste:
      PasteCases();
      break;
    case kClear:
      if (BitSetSelection()) {
        if (WarnDiscontinuous()) PerformVariableCaseOperation(-21);
      } else if (!insertionPoint) {
        PerformVariableCaseOperation(kClear);
      }
      break;
    case kSelectAll:
      VariableWindowSelectAll();
      break;
    case kShiftDown:
    case kShiftUp:
      if (!BitSetSelection() && !insertionPoint) {
        const std::vector<CellId> windows = WindowsOfOperation();
        ShiftCasesInWindows(code, windows, record.selectionStart, record.selectionEnd);
      }
      break;
    case kNewCase:
      // At an insertion point a new case adds a line, which a column already at the 32-bit maximum
      // cannot take.
      if (insertionPoint && LineCountOf(kShownLines) == std::numeric_limits<int32_t>::max()) {
        PostError(kTooManyCases);
      } else {
        PerformVariableCaseOperation(kNewCase);
      }
      break;
    default:
      break;
  }
}

void VariableWindowEditItem(int16_t item) {
  if (!HasVariableWindowRecord()) return;
  // The line under edit gets the command first; only one it does not handle reaches the cases.
  if (!EditedLineCommand(item)) {
    VariableWindowEditCommand(item);
  }
  BottomSelectedCase();
}

void VariableWindowSelectAll() {
  if (!HasVariableWindowRecord()) return;
  SetFrontRelationCaseMarks(0, LineCountOf(kShownLines));
}

// Runs in two phases. Whatever can be refused or run out of memory comes before lines.Take(),
// where returning false leaves the windows' lines as they were; what follows has no failure path.
// A new step that can fail belongs in the first phase.
bool ShiftCasesInWindows(int32_t code, std::span<const CellId> windows, int32_t start, int32_t end) {
  const CellId window = GetCurrentWindow();
  CellId relationObject = kNoCell;
  if (!RelationObjectOf(window, &relationObject)) {
    AlertGeneralMessage(kNotEditableVariableItem);
    return false;
  }
  PreparedCaseLines lines;
  if (!PrepareCaseOperationInWindows(windows, code, start, end, LineCountOf(kShownLines), 0,
                                     &lines)) {
    return false;
  }
  // Each shifted variable's text: its blocks and cell made before anything changes, and
  // filled from the new lines once they are taken. The texts the variables had are held till
  // then, so that their memory may serve.
  const size_t n = lines.windows().size();
  std::vector<TextOfLines> texts(n);
  std::vector<TextOfLines> before(n);
  std::vector<TextVector> made(n);
  // Blocks are made at the size each text will have after the shift, with 4 bytes of end offset
  // per line: 10 lines need 40. The blocks are let go by their owners only once the cell has taken
  // them.
  for (size_t i = 0; i < n; ++i) {
    int32_t characters = 0;
    int32_t count = 0;
    OwnedBlock characterBlock;
    OwnedBlock endBlock;
    if (!lines.ShownSizeAfter(i, &characters, &count) ||
        !NewBlock(characters, characterBlock.out()) ||
        !NewBlock(count * 4, endBlock.out())) {
      return false;
    }
    made[i] = TextVector{characterBlock.id(), endBlock.id(), count};
    if (!NewTextVectorCell(made[i], &texts[i].cell)) return false;
    characterBlock.Release();
    endBlock.Release();
    VariableCells cells;
    if (ReadVariableCells(windows[i], &cells) && cells.currentText != kNoCell) {
      RetainCell(cells.currentText);
      before[i].cell = cells.currentText;
    }
  }
  // Each variable's text, set once its change has begun, must then find its state block
  // writable and a property entry for its cached text.
  // Each window's columns are written back when the next window becomes current.
  for (CellId shifted : windows) {
    if (!ReserveVariableTextChange(shifted)) return false;
    for (SlotListKind kind : {SlotListKind::AuxCells, SlotListKind::Blocks,
                              SlotListKind::EightValues}) {
      if (!ReserveSlotListWriteBack(shifted, kind)) return false;
    }
  }
  // The changes begin only when the property entries are reserved, as the second test runs only if
  // the first succeeds.
  if (!ReservePropertyEntries(static_cast<int32_t>(n)) || !BeginVariableChanges(windows)) {
    return false;
  }
  lines.Take();
  for (size_t i = 0; i < n; ++i) {
    // The order matters: the memory is exchanged first, as an exchange after the copy would carry
    // the copied text away; then the lines are copied in, and only then does the filled cell
    // become the variable's text.
    TakeMemoryOfOldText(before[i].cell, made[i]);
    CallInObjectWindow(windows[i], &made[i], CopyShownTextInto);
    SetVariableText(windows[i], texts[i].cell);
  }
  // The selection stays at the same line numbers, now over the emptied or moved lines. The windows
  // are recorded so that Undo shifts exactly this set, whatever the editing sequence is by then.
  SetFrontRelationCaseMarks(start, end);
  RecordVariableOperation(code, window, relationObject, start, end,
                          std::vector<CellId>(windows.begin(), windows.end()));
  return true;
}

void VariableWindowUndo() {
  if (!HasVariableWindowRecord()) {
    SoundBeep();
    return;
  }
  const CellId window = GetCurrentWindow();
  const VariableUndoState undo = GetVariableUndoState();
  CellId relationObject = kNoCell;
  RelationObjectOf(window, &relationObject);
  const int32_t count = LineCountOf(kShownLines);
  const int32_t start = undo.savedStart;
  const int32_t end = std::min(undo.savedEnd, count);
  const int16_t code = undo.undoCode;
  if (code == kRestoreEditedLine) {
    // The typing's: the edited line takes back its stored text.
    if (undo.savedWindow != window || CurrentVariableRecord().editing == 0) {
      SoundBeep();
      return;
    }
    CountedString stored;
    LineText(CurrentVariableRecord().selectionStart, &stored);
    ReplaceAllFrontText(stored);
    SetVariableUndoCode(kNothingToUndo, window, start, end);
    ClearEditState();
    return;
  }
  // Any other Undo acts on lines: an open line is closed first.
  EndLineEdit();
  if (IsShiftCode(code)) {
    const std::vector<CellId>& shifted = undo.shiftedWindows;
    // A shift can be taken back only from one of its own windows and while each of them is still
    // open; otherwise the texts would no longer agree.
    const bool here = std::find(shifted.begin(), shifted.end(), window) != shifted.end();
    if (!here || !AllOpen(shifted) || start < 0 || start > end) {
      SoundBeep();
      return;
    }
    ShiftCasesInWindows(code, shifted, start, end);
    return;
  }
  // Other codes return without a beep, such as the one left by an operation on a bit-set
  // selection.
  const bool undoable = code == -15 || code == -14 || (code <= -9 && code >= -11) ||
                        (code <= -4 && code >= -8);
  if (!undoable) return;
  if (relationObject == kNoCell || relationObject != undo.savedRelationObject) {
    SoundBeep();
    return;
  }
  int32_t first = start;
  int32_t last = end;
  // Undoing a paste has to select the pasted cases, which end at the insertion point. With the
  // point at 5 and 2 clipboard lines the range is [3, 5).
  if (code == -8) {
    last = start;
    first = start - LineCountOf(kClipboardLines);
  }
  if (first < 0 || first > last || last > count) {
    SoundBeep();
    return;
  }
  // The operation acts on the relation's own selection, so this must be in place before it runs.
  if (!SetRelationSelection(relationObject, first, last)) return;
  PerformVariableCaseOperation(code);
}

// The new case's line (code -2) opens for editing in the active window; the others show it
// selected.
void FinishCaseOperationInWindow(int32_t code) {
  if (!HasVariableWindowRecord()) return;
  // The selection is loaded before the redraw, which shows it, and before the test below, which
  // reads its start and end from the record.
  LoadVariableSelection();
  RedrawVariableWindowData();
  const VariableWindowRecord& record = CurrentVariableRecord();
  if (code == kNewCaseCode && IsCurrentWindowActive() &&
      record.selectionEnd > record.selectionStart) {
    BeginLineEdit(record.selectionStart);
  }
}

}  // namespace korvel
