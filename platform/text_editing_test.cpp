// Editing the front text: the selection's bounds, the keys, the typing and pasting limits,
// the replace step's bounds and failures, the text scrap through the clipboard, and the
// saved text of a window's Undo. Every expected text and offset is worked by hand.

#include "platform/text_editing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/handles.h"
#include "os/clipboard.h"
#include "os/headless/headless.h"
#include "platform/interface_palette.h"
#include "platform/scrap.h"
#include "platform/shell_state.h"
#include "platform/text_engine_state.h"
#include "platform/text_keys.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

// Passed to NewIconObjectCell as the kind of the object whose window every test here edits.
constexpr uint16_t kTableKind = 18;
// Top, left, bottom, right: 150 pixels high and 200 wide, the same size as kContent, which starts
// at 0, 0 in the window's own coordinates.
const PixelRect kWindowRect{60, 60, 210, 260};
const PixelRect kContent{0, 0, 150, 200};

// Gives each test an open window that is both the active record and the current port, an empty
// text engine and a fresh clipboard. A test then calls UseText to attach a text, edits it through
// the public functions, and compares bytes and offsets through the small readers below.
class TextEditing : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(400, 300);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    OpenDesktopForTest();
    CellId object = kNoCell;
    ASSERT_TRUE(NewIconObjectCell(kTableKind, &object));
    const WindowRecordId record =
        OpenWindowRecordBehindForTest(object, kNoWindowRecord, kWindowRect);
    SetActiveRecord(record);
    EnterWindowPort(object);
    SetHitRecord(record);
    ASSERT_TRUE(RunUpdatePassesForTest());
    // The reset sets both engine handles to kNoMemHandle, so InitTextEngine has to come after it;
    // Saved and Scrap read those handles directly.
    ResetTextEngineState();
    ASSERT_TRUE(InitTextEngine());
    ResetClipboardState();
    // The copy and paste tests move text between the scrap and the clipboard, so the text scrap's
    // four conversions are registered here.
    ScrapOwnerRoutines& scrap = ScrapOwnerConversions();
    scrap.publishTextScrapAsBlock.Set(PublishTextScrapAsBlock);
    scrap.takeClipboardTextIntoScrap.Set(TakeClipboardTextIntoScrap);
    scrap.textScrapLength.Set(TextScrapLength);
    scrap.textScrapAsCountedString.Set(TextScrapAsCountedString);
    MutableEventModifiers().xModifier = false;
  }

  void TearDown() override {
    // Cleared before the base class tears down, so that a forced allocation failure cannot reach
    // the teardown or the next test. The Shift flag is shared state too and is put back for the
    // same reason.
    ClearAllocationFailures();
    MutableEventModifiers().xModifier = false;
    ResetClipboardState();
    WindowManagerTest::TearDown();
  }

  // A window text of the current window holding the text, the selection as given.
  static void UseText(const std::string& text, int32_t start, int32_t end) {
    // Each call makes a new record, so a test may call this again and start from an empty text. A
    // failed ASSERT leaves only this helper; the calling test carries on.
    const MemHandle record = NewTextRecord(TextLayoutRect{4, 4, kWindowTextLayoutBottom, 196},
                                           kContent);
    ASSERT_NE(record, kNoMemHandle);
    StoreCachedTextRecord();
    ASSERT_TRUE(SetRuntimeAttribute(GetCurrentWindow(), kEditableTextAttribute,
                                    static_cast<int32_t>(record)));
    ASSERT_TRUE(HasFrontTextRecord());
    InsertBytesIntoText(std::vector<uint8_t>(text.begin(), text.end()));
    // InsertBytesIntoText returns nothing, so a refused text would only show later as odd offsets;
    // comparing the length stops the setup here instead.
    ASSERT_EQ(FrontTextLength(), static_cast<int32_t>(text.size()));
    SetFrontTextSelection(start, end);
  }

  static std::string Text() {
    // Copied into a string, so a test can keep a text from before an edit and compare it
    // afterwards.
    const std::span<const uint8_t> bytes = FrontTextBytes();
    return {bytes.begin(), bytes.end()};
  }
  static std::string Saved() {
    const std::span<const uint8_t> bytes = MemHandleBytes(GetTextEngineState().savedText);
    return {bytes.begin(), bytes.end()};
  }
  static std::string Scrap() {
    const std::span<const uint8_t> bytes = MemHandleBytes(GetTextEngineState().textScrap);
    return {bytes.begin(), bytes.end()};
  }
  static void ExpectSelection(int32_t start, int32_t end, const char* why) {
    EXPECT_EQ(FrontTextSelStart(), start) << why;
    EXPECT_EQ(FrontTextSelEnd(), end) << why;
  }
  // Read from the record's fields, because a range and a caret are told apart here by the stored
  // flag and not by comparing the two offsets.
  static int16_t CaretFlag() {
    TextRecordFields fields;
    EXPECT_TRUE(LoadFrontTextFields(&fields));
    return fields.caretFlag;
  }
};

TEST_F(TextEditing, TheSelectionIsBoundedByTheText) {
  UseText("0123456789", 0, 0);
  SetFrontTextSelection(-5, 99999);
  ExpectSelection(0, 10, "both ends pulled into the 10 bytes");
  EXPECT_EQ(CaretFlag(), kCaretFlagRange);
  SetFrontTextSelection(4, 4);
  EXPECT_EQ(CaretFlag(), kCaretFlagEmpty);
  // A layout item opens with -1, -1 and keeps the end below the start until tracked.
  SetFrontTextSelection(-1, -1);
  // Only the start is raised to 0. The end is merely lowered to the length, so -1 passes through
  // and the stored pair is 0, -1.
  ExpectSelection(0, -1, "the layout item's opening selection");
  SelectAllFrontText();
  ExpectSelection(0, 10, "select all");
}

TEST_F(TextEditing, ArrowsMoveCollapseAndGrowTheSelection) {
  struct Case {
    const char* why;
    int32_t start, end;
    uint8_t key;
    bool shift;
    int32_t wantStart, wantEnd;
  };
  const Case cases[] = {
      {"left at 0 stays at 0", 0, 0, kLeftArrowKey, false, 0, 0},
      {"right at the end stays at the end", 10, 10, kRightArrowKey, false, 10, 10},
      {"left moves a caret one byte", 5, 5, kLeftArrowKey, false, 4, 4},
      {"right moves a caret one byte", 5, 5, kRightArrowKey, false, 6, 6},
      {"left collapses a range to its start", 3, 7, kLeftArrowKey, false, 3, 3},
      {"right collapses a range to its end", 3, 7, kRightArrowKey, false, 7, 7},
      {"shift-left grows the start", 3, 7, kLeftArrowKey, true, 2, 7},
      {"shift-right grows the end", 3, 7, kRightArrowKey, true, 3, 8},
      {"shift-left at 0 keeps the range", 0, 7, kLeftArrowKey, true, 0, 7},
      {"shift-right from a caret selects one byte", 5, 5, kRightArrowKey, true, 5, 6},
      {"up leaves a range", 3, 7, kUpArrowKey, false, 3, 7},
      {"down leaves a caret", 5, 5, kDownArrowKey, true, 5, 5},
  };
  UseText("0123456789", 0, 0);
  // Every case sets its own selection and Shift, so the order of the table does not matter.
  // Comparing the text each time shows that the arrow codes, 28 to 31, never land in it as bytes.
  for (const Case& c : cases) {
    SetFrontTextSelection(c.start, c.end);
    MutableEventModifiers().xModifier = c.shift;
    TypeIntoFrontText(c.key);
    ExpectSelection(c.wantStart, c.wantEnd, c.why);
    EXPECT_EQ(Text(), "0123456789") << c.why;
  }
}

TEST_F(TextEditing, TypingReplacesTheSelectionAndBackspaceTakesTheByteBefore) {
  // Bytes 1 to 3, "bcd", give way to the X, and the caret lands at 1 + 1 = 2.
  UseText("abcdef", 1, 4);
  TypeIntoFrontText('X');
  EXPECT_EQ(Text(), "aXef");
  ExpectSelection(2, 2, "the caret after the typed byte");
  TypeIntoFrontText('\r');
  EXPECT_EQ(Text(), "aX\ref");
  EXPECT_EQ(FrontTextLineCount(), 2);
  // The caret is at 3, just after the return, so the return is the byte taken and the two lines
  // join again.
  BackspaceFrontText();
  EXPECT_EQ(Text(), "aXef");
  ExpectSelection(2, 2, "backspace from a caret");
  SetFrontTextSelection(0, 0);
  BackspaceFrontText();
  EXPECT_EQ(Text(), "aXef");
  ExpectSelection(0, 0, "backspace at 0 deletes nothing");
  // Offsets 1 to 3 of "aXef" hold "Xe". Only the range goes; the 'a' before it stays.
  SetFrontTextSelection(1, 3);
  BackspaceFrontText();
  EXPECT_EQ(Text(), "af");
  ExpectSelection(1, 1, "backspace over a range deletes it");
}

TEST_F(TextEditing, TypingStopsOneByteOverTheLimitUnlessARangeIsSelected) {
  const std::string full(32, 'n');
  UseText(full, 32, 32);
  // The check is "longer than the limit", so 32 bytes still accept one more; at 33 the next key is
  // refused.
  EXPECT_TRUE(TypeIntoFrontTextWithinLimit('a', 32));
  EXPECT_EQ(FrontTextLength(), 33);
  EXPECT_FALSE(TypeIntoFrontTextWithinLimit('b', 32));
  EXPECT_EQ(FrontTextLength(), 33);
  EXPECT_EQ(Text(), full + "a");
  EXPECT_TRUE(TypeIntoFrontTextWithinLimit(kBackspaceKey, 32)) << "a backspace is never refused";
  EXPECT_EQ(Text(), full) << "and deletes, leaving no byte 8";
  EXPECT_TRUE(TypeIntoFrontTextWithinLimit('a', 32));
  // The text is at 33 bytes again, where a caret would be refused. With one byte selected the key
  // is let through, and the length stays 33 because one byte replaces one.
  SetFrontTextSelection(0, 1);
  EXPECT_TRUE(TypeIntoFrontTextWithinLimit('c', 32));
  EXPECT_EQ(FrontTextLength(), 33);
  EXPECT_EQ(Text().front(), 'c');
}

TEST_F(TextEditing, APasteMustLeaveTheTextBelowTheLimit) {
  UseText("fives", 0, 5);
  // The copied bytes live in the text scrap and not in the record, so they outlast the new record
  // that the next UseText makes.
  CopyFrontTextSelection();
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  UseText(thirty, 10, 12);
  EXPECT_FALSE(FrontTextFitsInsertion(5, 32));
  EXPECT_FALSE(PasteIntoFrontTextWithinLimit(32)) << "30 - 2 + 5 is 33, not below 32";
  EXPECT_EQ(Text(), thirty);
  // Two more selected bytes are enough: "klmn" gives way to "fives", and the caret lands at 10 + 5
  // = 15.
  SetFrontTextSelection(10, 14);
  EXPECT_TRUE(PasteIntoFrontTextWithinLimit(32)) << "30 - 4 + 5 is 31";
  EXPECT_EQ(Text(), "abcdefghijfivesopqrstuvwxyz0123");
  ExpectSelection(15, 15, "the caret after the pasted bytes");
}

TEST_F(TextEditing, TheReplaceStepKeepsTheTextBelow32768Bytes) {
  UseText(std::string(32760, 'x'), 100, 100);
  // 32760 + 8 is exactly 32768, the first length refused; the 7 bytes further down give 32767, the
  // largest signed 16-bit value.
  InsertBytesIntoText(std::vector<uint8_t>(8, 'y'));
  EXPECT_EQ(FrontTextLength(), 32760) << "32768 bytes would pass 16-bit offsets";
  ExpectSelection(100, 100, "a refused splice keeps the selection");
  EXPECT_EQ(CaretFlag(), kCaretFlagEmpty);
  InsertBytesIntoText(std::vector<uint8_t>(7, 'y'));
  EXPECT_EQ(FrontTextLength(), 32767);
  ExpectSelection(107, 107, "the largest text is taken");

  // More bytes than a text can hold are refused whole, never cut.
  UseText("", 0, 0);
  // Both counts would mislead a check made on 16 bits: 40000 would read as -25536, and 70000 would
  // wrap to 4464 and seem to fit.
  InsertBytesIntoText(std::vector<uint8_t>(40000, 'z'));
  EXPECT_EQ(FrontTextLength(), 0);
  InsertBytesIntoText(std::vector<uint8_t>(70000, 'z'));
  EXPECT_EQ(FrontTextLength(), 0);
}

TEST_F(TextEditing, AnEndBelowTheStartIsAnEmptySelectionAtTheStart) {
  UseText("0123456789", 0, 0);
  // Neither bound changes this pair, as 6 is not below 0 and 2 is not above 10. It is stored
  // reversed, and the edit has to treat it as a caret at 6.
  SetFrontTextSelection(6, 2);
  InsertCharIntoText('X');
  EXPECT_EQ(Text(), "012345X6789");
  ExpectSelection(7, 7, "the caret after the byte");
  // Copying must take the same view of a reversed pair: no bytes, rather than the four between 2
  // and 6 or a negative count.
  SetFrontTextSelection(6, 2);
  CopyFrontTextSelection();
  EXPECT_EQ(Scrap(), "");
}

TEST_F(TextEditing, AFailedSpliceKeepsTextAndSelectionButRebuildsTheLines) {
  UseText("ab\rcd", 1, 4);
  // Far more failures than one are requested, so a second allocation within the same edit would
  // fail as well.
  FailNextAllocations(1000);
  InsertBytesIntoText(std::vector<uint8_t>(300, 'q'));
  ClearAllocationFailures();
  EXPECT_EQ(Text(), "ab\rcd");
  ExpectSelection(1, 4, "the failed splice's selection");
  // The selection is still the range 1 to 4, yet the flag reads as for a caret: the replace step
  // sets it even when the splice fails. DrawSelection looks at the flag only when both offsets are
  // equal, so the range still draws as a range.
  EXPECT_EQ(CaretFlag(), kCaretFlagEmpty);
  EXPECT_EQ(FrontTextLineCount(), 2);
}

TEST_F(TextEditing, CopyCutAndPasteGoThroughTheClipboard) {
  UseText("one\rtwo", 0, 0);
  CopyFrontTextSelection();
  EXPECT_EQ(Scrap(), "") << "an empty selection empties the scrap";
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::TextScrap);

  // Offsets 2 to 5 of "one\rtwo" are 'e', the return and 't'. The scrap keeps the return, while
  // the system clipboard receives a newline in its place.
  SetFrontTextSelection(2, 5);
  CopyFrontTextSelection();
  EXPECT_EQ(Scrap(), "e\rt");
  EXPECT_EQ(os::ClipboardText(), std::optional<std::string>("e\nt"));
  EXPECT_EQ(TextScrapLength(), 3);
  EXPECT_EQ(TextScrapBlockLength(), 3);
  CountedString counted;
  ASSERT_TRUE(TextScrapAsCountedString(&counted));
  EXPECT_EQ(fixtures::TextOf(counted), "e\rt");

  CutFrontTextSelection();
  EXPECT_EQ(Text(), "onwo");
  ExpectSelection(2, 2, "the cut leaves a caret");
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::TextScrap);
  // The cut left the 4 bytes "onwo", so this caret is at the end and the paste appends.
  SetFrontTextSelection(4, 4);
  PasteIntoFrontText();
  EXPECT_EQ(Text(), "onwoe\rt");

  // Another program's text comes into the scrap when a paste asks for it.
  os::Headless().OtherProgramTakesClipboard("x\ny");
  ClipboardChangedExternally();
  // Asked before Scrap, which only reads the handle and does not itself fetch anything from the
  // clipboard. The newline arrives as a return.
  EXPECT_EQ(TextScrapLength(), 3);
  EXPECT_EQ(Scrap(), "x\ry");
  SetFrontTextSelection(0, 2);
  PasteIntoFrontText();
  EXPECT_EQ(Text(), "x\rywoe\rt");
  ExpectSelection(3, 3, "the caret after the other program's text");
}

TEST_F(TextEditing, AClipboardWithoutTextPastesNothing) {
  UseText("keep", 1, 3);
  // A single pixel is offered and no text at all, so the scrap has nothing to take.
  os::Headless().OtherProgramOffersImage(os::ClipboardImageData{1, 1, {0, 0, 0, 255}});
  ClipboardChangedExternally();
  EXPECT_EQ(TextScrapLength(), 0);
  CountedString counted;
  EXPECT_FALSE(TextScrapAsCountedString(&counted));
  // Four bytes against a limit of 100 leave ample room, so the refusal comes from the missing text
  // and not from the length.
  EXPECT_FALSE(PasteIntoFrontTextWithinLimit(100));
  PasteIntoFrontText();
  EXPECT_EQ(Text(), "keep");
  ExpectSelection(1, 3, "nothing pasted");
}

TEST_F(TextEditing, SwappingWithTheSavedTextUndoesAndRedoes) {
  UseText("abcdef", 2, 4);
  // The saved text is still empty after SetUp. The swap therefore deletes "cd" and saves it, and
  // the second swap puts it back selected, ready to be swapped out again.
  SwapFrontTextSelectionWithSaved();
  EXPECT_EQ(Text(), "abef");
  ExpectSelection(2, 2, "an empty saved text leaves a caret");
  EXPECT_EQ(Saved(), "cd");
  SwapFrontTextSelectionWithSaved();
  EXPECT_EQ(Text(), "abcdef");
  ExpectSelection(2, 4, "the restored bytes selected");
  EXPECT_EQ(Saved(), "");

  SetFrontTextSelection(0, 3);
  SaveFrontTextSelection();
  EXPECT_EQ(Saved(), "abc");
  // With a caret the swap only inserts: "abc" goes in at 6, and the empty selection becomes the
  // new saved text.
  SetFrontTextSelection(6, 6);
  SwapFrontTextSelectionWithSaved();
  EXPECT_EQ(Text(), "abcdefabc");
  ExpectSelection(6, 9, "the saved bytes inserted and selected");

  // Without memory nothing changes.
  const std::string before = Text();
  const std::string saved = Saved();
  // The selection is now 6 to 9, so the swap has three bytes to copy before it may change
  // anything. That copy is what fails.
  FailNextAllocations(1000);
  SwapFrontTextSelectionWithSaved();
  ClearAllocationFailures();
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(Saved(), saved);
  ExpectSelection(6, 9, "a failed swap");
}

TEST_F(TextEditing, LinesAreSelectedEndedAndMeasured) {
  // The returns are at 2 and 5, so the lines start at 0, 3 and 6 and the text ends at 8. The caret
  // at 4 is in "cd".
  UseText("ab\rcd\ref", 4, 4);
  SelectFrontTextCaretLine();
  ExpectSelection(3, 6, "the line with its return");
  MoveFrontTextCaretToLineEnd();
  ExpectSelection(5, 5, "before the line's return");
  SetFrontTextSelection(1, 7);
  SelectFrontTextCaretLine();
  ExpectSelection(1, 7, "a range is left alone");
  // No return ends the last line, so its end is the length of the text, 8.
  SetFrontTextSelection(7, 7);
  MoveFrontTextCaretToLineEnd();
  ExpectSelection(8, 8, "the last line ends at the text's end");

  // The second line starts at 4 and has blanks at 4, 5 and 6. The caret at 5 stands among them,
  // and all three still count.
  UseText("  x\r   y", 5, 5);
  EXPECT_EQ(FrontTextCaretLineIndent(), 3);
  SetFrontTextSelection(1, 1);
  EXPECT_EQ(FrontTextCaretLineIndent(), 2);
  UseText("   ", 0, 0);
  EXPECT_EQ(FrontTextCaretLineIndent(), 3) << "counted to the end of the text";
}

TEST_F(TextEditing, TheTextComesOutCutAt255BytesOrWholeAsABlock) {
  // 255 is the most a one-byte length can state, so 300 bytes must be cut in the counted string
  // but not in the block.
  const std::string long_text(300, 'w');
  UseText(long_text, 0, 0);
  CountedString counted;
  FrontTextAsCountedString(&counted);
  EXPECT_EQ(fixtures::TextOf(counted), std::string(255, 'w'));
  BlockId block = kNoBlock;
  ASSERT_TRUE(CopyFrontTextToBlock(&block));
  EXPECT_EQ(BlockSize(block), 300);
  // The block belongs to the caller after the copy, so the test frees it.
  FreeBlockIfAny(block);
  ReplaceAllFrontText(fixtures::Counted("new"));
  EXPECT_EQ(Text(), "new");
  // Offset 1 to 2 is the 'e' of "new", which two bytes replace.
  SetFrontTextSelection(1, 2);
  ReplaceFrontTextSelection(fixtures::Counted("EE"));
  EXPECT_EQ(Text(), "nEEw");
}

}  // namespace
}  // namespace korvel
