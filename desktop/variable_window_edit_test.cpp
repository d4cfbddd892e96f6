// The Edit menu of variable windows: case operations applied to every window's lines, Undo
// and Redo, Shift Cases, the clipboard's text both ways, Find and Replace. Expected lines are
// worked by hand from the operations' rules on small relations whose items name their case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/relation_finding_variables.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_undo_state.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_case_operations.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_find.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_selection.h"
#include "desktop/variable_window_state.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/shared_helpers.h"
#include "os/clipboard.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/scrap.h"
#include "platform/window_operations.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_readers.h"
#include "store/case_flags.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/object_store.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

using Lines = std::vector<std::string>;

// Rects are top, left, bottom, right. Each is 140 high and 120 wide, with 20 between neighbours
// (20 to 140, 160 to 280, 300 to 420), so three windows can be open without covering one another.
const PixelRect kLeft{40, 20, 40 + 140, 20 + 120};
const PixelRect kMiddle{40, 160, 40 + 140, 160 + 120};
const PixelRect kRight{40, 300, 40 + 140, 300 + 120};

// Items("a", 3) gives a0, a1, a2. As each item names the case it began in, a line can still be
// recognised after it has moved.
Lines Items(const std::string& prefix, int32_t n) {
  Lines items;
  for (int32_t i = 0; i < n; ++i) items.push_back(prefix + std::to_string(i));
  return items;
}

// A failed read fails the test but still adds an entry, so the list keeps one entry per line and
// later comparisons stay aligned.
Lines ItemsOf(const TextVector& text) {
  Lines items;
  for (int32_t i = 0; i < text.count; ++i) {
    CountedString item;
    EXPECT_TRUE(GetTextVectorItem(text, i, &item));
    items.push_back(fixtures::TextOf(item));
  }
  return items;
}

// Bundles the arguments of ReadColumn, because CallInObjectWindow hands its function a single one.
// The words pointer may be null when a test wants the lines alone.
struct ColumnRead {
  int32_t column;
  Lines* out;
  std::vector<uint16_t>* words;
};

void ReadColumn(ColumnRead* read) {
  const LineColumn lines = LoadLineColumn(read->column);
  *read->out = ItemsOf(lines.text);
  if (read->words == nullptr) return;
  read->words->clear();
  // An empty column need not have a words block, so it returns with the list cleared before any
  // lock is tried.
  if (lines.count() == 0) return;
  LockedBlock locked(lines.words, LockedBlock::Access::Read);
  ASSERT_TRUE(locked.ok());
  const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
  // Takes one word per line and ignores whatever the block holds past the line count.
  read->words->assign(words.begin(), words.begin() + lines.count());
}

// The base of these tests: it builds relations with members, sets selections and runs commands in
// a chosen window. Select writes to the relation itself and then makes its open windows reload, so
// a test starts from the state that the commands read. Column, Edit and Undo enter the window they
// are given, because the code under test works on the current one.
class VariableWindowEdits : public VariableWindowTest {
 protected:
  CellId Member(CellId relationObject, const Lines& items, const char* name = "v") {
    const CellId variable = MemberOfItemsForTest(relationObject, name, items);
    EXPECT_NE(variable, kNoCell);
    return variable;
  }

  static Lines Column(CellId window, int32_t column = kShownLines,
                      std::vector<uint16_t>* words = nullptr) {
    Lines out;
    ColumnRead read{column, &out, words};
    CallInObjectWindow(window, &read, ReadColumn);
    return out;
  }

  static CellId RelationCell(CellId relationObject) {
    CellId relation = kNoCell;
    EXPECT_TRUE(RelationCellOf(relationObject, &relation));
    return relation;
  }

  static RelationCaseRecord Cases(CellId relationObject, int32_t* count = nullptr) {
    RelationCaseRecord record;
    int32_t n = 0;
    EXPECT_TRUE(ReadRelationCaseRecord(RelationCell(relationObject), &n, &record));
    if (count != nullptr) *count = n;
    return record;
  }

  // The relation's selection: [start, end), or with end -1 exactly the cases listed; every
  // open window loads it.
  void Select(CellId relationObject, int32_t start, int32_t end,
              const std::vector<int32_t>& bits = {}) {
    const CellId relation = RelationCell(relationObject);
    BlockId states = kNoBlock;
    int32_t count = 0;
    ASSERT_TRUE(OpenCaseFlagsForChange(relation, &states, &count));
    // A relation without cases has no state words to lock, but its selection record is still
    // written below.
    if (count > 0) {
      LockedBlock locked(states, LockedBlock::Access::Write);
      ASSERT_TRUE(locked.ok());
      const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
      for (int32_t i = 0; i < count; ++i) {
        const bool on = end == -1 ? std::find(bits.begin(), bits.end(), i) != bits.end()
                                  : i >= start && i < end;
        // Only the selected bit changes; the other bits of the state word are kept, so 0x0003
        // becomes 0x0103 when selected and 0x0003 again when not.
        words[static_cast<size_t>(i)] = static_cast<uint16_t>(
            on ? words[static_cast<size_t>(i)] | kLineSelectedBit
               : words[static_cast<size_t>(i)] & ~kLineSelectedBit);
      }
    }
    RelationCaseRecord record = Cases(relationObject);
    record.selectionStart = start;
    record.selectionEnd = end;
    ASSERT_TRUE(WriteRelationCaseRecord(relation, record));
    // Windows keep their own copy of the selection and the words, so without this reload a command
    // would act on the old ones.
    for (CellId window : OpenRelationWindows(relationObject)) {
      RunInObjectWindow(window, LoadVariableSelection);
    }
  }

  // The text a closed variable reads now, rebuilt through the index vector.
  static Lines ClosedText(CellId variable) {
    // A variable with a current text is read from it directly, whether or not it has a window, so
    // the tests also use this to check that an open variable's text follows its lines. Otherwise
    // the text is made, and both cells that come back are released after reading.
    VariableCells cells;
    EXPECT_TRUE(ReadVariableCells(variable, &cells));
    TextVector text;
    if (cells.currentText != kNoCell) {
      EXPECT_TRUE(GetTextVectorOfCell(cells.currentText, &text));
      return ItemsOf(text);
    }
    CellId made = kNoCell;
    CellId before = kNoCell;
    EXPECT_TRUE(MakeVariableText(variable, &made, &before));
    Lines items;
    if (made != kNoCell && GetTextVectorOfCell(made, &text)) items = ItemsOf(text);
    ReleaseCellIfAny(made);
    ReleaseCellIfAny(before);
    return items;
  }

  // Puts the windows into the editing sequence in this order.
  static void MakeSequence(const std::vector<CellId>& windows) {
    // The position is stored twice, in the sequence list and in each window's record, because
    // WindowsOfOperation looks at both: a record whose number is still negative would make the
    // window act alone.
    for (size_t k = 0; k < windows.size(); ++k) {
      ASSERT_TRUE(AppendToEditingSequence(windows[k]));
      CallInObjectWindow(windows[k], static_cast<int16_t>(k),
                         +[](int16_t n) { CurrentVariableRecord().sequence = n; });
    }
  }

  // Members "a", "b" and "c" of the relation, whose item i reads their name and i, open side
  // by side; in the editing sequence in that order when asked.
  std::vector<CellId> ThreeWindows(CellId relationObject, int32_t cases, bool sequence) {
    std::vector<CellId> windows;
    for (const char* name : {"a", "b", "c"}) {
      windows.push_back(Member(relationObject, Items(name, cases), name));
    }
    OpenAt(windows[0], kLeft);
    OpenAt(windows[1], kMiddle);
    OpenAt(windows[2], kRight);
    if (sequence) MakeSequence(windows);
    return windows;
  }

  static void Edit(CellId window, int16_t item) {
    CallInObjectWindow(window, item, VariableWindowEditItem);
  }
  static void Undo(CellId window) { RunInObjectWindow(window, VariableWindowUndo); }
};

// One undo state serves the whole relation: the cut is made in window a, undone there and redone
// from window b, and both windows must follow each time.
TEST_F(VariableWindowEdits, CutOfThreeToFiveInOneOfTwoWindowsUndoesThenCutsAgain) {
  const CellId relation = NewRelation(8);
  const CellId a = Member(relation, Items("a", 8), "a");
  const CellId b = Member(relation, Items("b", 8), "b");
  OpenAt(a, kLeft);
  OpenAt(b, kRight);
  // The clipboard before the cut: case 0, copied.
  Select(relation, 0, 1);
  Edit(a, 4);
  EXPECT_EQ(Column(b, kClipboardLines), (Lines{"b0"}));
  // The range is half open: [3, 6) selects cases 3, 4 and 5, so 8 cases become 5 after the cut.
  Select(relation, 3, 6);
  Edit(a, 3);
  const Lines aCut{"a0", "a1", "a2", "a6", "a7"};
  const Lines bCut{"b0", "b1", "b2", "b6", "b7"};
  EXPECT_EQ(Column(a), aCut);
  EXPECT_EQ(Column(b), bCut);
  EXPECT_EQ(Column(a, kClipboardLines), (Lines{"a3", "a4", "a5"}));
  EXPECT_EQ(RelationCaseCount(RelationCell(relation)), 5);
  EXPECT_EQ(GetVariableUndoState().undoCode, -4);  // "Undo Cut"
  EXPECT_EQ(GetEditState(), 3);

  Undo(a);
  EXPECT_EQ(Column(a), Items("a", 8));
  EXPECT_EQ(Column(b), Items("b", 8));
  EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(Column(a, kClipboardLines), (Lines{"a0"})) << "the clipboard from before the cut";
  EXPECT_EQ(Column(b, kClipboardLines), (Lines{"b0"}));
  EXPECT_EQ(GetVariableUndoState().undoCode, -5);  // "Redo Cut"

  Undo(b);  // the other window of the relation redoes it
  EXPECT_EQ(Column(a), aCut);
  EXPECT_EQ(Column(b), bCut);
  EXPECT_EQ(Column(b, kClipboardLines), (Lines{"b3", "b4", "b5"}));
  EXPECT_EQ(GetVariableUndoState().undoCode, -4);
  EXPECT_FALSE(ErrorPending());
}

// A window opened on a variable shows the variable's own text without a copy; a cut, which
// moves lines inside the window's blocks when it can, must leave that text as it was.
TEST_F(VariableWindowEdits, ACutJustAfterOpeningLeavesTheTextTheWindowWasOpenedFrom) {
  const CellId relation = NewRelation(8);
  const CellId a = Member(relation, Items("a", 8), "a");
  OpenAt(a, kLeft);
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(a, &cells));
  ASSERT_NE(cells.currentText, kNoCell);
  // The extra reference keeps the first text readable after the window and the variable have moved
  // on to another one.
  const CellId opened = RetainCellId(cells.currentText);
  Select(relation, 3, 6);
  Edit(a, 3);
  EXPECT_EQ(Column(a), (Lines{"a0", "a1", "a2", "a6", "a7"}));
  TextVector text;
  ASSERT_TRUE(GetTextVectorOfCell(opened, &text));
  EXPECT_EQ(ItemsOf(text), Items("a", 8));
  // A second cut, the window's lines its own now, moves them in place.
  Select(relation, 0, 1);
  // Removes a0 from the five lines left by the first cut. The text first opened must again be
  // untouched, although the window's lines are now changed in place.
  Edit(a, 3);
  EXPECT_EQ(Column(a), (Lines{"a1", "a2", "a6", "a7"}));
  ASSERT_TRUE(GetTextVectorOfCell(opened, &text));
  EXPECT_EQ(ItemsOf(text), Items("a", 8));
  ReleaseCell(opened);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(VariableWindowEdits, UndoOfCopyAndOfPasteRestoreTheClipboardAndTheCases) {
  const CellId relation = NewRelation(5);
  const CellId a = Member(relation, Items("a", 5));
  OpenAt(a, kLeft);
  // Copies a4 first, so that undoing the second copy has an earlier clipboard to bring back that
  // differs from a0 and a1.
  Select(relation, 4, 5);
  Edit(a, 4);
  Select(relation, 0, 2);
  Edit(a, 4);
  EXPECT_EQ(Column(a, kClipboardLines), (Lines{"a0", "a1"}));
  Undo(a);
  EXPECT_EQ(Column(a, kClipboardLines), (Lines{"a4"})) << "the clipboard from before the copy";
  // Undo after an undo is the redo: the first call ran the code left by the copy and recorded the
  // opposite one, which this call runs.
  Undo(a);
  EXPECT_EQ(Column(a, kClipboardLines), (Lines{"a0", "a1"})) << "copied again";

  // Paste at an insertion point leaves it after the pasted cases; Undo selects and removes
  // them.
  Select(relation, 3, 3);
  // Two lines pasted at 3 land at 3 and 4 and push a3 and a4 down to 5 and 6, with the insertion
  // point following at 5.
  Edit(a, 5);
  EXPECT_EQ(Column(a), (Lines{"a0", "a1", "a2", "a0", "a1", "a3", "a4"}));
  int32_t count = 0;
  const RelationCaseRecord cases = Cases(relation, &count);
  EXPECT_EQ(cases.selectionStart, 5);
  EXPECT_EQ(cases.selectionEnd, 5);
  // Undo works back from the insertion point: 5 less 2 clipboard lines gives [3, 5), which are the
  // pasted cases.
  Undo(a);
  EXPECT_EQ(Column(a), Items("a", 5));
  EXPECT_EQ(GetVariableUndoState().undoCode, -9);  // "Redo Paste"
  EXPECT_FALSE(ErrorPending());
}

TEST_F(VariableWindowEdits, ABitSetSelectionAsksTheWholeWarningAndCannotBeUndone) {
  const CellId relation = NewRelation(6);
  const CellId a = Member(relation, Items("a", 6));
  OpenAt(a, kLeft);
  // With end -1 the start is of no use to the selection: exactly cases 1 and 4 carry the bit, two
  // lines that no range could select without those between them.
  Select(relation, 0, -1, {1, 4});
  os::Headless().ClearMessageBoxLog();
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  Edit(a, 3);
  ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1u);
  EXPECT_EQ(os::Headless().MessageBoxLog()[0].text,
            "Warning : Discontinuous editing operations are not undoable !");
  EXPECT_EQ(Column(a), Items("a", 6)) << "No cancels";

  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  Edit(a, 3);
  EXPECT_EQ(Column(a), (Lines{"a0", "a2", "a3", "a5"}));
  EXPECT_EQ(Column(a, kClipboardLines), (Lines{"a1", "a4"}));
  EXPECT_EQ(GetVariableUndoState().undoCode, kNothingToUndo);
  // The recorded code is none of those that VariableWindowUndo accepts, so the call must leave the
  // cut lines as they are.
  Undo(a);
  EXPECT_EQ(Column(a), (Lines{"a0", "a2", "a3", "a5"}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(VariableWindowEdits, ShiftCasesDownMovesOneVariableAloneOrTheWholeSequence) {
  for (const bool sequence : {false, true}) {
    SCOPED_TRACE(sequence ? "in the editing sequence" : "alone");
    const CellId relation = NewRelation(10);
    const CellId a = Member(relation, Items("", 10), "a");
    const CellId b = Member(relation, Items("", 10), "b");
    OpenAt(a, kLeft);
    OpenAt(b, kRight);
    if (sequence) MakeSequence({a, b});
    Select(relation, 4, 6);
    Edit(a, 9);
    // Two empty lines go in at 4 and the rest move down by two. The count stays at 10, so the last
    // two lines, 8 and 9, fall off the end into the undo lines.
    const Lines shifted{"0", "1", "2", "3", "", "", "4", "5", "6", "7"};
    EXPECT_EQ(Column(a), shifted);
    EXPECT_EQ(Column(a, kUndoLines), (Lines{"8", "9"})) << "kept for Undo";
    EXPECT_EQ(Column(b), sequence ? shifted : Items("", 10));
    EXPECT_EQ(RelationCaseCount(RelationCell(relation)), 10) << "the cases stay";
    EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(ClosedText(a), shifted) << "the variable's text follows its lines";
    EXPECT_EQ(GetVariableUndoState().undoCode, -22);
    // Undo in a has to restore b as well when both were shifted, and must leave b alone when it
    // never moved; the expected lines are the same either way.
    Undo(a);
    EXPECT_EQ(Column(a), Items("", 10));
    EXPECT_EQ(Column(b), Items("", 10));
    EXPECT_EQ(GetVariableUndoState().undoCode, -23);
  }
}

// Shifts and their undos one after another, each variable text made from the lines before
// (whose memory a later shift may take over): after each step the lines, the undo lines, the
// selected lines and the variable's text are those worked by hand.
TEST_F(VariableWindowEdits, RepeatedShiftsKeepTheVariablesTextAndTheSelectionWithTheLines) {
  const CellId relation = NewRelation(8);
  const CellId a = Member(relation, Items("", 8), "a");
  OpenAt(a, kLeft);
  // One command and the state expected after it. For an undo the start and end are not applied,
  // since Undo sets the selection itself; they only say which lines must be selected afterwards.
  struct Step {
    const char* what;
    int16_t item;  // 9 Shift Cases Down, 10 Up; 0 Undo
    int32_t start;
    int32_t end;
    Lines lines;
    Lines undoLines;
  };
  const Step steps[] = {
      {"down 2-3", 9, 2, 4, {"0", "1", "", "", "2", "3", "4", "5"}, {"6", "7"}},
      {"its undo", 0, 2, 4, Items("", 8), {"6", "7"}},
      {"up 1-2", 10, 1, 3, {"0", "3", "4", "5", "6", "7", "", ""}, {"1", "2"}},
      {"its undo", 0, 1, 3, Items("", 8), {"1", "2"}},
      {"down 5-7", 9, 5, 8, {"0", "1", "2", "3", "4", "", "", ""}, {"5", "6", "7"}},
      {"its undo", 0, 5, 8, Items("", 8), {"5", "6", "7"}},
      {"down 0-7", 9, 0, 8, {"", "", "", "", "", "", "", ""}, Items("", 8)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.item == 0) {
      Undo(a);
    } else {
      Select(relation, step.start, step.end);
      Edit(a, step.item);
    }
    std::vector<uint16_t> words;
    EXPECT_EQ(Column(a, kShownLines, &words), step.lines);
    EXPECT_EQ(Column(a, kUndoLines), step.undoLines);
    EXPECT_EQ(ClosedText(a), step.lines);
    std::vector<int32_t> selected;
    for (int32_t i = step.start; i < step.end; ++i) selected.push_back(i);
    EXPECT_EQ(SelectedCases(relation), selected);
    // A size mismatch must stop the test here, because the loop compares one word per line. The
    // windows' words are checked apart from the relation's selection, as the two are stored
    // separately.
    ASSERT_EQ(words.size(), 8u);
    for (size_t i = 0; i < words.size(); ++i) {
      const bool inRange = static_cast<int32_t>(i) >= step.start && static_cast<int32_t>(i) < step.end;
      EXPECT_EQ((words[i] & kLineSelectedBit) != 0, inRange) << "line " << i;
    }
  }
  // A text that something else holds still keeps its items: its memory is not taken over.
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(a, &cells));
  const CellId held = cells.currentText;
  ASSERT_NE(held, kNoCell);
  // With this reference added the old text has more than one holder, so TakeMemoryOfOldText must
  // decline it and the undo has to fill blocks of its own.
  RetainCell(held);
  Undo(a);
  EXPECT_EQ(ClosedText(a), Items("", 8));
  TextVector text;
  ASSERT_TRUE(GetTextVectorOfCell(held, &text));
  // The last step left eight empty lines, and the held text must still read so although the
  // variable shows 0 to 7 again.
  EXPECT_EQ(ItemsOf(text), Lines(8, ""));
  ReleaseCell(held);
  EXPECT_FALSE(ErrorPending());
}

// A shift over the editing sequence that a later window refuses leaves every window and
// every variable as it was, an earlier one's values from an earlier shift included, and shows
// the refusal's alert.
TEST_F(VariableWindowEdits, AShiftThatALaterWindowOfTheSequenceRefusesChangesNothing) {
  // One way of making the second window refuse: the property that is added to it or removed from
  // it, and the alert that must be shown for it.
  struct Refusal {
    const char* what;
    PropertyKey key;  // added (-31, a numbers view's source) or removed (-62, the relation)
    const char* alert;
  };
  const Refusal refusals[] = {
      {"a numbers view", -31, "The numbers view of a derived variable can not be edited."},
      {"a variable without a relation", -62, "The active window is not an editable variable."},
  };
  for (const Refusal& refusal : refusals) {
    for (const bool shiftedBefore : {false, true}) {
      SCOPED_TRACE(testing::Message() << refusal.what << (shiftedBefore ? ", after a shift" : ""));
      const CellId relation = NewRelation(10);
      const CellId a = Member(relation, Items("a", 10), "a");
      const CellId b = Member(relation, Items("b", 10), "b");
      OpenAt(a, kLeft);
      OpenAt(b, kRight);
      // Here a already carries a changed text when the refusal comes. Putting it back to its first
      // text would be as wrong as shifting it, so the expected state is the one after this earlier
      // shift.
      if (shiftedBefore) {  // a alone, before the sequence is made
        Select(relation, 2, 3);
        Edit(a, 9);
        ASSERT_EQ(Column(a), (Lines{"a0", "a1", "", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}));
      }
      MakeSequence({a, b});
      if (refusal.key == -31) {
        ASSERT_TRUE(SetProperty(b, refusal.key, a));
      } else {
        ASSERT_TRUE(RemoveProperty(b, refusal.key));
      }
      // What a refused shift must not touch, gathered so that one comparison covers it: both
      // columns, the words, the variable's cells and its text, and two cached properties. The
      // cells are compared by id, so even an equal text in a new cell would count as a change.
      struct Variable {
        Lines lines;
        Lines undoLines;
        std::vector<uint16_t> words;
        std::vector<CellId> cells;  // current text, text before the change, holder
        Lines text;
        int32_t cachedData = kNoCell;
        int32_t cachedText = kNoCell;
        bool operator==(const Variable&) const = default;
      };
      auto state = [&](CellId v) {
        Variable s;
        s.lines = Column(v, kShownLines, &s.words);
        s.undoLines = Column(v, kUndoLines);
        VariableCells cells;
        EXPECT_TRUE(ReadVariableCells(v, &cells));
        s.cells = {cells.currentText, cells.textBeforeChange, cells.holder};
        TextVector text;
        if (cells.currentText != kNoCell && GetTextVectorOfCell(cells.currentText, &text)) {
          s.text = ItemsOf(text);
        }
        GetProperty(v, -96, &s.cachedData);
        GetProperty(v, -27, &s.cachedText);
        return s;
      };
      // This selection stays in force to the end of the round, so the same two cases are shifted
      // again once the refusal has been taken away.
      Select(relation, 4, 6);
      const Variable aBefore = state(a);
      const Variable bBefore = state(b);
      const int16_t undoBefore = GetVariableUndoState().undoCode;
      ClearAlertLogs();
      os::Headless().ClearMessageBoxLog();
      // The refusing window comes second, so a has already had its turn when b says no.
      const CellId both[] = {a, b};
      // ShiftCasesInWindows takes the relation and the line count from the current window, so a
      // has to be entered before the direct call.
      EnterWindowPort(a);
      EXPECT_FALSE(ShiftCasesInWindows(9, both, 4, 6));
      EXPECT_EQ(ProblemAlertTexts(), std::vector<std::string>{refusal.alert});
      EXPECT_EQ(GetErrorState().errorCode, kAlertAlreadyShown);
      // The refusal leaves an error pending. It is cleared so that the shift below and the last
      // check of the round start without one.
      ClearError();
      EXPECT_EQ(state(a), aBefore);
      EXPECT_EQ(state(b), bBefore);
      EXPECT_EQ(GetVariableUndoState().undoCode, undoBefore);
      EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{4, 5}));
      if (refusal.key == -31) {
        ASSERT_TRUE(RemoveProperty(b, refusal.key));
      } else {
        ASSERT_TRUE(SetProperty(b, refusal.key, relation));
      }
      // With the refusal gone the same shift goes through both.
      Edit(a, 9);
      for (const auto& [v, p] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
        const std::string x = p;
        // After the earlier shift a reads a0, a1, an empty line, a2, a3 and on to a8. The two new
        // empty lines go in at 4, between a2 and a3, and a7 and a8 drop off the end. In the other
        // cases the lines split between items 3 and 4.
        const Lines shifted =
            shiftedBefore && v == a ? Lines{x + "0", x + "1", "", x + "2", "", "", x + "3", x + "4", x + "5", x + "6"}
                          : Lines{x + "0", x + "1", x + "2", x + "3", "", "", x + "4", x + "5", x + "6", x + "7"};
        EXPECT_EQ(Column(v), shifted);
        EXPECT_EQ(ClosedText(v), shifted);
      }
      EXPECT_FALSE(ErrorPending());
    }
  }
}

// The same for a case operation of the relation whose later member refuses: the members
// before it keep their values and their state.
TEST_F(VariableWindowEdits, ACutThatALaterMemberRefusesChangesNoMember) {
  const CellId relation = NewRelation(6);
  const CellId a = Member(relation, Items("a", 6), "a");
  const CellId b = Member(relation, Items("b", 6), "b");
  OpenAt(a, kLeft);
  // The refusing member has no window here, so the cut must notice it although only a is open.
  ASSERT_TRUE(SetProperty(b, -31, a));
  VariableCells before;
  ASSERT_TRUE(ReadVariableCells(a, &before));
  ASSERT_NE(before.currentText, kNoCell);
  ClearAlertLogs();
  Select(relation, 1, 3);
  Edit(a, 3);
  EXPECT_EQ(ProblemAlertTexts(),
            std::vector<std::string>{"The numbers view of a derived variable can not be edited."});
  ClearError();
  VariableCells after;
  ASSERT_TRUE(ReadVariableCells(a, &after));
  EXPECT_EQ(after.currentText, before.currentText);
  // No holder and an unchanged current text show that no change was begun for a before b refused.
  EXPECT_EQ(after.holder, kNoCell);
  EXPECT_EQ(after.textBeforeChange, before.textBeforeChange);
  EXPECT_EQ(Column(a), Items("a", 6));
  EXPECT_EQ(RelationCaseCount(RelationCell(relation)), 6);
  ASSERT_TRUE(RemoveProperty(b, -31));
  // The selection [1, 3) is still set, so the repeated cut takes cases 1 and 2 from both members,
  // the closed one included.
  Edit(a, 3);
  EXPECT_EQ(Column(a), (Lines{"a0", "a3", "a4", "a5"}));
  EXPECT_EQ(ClosedText(b), (Lines{"b0", "b3", "b4", "b5"}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(VariableWindowEdits, UndoInAnotherRelationsWindowOrOutsideAShiftsWindowsBeeps) {
  const CellId first = NewRelation(5);
  const CellId a = Member(first, Items("a", 5), "a");
  const CellId a2 = Member(first, Items("c", 5), "c");
  const CellId second = NewRelation(5);
  const CellId b = Member(second, Items("b", 5), "b");
  OpenAt(a, kLeft);
  OpenAt(a2, kMiddle);
  OpenAt(b, kRight);
  Select(first, 1, 3);
  Edit(a, 3);
  int beeps = os::Headless().BeepCount();
  // The cut was recorded for the first relation, and b belongs to the second. Running the cut's
  // undo here would paste b's own clipboard into the wrong cases, so Undo must beep and keep the
  // recorded code.
  Undo(b);
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(Column(b), Items("b", 5)) << "the other relation's own clipboard stays out";
  EXPECT_EQ(Column(a), (Lines{"a0", "a3", "a4"}));
  EXPECT_EQ(GetVariableUndoState().undoCode, -4) << "still the cut's";

  // A Shift Cases outside the editing sequence moves one window only; Undo elsewhere beeps.
  Undo(a);
  Select(first, 1, 3);
  // Up over [1, 3) gives the lines of the earlier cut plus two empty ones at the end, since a
  // shift keeps the count at 5.
  Edit(a, 10);
  EXPECT_EQ(Column(a), (Lines{"a0", "a3", "a4", "", ""}));
  beeps = os::Headless().BeepCount();
  // This window shows the same relation but was not shifted, so belonging to the relation is not
  // enough to undo a shift.
  Undo(a2);
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(Column(a2), Items("c", 5));
  EXPECT_EQ(Column(a), (Lines{"a0", "a3", "a4", "", ""}));
  Undo(a);
  EXPECT_EQ(Column(a), Items("a", 5));
  EXPECT_FALSE(ErrorPending());
}

// Three windows and a closed variable after Cut, Undo, Redo and Paste at the end, against a
// model of the lines worked by the operations' rules.
TEST_F(VariableWindowEdits, CutUndoRedoAndPasteAtTheEndKeepEveryWindowAndTheClosedVariable) {
  const CellId relation = NewRelation(6);
  const std::vector<std::string> prefixes{"a", "b", "c"};
  const std::vector<CellId> windows = ThreeWindows(relation, 6, false);
  const CellId closed = Member(relation, Items("z", 6), "z");
  std::vector<Lines> model;
  for (const std::string& prefix : prefixes) model.push_back(Items(prefix, 6));
  model.push_back(Items("z", 6));
  std::vector<int32_t> order{0, 1, 2, 3, 4, 5};  // the case index vector
  // Compares windows, closed variable, index vector, count and words with the model after each
  // step. The closed variable is checked through its text, the open ones through their lines.
  auto expectModel = [&](const char* step) {
    SCOPED_TRACE(step);
    for (size_t w = 0; w < windows.size(); ++w) EXPECT_EQ(Column(windows[w]), model[w]);
    EXPECT_EQ(ClosedText(closed), model[3]);
    // Called on the spot so that the record can be const; the block id it also yields is not
    // needed.
    const CaseEditRecord edit = [&] {
      BlockId block = kNoBlock;
      CaseEditRecord record;
      EXPECT_TRUE(ReadCaseEditRecord(relation, &block, &record));
      return record;
    }();
    std::vector<int32_t> vector(order.size());
    // The index block is read as raw bytes, 4 to an index. An index vector shorter than the model
    // makes this read fail and ends the check.
    ASSERT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(vector.data()), vector.size() * 4),
                               edit.caseIndexVector, 0, static_cast<int32_t>(vector.size() * 4)));
    EXPECT_EQ(vector, order);
    int32_t count = 0;
    const RelationCaseRecord cases = Cases(relation, &count);
    EXPECT_EQ(count, static_cast<int32_t>(order.size()));
    // Every window's words are the relation's state words.
    std::vector<uint16_t> states(static_cast<size_t>(count));
    if (count > 0) {
      ASSERT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(states.data()), states.size() * 2),
                                 cases.states, 0, count * 2));
    }
    // Only the low 12 bits are compared: the top four of a window's word are its own and are kept
    // when the relation's states are copied in, so they may differ.
    for (uint16_t& state : states) state &= 0x0FFF;
    for (CellId window : windows) {
      std::vector<uint16_t> words;
      Column(window, kShownLines, &words);
      for (uint16_t& word : words) word &= 0x0FFF;
      EXPECT_EQ(words, states);
    }
  };
  // One helper for the lines and for the index vector, so that the model removes the same
  // positions from both.
  auto erase = [](auto& v, size_t first, size_t n) { v.erase(v.begin() + first, v.begin() + first + n); };

  Select(relation, 1, 3);
  Edit(windows[1], 3);
  for (Lines& lines : model) erase(lines, 1, 2);
  erase(order, 1, 2);
  expectModel("cut 1-2");

  Undo(windows[0]);
  model = {Items("a", 6), Items("b", 6), Items("c", 6), Items("z", 6)};
  order = {0, 1, 2, 3, 4, 5};
  expectModel("undo");

  Undo(windows[2]);
  for (Lines& lines : model) erase(lines, 1, 2);
  order = {0, 3, 4, 5};
  expectModel("redo");

  // Four cases are left after the redo, so 4 is the insertion point behind the last one.
  Select(relation, 4, 4);
  Edit(windows[0], 5);
  for (size_t w = 0; w < model.size(); ++w) {
    // There are three prefixes for four models; the last model is the closed variable, whose items
    // begin with z.
    model[w].push_back(prefixes.size() > w ? prefixes[w] + "1" : "z1");
    model[w].push_back(prefixes.size() > w ? prefixes[w] + "2" : "z2");
  }
  // The pasted cases come back under their first indices 1 and 2, now at the end. That is how the
  // closed variable, rebuilt through this vector, gets z1 and z2 there.
  order = {0, 3, 4, 5, 1, 2};
  expectModel("paste at the end");
  EXPECT_FALSE(ErrorPending());
}

// Failure at every allocation of each code, with two open windows and a closed variable:
// lines, indices, words and count stay as they were, and 710 is posted.
TEST_F(VariableWindowEdits, AFailureAtAnyAllocationChangesNoWindowNorTheRelation) {
  const CellId relation = NewRelation(6);
  const CellId a = Member(relation, Items("a", 6), "a");
  const CellId b = Member(relation, Items("b", 6), "b");
  const CellId closed = Member(relation, Items("z", 6), "z");
  OpenAt(a, kLeft);
  OpenAt(b, kRight);
  // The state that a failed operation must leave alone. Blocks are compared by content and the
  // variables' cells by id, so an exchanged cell shows even when its text is the same.
  struct Snapshot {
    std::vector<Lines> lines;
    std::vector<std::vector<uint16_t>> words;
    Lines closed;
    std::vector<CellId> cells;  // each window's current text, text before and holder
    std::vector<uint8_t> relationBytes;
    int32_t count = 0;
    bool operator==(const Snapshot&) const = default;
  };
  auto snapshot = [&] {
    Snapshot s;
    for (CellId window : {a, b}) {
      for (int32_t column : {kShownLines, kClipboardLines, kUndoLines}) {
        std::vector<uint16_t> words;
        s.lines.push_back(Column(window, column, &words));
        s.words.push_back(words);
      }
      VariableCells cells;
      EXPECT_TRUE(ReadVariableCells(window, &cells));
      s.cells.insert(s.cells.end(), {cells.currentText, cells.textBeforeChange, cells.holder});
    }
    s.closed = ClosedText(closed);
    BlockId block = kNoBlock;
    CaseEditRecord edit;
    EXPECT_TRUE(ReadCaseEditRecord(relation, &block, &edit));
    const RelationCaseRecord cases = Cases(relation, &s.count);
    for (BlockId list : {edit.clipboardIndices, edit.undoIndices, edit.clipboardWords,
                         edit.undoWords, edit.caseIndexVector, cases.states}) {
      // A list that does not exist yet adds nothing. Should a failed operation leave a new one
      // with content behind, the joined bytes would no longer match.
      if (list == kNoBlock) continue;
      std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(list)));
      EXPECT_TRUE(ReadBlockBytes(bytes, list, 0, BlockSize(list)));
      s.relationBytes.insert(s.relationBytes.end(), bytes.begin(), bytes.end());
    }
    return s;
  };
  // The shift, which goes through the windows alone.
  std::map<int32_t, int32_t> failures;
  const auto shiftUnderFailures = [&] {
    bool succeeded = false;
    // Lets one more allocation through each round, from 0 upward, until the shift succeeds, so
    // that each place where it allocates fails once. The limit of 200 ends the loop if it never
    // does.
    for (int32_t allowed = 0; !succeeded && allowed < 200; ++allowed) {
      Select(relation, 0, 1);
      const Snapshot before = snapshot();
      FailAllocationsAfter(allowed);
      const CellId both[] = {a, b};
      EnterWindowPort(a);
      succeeded = ShiftCasesInWindows(9, both, 0, 1);
      // Lifted before the snapshot, which allocates as well when it makes the closed variable's
      // text.
      ClearAllocationFailures();
      if (succeeded) break;
      ClearError();
      ASSERT_EQ(snapshot(), before) << "shift, allocations " << allowed;
      ++failures[9];
    }
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(ErrorPending());
  };
  // Before either variable changed: the windows still show the variables' own texts.
  shiftUnderFailures();
  // Something on the clipboard and undo lines, and edits pending.
  Select(relation, 4, 6);
  Edit(a, 4);
  Select(relation, 0, 1);
  Edit(a, 6);
  ASSERT_FALSE(ErrorPending());
  // Each code's undo finds what it needs among the lists the codes before it left.
  for (const int32_t code : {4, 5, -8, 3, -4, 6, -2, -14}) {
    bool succeeded = false;
    for (int32_t allowed = 0; !succeeded && allowed < 200; ++allowed) {
      SCOPED_TRACE(testing::Message() << "code " << code << " allocations " << allowed);
      const int32_t count = RelationCaseCount(RelationCell(relation));
      // The count changes from code to code, so the range is cut to it: with 2 cases it is [1, 2),
      // with 1 the insertion point at 1.
      Select(relation, std::min(1, count), std::min(3, count));
      const Snapshot before = snapshot();
      FailAllocationsAfter(allowed);
      succeeded = ApplyCaseEdit(relation, code);
      ClearAllocationFailures();
      // Leaves before the comparison, since a successful operation does change the state, and the
      // next code goes on from there.
      if (succeeded) break;
      EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
      ClearError();
      ASSERT_EQ(snapshot(), before);
      ++failures[code];
    }
    EXPECT_TRUE(succeeded) << "code " << code;
  }
  // Every code but Copy's undo makes new blocks, each one a place to fail.
  for (const auto& [code, failed] : failures) EXPECT_GT(failed, 1) << code;
  shiftUnderFailures();
  // The map keeps adding over both runs of the shift, so this is the sum of the failures before
  // and after the edits above.
  EXPECT_GT(failures[9], 3);
}

TEST_F(VariableWindowEdits, CasesCopiedFromASequenceReachTheSystemClipboardAsTabSeparatedRows) {
  const CellId relation = NewRelation(4);
  const std::vector<CellId> windows = ThreeWindows(relation, 4, true);
  Select(relation, 1, 3);
  // Copied in the middle window, yet the expected text has a column for each window of the
  // sequence, in the sequence's order and not beginning with the active one. Each selected case
  // makes one row.
  Edit(windows[1], 4);
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::Cases);
  EXPECT_EQ(ClipboardWindowIds(), windows);
  EXPECT_EQ(os::ClipboardText(), "a1\tb1\tc1\na2\tb2\tc2\n");
}

TEST_F(VariableWindowEdits, AnotherProgramsTextPastesIntoTheSequencesColumnsDroppingTheRest) {
  const CellId relation = NewRelation(2);
  const std::vector<CellId> windows = ThreeWindows(relation, 2, true);
  const CellId a = windows[0];
  const CellId b = windows[1];
  const CellId c = windows[2];
  // The first row has four fields and the second two, for three windows: "extra" has no column and
  // is dropped, and c gets an empty line in the second row. Each window gains both lines, so 2
  // cases become 4.
  os::Headless().OtherProgramTakesClipboard("p\tq\tr\textra\ns\tt\n");
  ClipboardChangedExternally();
  Select(relation, 2, 2);
  Edit(a, 5);
  EXPECT_EQ(Column(a), (Lines{"a0", "a1", "p", "s"}));
  EXPECT_EQ(Column(b), (Lines{"b0", "b1", "q", "t"}));
  EXPECT_EQ(Column(c), (Lines{"c0", "c1", "r", ""}));
  EXPECT_EQ(RelationCaseCount(RelationCell(relation)), 4);
  EXPECT_EQ(GetVariableUndoState().undoCode, -8);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(VariableWindowEdits, FindWithAnEmptyTextSelectsEveryCase) {
  const CellId relation = NewRelation(4);
  const CellId a = Member(relation, Items("a", 4));
  OpenAt(a, kLeft);
  // Enter is pressed with nothing typed, so the search runs with the text the dialog started with,
  // which must be empty.
  os::Headless().Dialogs().Script(kFindTemplate, {os::DialogAction::Enter()});
  FindCommand();
  EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{0, 1, 2, 3}));
  ASSERT_TRUE(GetFindOptions().text.has_value());
  EXPECT_EQ(CountedLength(*GetFindOptions().text), 0);
  // Find Same with a stored text runs without the dialog.
  const size_t runs = os::Headless().Dialogs().Log().size();
  // The selection is emptied first, so that the four selected cases at the end can only come from
  // the second search.
  Select(relation, 0, 0);
  FindSameCommand();
  EXPECT_EQ(os::Headless().Dialogs().Log().size(), runs);
  EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(VariableWindowEdits, FindOfNonNumericCasesSelectsThemOrBeepsAmongOnlyNumbers) {
  const CellId relation = NewRelation(5);
  // Cases 1 and 3, "x" and the empty line, are not numbers; "2.5" is one and must not be selected.
  const CellId mixed = Member(relation, {"1", "x", "3", "", "2.5"}, "m");
  const CellId numbers = Member(relation, {"1", "2", "3", "4", "5"}, "n");
  OpenAt(numbers, kRight);
  OpenAt(mixed, kLeft);
  os::Headless().Dialogs().Script(kFindTemplate, {os::DialogAction::Click(9), os::DialogAction::Enter()});
  FindCommand();
  EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(GetFindOptions().nonNumeric);

  // The search commands take no window, so the one to be searched is opened last. This search
  // finds nothing, which must beep and leave no case selected.
  OpenAt(numbers, kRight);
  Select(relation, 0, 0);
  const int beeps = os::Headless().BeepCount();
  FindSameCommand();
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_TRUE(SelectedCases(relation).empty());
}

TEST_F(VariableWindowEdits, MatchingALineFollowsWholeWordAndCapitalization) {
  struct Case {
    const char* line;
    const char* pattern;
    bool wholeWord;
    bool respectCase;
    bool matches;
  };
  // A whole word here is the whole line: "apple" does not match "Apples", and an empty pattern
  // matches only an empty line. In the row with bytes above 0x7F the literals are split before the
  // b, which would otherwise be read as another hex digit of the escape.
  const Case cases[] = {
      {"Apple", "apple", true, false, true},   {"Apple", "apple", true, true, false},
      {"Apples", "apple", true, false, false}, {"Apples", "PPL", false, false, true},
      {"Apples", "PPL", false, true, false},   {"ab", "abc", false, false, false},
      {"", "", false, false, true},            {"x", "", true, false, false},
      {"\xe4" "b", "\xc4" "B", true, false, false},  // only a-z are upper-cased
  };
  for (const Case& c : cases) {
    FindOptions options;
    options.wholeWord = c.wholeWord;
    options.respectCase = c.respectCase;
    const std::string line = c.line;
    const std::string pattern = c.pattern;
    EXPECT_EQ(LineMatches(std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()),
                          std::span(reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size()),
                          options),
              c.matches)
        << c.line << " / " << c.pattern;
  }
}

TEST_F(VariableWindowEdits, ReplaceOfABitSetSelectionChangesExactlyItsLinesAndStartsWithTheClipboard) {
  const CellId relation = NewRelation(5);
  const CellId a = Member(relation, Items("a", 5));
  OpenAt(a, kLeft);
  // The clipboard text ends with a line end, but the prompt must offer "clip" without it.
  os::Headless().OtherProgramTakesClipboard("clip\n");
  ClipboardChangedExternally();
  Select(relation, 0, -1, {1, 4});
  os::Headless().Dialogs().Script(kTextPromptTemplate,
                                  {os::DialogAction::Type(5, "new"), os::DialogAction::Enter()});
  ReplaceCommand();
  const os::DialogRunRecord* prompt = os::Headless().Dialogs().LastRun(kTextPromptTemplate);
  ASSERT_NE(prompt, nullptr);
  // The first snapshot shows the field before anything is typed, so it holds the clipboard's text
  // and not "new".
  EXPECT_EQ(prompt->snapshots.front().Item(5).text, "clip");
  EXPECT_EQ(prompt->snapshots.front().Item(3).text, "Enter Text to Replace each selected Case.");
  EXPECT_EQ(prompt->snapshots.front().Item(4).text, "WARNING: You Can\u2019t Undo Replace!");
  EXPECT_EQ(Column(a), (Lines{"a0", "new", "a2", "a3", "new"}));
  EXPECT_EQ(ClosedText(a), (Lines{"a0", "new", "a2", "a3", "new"}));
  EXPECT_EQ(GetVariableUndoState().undoCode, kNothingToUndo);
  // Replace leaves nothing to undo, so the lines must stay replaced.
  Undo(a);
  EXPECT_EQ(Column(a), (Lines{"a0", "new", "a2", "a3", "new"}));
}

TEST_F(VariableWindowEdits, SelectAllSelectsEveryCaseOfTheRelation) {
  const CellId relation = NewRelation(3);
  const CellId a = Member(relation, Items("a", 3));
  OpenAt(a, kLeft);
  // SelectAllCommand takes no window and works on the one entered here.
  EnterWindowPort(a);
  SelectAllCommand();
  EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{0, 1, 2}));
}

TEST(VariableUndoCodes, EachOperationLeavesItsUndoAndItsRedo) {
  // Pairs of the code that ran and the code recorded after it. Cut runs 3 and leaves -4; undoing
  // runs -4 and leaves -5; redoing runs -5 and leaves -4 again, so the two alternate for as long
  // as Undo is chosen. The codes in the last row lead to -3, which VariableWindowUndo does not
  // run.
  const std::pair<int32_t, int16_t> table[] = {
      {3, -4},   {-5, -4},  {-4, -5},  {4, -6},   {-7, -6},  {-6, -7},  {5, -8},
      {-9, -8},  {-8, -9},  {6, -10},  {-11, -10}, {-10, -11}, {-2, -14}, {-15, -14},
      {-14, -15}, {9, -22}, {-23, -22}, {-22, -23}, {10, -24}, {-25, -24}, {-24, -25},
      {-18, -3}, {-19, -3}, {-20, -3}, {-21, -3},  {-12, -3},
  };
  for (const auto& [code, undo] : table) EXPECT_EQ(UndoCodeAfter(code), undo) << code;
}

}  // namespace
}  // namespace korvel
