/*
 * Runs dialogs on the headless backend, which plays a script of user actions in place of a user. A
 * script is set for a template id before RunModalDialog; the client then gets its calls during the
 * run, and the test reads the code, the hits and the recorded snapshots afterwards. The last tests
 * cover the pattern conversion and the scripted answers of the Save dialog.
 */
#include "os/dialog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "os/headless/headless.h"

namespace korvel::os {
namespace {

// OK (1, default), Cancel (2), an edit (3), a check box (4), two radios (5, 6), a list (7).
DialogTemplate Sample() {
  DialogTemplate t;
  t.id = 9000;
  t.title = "Sample";
  t.rows = 4;
  t.columns = 3;
  t.defaultButton = 1;
  t.cancelButton = 2;
  // The numbers after each text are row, column, row span, column span and radio group. The edit
  // fills the three columns of row 0, and the two radios share group 1.
  t.items = {
      {1, DialogItemKind::Button, "OK", 3, 2, 1, 1, 0},
      {2, DialogItemKind::Button, "&Cancel", 3, 1, 1, 1, 0},
      {3, DialogItemKind::Edit, "start", 0, 0, 1, 3, 0},
      {4, DialogItemKind::CheckBox, "&Box", 1, 0, 1, 1, 0},
      {5, DialogItemKind::RadioButton, "&a", 2, 0, 1, 1, 1},
      {6, DialogItemKind::RadioButton, "&b", 2, 1, 1, 1, 1},
      {7, DialogItemKind::DropDownList, "", 1, 1, 1, 2, 0},
  };
  return t;
}

// Records every hit and ends on button 1 or 2 with the button's number.
class Recorder : public DialogClient {
 public:
  void DialogOpened(DialogHandle dialog) override {
    handle = dialog;
    // The entries go in before the selection, which names an entry by its place. None of these
    // changes sends a hit, so the recorded hits come from the script alone.
    AddDialogListEntry(dialog, 7, "one");
    AddDialogListEntry(dialog, 7, "two");
    SetDialogListSelection(dialog, 7, 0);
    SetDialogItemChecked(dialog, 5, true);
    SetDialogItemText(dialog, 3, "set");
  }
  void DialogItemHit(DialogHandle dialog, int16_t item) override {
    hits.push_back(item);
    // Hits on other items are only recorded and the dialog goes on.
    if (item == 1 || item == 2) EndModalDialog(dialog, item);
  }
  DialogHandle handle = kNoDialog;
  std::vector<int16_t> hits;
};

TEST(HeadlessDialogs, UserActionsHitAndTheProgramsOwnChangesDoNot) {
  HeadlessDialogs& dialogs = Headless().Dialogs();
  dialogs.Script(9000, {DialogAction::Type(3, "typed"), DialogAction::Click(4),
                        DialogAction::Click(5),  // already on: nothing
                        DialogAction::Click(6), DialogAction::Choose(7, 1),
                        DialogAction::Choose(7, 5),  // no such entry
                        DialogAction::Click(1), DialogAction::Click(4)});
  Recorder recorder;
  DialogTemplate t = Sample();
  EXPECT_EQ(RunModalDialog(t, recorder), 1);
  // Five of the eight actions hit. Radio 5 was turned on in DialogOpened, the list has no entry 5,
  // and the last click comes after button 1 has ended the dialog.
  EXPECT_EQ(recorder.hits, (std::vector<int16_t>{3, 4, 6, 7, 1}));

  const DialogRunRecord* run = dialogs.LastRun(9000);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->hits, 5);
  EXPECT_FALSE(run->endedOtherwise);
  // The first snapshot is taken after DialogOpened has run, so the edit holds "set" and no longer
  // the template's "start".
  const DialogSnapshot& opened = run->snapshots.front();
  EXPECT_EQ(opened.step, "opened");
  EXPECT_EQ(opened.Item(3).text, "set");
  EXPECT_TRUE(opened.Item(5).checked);
  EXPECT_EQ(opened.Item(7).entries, (std::vector<std::string>{"one", "two"}));
  const DialogSnapshot& last = run->Last();
  EXPECT_EQ(last.step, "click 1");  // the click after the end was not played
  EXPECT_EQ(last.Item(3).text, "typed");
  EXPECT_TRUE(last.Item(4).checked);
  // Turning on radio 6 turned off radio 5 of the same group.
  EXPECT_FALSE(last.Item(5).checked);
  EXPECT_TRUE(last.Item(6).checked);
  EXPECT_EQ(last.Item(7).selection, 1);
  EXPECT_EQ(dialogs.OpenCount(), 0);
}

TEST(HeadlessDialogs, EnterEscapeAndTheCloseBoxPressTheirButtons) {
  struct Case {
    DialogAction action;
    int32_t code;
  };
  const Case cases[] = {{DialogAction::Enter(), 1},
                        {DialogAction::Escape(), 2},
                        {DialogAction::CloseBox(), 2}};
  for (const Case& c : cases) {
    // A script serves one run, so it is set again for each case and none is left for the run after
    // the loop.
    Headless().Dialogs().Script(9000, {c.action});
    Recorder recorder;
    DialogTemplate t = Sample();
    EXPECT_EQ(RunModalDialog(t, recorder), c.code);
  }
  // No script: the user closes it.
  Recorder recorder;
  DialogTemplate t = Sample();
  EXPECT_EQ(RunModalDialog(t, recorder), 2);
  EXPECT_EQ(Headless().Dialogs().LastRun(9000)->Last().step, "close box");
}

// Greys the default button and never ends its dialog, whatever is hit.
class Stubborn : public DialogClient {
 public:
  void DialogOpened(DialogHandle dialog) override { EnableDialogItem(dialog, 1, false); }
  void DialogItemHit(DialogHandle, int16_t item) override { hits.push_back(item); }
  std::vector<int16_t> hits;
};

TEST(HeadlessDialogs, GreyedItemsTakeNoActionAndAnUnendedDialogEndsOtherwise) {
  // Both actions aim at the greyed button 1, Enter because it is the default, and are lost. When
  // the script runs out the close box presses button 2, which this client only records, so the run
  // is ended for it with code 0.
  Headless().Dialogs().Script(9000, {DialogAction::Click(1), DialogAction::Enter()});
  Stubborn client;
  DialogTemplate t = Sample();
  EXPECT_EQ(RunModalDialog(t, client), 0);
  EXPECT_EQ(client.hits, std::vector<int16_t>{2});  // only the close box reached it
  EXPECT_TRUE(Headless().Dialogs().LastRun(9000)->endedOtherwise);
}

TEST(HeadlessDialogs, ADialogThatCannotBeMadeIsNeverOpened) {
  Headless().Dialogs().ScriptNotMade(9000);
  Recorder recorder;
  DialogTemplate t = Sample();
  // Cleared first, so that a value found afterwards was set by the failed run.
  errno = 0;
  EXPECT_EQ(RunModalDialog(t, recorder), kDialogNotMade);
  EXPECT_NE(errno, 0);
  // The handle keeps its starting value because DialogOpened never came.
  EXPECT_EQ(recorder.handle, kNoDialog);
  EXPECT_FALSE(Headless().Dialogs().LastRun(9000)->made);
}

// Runs a second dialog from inside a hit of the first. The outer one ends with 7, which is no
// button's number, so its code cannot be mistaken for the inner one's.
class Nesting : public DialogClient {
 public:
  void DialogOpened(DialogHandle dialog) override { outer = dialog; }
  void DialogItemHit(DialogHandle dialog, int16_t item) override {
    if (item == 4) {
      Recorder inner;
      DialogTemplate t = Sample();
      // An id of its own keeps the inner dialog's script and run record apart from the outer's.
      t.id = 9001;
      innerCode = RunModalDialog(t, inner);
      innerHandle = inner.handle;
      // Back in the outer dialog, its items answer again.
      SetDialogItemText(dialog, 3, "after");
    }
    if (item == 1) EndModalDialog(dialog, 7);
  }
  DialogHandle outer = kNoDialog;
  DialogHandle innerHandle = kNoDialog;
  int32_t innerCode = 0;
};

TEST(HeadlessDialogs, NestedDialogsAreOwnedByTheOuterOne) {
  HeadlessDialogs& dialogs = Headless().Dialogs();
  dialogs.SetMainWindowRect({10, 20, 610, 820});
  dialogs.Script(9000, {DialogAction::Click(4), DialogAction::Click(1)});
  dialogs.Script(9001, {DialogAction::Escape()});
  Nesting nesting;
  DialogTemplate t = Sample();
  EXPECT_EQ(RunModalDialog(t, nesting), 7);
  // Escape pressed the cancel button, and the inner Recorder ended with that button's number.
  EXPECT_EQ(nesting.innerCode, 2);
  EXPECT_NE(nesting.innerHandle, nesting.outer);
  const DialogRunRecord* outer = dialogs.LastRun(9000);
  const DialogRunRecord* inner = dialogs.LastRun(9001);
  // Owner 0 stands for no owning dialog; the outer one belongs to the main window.
  EXPECT_EQ(outer->ownerTemplateId, 0);
  EXPECT_EQ(inner->ownerTemplateId, 9000);
  // The rect runs top, left, bottom, right. Four rows of 26 plus 24 make a height of 128, three
  // columns of 90 plus 24 a width of 294, so the main window's corner (10, 20) gives {10, 20, 138,
  // 314}.
  EXPECT_EQ(outer->Last().Item(3).text, "after");
  // A grid of 4 rows and 3 columns, at its owner's top left.
  EXPECT_EQ(outer->rect, (WindowRect{10, 20, 10 + 4 * 26 + 24, 20 + 3 * 90 + 24}));
  // The inner dialog has the same grid and sits at the outer one's top left, which is the same
  // point.
  EXPECT_EQ(inner->rect, outer->rect);
  // The handle of a dialog that has ended no longer answers.
  EXPECT_FALSE(SetDialogItemText(nesting.outer, 3, "x"));
  EXPECT_FALSE(DialogItemText(nesting.innerHandle, 3));
}

TEST(FileChooserPatterns, MatchEveryCase) {
  EXPECT_EQ(AnyCaseGlob("*.kvl"), "*.[kK][vV][lL]");
  // Upper-case patterns give the same lower-first pairs as lower-case ones.
  EXPECT_EQ(AnyCaseGlob("*.VSK"), "*.[vV][sS][kK]");
  EXPECT_EQ(AnyCaseGlob("*.*"), "*.*");
  EXPECT_EQ(AnyCaseGlob("a[bc]d?1"), "[aA][bc][dD]?1");
}

TEST(FileChoosers, SaveAnswersAreScriptedAndCancelIsErrorZero) {
  HeadlessBackend& headless = Headless();
  // Only one answer is scripted: the first call uses it up and the second counts as cancelled.
  headless.ScriptSaveFileAnswer({"/tmp/A.KVL", 0});
  SaveFileRequest request;
  request.filters = {{"Datafile", "*.kvl"}};
  request.suggestedName = "A.kvl";
  EXPECT_EQ(RunSaveFileDialog(request), std::optional<std::string>("/tmp/A.KVL"));
  EXPECT_EQ(CommonDialogError(), 0u);
  EXPECT_EQ(RunSaveFileDialog(request), std::nullopt);
  EXPECT_EQ(CommonDialogError(), 0u);
  // The cancelled request is logged as well.
  ASSERT_EQ(headless.SaveFileDialogLog().size(), 2u);
  EXPECT_EQ(headless.SaveFileDialogLog()[0].suggestedName, "A.kvl");
}

}  // namespace
}  // namespace korvel::os
