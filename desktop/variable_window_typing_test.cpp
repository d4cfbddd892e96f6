// Typing into variable windows: lines opened and ended, the keys, the editing sequence of a
// relation's windows, and what typing leaves in the relation and its closed variables.
// Expected values follow from the keys' rules worked by hand: a member's line i reads "i",
// new cases are empty and carry the default word 0x04FF, rows are 13 pixels apart from 3
// below the content's top.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/variable_relations.h"
#include "desktop/variable_undo_state.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_sequence.h"
#include "desktop/variable_window_state.h"
#include "desktop/variable_window_typing.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/text_editing.h"
#include "platform/text_keys.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/window_activation.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/cell_readers.h"
#include "store/current_window.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/scratch_folder.h"
#include "testing/update_passes_for_test.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
// Enter is a key of its own beside Return: preference 58 decides whether it acts as Return or as
// Tab.
constexpr uint8_t kEnter = 3;
// The selection bit 0x0100 is clear in this word, so tests that compare a new case's word mask
// that bit out first: a selected new case would read 0x05FF.
constexpr uint16_t kNewWord = 0x04FF;

// A failed read is recorded as a test failure but still appends an entry, so later items keep
// their line numbers.
std::vector<std::string> ItemsOf(const TextVector& text) {
  std::vector<std::string> items;
  for (int32_t i = 0; i < text.count; ++i) {
    CountedString item;
    EXPECT_TRUE(GetTextVectorItem(text, i, &item));
    items.push_back(fixtures::TextOf(item));
  }
  return items;
}

// Works on the current window, so its port must be entered first. While a line is open this column
// still has the line's text from before the edit.
void CollectLines(std::vector<std::string>* out) { *out = ItemsOf(LoadLineColumn(kShownLines).text); }

// What an open window's record holds, read in its own port.
struct WindowView {
  std::vector<std::string> lines;
  int32_t start = 0;
  int32_t end = 0;
  int16_t sequence = 0;
  bool editing = false;
  // The text editor's content, empty when no line is open; it joins the lines only when the edit
  // ends.
  std::string typed;
};

// Runs through CallInObjectWindow, because the column, the record and the front text all belong to
// the current window. The front text is read only while the record says a line is open.
void CollectView(WindowView* view) {
  CollectLines(&view->lines);
  const VariableWindowRecord& record = CurrentVariableRecord();
  view->start = record.selectionStart;
  view->end = record.selectionEnd;
  view->sequence = record.sequence;
  view->editing = record.editing != 0;
  view->typed.clear();
  if (view->editing) {
    CountedString text;
    FrontTextAsCountedString(&text);
    view->typed = fixtures::TextOf(text);
  }
}

// The fixture drives windows as the event loop would: Front and Key enter the active window, act,
// then renumber the editing sequence. The readers View, CaseCount, ClosedText, IndexVector and
// StateWords return copies, so a test can hold them across later keys.
class VariableTyping : public VariableWindowTest {
 protected:
  void SetUp() override {
    VariableWindowTest::SetUp();
    // Both preferences are set here so that a test starts from known rules: Enter acts as Return,
    // and Return inserts a row rather than replacing the next one.
    SetFlagPreference(58, true);
    MutablePreferenceOptions().returnKeyAction = 0;
  }

  // Members a, b and c of one relation of n cases open side by side, with a fourth member d
  // left closed; a is active at the end. The sequence is numbered as activation leaves it.
  void OpenThree(int32_t cases) {
    relation_ = NewRelation(cases);
    for (CellId* window : {&a_, &b_, &c_, &d_}) *window = NewMember(relation_, cases);
    // The edges are top, left, bottom, right. The windows are 150 wide with left edges at 10, 200
    // and 390, which leaves 40 pixels between neighbours.
    OpenAt(a_, PixelRect{40, 10, 40 + 140, 10 + 150});
    OpenAt(b_, PixelRect{40, 200, 40 + 140, 200 + 150});
    OpenAt(c_, PixelRect{40, 390, 40 + 140, 390 + 150});
    Front(a_);
  }

  void Front(CellId window) {
    SelectObjectWindow(window);
    EnterActiveWindow();
    RunRenumber();
  }

  // Renumbering starts from the active window, so that one is entered first; it is entered again
  // afterwards so that the caller continues in it whichever window the renumbering ended in.
  static void RunRenumber() {
    EnterActiveWindow();
    RenumberEditingSequence();
    EnterActiveWindow();
  }

  // The key goes to the active window, whichever window was current before. It may change which
  // window is active, hence the renumbering after it.
  static void Key(uint8_t key, bool shift = false) {
    EnterActiveWindow();
    VariableWindowKeyCode(key, shift);
    RunRenumber();
  }

  static void Type(const std::string& text) {
    for (char c : text) Key(static_cast<uint8_t>(c));
  }

  static WindowView View(CellId window) {
    WindowView view;
    CallInObjectWindow(window, &view, CollectView);
    return view;
  }

  // Gives kNoCell when no active object is found, so a comparison with a window's cell then fails.
  static CellId Active() {
    CellId object = kNoCell;
    ObjectOfActiveRecord(&object);
    return object;
  }

  int32_t CaseCount() const {
    OwnedValue relation;
    // A relation that cannot be had gives -1, which no expected count equals, rather than a
    // plausible 0.
    if (!GetCachedRelation(relation_, relation.out())) return -1;
    return RelationCaseCount(relation.id());
  }

  // The closed member's values, rebuilt from what it had through the index vector.
  std::vector<std::string> ClosedText(CellId variable) const {
    // Must come before the cells are read: this is the call that brings the closed variable's text
    // up to the relation's present cases.
    EXPECT_TRUE(LoadVariableText(variable));
    VariableCells cells;
    TextVector text;
    if (!ReadVariableCells(variable, &cells) || !GetTextVectorOfCell(cells.currentText, &text)) {
      return {};
    }
    return ItemsOf(text);
  }

  std::vector<int32_t> IndexVector() const {
    BlockId block = kNoBlock;
    CaseEditRecord edit;
    // An empty result means that the relation has no case edit record or no index vector, which is
    // what a test expects when no case was added or removed.
    if (!ReadCaseEditRecord(relation_, &block, &edit) || !HoldsBlock(edit.caseIndexVector)) {
      return {};
    }
    // The span points into the block, so the lock has to last until the elements are copied into
    // the result.
    LockedBlock locked(edit.caseIndexVector, LockedBlock::Access::Read);
    const std::span<int32_t> indices = ElementsOf<int32_t>(locked.bytes());
    return {indices.begin(), indices.end()};
  }

  std::vector<uint16_t> StateWords() const {
    OwnedValue relation;
    BlockId states = kNoBlock;
    int32_t count = 0;
    if (!GetCachedRelation(relation_, relation.out()) ||
        !GetRelationCaseStates(relation.id(), &count, &states) || !HoldsBlock(states)) {
      return {};
    }
    LockedBlock locked(states, LockedBlock::Access::Read);
    const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
    // Only the first count words belong to cases; the smaller of the two sizes is taken so that
    // neither a longer nor a shorter block is read wrongly.
    return {words.begin(), words.begin() + std::min<size_t>(words.size(), static_cast<size_t>(count))};
  }

  static std::vector<std::string> Numbered(int32_t n) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < n; ++i) lines.push_back(std::to_string(i));
    return lines;
  }

  CellId a_ = kNoCell;
  CellId b_ = kNoCell;
  CellId c_ = kNoCell;
  CellId d_ = kNoCell;
  CellId relation_ = kNoCell;
};

TEST_F(VariableTyping, ADigitAfterTheLastLineAppendsACaseToEveryVariable) {
  OpenThree(5);
  // With five cases, 5 to 5 is the insertion point after the last line, so the digit has no line
  // to go into and must make case 5.
  SetFrontRelationCaseMarks(5, 5);
  Key('7');
  EXPECT_EQ(CaseCount(), 6);
  const WindowView a = View(a_);
  EXPECT_TRUE(a.editing);
  EXPECT_EQ(a.typed, "7");
  EXPECT_EQ(a.start, 5);
  EXPECT_EQ(a.end, 6);
  std::vector<std::string> lines = Numbered(5);
  lines.push_back("");
  EXPECT_EQ(a.lines, lines);  // the typed text is the record's until the edit ends
  EXPECT_EQ(View(b_).lines, lines);
  EXPECT_EQ(View(c_).lines, lines);
  EXPECT_EQ(ClosedText(d_), lines);
  // Each entry is the case's number before the change, and -1 marks the new case, which has no
  // earlier value to take.
  EXPECT_EQ(IndexVector(), (std::vector<int32_t>{0, 1, 2, 3, 4, -1}));
  // The undo state stays that of the new case: typing into a line that is this window's new case
  // does not turn it into restoring the line's text.
  EXPECT_EQ(GetVariableUndoState().undoCode, kUndoNewCase);
  // Ending the edit keeps the digit.
  RunInObjectWindow(a_, EndLineEdit);
  lines.back() = "7";
  EXPECT_EQ(View(a_).lines, lines);
}

TEST_F(VariableTyping, ALineKeeps255TypedBytesAndBeepsForEachRefusedOne) {
  OpenThree(3);
  MarkFrontRelationCase(1);
  EnterActiveWindow();
  ASSERT_TRUE(View(a_).editing);
  const int beeps = os::Headless().BeepCount();
  Key(kBackspaceKey);  // "1" goes
  // Of the 300 bytes, 255 fit and the other 45 are refused with one beep each.
  Type(std::string(300, 'x'));
  EXPECT_EQ(FrontTextLength(), 255);
  EXPECT_EQ(os::Headless().BeepCount() - beeps, 45);
  RunInObjectWindow(a_, EndLineEdit);
  EXPECT_EQ(View(a_).lines[1], std::string(255, 'x'));
}

TEST_F(VariableTyping, APasteIntoALineStaysBelowItsLimit) {
  OpenThree(3);
  MarkFrontRelationCase(0);
  EnterActiveWindow();
  // The line opens with its "0" selected, so the first byte replaces it and the length becomes
  // 200, not 201.
  Type(std::string(200, 'p'));
  SelectAllFrontText();
  ASSERT_TRUE(EditedLineCommand(4));  // Copy: 200 bytes
  const int beeps = os::Headless().BeepCount();
  // An empty selection at the end replaces nothing, so the paste would make 200 + 200 = 400 bytes;
  // it must be refused whole, with one beep and no partial text.
  SetFrontTextSelection(200, 200);
  ASSERT_TRUE(EditedLineCommand(5));  // 400 bytes would not stay below 256
  EXPECT_EQ(FrontTextLength(), 200);
  EXPECT_EQ(os::Headless().BeepCount() - beeps, 1);
  SetFrontTextSelection(0, 150);  // 50 + 200 = 250 does
  ASSERT_TRUE(EditedLineCommand(5));
  EXPECT_EQ(FrontTextLength(), 250);
  EXPECT_EQ(os::Headless().BeepCount() - beeps, 1);
}

TEST_F(VariableTyping, TheSequenceFollowsTheFolderAndTabInTheLastWindowBeepsAndReturns) {
  OpenThree(4);
  EXPECT_EQ(EditingSequenceIds(), (std::vector<CellId>{a_, b_, c_}));
  EXPECT_EQ(View(a_).sequence, 0);
  EXPECT_EQ(View(b_).sequence, 1);
  EXPECT_EQ(View(c_).sequence, 2);
  MarkFrontRelationCase(2);
  // Tab keeps the case and changes the variable: case 2 is now open in the second window.
  Key(kTab);
  EXPECT_EQ(Active(), b_);
  EXPECT_TRUE(View(b_).editing);
  EXPECT_EQ(View(b_).start, 2);
  Key(kTab);
  EXPECT_EQ(Active(), c_);
  const int beeps = os::Headless().BeepCount();
  // Past the last window Tab does what Return does. Row 2 was being edited and Return inserts, so
  // the insertion point comes to 2 + 1 = 3 with no line open. No case is added until something is
  // typed.
  Key(kTab);
  EXPECT_EQ(os::Headless().BeepCount() - beeps, 1);
  EXPECT_EQ(Active(), a_);
  // Return inserts: an insertion point after the row, in every window.
  for (const CellId window : {a_, b_, c_}) {
    const WindowView view = View(window);
    EXPECT_FALSE(view.editing);
    EXPECT_EQ(view.start, 3);
    EXPECT_EQ(view.end, 3);
  }
  // Shift-Tab and the left arrow go back, from the first to the last.
  Key(kTab, true);
  EXPECT_EQ(Active(), c_);
  Key(kLeftArrowKey);
  EXPECT_EQ(Active(), b_);
}

TEST_F(VariableTyping, EnterActsAsReturnOrAsTabByPreference58) {
  OpenThree(4);
  MarkFrontRelationCase(1);
  // With the preference off Enter acts as Tab: one window on, same case.
  SetFlagPreference(58, false);
  Key(kEnter);
  EXPECT_EQ(Active(), b_);
  EXPECT_EQ(View(b_).start, 1);
  SetFlagPreference(58, true);
  MutablePreferenceOptions().returnKeyAction = 1;
  // Enter now acts as Return from the second window: back to the first one and from case 1 to case
  // 2. Its text is selected whole, 0 to 1 for "2", so the next byte typed would replace it.
  Key(kEnter);
  // Replace the next row: the first window edits case 2.
  EXPECT_EQ(Active(), a_);
  const WindowView a = View(a_);
  EXPECT_TRUE(a.editing);
  EXPECT_EQ(a.start, 2);
  EXPECT_EQ(a.typed, "2");
  EXPECT_EQ(FrontTextSelStart(), 0);
  EXPECT_EQ(FrontTextSelEnd(), 1);
}

TEST_F(VariableTyping, BackspaceBetweenLines4And5ClearsLine4AndAt0DoesNothing) {
  OpenThree(8);
  SetFrontRelationCaseMarks(5, 5);
  Key(kBackspaceKey);
  EXPECT_EQ(CaseCount(), 7);
  const std::vector<std::string> lines{"0", "1", "2", "3", "5", "6", "7"};
  EXPECT_EQ(View(a_).lines, lines);
  EXPECT_EQ(View(b_).lines, lines);
  EXPECT_EQ(ClosedText(d_), lines);
  EXPECT_EQ(View(a_).start, 4);
  EXPECT_EQ(View(a_).end, 4);
  EXPECT_EQ(GetVariableUndoState().undoCode, -10);
  // No line lies before the insertion point at 0, so nothing is cleared.
  SetFrontRelationCaseMarks(0, 0);
  Key(kBackspaceKey);
  EXPECT_EQ(CaseCount(), 7);
  EXPECT_EQ(View(c_).lines, lines);
}

TEST_F(VariableTyping, TheThirdOfThreeShows2OnceTheSecondCloses) {
  OpenThree(4);
  ASSERT_EQ(View(c_).sequence, 2);
  RunInObjectWindow(b_, [] { OpenOrCloseCurrentWindow(); });
  ASSERT_FALSE(ObjectHasWindow(b_));
  // Checked before another window is brought to the front: closing the second window must itself
  // renumber the third.
  EXPECT_EQ(View(c_).sequence, 1);
  Front(c_);
  EXPECT_EQ(EditingSequenceIds(), (std::vector<CellId>{a_, c_}));
  EXPECT_EQ(View(c_).sequence, 1);
  // A window of another relation ends the sequence.
  const CellId other = NewMember(NewRelation(2), 2);
  OpenAt(other, PixelRect{200, 10, 300, 160});
  Front(other);
  EXPECT_EQ(EditingSequenceIds(), (std::vector<CellId>{other}));
  // Windows that drop out of the sequence must lose their number, or a would still show the 0 that
  // now belongs to the other relation's window.
  EXPECT_EQ(View(a_).sequence, kNotInSequence);
}

TEST_F(VariableTyping, AGoToFarBelowTheWindowEditsThatLineInPlace) {
  relation_ = NewRelation(100000);
  a_ = NewMember(relation_, 100000);
  OpenAt(a_, PixelRect{40, 10, 40 + 140, 10 + 150});
  Front(a_);
  // Cases count from 0, so this is the 90000th line, far outside the rows first shown.
  GoToVariableWindowCase(89999);
  EnterActiveWindow();
  const VariableWindowRecord& record = CurrentVariableRecord();
  ASSERT_TRUE(record.editing);
  EXPECT_EQ(record.selectionStart, 89999);
  // Ten rows: the line comes to row 5.
  EXPECT_EQ(record.firstVisible, 89994);
  TextLayoutRect layout;
  GetFrontTextLayoutRect(&layout);
  // The line is 89999 - 89994 = 5 rows down, so its record reaches from 3 + 65 = 68 to 3 + 78 =
  // 81.
  EXPECT_EQ(layout.top, 3 + 5 * 13);
  EXPECT_EQ(layout.bottom, 3 + 6 * 13);
  Type("5");
  EXPECT_EQ(View(a_).typed, "5");
}

TEST_F(VariableTyping, ActivationOpensASingleSelectedLineAndDeactivationEndsItInPlace) {
  OpenThree(4);
  MarkFrontRelationCase(3);
  Front(a_);
  Key('9');
  Front(b_);
  const WindowView a = View(a_);
  EXPECT_FALSE(a.editing);
  EXPECT_EQ(a.lines[3], "9");
  EXPECT_EQ(a.start, 3);
  EXPECT_EQ(a.end, 4);
  const WindowView b = View(b_);
  EXPECT_TRUE(b.editing);
  EXPECT_EQ(b.typed, "3");
}

TEST_F(VariableTyping, TheIdleTickBlinksTheBarEveryTenTicks) {
  OpenThree(4);
  // An insertion point shows the blinking bar; a single selected case would open its line instead.
  SetFrontRelationCaseMarks(2, 2);
  EnterActiveWindow();
  // A next blink at tick 0 is already due, so the first idle tick must switch the bar.
  VariableWork().nextBlinkTick = 0;
  const bool shown = CurrentVariableRecord().barShown != 0;
  // Sixteen clock units make one tick, so the time is tick 2000 and the next blink falls at 2010.
  // Tick 2009 is one too early and leaves the bar alone; 2010 switches it back.
  os::Headless().SetClock(16 * 2000);
  VariableWindowIdleTick();
  EXPECT_NE(CurrentVariableRecord().barShown != 0, shown);
  EXPECT_EQ(VariableWork().nextBlinkTick, 2010u);
  os::Headless().SetClock(16 * 2009);
  VariableWindowIdleTick();
  EXPECT_NE(CurrentVariableRecord().barShown != 0, shown);
  os::Headless().SetClock(16 * 2010);
  VariableWindowIdleTick();
  EXPECT_EQ(CurrentVariableRecord().barShown != 0, shown);
}

TEST_F(VariableTyping, ArrangeSequenceLaysTheWindowsOutFromTheFirst) {
  OpenThree(4);
  WindowRecordId first = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(a_, &first));
  // The frame is read from the window itself, so the expectations do not depend on how a frame
  // relates to the rectangle given to OpenAt.
  const PixelRect r0 = WindowRecordOf(first)->frameRect;
  ArrangeSequence();
  PixelRect expected = r0;
  for (const CellId window : {b_, c_}) {
    WindowRecordId record = kNoWindowRecord;
    ASSERT_TRUE(GetObjectWindowRecord(window, &record));
    const PixelRect frame = WindowRecordOf(record)->frameRect;
    EXPECT_EQ(frame.left, expected.right + 1);
    EXPECT_EQ(frame.top, r0.top);
    EXPECT_EQ(frame.bottom - frame.top, r0.bottom - r0.top);
    // The next window is measured from this one, since each stands one pixel right of its
    // predecessor while top and height stay those of the first.
    expected = frame;
  }
}

TEST_F(VariableTyping, ArrangeSequenceWithOneWindowDoesNothing) {
  relation_ = NewRelation(3);
  a_ = NewMember(relation_, 3);
  OpenAt(a_, PixelRect{40, 10, 40 + 140, 10 + 150});
  Front(a_);
  ASSERT_EQ(EditingSequenceIds(), (std::vector<CellId>{a_}));
  WindowRecordId record = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(a_, &record));
  const PixelRect before = WindowRecordOf(record)->frameRect;
  ArrangeSequence();
  EXPECT_EQ(WindowRecordOf(record)->frameRect, before);
}

TEST_F(VariableTyping, ABrushWhileALineIsOpenEndsTheEditAndShowsTheBits) {
  OpenThree(6);
  MarkFrontRelationCase(1);
  Type("x");
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  ASSERT_TRUE(GetCachedRelation(relation_, relation.out()));
  ASSERT_TRUE(OpenCaseFlagsForChange(relation.id(), &states, &count));
  // The range is half open: 3 to 5 toggles cases 3 and 4.
  ASSERT_TRUE(ToggleSelectionInStateBlock(states, 3, 5));
  // The toggle writes only the state block; this notice is what makes the open windows end the
  // edit and take up the new bits.
  NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
  const WindowView a = View(a_);
  EXPECT_FALSE(a.editing);
  EXPECT_EQ(a.lines[1], "x");
  // Cases 1, 3 and 4 are no single range, so the record's range is given up and the bits alone
  // hold the selection.
  EXPECT_EQ(a.end, -1);
  // Case 1 stays selected with 3 and 4; the rows show exactly those.
  std::vector<uint16_t> bits;
  for (uint16_t word : StateWords()) bits.push_back(word & 0x0100);
  EXPECT_EQ(bits, (std::vector<uint16_t>{0, 0x0100, 0, 0x0100, 0x0100, 0}));
  // The typed key asked the update pass for the rows.
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(a_);
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
}

TEST_F(VariableTyping, ValuesTypedWithALineStillOpenSurviveSaveAndReopen) {
  ScratchFolderForTest folder;
  OpenThree(4);
  MarkFrontRelationCase(2);
  EnterActiveWindow();
  Type("42");
  // The line must still be open here, or the save would find "42" already among the lines and the
  // test would prove nothing about the editor's text.
  ASSERT_TRUE(View(a_).editing);
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("typed.kvl")));
  // The reopened document keeps its ids: the variable's text has the typed value.
  VariableCells cells;
  ASSERT_TRUE(LoadVariableText(a_));
  ASSERT_TRUE(ReadVariableCells(a_, &cells));
  TextVector text;
  ASSERT_TRUE(GetTextVectorOfCell(cells.currentText, &text));
  EXPECT_EQ(ItemsOf(text), (std::vector<std::string>{"0", "1", "42", "3"}));
}

// Five rows typed across the three windows, checked after every key against a model of the
// columns, the index vector, the selection and a closed member's values.
struct ScenarioCase {
  int16_t returnKeyAction;
  bool enterAsReturn;
  bool useEnter;  // the row ends with Enter rather than Tab
};

class VariableTypingScenario : public VariableTyping,
                               public testing::WithParamInterface<ScenarioCase> {};

// Types "0a", "0b", "0c", then "1a" and so on through the windows. Each value and each step is
// followed by a check, so a failure names the row and window where the columns first part from the
// model.
TEST_P(VariableTypingScenario, FiveRowsTypedWithTabAndReturnMatchTheModel) {
  const ScenarioCase param = GetParam();
  MutablePreferenceOptions().returnKeyAction = param.returnKeyAction;
  SetFlagPreference(58, param.enterAsReturn);
  const bool insert = param.returnKeyAction == 0;
  // Both ways end with seven cases. Inserting grows from 2 by five rows; replacing needs seven
  // from the start, because the step after row 4 opens row 5, which must exist.
  const int32_t initial = insert ? 2 : 7;
  OpenThree(initial);
  std::vector<std::vector<std::string>> model(3, Numbered(initial));
  std::vector<std::string> closed = Numbered(initial);
  std::vector<int32_t> indices;
  // Inserting starts after the last line; replacing starts by editing case 0.
  if (insert) {
    SetFrontRelationCaseMarks(initial, initial);
  } else {
    MarkFrontRelationCase(0);
  }
  const CellId windows[] = {a_, b_, c_};
  auto check = [&](const std::string& step) {
    SCOPED_TRACE(step);
    for (int w = 0; w < 3; ++w) {
      WindowView view = View(windows[w]);
      std::vector<std::string> lines = view.lines;
      // The open line's text is still in the editor, so it is laid over the stored line before the
      // columns are compared.
      if (view.editing) lines[static_cast<size_t>(view.start)] = view.typed;
      EXPECT_EQ(lines, model[static_cast<size_t>(w)]) << "window " << w;
    }
    EXPECT_EQ(ClosedText(d_), closed);
    EXPECT_EQ(CaseCount(), static_cast<int32_t>(closed.size()));
    if (insert) {
      std::vector<int32_t> expected;
      for (int32_t i = 0; i < initial; ++i) expected.push_back(i);
      // The two first cases keep their numbers and the later ones are new: after the first row the
      // vector is 0, 1, -1.
      expected.resize(closed.size(), -1);
      EXPECT_EQ(IndexVector(), expected);
      const std::vector<uint16_t> words = StateWords();
      ASSERT_EQ(words.size(), closed.size());
      for (size_t i = static_cast<size_t>(initial); i < words.size(); ++i) {
        // The case being typed is also selected, so the selection bit is left out of the
        // comparison.
        EXPECT_EQ(words[i] & ~0x0100, kNewWord) << i;
      }
    } else {
      // Replacing text changes no case numbers, so no index vector may arise.
      EXPECT_TRUE(IndexVector().empty());
    }
  };
  for (int32_t row = 0; row < 5; ++row) {
    const int32_t line = insert ? initial + row : row;
    if (insert) {
      // The first byte typed in a row makes the case in every member, the closed one included, so
      // the model grows once per row, before the first window's value.
      for (auto& column : model) column.push_back("");
      closed.push_back("");
    }
    for (int w = 0; w < 3; ++w) {
      const std::string value = std::to_string(row) + "abc"[w];
      Type(value);
      model[static_cast<size_t>(w)][static_cast<size_t>(line)] = value;
      check("row " + std::to_string(row) + " window " + std::to_string(w));
      // Enter steps like Tab only when it does not act as Return; otherwise it would end the row
      // in the first window.
      const bool enterSteps = param.useEnter && !param.enterAsReturn;
      Key(enterSteps ? kEnter : kTab);
      // The step moves the typed text from the editor into its line and must change nothing else.
      // After the last window it leaves an insertion point or opens the next row, and adds no case
      // yet.
      check("after the step of window " + std::to_string(w));
    }
    EXPECT_EQ(Active(), a_);
  }
  // The closed member was never typed into: its new cases stay empty.
  EXPECT_EQ(closed.size(), static_cast<size_t>(insert ? initial + 5 : initial));
}

// Return's two actions, insert and replace, are each run once stepping with Tab and once with
// Enter acting as Tab.
INSTANTIATE_TEST_SUITE_P(ReturnKeyActionsAndEnter, VariableTypingScenario,
                         testing::Values(ScenarioCase{0, true, false}, ScenarioCase{1, true, false},
                                         ScenarioCase{0, false, true}, ScenarioCase{1, false, true}));

TEST_F(VariableTyping, AFailedAllocationWhileTypingChangesNothingElse) {
  OpenThree(4);
  SetFrontRelationCaseMarks(4, 4);
  struct Seen {
    std::vector<std::string> a, b, closed;
    std::vector<int32_t> indices;
    std::vector<uint16_t> words;
    int32_t count;
    bool operator==(const Seen&) const = default;
  };
  auto seen = [&] {
    Seen s;
    s.a = View(a_).lines;
    s.b = View(b_).lines;
    s.closed = ClosedText(d_);
    s.indices = IndexVector();
    s.words = StateWords();
    s.count = CaseCount();
    return s;
  };
  bool succeeded = false;
  // Each pass lets one more allocation succeed before the rest fail, so the key is stopped at each
  // successive allocation until it gets through. The bound of 400 ends the loop if it never does.
  for (int32_t allowed = 0; !succeeded && allowed < 400; ++allowed) {
    SCOPED_TRACE(testing::Message() << "allocations " << allowed);
    const Seen before = seen();
    FailAllocationsAfter(allowed);
    Key('5');
    // Reading the state allocates too, so failures must be off before the count and the
    // comparison.
    ClearAllocationFailures();
    ClearError();
    succeeded = CaseCount() == 5;
    if (!succeeded) {
      // A key that could not make its case must leave lines, closed values, index vector, state
      // words and count as they were; a case added to only some members would show here.
      EXPECT_TRUE(seen() == before);
    }
  }
  EXPECT_TRUE(succeeded);
}

}  // namespace
}  // namespace korvel
