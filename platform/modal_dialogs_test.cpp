/*
 * Tests the dialog templates, the modal runner and the item helpers against the headless os layer.
 * A dialog test usually scripts the user's actions for a template, runs a RecordingDialog whose
 * callbacks play the handler's part, then checks the recorded hits and the run's snapshots. The
 * first snapshot shows the dialog as the opening call left it, and the last shows it at the end.
 * The alert position and capitalisation helpers need no dialog and are called directly.
 */
#include "platform/modal_dialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;
using os::DialogAction;

TEST(DialogTemplates, EachNamesItsDefaultAndCancelButtons) {
  struct Case {
    int16_t id;
    const char* title;
    int16_t defaultButton;
    const char* cancelText;
  };
  // Escape and the close box press a button that ends the dialog safely: "&No" rather than
  // "&Yes", "OK" rather than "&Help".
  const Case cases[] = {
      {701, "Problem", 1, "OK"},          {600, "Closing Datafile", 1, "&Cancel"},
      {605, "YesNo", 1, "&No"},           {601, "Prompt for Text", 1, "&Cancel"},
      {1043, "Prompt for Entry", 1, "Cancel"}, {505, "Credits", 1, "OK"},
      {680, "Preferences", 1, "&Cancel"}, {502, "About", 1, "OK"},
      {620, "Syntax Error", 2, "OK"},     {610, "Duplicate Variable Name", 3, "O&K"},
      {132, "ConvertFile", 1, "Cancel"},  {133, "Clean DataFile", 1, "&Cancel"},
      {134, "Clean DataFile", 1, "&Cancel"},
      {630, "Trashed Icon Used", 1, "Cancel"}, {631, "Trashed Relation Used", 1, "Cancel"},
      {1042, "Goto Case", 1, "Cancel"},   {615, "Locate Icon", 1, "Cancel"},
      {673, "Scale Slider", 1, "Cancel"},
      {1041, "Find", 1, "Cancel"},
      {508, "Generate Patterned Data", 1, "Cancel"},
      {602, "Import or Paste Variables:", 1, "&Cancel"},
      {603, "Fixed Format Field Definition", 1, "Cancel"},
      {604, "Copy Table", 1, "&Cancel"},  {730, "Set Delimiters", 1, "Cancel"},
      {129, "", 1, "Cancel"},
      {650, "Sorting Options", 1, "Cancel"}, {750, "Ranking Options", 1, "Cancel"},
      {160, "Sampling", 1, "Cancel"},
      {503, "Generate Random Data", 1, "Cancel"},
  };
  // Comparing the sizes first makes a template added without a row here fail, which the loop over
  // the rows alone would not notice.
  ASSERT_EQ(DialogTemplates().size(), std::size(cases));
  for (const Case& c : cases) {
    const os::DialogTemplate* t = FindDialogTemplate(c.id);
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(t->title, c.title);
    EXPECT_EQ(t->defaultButton, c.defaultButton) << c.id;
    std::map<int16_t, const os::DialogItemTemplate*> items;
    for (const os::DialogItemTemplate& item : t->items) {
      // The insertion reports false for a number already present, so two items of one template
      // cannot share a number.
      EXPECT_TRUE(items.emplace(item.id, &item).second) << c.id << " item " << item.id;
      // Every item lies on the grid.
      EXPECT_GE(item.row, 0);
      // Row plus span is the first row after the item, so it may equal the row count: an item at
      // row 3 spanning 2 fits a grid of 5 rows.
      EXPECT_LE(item.row + item.rowSpan, t->rows) << c.id << " item " << item.id;
      EXPECT_LE(item.column + item.columnSpan, t->columns) << c.id << " item " << item.id;
    }
    // This has to stop the test first, because indexing the map with a missing number would add a
    // null pointer and the next line would follow it.
    ASSERT_TRUE(items.contains(t->cancelButton)) << c.id;
    EXPECT_EQ(items[t->cancelButton]->kind, os::DialogItemKind::Button);
    EXPECT_EQ(items[t->cancelButton]->text, c.cancelText) << c.id;
    EXPECT_EQ(items[t->defaultButton]->kind, os::DialogItemKind::Button);
  }
  EXPECT_EQ(FindDialogTemplate(999), nullptr);
}

// A handler that fills items on opening and records every hit, ending on item 1 or 2.
struct RecordingDialog : DialogDescriptor {
  std::vector<int32_t> hits;
  // Runs inside the opening call, when the helpers already have a window to act on.
  std::function<void()> onOpen;
  // Runs before the end flag is set, so the helpers can still read and change items on the closing
  // hit.
  std::function<void(int32_t)> onHit;
};

// The opening call returns before anything is recorded, so hits holds only items the user's
// actions reached, in order.
void Recording(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<RecordingDialog&>(descriptor);
  if (dialog.message == 0) {
    if (dialog.onOpen) dialog.onOpen();
    return;
  }
  dialog.hits.push_back(dialog.item);
  if (dialog.onHit) dialog.onHit(dialog.item);
  if (dialog.item == 1 || dialog.item == 2) dialog.end = true;
}

// Passes on the runner's code, which is 1 when a hit on item 1 or 2 ended the dialog.
int32_t RunRecording(RecordingDialog& dialog, int16_t templateId) {
  dialog.templateId = templateId;
  dialog.handler = Recording;
  return RunModalDialog(dialog);
}

TEST(ModalDialogs, EveryTemplateAnswersEnterEscapeAndTheCloseBox) {
  for (const os::DialogTemplate& t : DialogTemplates()) {
    struct Case {
      DialogAction action;
      int16_t button;
    };
    for (const Case& c : {Case{DialogAction::Enter(), t.defaultButton},
                          Case{DialogAction::Escape(), t.cancelButton},
                          Case{DialogAction::CloseBox(), t.cancelButton}}) {
      os::Headless().Dialogs().Script(t.id, {c.action});
      // A fresh record for each action, so that the first hit belongs to this run and not to the
      // one before.
      RecordingDialog dialog;
      RunRecording(dialog, t.id);
      ASSERT_FALSE(dialog.hits.empty()) << t.id;
      // Only the first hit is compared. The default button of template 610 is 3, which the
      // recording handler does not end on, so that run is not bound to close with this hit.
      EXPECT_EQ(dialog.hits.front(), c.button) << t.id;
    }
  }
}

// Typing into item 4 gives one hit, and the handler rewrites item 4 during it. If that change were
// reported too, the hits would be 4, 4, 1 instead of 4, 1.
TEST(ModalDialogs, TheHandlersOwnChangesSendNoHit) {
  RecordingDialog dialog;
  dialog.onOpen = [] {
    PutItemText(4, Counted("12"));
    FocusItemSelectAll(4);
    DisableItem(3);
  };
  dialog.onHit = [](int32_t item) {
    if (item == 4) PutItemText(4, Counted("changed by the handler"));
  };
  os::Headless().Dialogs().Script(kEntryPromptTemplate,
                                  {DialogAction::Type(4, "13"), DialogAction::Click(1)});
  EXPECT_EQ(RunRecording(dialog, kEntryPromptTemplate), kDialogEndedByHandler);
  EXPECT_EQ(dialog.hits, (std::vector<int32_t>{4, 1}));
  const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kEntryPromptTemplate);
  // Taken after the opening call and before the typing, so it still shows 12 and the focus the
  // handler set.
  const os::DialogSnapshot& opened = run->snapshots.front();
  EXPECT_EQ(opened.Item(4).text, "12");
  EXPECT_EQ(opened.focusedItem, 4);
  EXPECT_TRUE(opened.textSelected);
  EXPECT_FALSE(opened.Item(3).enabled);
  EXPECT_EQ(run->Last().Item(4).text, "changed by the handler");
  // Each helper's guard has put the flag back; left set, it would silence every later hit.
  EXPECT_FALSE(GetDialogState().suppressItemNotifications);
}

TEST(ModalDialogs, ItemTextCrossesAsUtf8AndReadsBackCutTo255Bytes) {
  CountedString readBack;
  RecordingDialog dialog;
  // Mac Roman curly quotes and the ellipsis stay what they are.
  dialog.onOpen = [] { PutItemText(3, Counted("\xd2quoted\xd3\xc9")); };
  // Reads on every hit, so the closing click reads the item again and the checks below see that
  // last reading.
  dialog.onHit = [&readBack](int32_t) { ReadItemText(4, &readBack); };
  // The opening quote is three bytes in UTF-8 but one, \xd2, in Mac Roman. The 301 characters are
  // cut after conversion, which leaves the quote and 254 x's, 255 bytes in all; cutting the UTF-8
  // at 255 bytes first would leave only 252 x's.
  std::string typed = "\xe2\x80\x9c" + std::string(300, 'x');
  os::Headless().Dialogs().Script(kEntryPromptTemplate,
                                  {DialogAction::Type(4, typed), DialogAction::Click(1)});
  RunRecording(dialog, kEntryPromptTemplate);
  const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kEntryPromptTemplate);
  EXPECT_EQ(run->Last().Item(3).text, "\xe2\x80\x9cquoted\xe2\x80\x9d\xe2\x80\xa6");
  ASSERT_EQ(CountedLength(readBack), 255);
  EXPECT_EQ(TextOf(readBack), "\xd2" + std::string(254, 'x'));
}

// The default number format takes its digits from word preference 1 and its notation from
// word preference 3; the expected texts are C's "%.4g" and "%.2g" of the numbers, with the
// locale's decimal separator.
TEST(ModalDialogs, AValueShowsInTheDefaultNumberFormat) {
  struct Case {
    uint16_t digits;
    uint8_t decimal;
    double number;
    const char* shown;
  };
  const Case cases[] = {
      {4, '.', 1234.5678, "1235"},   {4, '.', 3.14159, "3.142"},
      {4, ',', 2.5, "2,5"},          {2, '.', 0.126, "0.13"},
      {2, ',', -98.76, "-99"},       {4, '.', 17, "17"},
  };
  // The digits are significant digits, not decimals: 1234.5678 with 4 shows 1235, and 0.126 with 2
  // shows 0.13. A whole number gets no padding, so 17 stays 17.
  for (const Case& c : cases) {
    SetWordPreference(1, c.digits);
    SetWordPreference(3, 0);
    SetLocaleSeparatorBytes(c.decimal, c.decimal == ',' ? '.' : ',');
    RecordingDialog dialog;
    // The value is written during the opening call, so the first snapshot already holds the
    // formatted text.
    dialog.onOpen = [&c] { PutItemValue(3, c.number); };
    os::Headless().Dialogs().Script(kEntryPromptTemplate, {DialogAction::Click(1)});
    RunRecording(dialog, kEntryPromptTemplate);
    const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kEntryPromptTemplate);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->snapshots.front().Item(3).text, c.shown) << c.number;
  }
  // The separators outlast the dialog, so they are put back for the tests that follow.
  SetLocaleSeparatorBytes('.', ',');
}

TEST(ModalDialogs, ADialogIsCentredOverItsOwnerWhenTheOwnerIsLargeEnough) {
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  const os::DialogTemplate& t = *FindDialogTemplate(kEntryPromptTemplate);
  // Worked out from the template's grid, so the expected rectangles follow when the template
  // changes size.
  const int32_t width = t.columns * os::HeadlessDialogs::kCellWidth + 24;
  const int32_t height = t.rows * os::HeadlessDialogs::kCellHeight + 24;
  // Rectangles are top, left, bottom, right: 50, 100, 651, 901 is 601 high and 801 wide. In the
  // last row the owner is 480 wide but 73 - 10 = 63 high, one short of the 64 needed; the 64 by 64
  // owner above it just passes.
  struct Case {
    os::WindowRect owner;
    os::WindowRect placed;
  };
  const Case cases[] = {
      // left = 100 + (801 - width) / 2, toward zero; the same for top.
      {{50, 100, 651, 901}, {50 + (601 - height) / 2, 100 + (801 - width) / 2,
                             50 + (601 - height) / 2 + height, 100 + (801 - width) / 2 + width}},
      // Smaller than the dialog: centred all the same, standing out on both sides.
      {{0, 0, 64, 64}, {(64 - height) / 2, (64 - width) / 2, (64 - height) / 2 + height,
                        (64 - width) / 2 + width}},
      // Under 64 pixels one way: left where it was made.
      {{10, 20, 73, 500}, {10, 20, 10 + height, 20 + width}},
  };
  for (const Case& c : cases) {
    // No other dialog is open here, so the main window is the owner the dialog is centred over.
    dialogs.SetMainWindowRect(c.owner);
    RecordingDialog dialog;
    RunRecording(dialog, kEntryPromptTemplate);
    EXPECT_EQ(dialogs.LastRun(kEntryPromptTemplate)->rect, c.placed)
        << c.owner.bottom << " x " << c.owner.right;
  }
}

// The inner dialog runs from start to end within one hit of the outer one. Typing into outer item
// 4 opens it, Escape presses its button 2, and only then does the outer handler go on and later
// receive the click on 1.
TEST(ModalDialogs, ANestedDialogIsOwnedByTheOuterOneAndTheHelpersComeBack) {
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  RecordingDialog outer;
  RecordingDialog inner;
  inner.onOpen = [] { PutItemText(3, Counted("inner")); };
  outer.onHit = [&inner](int32_t item) {
    // The closing click on button 1 arrives here too and must not run the inner dialog a second
    // time.
    if (item != 4) return;
    EXPECT_EQ(GetDialogState().descriptor->templateId, kEntryPromptTemplate);
    RunRecording(inner, kTextPromptTemplate);
    EXPECT_EQ(GetDialogState().descriptor->templateId, kEntryPromptTemplate);
    // Shows that the window came back as well as the descriptor: the text has to land in the outer
    // dialog, while the inner one keeps its own.
    PutItemText(3, Counted("outer again"));
  };
  dialogs.Script(kEntryPromptTemplate, {DialogAction::Type(4, "x"), DialogAction::Click(1)});
  dialogs.Script(kTextPromptTemplate, {DialogAction::Escape()});
  RunRecording(outer, kEntryPromptTemplate);
  EXPECT_EQ(inner.hits, std::vector<int32_t>{2});
  EXPECT_EQ(dialogs.LastRun(kTextPromptTemplate)->ownerTemplateId, kEntryPromptTemplate);
  EXPECT_EQ(dialogs.LastRun(kTextPromptTemplate)->Last().Item(3).text, "inner");
  // An owner template of 0 marks a dialog opened with no other dialog around it.
  EXPECT_EQ(dialogs.LastRun(kEntryPromptTemplate)->ownerTemplateId, 0);
  EXPECT_EQ(dialogs.LastRun(kEntryPromptTemplate)->Last().Item(3).text, "outer again");
  // The outermost run puts back what it found, which was no descriptor and no window.
  EXPECT_EQ(GetDialogState().descriptor, nullptr);
  EXPECT_EQ(GetDialogState().dialogWindow, os::kNoDialog);
}

// Covers both ways to fail, a known template the os layer refuses to make and a number with no
// template. The caller sees the same answer for each.
TEST(ModalDialogs, ADialogThatCannotBeMadePostsASystemErrorAndAnswersMinusOne) {
  os::Headless().Dialogs().ScriptNotMade(kEntryPromptTemplate);
  RecordingDialog dialog;
  EXPECT_EQ(RunRecording(dialog, kEntryPromptTemplate), -1);
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, kUnknownSystemErrorNumber);
  // Cleared so that the last check cannot pass on the error left by the first run.
  ResetErrorState();
  RecordingDialog unknown;
  EXPECT_EQ(RunRecording(unknown, 4242), -1);  // no such template
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
}

TEST(ModalDialogs, TheCheckAndRadioHelpersShowTheirFlags) {
  bool flag = false;
  bool pair = true;
  int16_t offset = 0;
  RecordingDialog dialog;
  // Brings the items in line with the starting flags: pair true means 3 is marked and 4 is not,
  // and offset 0 from item 5 means 5 is marked. The helpers work from these variables and do not
  // read the marks back from the dialog.
  dialog.onOpen = [&] {
    SetCheckPair(3, 4, true);
    SetCheckBox(5, true);
  };
  dialog.onHit = [&](int32_t item) {
    if (item == 15) ToggleCheckBox(15, &flag);
    // Item 4 stands for false, so the click turns pair over, which clears 3 and marks 4.
    if (item == 4) ChooseOfTwoButtons(3, 4, &pair, false);
    if (item == 6) SelectRadioInGroup(5, 6, &offset);
  };
  os::Headless().Dialogs().Script(kPreferencesTemplate,
                                  {DialogAction::Click(15), DialogAction::Click(4),
                                   DialogAction::Click(6), DialogAction::Click(1)});
  RunRecording(dialog, kPreferencesTemplate);
  const os::DialogSnapshot& last = os::Headless().Dialogs().LastRun(kPreferencesTemplate)->Last();
  EXPECT_TRUE(flag);
  EXPECT_TRUE(last.Item(15).checked);
  EXPECT_FALSE(pair);
  EXPECT_FALSE(last.Item(3).checked);
  EXPECT_TRUE(last.Item(4).checked);
  // The clicked item less the first of the group, 6 - 5.
  EXPECT_EQ(offset, 1);
  EXPECT_FALSE(last.Item(5).checked);
  EXPECT_TRUE(last.Item(6).checked);
}

TEST(ModalDialogs, ComboBoxesStartAtTheirInitialEntryWhenItExists) {
  int16_t selection = -1;
  int16_t chosen = -1;
  // Gives one letter for each index, so entry 1 is b. It captures nothing, which lets it convert
  // to the plain function pointer FillComboBox takes.
  auto names = [](int16_t index, CountedString* text) {
    CountedFromBytes({reinterpret_cast<const uint8_t*>("abc") + index, 1}, text);
  };
  // With three entries, 2 is the last valid index, 3 is the first past the end and -1 lies below
  // the start; the last two must fall back to 0.
  for (int16_t initial : {int16_t{2}, int16_t{3}, int16_t{-1}}) {
    RecordingDialog dialog;
    dialog.onOpen = [&] { FillComboBox(17, 3, names, &selection, initial); };
    dialog.onHit = [&](int32_t item) {
      if (item == 17) GetComboSelection(17, &chosen);
    };
    os::Headless().Dialogs().Script(kPreferencesTemplate,
                                    {DialogAction::Choose(17, 1), DialogAction::Click(1)});
    RunRecording(dialog, kPreferencesTemplate);
    // Choosing entry 1 leaves this variable alone, since only FillComboBox writes it; the user's
    // choice reaches chosen through GetComboSelection.
    EXPECT_EQ(selection, initial == 2 ? 2 : 0) << initial;
    EXPECT_EQ(chosen, 1);
    const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kPreferencesTemplate);
    EXPECT_EQ(run->snapshots.front().Item(17).entries,
              (std::vector<std::string>{"a", "b", "c"}));
    // The opening snapshot comes before the choice, so it shows the starting entry rather than
    // entry 1.
    EXPECT_EQ(run->snapshots.front().Item(17).selection, selection);
  }
}

TEST(AlertPosition, CentresAcrossAndAQuarterDownBelowTheOffset) {
  struct Case {
    PixelRect box;
    PixelRect area;
    int16_t offset;
    PixelPoint point;
  };
  // In the second row the area is 480 high and 641 wide, so top is 10 + 380 / 4 = 105 and left is
  // 30 + 441 / 2 = 250; the box's own position of 5, 5 plays no part. The third row comes to 1 -
  // 50 = -49 and 0, where rounding down would give -50 and -1.
  const Case cases[] = {
      // left = 0 + (640 - 200) / 2 = 220; top = 0 + 20 + ((480 - 20) - 100) / 4 = 110.
      {{0, 0, 100, 200}, {0, 0, 480, 640}, 20, {110, 220}},
      {{5, 5, 105, 205}, {10, 30, 490, 671}, 0, {10 + 95, 30 + 220}},
      // A box larger than the area: negative halves divide toward zero.
      {{0, 0, 300, 101}, {0, 0, 100, 100}, 1, {1 + (99 - 300) / 4, (100 - 101) / 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlertPosition(c.box, c.area, c.offset), c.point) << c.box.right;
  }
}

// The byte \x8a is a lower-case accented letter in Mac Roman and must stay, since only ASCII
// letters are raised. Its literal is split because the b after it would otherwise be read as
// another digit of the escape.
TEST(CapitaliseFirstLetter, OnlyALowerCaseFirstLetter) {
  for (auto [in, out] : {std::pair{"please", "Please"}, std::pair{"Please", "Please"},
                         std::pair{"1st", "1st"}, std::pair{"", ""},
                         std::pair{"\x8a" "b", "\x8a" "b"}}) {
    CountedString text = Counted(in);
    CapitaliseFirstLetter(&text);
    EXPECT_EQ(TextOf(text), out);
  }
}

}  // namespace
}  // namespace korvel
