// Editing open text windows: runs of edits and their Undo, the keys, the Edit commands, the
// text limit, refusals, the commit of the typed text and what survives closing, saving and
// failures; and a seeded random session checked step by step against a model of the rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "desktop/computed_object_queue.h"
#include "desktop/deferred_refresh.h"
#include "desktop/text_edit_state.h"
#include "desktop/text_window_clicks.h"
#include "desktop/text_window_commands.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/shared_helpers.h"
#include "desktop/folder_windows.h"
#include "platform/event_queue.h"
#include "platform/frame_buffer.h"
#include "platform/kind_switchboard.h"
#include "platform/pictures.h"
#include "platform/scroll_bars.h"
#include "platform/text_editing.h"
#include "platform/text_keys.h"
#include "platform/text_record_scrolling.h"
#include "platform/text_records.h"
#include "platform/window_closing.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/object_events.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/update_passes_for_test.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

// Keys reach the window as single byte codes, and 13 is also the byte that ends a line in the
// stored text.
constexpr uint8_t kReturn = 13;
// Command numbers as TextWindowEditCommand takes them. The literal 7 further down is the command
// that selects the whole text.
constexpr int16_t kCut = 3;
constexpr int16_t kCopy = 4;
constexpr int16_t kPaste = 5;
constexpr int16_t kClear = 6;

// Text, Selection, Type and Select act on the text record of the window that is current, so a test
// with several windows calls EnterWindowPort before using them. StoredState and CellText look at
// the window's stored state instead. Comparing the two tells typed text from committed text.
class TextWindowEditing : public VariableWindowTest {
 protected:
  // A new scratch pad (or an object of the type code) with the text, opened at the rect.
  CellId OpenPad(const std::string& text, const PixelRect& at = {40, 10, 240, 310},
                 int32_t typeCode = 1) {
    CellId pad = kNoCell;
    if (typeCode == 1) {
      EXPECT_TRUE(NewScratchPadObject(kNoCell, fixtures::Counted("pad"), &pad));
    } else {
      EXPECT_TRUE(NewTextWindowObject(typeCode, &pad));
    }
    // The text is stored before the window opens, so opening has to load it from the text cell. An
    // empty text stores nothing and leaves the cell at kNoCell, which later tests use to show that
    // typing alone commits nothing.
    if (!text.empty()) SetTextOf(pad, text);
    OpenAt(pad, at);
    return pad;
  }

  static void SetTextOf(CellId window, const std::string& text) {
    CellId cell = StringCell(text);
    SetObjectWindowText(window, cell);
    // StringCell hands its reference to the caller, so it is dropped here once the window has been
    // given the text.
    ReleaseCell(cell);
  }

  static CellId StringCell(const std::string& text) {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()),
                                            text.size()),
                                  static_cast<int32_t>(text.size()), &block));
    CellId cell = kNoCell;
    EXPECT_TRUE(NewStringCell(block, &cell));
    return cell;
  }

  // Reads the live record, not the text cell: a stored text too long to show comes back as ""
  // here.
  static std::string Text() {
    const std::span<const uint8_t> bytes = FrontTextBytes();
    return {bytes.begin(), bytes.end()};
  }
  static std::pair<int32_t, int32_t> Selection() {
    return {FrontTextSelStart(), FrontTextSelEnd()};
  }
  static void Type(const std::string& text) {
    // Each byte goes through the key handler, so a carriage return in the string would act as the
    // Return key and add an indent.
    for (char c : text) TextWindowKey(static_cast<uint8_t>(c));
  }
  static void Select(int32_t start, int32_t end) { SetFrontTextSelection(start, end); }

  static TextWindowState StoredState(CellId window) {
    TextWindowState state;
    // The callback is a plain function pointer and can't capture, so the result travels through
    // the argument. If the state can't be read, the defaults are returned.
    CallInObjectWindow(window, &state, +[](TextWindowState* out) { ReadCurrentTextState(out); });
    return state;
  }
  static std::string CellText(CellId cell) {
    // The marker keeps a missing cell apart from a cell holding an empty text.
    if (!IsLiveCell(cell)) return "<none>";
    LockedBlock locked(GetCellFcar(cell), LockedBlock::Access::Read);
    return {locked.bytes().begin(), locked.bytes().end()};
  }
};

TEST_F(TextWindowEditing, UndoRestoresWhatARunOfTypingReplacedAndASecondUndoRedoes) {
  OpenPad("hello world");
  Select(6, 11);  // "world"
  Type("abc");
  EXPECT_EQ(Text(), "hello abc");
  EXPECT_EQ(GetEditState(), 1);
  // The run covers 6 to 9 and has "world" put by. Undo swaps the two texts and selects what it put
  // back, 6 to 11; the second Undo swaps again and selects 6 to 9.
  UndoCommand();
  EXPECT_EQ(Text(), "hello world");
  EXPECT_EQ(Selection(), std::make_pair(6, 11));
  UndoCommand();
  EXPECT_EQ(Text(), "hello abc");
  EXPECT_EQ(Selection(), std::make_pair(6, 9));
}

TEST_F(TextWindowEditing, ABackspaceAfterTypingStartsARunOfItsOwn) {
  OpenPad("xy");
  Select(1, 1);
  Type("abc");
  // Backspace at a caret removes the byte before it as if 3 to 4 were selected. That is no
  // continuation of the typed run at 1 to 4, so the new run puts by only "c".
  TextWindowKey(kBackspaceKey);
  EXPECT_EQ(Text(), "xaby");
  UndoCommand();
  EXPECT_EQ(Text(), "xabcy");  // only the deleted byte comes back
  UndoCommand();
  EXPECT_EQ(Text(), "xaby");
}

TEST_F(TextWindowEditing, ReturnIndentsLikeTheCaretsLineAndUndoTakesAllOfIt) {
  OpenPad("    four");
  Select(8, 8);
  // The carriage return and four spaces go in as one edit of five bytes, which moves the caret
  // from 8 to 13 and lets a single Undo remove them.
  TextWindowKey(kReturn);
  EXPECT_EQ(Text(), "    four\r    ");
  EXPECT_EQ(Selection(), std::make_pair(13, 13));
  UndoCommand();
  EXPECT_EQ(Text(), "    four");
}

TEST_F(TextWindowEditing, EditsReachingTheLimitChangeNothingSilently) {
  const std::string big(31990, 'a');
  OpenPad(big + "0123456789abcdefghij");  // 32010 bytes: too long to show
  EXPECT_EQ(Text(), "");
  // Cleared so that the check after the refused paste sees only what that paste did.
  ClearError();

  const CellId pad = OpenPad(big);
  // The 20 copied bytes are the unit for both pastes: at a caret they give 31990 + 20 = 32010,
  // over 11 selected bytes 31990 - 11 + 20 = 31999, the longest text allowed.
  Select(0, 20);
  TextWindowEditCommand(kCopy);
  Select(10, 10);
  TextWindowEditCommand(kPaste);  // 32010 bytes: refused
  EXPECT_EQ(Text().size(), big.size());
  EXPECT_EQ(Selection(), std::make_pair(10, 10));
  EXPECT_FALSE(ErrorPending());
  Select(0, 11);
  TextWindowEditCommand(kPaste);  // 31999 bytes: taken
  EXPECT_EQ(Text().size(), 31999u);
  TextWindowKey('z');  // would make 32000
  EXPECT_EQ(Text().size(), 31999u);
  // The pad was opened from a stored cell, but an accepted edit leaves the state without one: from
  // then on the text is only in the record until a commit.
  EXPECT_EQ(StoredState(pad).textCell, kNoCell);
}

TEST_F(TextWindowEditing, AStoredTextTooLongToShowIsNeverReleasedByAnEdit) {
  const std::string big(32100, 'q');
  const CellId pad = OpenPad(big);
  EXPECT_EQ(Text(), "");
  // An ordinary edit drops the stored cell because the record has the newer text. Here the record
  // is empty, so doing that would lose all 32100 bytes. The cell must therefore be the very same
  // one after a key, a paste and a backspace.
  const CellId cell = StoredState(pad).textCell;
  ASSERT_TRUE(IsLiveCell(cell));
  TextWindowKey('x');
  TextWindowEditCommand(kPaste);
  TextWindowKey(kBackspaceKey);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(StoredState(pad).textCell, cell);
  EXPECT_EQ(CellText(cell).size(), big.size());
  EXPECT_FALSE(ErrorPending());
}

TEST_F(TextWindowEditing, ALockedOrResultFormulaWindowRefusesEditsButCopiesAndSelects) {
  const CellId note = OpenPad("note", {40, 10, 140, 160}, 29);
  // Flag 0 locks the note. Typing is then refused with error 751, while the result formula window
  // below refuses edits without reporting anything.
  SetObjectFlagOf(note, 0, true);
  EnterWindowPort(note);
  Type("x");
  EXPECT_EQ(Text(), "note");
  EXPECT_EQ(GetErrorState().errorCode, 751);
  ClearError();

  const CellId result = OpenPad("1+2", {40, 200, 140, 400}, 21);
  EnterWindowPort(result);
  Select(0, 0);
  Type("x");
  TextWindowEditCommand(kClear);
  EXPECT_EQ(Text(), "1+2");
  EXPECT_FALSE(ErrorPending());
  TextWindowEditCommand(7);
  EXPECT_EQ(Selection(), std::make_pair(0, 3));
  // Copying has to work although editing is refused; the paste into an ordinary pad proves that
  // the text really was taken.
  TextWindowEditCommand(kCopy);
  const CellId pad = OpenPad("");
  EnterWindowPort(pad);
  TextWindowEditCommand(kPaste);
  EXPECT_EQ(Text(), "1+2");
}

TEST_F(TextWindowEditing, DroppedIconsWriteTheirQuotedNamesReplacingAQuotedName) {
  const CellId x = NamedObjectForTest("x");
  const CellId y = NamedObjectForTest("y");
  OpenPad("a+'z'");
  BlockId list = kNoBlock;
  // Eight bytes hold two four-byte cell ids, one for each dropped icon.
  ASSERT_TRUE(NewBlockOfBytes(8, &list));
  ASSERT_TRUE(WriteBlockLong(list, 0, x));
  ASSERT_TRUE(WriteBlockLong(list, 1, y));
  Select(1, 1);
  DropIconsIntoText(list);
  EXPECT_EQ(Text(), "a'x','y'+'z'");
  // The first drop put seven characters in at 1, which moved z from 3 to 10. This drop must take
  // the quotes around z along with it, or the new names would end up inside a second pair.
  Select(10, 11);  // "z" inside its quotes
  DropIconsIntoText(list);
  EXPECT_EQ(Text(), "a'x','y'+'x','y'");
  // The list is still the test's own after both drops, so it is freed here.
  FreeBlock(list);
}

TEST_F(TextWindowEditing, TypedTextAndSelectionComeBackAfterCloseAndReopen) {
  const CellId pad = OpenPad("");
  Type("one");
  TextWindowKey(kReturn);
  Type("two");
  Select(1, 2);
  // Nothing is stored while the window is open and uncommitted, so the text found after the close
  // can only come from the commit.
  EXPECT_EQ(StoredState(pad).textCell, kNoCell);
  ASSERT_TRUE(CommitBeforeClose(pad));
  CloseObjectWindow(pad);
  ASSERT_FALSE(ObjectHasWindow(pad));
  EXPECT_EQ(CellText(StoredState(pad).textCell), "one\rtwo");
  OpenAt(pad, {40, 10, 240, 310});
  EXPECT_EQ(Text(), "one\rtwo");
  EXPECT_EQ(Selection(), std::make_pair(1, 2));
}

TEST_F(TextWindowEditing, StoredStatePassesCommitEveryOpenTextWindow) {
  const CellId a = OpenPad("", {40, 10, 140, 200});
  Type("alpha");
  // Opening the second pad puts the first one behind it, so the hook has to commit windows other
  // than the current one.
  const CellId b = OpenPad("", {40, 220, 140, 400});
  Type("beta");
  StoredStateNeededHook().Tell();
  EXPECT_EQ(CellText(StoredState(a).textCell), "alpha");
  EXPECT_EQ(CellText(StoredState(b).textCell), "beta");
}

TEST_F(TextWindowEditing, ACommitThatCannotAllocateKeepsTheWindowOpenWithItsText) {
  const CellId pad = OpenPad("");
  Type("keep me");
  bool succeeded = false;
  int32_t failures = 0;
  // Each round lets one more allocation through before they fail, so every allocation the commit
  // makes gets its turn to be the failing one. The loop ends at the first success; 64 is only a
  // ceiling.
  for (int32_t allowed = 0; allowed < 64 && !succeeded; ++allowed) {
    EnterWindowPort(pad);
    FailAllocationsAfter(allowed);
    succeeded = CommitBeforeClose(pad);
    // Failures are switched off before the checks, which may allocate themselves.
    ClearAllocationFailures();
    EnterWindowPort(pad);
    if (!succeeded) {
      ++failures;
      EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << allowed;
      ClearError();
      EXPECT_TRUE(ObjectHasWindow(pad));
      EXPECT_EQ(Text(), "keep me") << allowed;
      // A failed commit must leave the state as it was, without a half-stored cell, since the
      // record is still the text's only home.
      EXPECT_EQ(StoredState(pad).textCell, kNoCell) << allowed;
    }
  }
  ASSERT_TRUE(succeeded);
  // Without at least one failed round the loop would have proved nothing.
  EXPECT_GE(failures, 1);
  EXPECT_EQ(CellText(StoredState(pad).textCell), "keep me");
}

TEST_F(TextWindowEditing, ANewScratchPadIsNumberedAndOpensEmptyWithTheCaretAt0) {
  // The plain name is already taken in the folder for new objects, which forces the new pad to be
  // numbered.
  MoveObjectToFolder(NamedObjectForTest("Scratch"), GetNewObjectFolder());
  NewScratchPad();
  CellId pad = kNoCell;
  // NewScratchPad returns no id, so the pad is found by scanning the cells for its kind.
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && GetCellSubtype(id) == kScratchPadKind) pad = id;
  }
  ASSERT_NE(pad, kNoCell);
  EXPECT_EQ(NameOfObjectForTest(pad), "Scratch1");
  // The new pad is expected among the pending updates; the test then opens it itself at a known
  // rectangle.
  const std::span<const int32_t> queued = PendingUpdateIds();
  EXPECT_NE(std::find(queued.begin(), queued.end(), pad), queued.end());
  OpenAt(pad, {40, 10, 240, 310});
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  EXPECT_NE(ScrollBarOf(true), nullptr);
  // A note has no scroll bar.
  const CellId note = OpenPad("n", {40, 320, 140, 460}, 29);
  EnterWindowPort(note);
  EXPECT_EQ(ScrollBarOf(true), nullptr);
}

TEST_F(TextWindowEditing, AFormulaWindowWithoutAFormulaShowsThatItFailed) {
  CellId derived = kNoCell;
  ASSERT_TRUE(NewTextWindowObject(10, &derived));
  // The property exists but holds no cell. That is what makes the window show the failure message
  // in place of a text.
  ASSERT_TRUE(SetProperty(derived, kComputedObjectKey, kNoCell));
  OpenAt(derived, {40, 10, 140, 300});
  EXPECT_EQ(Text(), "{Failed to calculate}");
}

TEST_F(TextWindowEditing, AnEditedDerivedFormulaClosedUncompiledIsQueuedForCompilation) {
  CellId derived = kNoCell;
  ASSERT_TRUE(NewDerivedVariableWindow(fixtures::Counted("d"), &derived));
  // Created this way the variable starts at update state 0 and accepts typing. NewTextWindowObject
  // with code 10 would give state 2, in which edits are refused.
  EXPECT_EQ(StoredState(derived).head.updateState, 0);
  OpenAt(derived, {40, 10, 140, 300});
  Type("1+1");
  ASSERT_FALSE(HasProperty(derived, kComputedObjectKey));
  // There is no separate commit before this call: closing must itself store the typed text and
  // queue the variable, because typing alone has compiled nothing.
  CloseObjectWindow(derived);
  ASSERT_FALSE(ObjectHasWindow(derived));
  const std::vector<CellId>& queue = GetComputedObjectQueueState().queue;
  EXPECT_NE(std::find(queue.begin(), queue.end(), derived), queue.end());
  EXPECT_EQ(CellText(StoredState(derived).textCell), "1+1");
  // The queue's level compiles the committed text into the variable's formula.
  RunComputedObjectQueue();
  EXPECT_TRUE(HasProperty(derived, kComputedObjectKey));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(TextWindowEditing, ADerivedFormulaAwaitingItsUpdateRefusesEditsWithItsMessage) {
  CellId derived = kNoCell;
  ASSERT_TRUE(NewTextWindowObject(10, &derived));  // update state 2
  SetTextOf(derived, "2+1");
  OpenAt(derived, {40, 10, 140, 300});
  // The state is written as 2 after opening, so the refusal is tested whatever storing the text
  // and opening the window left there. The callback needs no argument, and 0 merely fills the
  // place.
  CallInObjectWindow(derived, 0, +[](int32_t) {
    TextWindowState state;
    ReadCurrentTextState(&state);
    state.head.updateState = 2;
    WriteCurrentTextState(state);
  });
  EnterWindowPort(derived);
  Type("9");
  EXPECT_EQ(Text(), "2+1");
  EXPECT_EQ(GetErrorState().errorCode, 751);
  // A locked window reports 751 too, so the listed number is checked as well.
  EXPECT_EQ(GetErrorState().listedErrorNumber, 1);
  ClearError();
}

TEST_F(TextWindowEditing, TypingInTheActiveWindowHoldsTheRefreshUntilEnter) {
  OpenPad("");
  ASSERT_TRUE(IsCurrentWindowActive());
  Type("ab");
  EXPECT_TRUE(GetDeferredRefreshState().held);
  // As a key, 3 is Enter and has nothing to do with the Cut command of the same number. It adds no
  // byte to the text but releases the held refresh and selects "ab", 0 to 2.
  TextWindowKey(3);  // Enter
  EXPECT_FALSE(GetDeferredRefreshState().held);
  EXPECT_EQ(Selection(), std::make_pair(0, 2));
}

TEST_F(TextWindowEditing, TheCaretTaskAndTheBarKeepTheCaretInView) {
  // 100 pixels of content: 13-pixel lines, a few in view.
  const CellId pad = OpenPad("", {40, 10, 140, 200});
  // Twenty lines of 13 pixels make 260, well over the 100 pixels of content, so there is something
  // to scroll.
  for (int i = 0; i < 20; ++i) {
    Type("line");
    TextWindowKey(kReturn);
  }
  EnterWindowPort(pad);
  const int32_t range = FrontTextScrollRange();
  ASSERT_GT(range, 0);
  ASSERT_NE(ScrollBarOf(true), nullptr);
  EXPECT_EQ(ScrollBarOf(true)->maximum, range);
  // Typing left the caret on the last line, so bringing it into view must move the position away
  // from 0, and the bar's value must follow.
  TextWindowCaretTask();
  EnterWindowPort(pad);
  EXPECT_GT(FrontTextScrollPosition(), 0);
  EXPECT_EQ(ScrollBarOf(true)->value, FrontTextScrollPosition());
  // One arrow step back is one line; a page back from there reaches the top.
  const int32_t before = FrontTextScrollPosition();
  // With the first argument false the text scrolls back towards its top; the second chooses
  // between a line and a page.
  ScrollTextWindow(false, false);
  EXPECT_EQ(FrontTextScrollPosition(), before - 13);
  EXPECT_EQ(ScrollBarOf(true)->value, before - 13);
  // Forty pages are far more than the text has, so this also checks that the position stops at 0.
  for (int i = 0; i < 40; ++i) ScrollTextWindow(false, true);
  EXPECT_EQ(FrontTextScrollPosition(), 0);
  EXPECT_EQ(ScrollBarOf(true)->value, 0);
}

TEST_F(TextWindowEditing, AWindowWhoseCommitFailsStaysOpenWhenClosed) {
  const CellId pad = OpenPad("");
  Type("unsaved");
  // Not even one allocation is allowed, so the commit made by the close fails and the close has to
  // be given up.
  FailAllocationsAfter(0);
  CloseObjectWindow(pad);
  ClearAllocationFailures();
  EXPECT_TRUE(ObjectHasWindow(pad));
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  ClearError();
  EnterWindowPort(pad);
  EXPECT_EQ(Text(), "unsaved");
  // With allocations working again the same call succeeds, which shows that the failed attempt
  // harmed neither window nor text.
  CloseObjectWindow(pad);
  EXPECT_FALSE(ObjectHasWindow(pad));
  EXPECT_EQ(CellText(StoredState(pad).textCell), "unsaved");
}

// The model: the rules of a run of edits, written out apart from the code.
struct PadModel {
  CellId window = kNoCell;
  std::string text;
  int32_t start = 0;
  int32_t end = 0;
};

// Both windows share one undo record, held here as in the edit state it is compared with. The run
// lies from undoStart to undoEnd in the present text, and saved is what stood there before; -1
// means that there is no run.
struct EditModel {
  CellId editWindow = kNoCell;
  int32_t undoStart = -1;
  int32_t undoEnd = -1;
  std::string saved;
  std::string scrap;

  // The steps before an edit replacing the selection by n bytes; false when refused.
  bool Prepare(PadModel& pad, int32_t n) {
    // Moving to another window forgets the old run, since its offsets mean nothing in the new
    // text. This comes before the limit check, so even a refused edit makes its window the edited
    // one.
    if (editWindow != pad.window) {
      undoStart = undoEnd = -1;
      editWindow = pad.window;
    }
    // The selected bytes are about to go and don't count. A result of exactly 32000 is already
    // refused.
    if (static_cast<int64_t>(pad.text.size()) - (pad.end - pad.start) + n >= 32000) return false;
    // An edit continues the run only from a bare caret at its end. After typing at 1 the run is 1
    // to 2 and the caret 2, so the next key joins it. After deleting 3 to 4 the run is 3 to 3; the
    // last condition fails, and a typed key starts a new run.
    const bool continues = pad.start == pad.end && pad.end == undoEnd && pad.start > undoStart;
    if (!continues) {
      saved = pad.text.substr(static_cast<size_t>(pad.start),
                              static_cast<size_t>(pad.end - pad.start));
      // Only the start is set here. The end stays stale until Replace sets it, so a true result
      // must be followed by Replace.
      undoStart = pad.start;
    }
    return true;
  }
  void Replace(PadModel& pad, const std::string& bytes) {
    pad.text.replace(static_cast<size_t>(pad.start), static_cast<size_t>(pad.end - pad.start),
                     bytes);
    pad.start = pad.end = pad.start + static_cast<int32_t>(bytes.size());
    undoEnd = pad.end;
  }
  // With no bytes this deletes the selection. At a bare caret the text stays the same, yet the
  // undo record can still start afresh, which the session compares too.
  void Edit(PadModel& pad, const std::string& bytes) {
    if (Prepare(pad, static_cast<int32_t>(bytes.size()))) Replace(pad, bytes);
  }
  void Undo(PadModel& pad) {
    if (undoStart < 0 || undoEnd < 0) return;
    // The run's present text is copied before it is overwritten, because it becomes the saved text
    // that the next Undo puts back.
    const std::string replaced =
        pad.text.substr(static_cast<size_t>(undoStart), static_cast<size_t>(undoEnd - undoStart));
    pad.text.replace(static_cast<size_t>(undoStart), static_cast<size_t>(undoEnd - undoStart),
                     saved);
    pad.start = undoStart;
    pad.end = undoStart + static_cast<int32_t>(saved.size());
    saved = replaced;
    undoEnd = pad.end;
  }
};

TEST_F(TextWindowEditing, SeededEditingOfTwoWindowsFollowsTheModel) {
  PadModel pads[2];
  pads[0].window = OpenPad("", {40, 10, 300, 310});
  pads[1].window = OpenPad("", {40, 320, 300, 630});
  EditModel model;
  // The standard fixes this generator's sequence, so a fixed seed repeats the same draws and a
  // failing step can be reproduced.
  std::mt19937 random(20261227);
  const std::string letters = "ab c\rd";
  // The pad opened last is the one in front, so the session starts with index 1.
  int current = 1;
  std::vector<int> done(11, 0);
  for (int step = 0; step < 1500; ++step) {
    // Of the 11 values, 0 switches windows and then selects like 1; 2 to 4 type, so typing is the
    // commonest step; 9 and 10 both reach the default case and undo.
    const int op = static_cast<int>(random() % 11);
    if (op == 0) current = 1 - current;
    PadModel& pad = pads[current];
    EnterWindowPort(pad.window);
    const auto length = static_cast<int32_t>(pad.text.size());
    std::string what;
    switch (op) {
      case 0:
      case 1: {
        // One more than the length lets the end of the text be drawn and keeps the divisor above
        // zero when the text is empty.
        int32_t a = static_cast<int32_t>(random() % static_cast<uint32_t>(length + 1));
        int32_t b = random() % 2 == 0 ? a
                                      : static_cast<int32_t>(random() %
                                                             static_cast<uint32_t>(length + 1));
        if (a > b) std::swap(a, b);
        pad.start = a;
        pad.end = b;
        Select(a, b);
        what = "select";
        break;
      }
      case 2:
      case 3:
      case 4: {
        const char c = letters[random() % letters.size()];
        if (c == '\r') {
          // The indent has to be read before the key is sent, since the key moves the caret to a
          // new line.
          const int32_t indent = FrontTextCaretLineIndent();
          model.Edit(pad, "\r" + std::string(static_cast<size_t>(indent), ' '));
        } else {
          model.Edit(pad, std::string(1, c));
        }
        TextWindowKey(static_cast<uint8_t>(c));
        what = "type";
        break;
      }
      case 5:
        // The model turns a caret into a selection of the byte before it. At 0 nothing lies before
        // it, and the edit goes ahead with an empty selection.
        if (pad.start == pad.end && pad.start > 0) --pad.start;
        model.Edit(pad, "");
        TextWindowKey(kBackspaceKey);
        what = "backspace";
        break;
      case 6:
        // Leaving the switch this way skips both the count and the comparison for the step.
        if (pad.start == pad.end) continue;
        // The scrap changes only when the edit is accepted, and it must be filled before Replace
        // removes the selected bytes.
        if (model.Prepare(pad, 0)) {
          model.scrap = pad.text.substr(static_cast<size_t>(pad.start),
                                        static_cast<size_t>(pad.end - pad.start));
          model.Replace(pad, "");
        }
        TextWindowEditCommand(kCut);
        what = "cut";
        break;
      case 7:
        // An empty scrap leaves the model untouched, including which window was edited last. The
        // command is sent all the same, to show that the window agrees.
        if (!model.scrap.empty()) model.Edit(pad, model.scrap);
        TextWindowEditCommand(kPaste);
        what = "paste";
        break;
      case 8:
        model.Edit(pad, "");
        TextWindowEditCommand(kClear);
        what = "clear";
        break;
      default: {
        if (model.editWindow == kNoCell) continue;
        // Undo works on the window edited last, which need not be the current one, and the session
        // carries on there.
        const int edited = model.editWindow == pads[0].window ? 0 : 1;
        model.Undo(pads[edited]);
        UndoCommand();
        current = edited;
        what = "undo";
        break;
      }
    }
    ++done[static_cast<size_t>(op)];
    PadModel& shown = pads[current];
    EnterWindowPort(shown.window);
    // These checks stop the test at the first difference, because every later step would build on
    // the wrong state.
    ASSERT_EQ(Text(), shown.text) << "step " << step << " " << what;
    ASSERT_EQ(Selection(), std::make_pair(shown.start, shown.end)) << "step " << step << " " << what;
    ASSERT_EQ(GetTextEditState().undoStart, model.undoStart) << "step " << step << " " << what;
    ASSERT_EQ(GetTextEditState().undoEnd, model.undoEnd) << "step " << step << " " << what;
    ASSERT_EQ(GetTextEditState().editWindow, model.editWindow) << "step " << step;
  }
  // Every kind of step ran often enough to matter, and both windows hold text.
  for (int op = 0; op < 11; ++op) EXPECT_GE(done[static_cast<size_t>(op)], 10) << op;
  EXPECT_FALSE(pads[0].text.empty());
  EXPECT_FALSE(pads[1].text.empty());
}

// A text window's picture is its text at the visible width and the text's whole height, with
// neither caret nor highlight however the text is selected; the window stays active.
TEST_F(TextWindowEditing, AWindowsPictureShowsItsWholeTextWithoutTheSelection) {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\r";
  OpenPad(lines, {40, 10, 140, 310});
  PixelRect visible;
  GetFrontTextVisibleRect(&visible);
  const int32_t height = FrontTextHeight();
  ASSERT_GT(height, visible.bottom - visible.top) << "the text is taller than the window";
  auto picture = [] {
    MemHandle handle = kNoMemHandle;
    EXPECT_TRUE(RenderWindowToPicture(&handle));
    BlockId block = kNoBlock;
    // The handle becomes a block here, so only the block is freed, once the bounds and the pixels
    // have been read.
    EXPECT_TRUE(AdoptHandleAsBlock(handle, &block));
    PixelRect frame;
    EXPECT_TRUE(GetPictureBounds(block, &frame));
    IndexedBitmap bitmap;
    EXPECT_TRUE(PictureToBitmap(block, &bitmap));
    FreeBlock(block);
    return std::make_pair(frame, IndexedBitmapRgb(bitmap));
  };
  Select(0, 0);
  const auto [frame, caretOnly] = picture();
  EXPECT_EQ(frame.right - frame.left, visible.right - visible.left);
  EXPECT_EQ(frame.bottom - frame.top, height);
  // Ink in the last line, below what the window shows.
  const int32_t width = frame.right - frame.left;
  int32_t ink = 0;
  // Looks at 13 rows, the height of one line, ending 8 above the bottom. The pixels are stored row
  // by row. A picture of only the visible part would have no ink there.
  for (int32_t v = height - 8 - 13; v < height - 8; ++v) {
    for (int32_t h = 0; h < width; ++h) {
      ink += caretOnly[static_cast<size_t>(v * width + h)] == 0x000000 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 0);
  Select(2, 40);
  // One picture was made with a caret at 0 and the other with 2 to 40 selected. Any caret or
  // highlight drawn would make their pixels differ.
  EXPECT_EQ(picture().second, caretOnly);
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>{2, 40}));
  TextRecordFields fields;
  ASSERT_TRUE(LoadFrontTextFields(&fields));
  // Rendering must leave the record as it found it: active and with the same visible rectangle.
  EXPECT_EQ(fields.active, 1);
  EXPECT_EQ(fields.visibleRect, visible);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
