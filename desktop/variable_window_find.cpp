/*
 * Carries out Find, Find Same and Replace on the variable window in front. Each command first
 * enters that window, then either tests its shown lines against the kept options or writes one
 * text into its selected lines. Both searches read the lines through one helper, which puts the
 * editor's text in place of the line being edited. A search ends in a hit mask handed to an
 * upcall, or in a single case marked in the front relation. Replace works on copies and swaps them
 * in once the steps that can fail are done.
 */
#include "desktop/variable_window_find.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/variable_undo_state.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/number_text.h"
#include "platform/dialog_templates.h"
#include "platform/modal_dialogs.h"
#include "platform/scrap.h"
#include "platform/shell_dialogs.h"
#include "platform/shell_state.h"
#include "platform/text_editing.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableWindowKind = 25;
constexpr int16_t kOkButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kTextMode = 3;
constexpr int16_t kFindText = 4;
constexpr int16_t kWholeWord = 5;
constexpr int16_t kAnyOccurrence = 6;
constexpr int16_t kRespectCase = 7;
constexpr int16_t kIgnoreCase = 8;
constexpr int16_t kNonNumericMode = 9;
constexpr int16_t kAllOccurrences = 10;
constexpr int16_t kHelpButton = 11;
constexpr int16_t kFindHelpTopic = 3;
constexpr int16_t kReplacePromptList = 33;
constexpr int16_t kReplacePrompt = 17;
constexpr int16_t kReplaceWarning = 18;

// The upcall's default: its false makes FindAllInVariable return before it beeps or scrolls.
bool NoSelection(std::span<const uint8_t>) { return false; }

FindOptions options;
Upcall<bool(std::span<const uint8_t>)> applyCaseSelection{NoSelection};

uint8_t Upper(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte; }

// The dialog edits a working copy of the options, so Cancel leaves the kept ones as they were.
// textMode is the inverse of nonNumeric and is turned back into it on OK.
struct FindDialog : DialogDescriptor {
  FindOptions chosen;
  bool textMode = true;
  bool confirmed = false;
};

void FindItems(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<FindDialog&>(descriptor);
  FindOptions& o = dialog.chosen;
  // Message 0 sets the controls from the working copy and returns before the item switch.
  if (dialog.message == 0) {
    if (o.text) {
      PutItemText(kFindText, *o.text);
    } else {
      ClearItemText(kFindText);
    }
    SetCheckPair(kTextMode, kNonNumericMode, dialog.textMode);
    SetCheckPair(kWholeWord, kAnyOccurrence, o.wholeWord);
    SetCheckPair(kRespectCase, kIgnoreCase, o.respectCase);
    SetCheckBox(kAllOccurrences, o.allOccurrences);
    FocusItemSelectAll(kFindText);
    return;
  }
  switch (dialog.item) {
    case kTextMode:
    case kNonNumericMode:
      ChooseOfTwoButtons(kTextMode, kNonNumericMode, &dialog.textMode, dialog.item == kTextMode);
      break;
    case kWholeWord:
    case kAnyOccurrence:
      ChooseOfTwoButtons(kWholeWord, kAnyOccurrence, &o.wholeWord, dialog.item == kWholeWord);
      break;
    case kRespectCase:
    case kIgnoreCase:
      ChooseOfTwoButtons(kRespectCase, kIgnoreCase, &o.respectCase, dialog.item == kRespectCase);
      break;
    case kAllOccurrences:
      ToggleCheckBox(kAllOccurrences, &o.allOccurrences);
      break;
    case kOkButton: {
      CountedString text;
      ReadItemText(kFindText, &text);
      // An empty field is stored too, as a present but empty text, so Find Same stops asking. With
      // whole word off that pattern matches every line; with it on, just the empty lines.
      o.text = text;
      o.nonNumeric = !dialog.textMode;
      // Cancel also ends the dialog through the handler; this flag tells RunFindDialog the two
      // apart.
      dialog.confirmed = true;
      dialog.end = true;
      break;
    }
    case kCancelButton:
      dialog.end = true;
      break;
    case kHelpButton:
      OpenHelpIndex(kFindHelpTopic, 0);
      break;
    default:
      break;
  }
}

// Whether the dialog was confirmed; the options change only then.
bool RunFindDialog() {
  FindDialog dialog;
  dialog.templateId = kFindTemplate;
  dialog.handler = FindItems;
  dialog.chosen = options;
  dialog.textMode = !options.nonNumeric;
  if (RunModalDialog(dialog) != kDialogEndedByHandler || !dialog.confirmed) return false;
  options = dialog.chosen;
  return true;
}

void InFrontVariableWindow(WindowRoutine routine) {
  CellId front = kNoCell;
  if (!FrontObject(&front) || WindowKindOfObject(front) != kVariableWindowKind) return;
  RunInObjectWindow(front, routine);
}

bool ShiftDown() { return GetInputState().shiftKeyDown; }

// Each line's text, the edited line's as the editor holds it now.
template <typename Visit>
bool VisitLines(Visit visit) {
  const LineColumn lines = LoadLineColumn(kShownLines);
  // A column without lines counts as success with no visits, so the callers still reach their
  // beep.
  if (lines.count() == 0) return true;
  const VariableWindowRecord& record = CurrentVariableRecord();
  // While a line is open, selectionStart is its index; -1 equals no line, so the stored text is
  // then used throughout.
  const int32_t edited = record.editing != 0 ? record.selectionStart : -1;
  CountedString editorText;
  if (edited >= 0) FrontTextAsCountedString(&editorText);
  LockedTextVector text(lines.text, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  // On false no line has been visited, and both searches return without touching the selection.
  if (!text.ok()) return false;
  for (int32_t line = 0; line < lines.count(); ++line) {
    if (line == edited) {
      visit(line, CountedText(editorText));
    } else {
      visit(line, text.Item(line));
    }
  }
  return true;
}

// A line is nonnumeric when ParseDouble leaves NaN in value; the call's own result is not
// consulted. Longer lines are cut to what a counted string holds, so their leading bytes decide.
bool IsNonNumeric(std::span<const uint8_t> line) {
  CountedString text;
  CountedFromBytes(line.first(std::min<size_t>(line.size(), kCountedStringMaxLength)), &text);
  double value = 0;
  ParseDouble(text, &value);
  return std::isnan(value);
}

// In nonnumeric mode the pattern, whole word and case options play no part.
bool Hit(std::span<const uint8_t> line, std::span<const uint8_t> pattern) {
  return options.nonNumeric ? IsNonNumeric(line) : LineMatches(line, pattern, options);
}

// The span looks into the kept options, so it must not be used after they change.
std::span<const uint8_t> Pattern() {
  if (!options.text) return {};
  return CountedText(*options.text);
}

}  // namespace

const FindOptions& GetFindOptions() { return options; }
void ResetFindOptions() {
  options = FindOptions{};
  applyCaseSelection.Clear();
}

Upcall<bool(std::span<const uint8_t>)>& ApplyCaseSelectionUpcall() { return applyCaseSelection; }

bool LineMatches(std::span<const uint8_t> line, std::span<const uint8_t> pattern,
                 const FindOptions& o) {
  auto same = [&o](uint8_t a, uint8_t b) { return o.respectCase ? a == b : Upper(a) == Upper(b); };
  if (o.wholeWord) {
    // The sizes are compared first because std::equal reads as many pattern bytes as the line has.
    return line.size() == pattern.size() && std::equal(line.begin(), line.end(), pattern.begin(), same);
  }
  // Needed for empty lines: std::search would return the line's begin, which there is also its end
  // and would read as no match.
  if (pattern.empty()) return true;
  if (pattern.size() > line.size()) return false;
  return std::search(line.begin(), line.end(), pattern.begin(), pattern.end(), same) != line.end();
}

void FindCommand() { InFrontVariableWindow(+[] { FindInVariable(true); }); }
void FindSameCommand() { InFrontVariableWindow(+[] { FindInVariable(false); }); }
void ReplaceCommand() { InFrontVariableWindow(ReplaceSelectedCases); }

void FindInVariable(bool askAlways) {
  if (!HasVariableWindowRecord()) return;
  // Find Same asks only while no OK has stored a text; a cancelled dialog ends the command without
  // a search.
  if ((askAlways || !options.text.has_value()) && !RunFindDialog()) return;
  if (options.allOccurrences) {
    FindAllInVariable();
  } else {
    FindNextInVariable();
  }
}

void FindAllInVariable() {
  if (!HasVariableWindowRecord()) return;
  const std::span<const uint8_t> pattern = Pattern();
  std::vector<uint8_t> mask(static_cast<size_t>(LineCountOf(kShownLines)), 1);
  bool found = false;
  if (!VisitLines([&](int32_t line, std::span<const uint8_t> text) {
        if (Hit(text, pattern)) {
          mask[static_cast<size_t>(line)] = 0;
          found = true;
        }
      })) {
    return;
  }
  // The mask goes out even without a hit, so the selection mode still acts on it before the beep.
  if (!applyCaseSelection(mask)) return;
  if (!found) {
    SoundBeep();
  } else if (ShiftDown()) {
    BottomSelectedCase();
  } else {
    TopSelectedCase();
  }
}

void FindNextInVariable() {
  if (!HasVariableWindowRecord()) return;
  const VariableWindowRecord& record = CurrentVariableRecord();
  const int32_t from = record.selectionEnd == -1 ? 0 : record.selectionEnd;
  const std::span<const uint8_t> pattern = Pattern();
  int32_t found = -1;
  if (!VisitLines([&](int32_t line, std::span<const uint8_t> text) {
        // The first hit stays; later lines are still visited but no longer tested.
        if (found < 0 && line >= from && Hit(text, pattern)) found = line;
      })) {
    return;
  }
  if (found < 0) {
    SoundBeep();
    return;
  }
  // The typing opens the found line with all its text selected; until then it is selected.
  MarkFrontRelationCase(found);
  TopSelectedCase();
}

void ReplaceSelectedCases() {
  if (!HasVariableWindowRecord()) return;
  CountedString text;
  if (!TextScrapBlockAsCountedString(&text)) ClearCountedString(&text);
  // One line's text: the clipboard's up to its first line end.
  const std::span<const uint8_t> bytes = CountedText(text);
  const auto lineEnd = std::find(bytes.begin(), bytes.end(), uint8_t{13});
  // Byte 0 is the length, so lowering it cuts the text: "ab", a return and "cd" go from 5 to 2.
  // Without a return the length stays.
  text.bytes[0] = static_cast<uint8_t>(lineEnd - bytes.begin());
  if (!AskForText(kReplacePromptList, kReplacePrompt, kReplaceWarning, &text)) return;
  const CellId window = GetCurrentWindow();
  if (!BeginVariableChange(window)) return;
  const LineColumn lines = LoadLineColumn(kShownLines);
  // A copy takes the text, so that a failure leaves the lines as they were.
  TextVector replaced;
  if (!DuplicateTextVector(lines.text, &replaced)) return;
  for (int32_t line = 0; line < lines.count(); ++line) {
    // The selection is read from each line's word, so scattered lines are replaced as well as a
    // run of them.
    if ((LineWord(line) & kLineSelectedBit) != 0 && !SetTextVectorItem(&replaced, line, text)) {
      FreeTextVector(replaced);
      return;
    }
  }
  TextVector stored;
  CellId cell = kNoCell;
  // The window's lines and the variable's cell each need a vector of their own, hence the second
  // copy. Until they are handed over, each failure exit has to free what exists so far.
  if (!DuplicateTextVector(replaced, &stored)) {
    FreeTextVector(replaced);
    return;
  }
  if (!NewTextVectorCell(stored, &cell)) {
    FreeTextVector(stored);
    FreeTextVector(replaced);
    return;
  }
  SetLineColumnText(kShownLines, replaced);
  SetVariableText(window, cell);
  ReleaseCell(cell);
  RedrawVariableWindowData();
  BottomSelectedCase();
  const VariableWindowRecord& record = CurrentVariableRecord();
  // Comes last, so that it notes the selection as it stands after the redraw and the scroll.
  SetVariableUndoCode(kNothingToUndo, window, record.selectionStart, record.selectionEnd);
}

}  // namespace korvel
