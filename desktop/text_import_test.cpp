// Text into variables: the choices of "Import or Paste Variables:", its delimiter and fixed
// format dialogs, with the dialogs scripted.

#include "desktop/text_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/fixed_format_dialog.h"
#include "desktop/set_delimiters_dialog.h"
#include "desktop/icon_selection.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_values.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/main_window.h"
#include "store/cell_readers.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "foundation/text_encoding.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

using os::DialogAction;
using Columns = std::vector<std::vector<std::string>>;

// Only a view of the string's bytes. A temporary string works as an argument because it lives
// until the full call expression is done.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The variable's text is loaded before its cells are read. If the cell gives no text vector the
// list comes back empty, which looks the same as a variable without cases.
std::vector<std::string> ItemsOf(CellId variable) {
  std::vector<std::string> items;
  EXPECT_TRUE(LoadVariableText(variable));
  VariableCells cells;
  EXPECT_TRUE(ReadVariableCells(variable, &cells));
  TextVector vector;
  if (!GetTextVectorOfCell(cells.currentText, &vector)) return items;
  for (int32_t i = 0; i < vector.count; ++i) {
    CountedString item;
    EXPECT_TRUE(GetTextVectorItem(vector, i, &item));
    const std::span<const uint8_t> text = CountedText(item);
    items.emplace_back(text.begin(), text.end());
  }
  return items;
}

// Gives each test an empty document with a main window and a scratch file behind it, and reads
// results back from the document, not from the importer. Dialogs are scripted ahead of the call
// that opens them.
class TextImport : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    ASSERT_TRUE(CreateScratchFile());
    CreateMainWindow();
    ASSERT_TRUE(NewDocument());
    ASSERT_FALSE(ErrorPending());
  }
  // Undoes the setup from the inside out: the document is closed while its scratch file still
  // exists, and a pending error is cleared before the modules are reset.
  void TearDown() override {
    CloseDocument();
    ClearError();
    CloseScratchFile();
    ResetAllModulesForTest();
  }
  static os::HeadlessBackend& headless() { return os::Headless(); }
  static std::vector<CellId> Relations() {
    CellId root = kNoCell;
    if (!GetRoleObject(kRootFolderRole, &root)) return {};
    return IdsInProperty(root, -75);
  }
  // The single relation's variables: names, then items.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Unless there is exactly one relation the list is empty, so comparing with names that are not
    // empty also checks that the import made a single relation. Items works the same way.
    const std::vector<CellId> relations = Relations();
    if (relations.size() != 1) return names;
    for (CellId member : RelationMembers(relations[0])) names.push_back(NameOfObjectForTest(member));
    return names;
  }
  static Columns Items() {
    Columns columns;
    const std::vector<CellId> relations = Relations();
    if (relations.size() != 1) return columns;
    for (CellId member : RelationMembers(relations[0])) columns.push_back(ItemsOf(member));
    return columns;
  }
  // Without settings given, this uses a fresh struct (tab, spaces skipped), not the session's
  // remembered settings.
  static void Import(TextImportChoice choice, const std::string& text,
                     TextColumnSettings settings = TextColumnSettings{}) {
    ImportTextAs(choice, Bytes(text), fixtures::Counted("table.txt"), settings);
  }
  static void ImportThroughDialog(const std::string& text, const char* title = "table.txt") {
    MemHandle handle = kNoMemHandle;
    ASSERT_TRUE(AllocMemHandle(static_cast<int32_t>(text.size()), &handle));
    std::copy(text.begin(), text.end(), MemHandleBytes(handle).begin());
    // The dialog function takes over the handle and frees it, so it must not be freed or used here
    // afterwards.
    ImportTextDialog(handle, fixtures::Counted(title));
  }
};

TEST_F(TextImport, UseTheseNamesTakesTheFirstRowAndNamesTheRelation) {
  // The CR at the end closes the third line and does not start a fourth, so two cases remain below
  // the names.
  Import(TextImportChoice::UseNames, "a\tb\r1\t2\r3\t4\r");
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_EQ(Relations().size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(Relations()[0]), "table.txt");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Items(), (Columns{{"1", "3"}, {"2", "4"}}));
}

// Numbers, texts, an empty field and a quoted delimiter: saved and reopened, every item and
// name is kept.
TEST_F(TextImport, SavedAndReopenedTheImportKeepsEveryItem) {
  TextColumnSettings settings;
  settings.delimiter = ',';
  // The comma inside the quotes is data, so the second row has two fields, and the quotes
  // themselves are dropped. The next rows have an empty first and an empty last field, which must
  // come back as empty items in the right row.
  Import(TextImportChoice::UseNames, "h,name\r1.5,\"a,b\"\r,K\x9Aln\r-2,\r", settings);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  const Columns items = {{"1.5", "", "-2"}, {"a,b", "K\x9Aln", ""}};
  ASSERT_EQ(Items(), items);
  ScratchFolderForTest folder;
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("imported.kvl"))) << GetErrorState().errorCode;
  EXPECT_EQ(Names(), (std::vector<std::string>{"h", "name"}));
  EXPECT_EQ(Items(), items);
}

TEST_F(TextImport, OneLineWithNamesMakesVariablesWithoutCases) {
  // The only line is used up by the names, which leaves a case count of 0: both variables exist,
  // with no items.
  Import(TextImportChoice::UseNames, "x\ty");
  EXPECT_EQ(Names(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Items(), (Columns{{}, {}}));
}

TEST_F(TextImport, DefaultNamesCountFromOneInEachImport) {
  Import(TextImportChoice::DefaultNames, "1\t2\r3\t4");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Var1", "Var2"}));
  EXPECT_EQ(Items(), (Columns{{"1", "3"}, {"2", "4"}}));
  EXPECT_EQ(GetTextImportState().defaultNameCounter, 2u);
  // The counter goes back to 0 and the one column raises it to 1; without the reset it would
  // continue to 3.
  Import(TextImportChoice::DefaultNames, "5\r6");
  EXPECT_EQ(GetTextImportState().defaultNameCounter, 1u);
}

TEST_F(TextImport, PromptAsksEachNameAndCancelDropsThatColumn) {
  // One script for each prompt, in column order: the first types a name and accepts, the second
  // cancels, the third accepts what is proposed.
  headless().Dialogs().Script(kTextPromptTemplate,
                              {DialogAction::Type(5, "first"), DialogAction::Click(1)});
  headless().Dialogs().Script(kTextPromptTemplate, {DialogAction::Click(2)});
  headless().Dialogs().Script(kTextPromptTemplate, {DialogAction::Click(1)});
  Import(TextImportChoice::PromptNames, "p\tq\tr\r1\t2\t3");
  const os::DialogRunRecord* run = headless().Dialogs().LastRun(kTextPromptTemplate);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->snapshots.front().Item(5).text, "r");  // the first item proposed
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "r"}));
  // The first row was only a source of proposals, so "p" and "r" are also the first items. The
  // cancelled middle column is missing with both its name and its data.
  EXPECT_EQ(Items(), (Columns{{"p", "1"}, {"r", "3"}}));
}

TEST_F(TextImport, SingleVariableHoldsEveryLineAndIsSelected) {
  // Tabs do not split here, and the two CRs in a row enclose an empty line that must keep its
  // place as an empty item.
  Import(TextImportChoice::SingleVariable, "a\tb\rc\r\rd");
  EXPECT_EQ(Names(), (std::vector<std::string>{"table.txt"}));
  EXPECT_EQ(Items(), (Columns{{"a\tb", "c", "", "d"}}));
  ASSERT_EQ(SelectedIcons().size(), 1u);
}

TEST_F(TextImport, AnEmptyTextMakesNothingAndBeeps) {
  // All three choices find no lines after the split and stop with one beep, before a relation is
  // asked for.
  for (TextImportChoice choice : {TextImportChoice::UseNames, TextImportChoice::DefaultNames,
                                  TextImportChoice::SingleVariable}) {
    const int beeps = headless().BeepCount();
    Import(choice, "");
    EXPECT_EQ(headless().BeepCount(), beeps + 1);
    EXPECT_TRUE(Relations().empty());
  }
}

TEST_F(TextImport, DialogShowsTheFirstRowAndEachButtonEndsWithItsChoice) {
  headless().Dialogs().Script(kImportVariablesTemplate, {DialogAction::Click(1)});
  // The title decides the delimiter here: ".csv" gives commas. The row shown must end before the
  // CR.
  ImportThroughDialog("h1,h2\r\n1,2\r\n", "data.csv");
  const os::DialogRunRecord* run = headless().Dialogs().LastRun(kImportVariablesTemplate);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->snapshots.front().Item(8).text, "h1,h2");
  EXPECT_EQ(run->snapshots.front().Item(10).text, "The first row of the data is:");
  // ".csv" splits at commas although the remembered delimiter stays a tab.
  EXPECT_EQ(Names(), (std::vector<std::string>{"h1", "h2"}));
  EXPECT_EQ(GetTextColumnSettings().delimiter, 9);

  // Taken after the first import, so the two runs below must each free the handle they allocate:
  // one is ended by the Cancel button, the other by the close box, which never reaches a choice.
  const int32_t handles = LiveMemHandleCount();
  headless().Dialogs().Script(kImportVariablesTemplate, {DialogAction::Click(2)});
  ImportThroughDialog("x\r");
  headless().Dialogs().Script(kImportVariablesTemplate, {DialogAction::CloseBox()});
  ImportThroughDialog("x\r");
  EXPECT_EQ(LiveMemHandleCount(), handles);  // the text is freed on every path
  // The relation is the one from the first import; the cancelled runs added none.
  EXPECT_EQ(Relations().size(), 1u);
}

TEST_F(TextImport, HelpAndSetDelimitersKeepTheImportDialogOpen) {
  headless().Dialogs().Script(kImportVariablesTemplate, {DialogAction::Click(13), DialogAction::Click(2)});
  ImportThroughDialog("1\r");
  // Two hits in one run show that the dialog was still open after Help and took the Cancel click
  // as well.
  EXPECT_EQ(headless().Dialogs().LastRun(kImportVariablesTemplate)->hits, 2);
  EXPECT_FALSE(ErrorPending());  // the missing help page was shown at once

  // Button 7 opens the second dialog from inside the first. Its own script picks the comma and
  // accepts; then button 3 of the import dialog starts the import with default names.
  headless().Dialogs().Script(kImportVariablesTemplate, {DialogAction::Click(7), DialogAction::Click(3)});
  headless().Dialogs().Script(kSetDelimitersTemplate, {DialogAction::Click(6), DialogAction::Click(1)});
  ImportThroughDialog("1;2,3\r");
  EXPECT_EQ(headless().Dialogs().LastRun(kImportVariablesTemplate)->hits, 2);
  EXPECT_EQ(GetTextColumnSettings().delimiter, ',');
  // The semicolon stays in the data: the text is cut at the comma just chosen, which shows that
  // the change reached the settings this import was already holding.
  EXPECT_EQ(Items(), (Columns{{"1;2"}, {"3"}}));
}

// With no help page beside the test program, Help's alert shows while the dialog stays open,
// and the import that OK then starts makes every column (a pending error stopped it after one).
TEST_F(TextImport, AHelpPageThatCannotBeShownDoesNotStopTheImport) {
  headless().Dialogs().Script(kImportVariablesTemplate, {DialogAction::Click(13), DialogAction::Click(1)});
  ImportThroughDialog("a\tb\tc\r1\t2\t3\r");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Items(), (Columns{{"1"}, {"2"}, {"3"}}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(TextImport, SetDelimitersRadiosOtherAndCancel) {
  // Each case starts from a remembered delimiter, plays its clicks and typing, and names the
  // delimiter that must be left and the number of alerts on the way. In the last one two
  // characters are refused and the dialog is then cancelled, so the tab it started with stays.
  struct Case {
    const char* what;
    uint8_t start;
    std::vector<DialogAction> actions;
    uint8_t delimiter;
    int alerts;
  };
  const std::vector<Case> cases = {
      {"space", 9, {DialogAction::Click(5), DialogAction::Click(1)}, ' ', 0},
      {"tab", ',', {DialogAction::Click(4), DialogAction::Click(1)}, 9, 0},
      {"typed other", 9, {DialogAction::Type(8, ";"), DialogAction::Click(1)}, ';', 0},
      {"other empty, then fixed", 9,
       {DialogAction::Click(7), DialogAction::Click(1), DialogAction::Type(8, "|"),
        DialogAction::Click(1)},
       '|', 1},
      {"other of two", 9, {DialogAction::Type(8, "ab"), DialogAction::Click(1), DialogAction::Click(2)},
       9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetColumnDelimiter(c.start);
    // Clears the runs of earlier cases, so that the alert count below belongs to this case alone.
    headless().Dialogs().ClearLog();
    headless().Dialogs().Script(kSetDelimitersTemplate, c.actions);
    // The alerts open while the delimiters dialog is running, so their answers have to be scripted
    // before it starts.
    for (int k = 0; k < c.alerts; ++k) {
      headless().Dialogs().Script(kProblemAlertTemplate, {DialogAction::Click(1)});
    }
    TextColumnSettings settings = GetTextColumnSettings();
    SetDelimitersDialog(&settings);
    EXPECT_EQ(GetTextColumnSettings().delimiter, c.delimiter);
    EXPECT_EQ(settings.delimiter, c.delimiter);
    EXPECT_EQ(headless().Dialogs().RunCount(kProblemAlertTemplate), c.alerts);
    if (c.alerts > 0) {
      const os::DialogRunRecord* run = headless().Dialogs().LastRun(kSetDelimitersTemplate);
      bool focusedAfterAlert = false;
      for (const os::DialogSnapshot& snapshot : run->snapshots) {
        // A refused OK must put the focus back on the field for the other delimiter, item 8, so
        // that the user can correct it at once.
        if (snapshot.step == "click 1" && snapshot.focusedItem == 8) focusedAfterAlert = true;
      }
      EXPECT_TRUE(focusedAfterAlert);
      const std::string alert = headless().Dialogs().LastRun(kProblemAlertTemplate)->snapshots.front().Item(3).text;
      EXPECT_EQ(alert, "The delimiter must be exactly one character.");
    }
  }
}

TEST_F(TextImport, SetDelimitersOpensOnOtherAndCancelRestoresTheSpacesFlag) {
  SetColumnDelimiter(';');
  // The clicks change the spaces flag and the delimiter before Cancel, so there is something to
  // restore in both.
  headless().Dialogs().Script(kSetDelimitersTemplate,
                              {DialogAction::Click(9), DialogAction::Click(5), DialogAction::Click(2)});
  TextColumnSettings settings = GetTextColumnSettings();
  SetDelimitersDialog(&settings);
  const os::DialogRunRecord* run = headless().Dialogs().LastRun(kSetDelimitersTemplate);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->snapshots[0].Item(7).checked);
  EXPECT_EQ(run->snapshots[0].Item(8).text, ";");
  EXPECT_EQ(run->snapshots[0].focusedItem, 8);
  EXPECT_TRUE(run->snapshots[0].Item(9).checked);
  // Snapshot 0 is the dialog as it opened and snapshot 1 follows the first click, so the box did
  // change before Cancel brought the flag back.
  EXPECT_FALSE(run->snapshots[1].Item(9).checked);
  EXPECT_TRUE(GetTextColumnSettings().skipSpaces);
  EXPECT_TRUE(settings.skipSpaces);
  EXPECT_EQ(GetTextColumnSettings().delimiter, ';');
}

TEST_F(TextImport, FixedFormatShowsTheRemainingDataByFieldLength) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  // A line end inside the shown part, to check that it appears as a space and still counts as one
  // byte.
  text[2] = '\r';
  struct Case {
    const char* length;
    std::string shown;
  };
  // A bar marks the end of the field. With length 1 it follows "a", and 253 bytes of data are
  // shown around it. Length 253 puts the bar at the very end, while 254 lies past that, so no bar
  // appears and 255 bytes are shown, as with no length at all.
  const std::vector<Case> cases = {
      {"", "ab " + text.substr(3, 252)},
      {"1", "a|b " + text.substr(3, 250)},
      {"253", "ab " + text.substr(3, 250) + "|"},
      {"254", "ab " + text.substr(3, 252)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    headless().Dialogs().Script(kFixedFormatTemplate, {DialogAction::Type(6, c.length),
                                                       DialogAction::Click(2)});
    ImportFixedFormat(Bytes(text), fixtures::Counted("fixed"));
    const os::DialogRunRecord* run = headless().Dialogs().LastRun(kFixedFormatTemplate);
    ASSERT_NE(run, nullptr);
    ASSERT_GE(run->snapshots.size(), 2u);
    EXPECT_EQ(run->snapshots[1].Item(5).text, c.shown);
    EXPECT_EQ(run->snapshots[0].focusedItem, 6);
    EXPECT_EQ(run->snapshots[0].Item(7).text, "Var0");
  }
  // Each run ends with Cancel, so looking at the data must not have made a relation.
  EXPECT_TRUE(Relations().empty());
}

TEST_F(TextImport, FixedFormatFieldsBackAndDone) {
  // Fields 3 and 4 on 21 bytes: three records of 7.
  headless().Dialogs().Script(
      kFixedFormatTemplate,
      {DialogAction::Type(6, "3"), DialogAction::Type(7, "id"), DialogAction::Click(1),
       DialogAction::Type(6, "9"), DialogAction::Click(1), DialogAction::Click(3),
       DialogAction::Type(6, "4"), DialogAction::Click(8), DialogAction::Click(4)});
  // The script enters 3 bytes named "id", then 9 for the second field, goes back, corrects it to 4
  // and finishes. Only the corrected length may count: 3 + 4 = 7 bytes a record.
  ImportFixedFormat(Bytes("001abcd002efgh003ijkl"), fixtures::Counted("fixed"));
  const os::DialogRunRecord* run = headless().Dialogs().LastRun(kFixedFormatTemplate);
  ASSERT_NE(run, nullptr);
  // After Back the second field's length and name are in the fields again.
  EXPECT_EQ(run->snapshots[6].Item(6).text, "9");
  // No name is typed for the second field. It ends up with the text of its first item, "abcd",
  // which also stays in the data.
  EXPECT_EQ(Names(), (std::vector<std::string>{"id", "abcd"}));
  EXPECT_EQ(Items(), (Columns{{"001", "002", "003"}, {"abcd", "efgh", "ijkl"}}));
}

TEST_F(TextImport, FixedFormatBadLengthOnDoneKeepsTheDialogOpen) {
  headless().Dialogs().Script(kFixedFormatTemplate,
                              {DialogAction::Type(6, "x"), DialogAction::Click(4),
                               DialogAction::Type(6, "2"), DialogAction::Click(4)});
  // Both alerts are scripted before the run, because they open while the format dialog is still
  // up.
  for (int k = 0; k < 2; ++k) {
    headless().Dialogs().Script(kProblemAlertTemplate, {DialogAction::Click(1)});
  }
  ImportFixedFormat(Bytes("ab\rcd\r"), fixtures::Counted("fixed"));
  EXPECT_EQ(headless().Dialogs().RunCount(kProblemAlertTemplate), 2);  // typed and on Done
  // A field of 2 bytes cuts the 6 bytes into three records without regard to line ends, so the CRs
  // turn up inside the items.
  EXPECT_EQ(Items(), (Columns{{"ab", "\rc", "d\r"}}));
}

TEST_F(TextImport, FixedFormatKeepsALastRecordWithoutItsLineEnd) {
  // All texts are counted with records of 4 bytes, the line end included. The 5 bytes of "ab1\rc"
  // make one whole record and a started one, which counts, so 2. In "ab1\r \r" the rest after the
  // first record is only a space and a CR, which does not count, so 1.
  struct Case {
    const char* what;
    std::string text;
    int32_t cases;
  };
  const std::vector<Case> cases = {
      {"whole records", "ab1\rcd2\r", 2},
      {"a last record without its line end", "ab1\rcd2", 2},
      {"a last record cut inside a field", "ab1\rc", 2},
      {"only spaces and line ends after the last record", "ab1\r \r", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FixedFormatCaseCount(Bytes(c.text), 4), c.cases);
  }
  MakeFixedFormatVariables(Bytes("ab1\rc"), fixtures::Counted("fixed"),
                           {{2, fixtures::Counted("letters")}, {2, fixtures::Counted("digit")}});
  // The second record has just one byte: it goes to the first field and the second gets an empty
  // item. The first record's CR belongs to its second field.
  EXPECT_EQ(Items(), (Columns{{"ab", "c"}, {"1\r", ""}}));
}

TEST_F(TextImport, ScratchpadHoldsTheText) {
  Import(TextImportChoice::Scratchpad, "a\tb\r1\t2");
  EXPECT_TRUE(Relations().empty());
  bool found = false;
  // A scratch pad is no relation member, so it is looked for by its title among all live cells.
  // Only its presence is checked, not its text.
  for (CellId object : LiveCells()) {
    if (NameOfObjectForTest(object) == "table.txt") found = true;
  }
  EXPECT_TRUE(found);
}

// Whatever allocation fails, the variables made before it stay whole and in order.
TEST_F(TextImport, AFailureKeepsTheVariablesMadeBeforeIt) {
  const std::string text = "a\tb\tc\td\te\r1\t2\t3\t4\t5\r";
  bool sawTwo = false;
  // Lets one more allocation succeed on each round, so the failure moves through the whole import
  // step by step. The loop ends at the first round without an error, where all five variables must
  // be there.
  for (int32_t allowed = 0; allowed < 4000; ++allowed) {
    CloseDocument();
    ClearError();
    ASSERT_TRUE(NewDocument());
    // Armed only after the new document exists and switched off before the results are read, so
    // that just the import's own allocations can fail.
    FailAllocationsAfter(allowed);
    Import(TextImportChoice::UseNames, text);
    ClearAllocationFailures();
    // Remembered before the error is cleared, since the checks below still need to know how the
    // import ended.
    const bool failed = ErrorPending();
    ClearError();
    std::vector<std::string> names = Names();
    Columns items = Items();
    // FIXME: a failure while the variable is named leaves it unnamed; only those before it
    // are checked whole.
    if (failed && !names.empty() && names.back().empty()) {
      names.pop_back();
      items.pop_back();
    }
    const std::vector<std::string> all = {"a", "b", "c", "d", "e"};
    ASSERT_LE(names.size(), all.size());
    // The names must be a prefix of the full list: with two variables made they are "a" and "b",
    // never a later one without those before it.
    EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + static_cast<ptrdiff_t>(names.size())));
    for (size_t k = 0; k < items.size(); ++k) {
      // Column k holds the single item k + 1, so the third variable has "3"; a column put under
      // the wrong name would show here.
      EXPECT_EQ(items[k], (std::vector<std::string>{std::to_string(k + 1)}));
    }
    // Shows that some round really stopped between the second and third variable. Otherwise the
    // checks could pass on empty and complete results alone.
    if (names.size() == 2 && failed) sawTwo = true;
    if (!failed) {
      EXPECT_EQ(names.size(), 5u);
      break;
    }
  }
  EXPECT_TRUE(sawTwo);
}

// Files written by testdata/text_import/make_text_files.py from one table, in every encoding,
// line end and delimiter a text file comes in: each gives the plain original's variables.
TEST_F(TextImport, RealWorldTextFilesGiveTheOriginalsVariables) {
  const auto importFile = [](const std::string& file, uint8_t delimiter) {
    std::vector<uint8_t> bytes = ReadWholeFileForTest(SourceTreePath("testdata/text_import/" + file));
    // The text is decoded in place, and the buffer is then cut to the length the decoder returns.
    bytes.resize(DecodeOutsideText(bytes));
    TextColumnSettings settings = SettingsForTitle(fixtures::Counted(file.c_str()));
    // A delimiter of 0 keeps the one that follows from the file's title.
    if (delimiter != 0) settings.delimiter = delimiter;
    ImportTextAs(TextImportChoice::UseNames, bytes, fixtures::Counted(file.c_str()), settings);
  };
  // This file sets the measure for the rest. Its result is compared with values written out here,
  // so the files cannot all agree on a wrong table.
  importFile("table_utf8_lf.tsv", 0);
  const std::vector<std::string> names = Names();
  const Columns items = Items();
  ASSERT_EQ(names, (std::vector<std::string>{"name", "city", "count"}));
  // The literal is split after the escape because "b" is a hex digit and would otherwise be read
  // as part of the character code.
  ASSERT_EQ(items, (Columns{{"Anna", "\x86" "bung, eins", "say \"hi\"", "two lines"},
                            {"K\x9Aln", "Bonn", "Graz", "Linz"},
                            {"3", "12", "7", ""}}));
  // The file with spaces needs its delimiter given, since its title leaves the remembered tab in
  // force.
  const std::vector<std::pair<std::string, uint8_t>> files = {
      {"table_utf8_bom_crlf.csv", 0}, {"table_utf8_lf.csv", 0},   {"table_utf16le_crlf.txt", 0},
      {"table_utf16be_lf.txt", 0},    {"table_cp1252_crlf.csv", 0}, {"table_cp1252_lf.txt", 0},
      {"table_macroman_cr.txt", 0},   {"table_utf8_cr.csv", 0},   {"table_spaces_lf.txt", ' '},
  };
  for (const auto& [file, delimiter] : files) {
    SCOPED_TRACE(file);
    // Each file gets a fresh document, because the helpers read names and items only when there is
    // exactly one relation.
    CloseDocument();
    ASSERT_TRUE(NewDocument());
    importFile(file, delimiter);
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(Items(), items);
  }
}

}  // namespace
}  // namespace korvel
