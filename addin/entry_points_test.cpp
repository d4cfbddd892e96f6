/*
 * Calls the exports directly, linked into the test program, and checks what reaches a simulated
 * host: its logged commands, alerts and launches, and the files written. The Registration tests
 * cover opening, closing, registering by name and the add-in manager. The Sends tests load a small
 * sheet, send it through the worksheet function or one of the automation calls, and compare the
 * file byte for byte with a golden stream. The failure cases pin down who reports what: an error
 * value in the cell, an alert, or silence under flag 16, and they check that existing files stay
 * as they were.
 */
#include "addin/entry_points.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "addin/send_state.h"
#include "addin/testing/golden_sheets.h"
#include "addin/testing/operands.h"
#include "addin/testing/send_capture.h"
#include "addin/testing/session_fixture.h"
#include "addin/testing/stream_check.h"

namespace tolvex::test_host {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Keeps only the texts, in the order shown, so a test can compare all the alerts at once and also
// notices one too many.
Texts AlertTexts(const TestHost& host) {
  Texts texts;
  for (const Alert& alert : host.Alerts()) texts.push_back(alert.text);
  return texts;
}

class Registration : public SessionTest {};

TEST_F(Registration, OpeningRegistersTheFunctionTheMacrosAndTheMenuCommand) {
  const std::string library = host.LibraryName();
  EXPECT_EQ(xlAutoOpen(), 1);
  const std::vector<LoggedCall>& calls = host.CommandCalls();
  ASSERT_EQ(calls.size(), 5u);
  // The operands in the order the host receives them. The type text has one letter for the result
  // and one for each argument, hence four for KVMSend with its three operands and a single one for
  // the macros, which take none.
  const Texts expected[] = {
      {library, "KVMSend", "RRRR", "KVMSend", "Arg", "1", "Korvel Add-In", "", "",
       "Sends cell data to Korvel", "Selection range, file name, flags"},
      {library, "KVDialog", "A", "KVDialog", "", "2", "Korvel Add-In", "l"},
      {library, "KVHelp", "A", "KVHelp", "", "2", "Korvel Add-In", "o"},
      {library, "KVExit", "A", "KVExit", "", "2", "Korvel Add-In", "o"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(calls[i].function, HostFunction::kRegister);
    EXPECT_EQ(calls[i].operands, expected[i]) << i;
  }
  EXPECT_EQ(calls[4].function, HostFunction::kAddCommand);
  // The menu's array is logged as its size and then its cells row by row: two rows of five make
  // the ten texts after "{2 x 5}". The first row is the separator, the second the command with its
  // macro and its status text.
  EXPECT_EQ(calls[4].operands,
            (Texts{"10", "Tools", "{2 x 5}", "-", "", "", "", "", "Send to Korvel...", "KVDialog",
                   "", "Send the selected columns to Korvel", ""}));
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(Registration, ClosingUnregistersTheNamesAndRemovesTheCommand) {
  // Both ways of closing must make the same calls. The lambda widens the 16-bit answer of KVExit
  // to the common signature.
  const std::function<int32_t()> closers[] = {&xlAutoClose, [] { return int32_t{KVExit()}; }};
  for (const auto& close : closers) {
    // The log keeps growing, so only the calls made after this point belong to the current closer.
    // Nothing was opened before and the first closer has already run by the second round: closing
    // makes its five calls regardless.
    const size_t before = host.CommandCalls().size();
    EXPECT_EQ(close(), 1);
    const std::vector<LoggedCall> calls(
        host.CommandCalls().begin() + static_cast<std::ptrdiff_t>(before),
        host.CommandCalls().end());
    ASSERT_EQ(calls.size(), 5u);
    const Texts names[] = {{"KVMSend"}, {"KVDialog"}, {"KVHelp"}, {"KVExit"}};
    for (size_t i = 0; i < std::size(names); ++i) {
      EXPECT_EQ(calls[i].function, HostFunction::kSetName);
      EXPECT_EQ(calls[i].operands, names[i]);
    }
    EXPECT_EQ(calls[4].function, HostFunction::kDeleteCommand);
    EXPECT_EQ(calls[4].operands, (Texts{"10", "Tools", "Send to Korvel..."}));
  }
}

TEST_F(Registration, OpeningLoadsTheStoredPreference) {
  // The stream would not create the missing folder, and the preference would then silently not be
  // stored.
  fs::create_directories(session.SettingsFile().parent_path());
  std::ofstream(session.SettingsFile()) << "FirstRowIsHeader=0\n";
  // Names in the first row are the default, and the file is not read until the add-in is opened.
  // The check before and after shows that xlAutoOpen does the reading.
  EXPECT_TRUE(FirstRowHoldsNames());
  xlAutoOpen();
  EXPECT_FALSE(FirstRowHoldsNames());
}

// The host asks by name, in any case; the answer is #VALUE! whatever happens.
TEST_F(Registration, RegisteringByNameFindsTheFunctionThenTheCommands) {
  struct Case {
    OwnedOperand name;
    const char* registered;  // the procedure, none: nothing registered
  };
  // The first three differ from the registered names only in case. KVAbout is exported but not
  // among the registered commands, and the integer is turned away because the name must already be
  // text; it is not coerced.
  Case cases[] = {
      {TextOperand("kvmsend"), "KVMSend"}, {TextOperand("KVDIALOG"), "KVDialog"},
      {TextOperand("KvExit"), "KVExit"},   {TextOperand("KVAbout"), nullptr},
      {TextOperand(""), nullptr},          {IntegerOperand(1), nullptr},
  };
  for (const Case& c : cases) {
    // The answer is the same error in every case, so only the growth of the log tells a
    // registration from a refusal.
    const size_t before = host.CommandCalls().size();
    const HostOperand* answer = xlAutoRegister(c.name.get());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->type, OperandType::kError);
    EXPECT_EQ(answer->value.error, kErrorValue);
    if (c.registered == nullptr) {
      EXPECT_EQ(host.CommandCalls().size(), before);
      continue;
    }
    ASSERT_EQ(host.CommandCalls().size(), before + 1);
    // Operand 0 is the library and operand 1 the procedure, spelled as it is exported and not as
    // the host asked for it.
    EXPECT_EQ(host.CommandCalls().back().operands[1], c.registered);
  }
  EXPECT_EQ(xlAutoRegister(nullptr)->value.error, kErrorValue);
}

TEST_F(Registration, TheAddInManagerAndTheAlertsOfAddingAndRemoving) {
  EXPECT_EQ(xlAutoAdd(), 1);
  EXPECT_EQ(xlAutoRemove(), 1);
  EXPECT_EQ(AlertTexts(host), (Texts{"Thank you for adding the Korvel Add-In",
                                     "The Korvel Add-In has been successfully removed."}));
  struct Case {
    OwnedOperand action;
    bool named;
  };
  // The action is coerced, so the number 1.0 and the text "1" work like the integer 1. The integer
  // 2 is valid but asks for something else, "one" cannot be coerced, and a missing action is
  // rejected before any coercion.
  Case cases[] = {
      {IntegerOperand(1), true},  {NumberOperand(1.0), true},  {TextOperand("1"), true},
      {IntegerOperand(2), false}, {TextOperand("one"), false}, {MissingOperand(), false},
  };
  for (const Case& c : cases) {
    const HostOperand* info = xlAddInManagerInfo(c.action.get());
    ASSERT_NE(info, nullptr);
    if (c.named) {
      ASSERT_EQ(info->type, OperandType::kText);
      EXPECT_EQ(OperandText(*info), "Korvel Add-In");
    } else {
      EXPECT_EQ(info->type, OperandType::kError);
      EXPECT_EQ(info->value.error, kErrorValue);
    }
  }
  EXPECT_EQ(xlAddInManagerInfo(nullptr)->type, OperandType::kError);
}

class Sends : public SessionTest {
 protected:
  void LoadTwoColumns() { LoadTwoColumnSheet(&host); }

  // The second sheet of the merge golden, on a sheet of its own, made active.
  uint32_t LoadSheetW() {
    const uint32_t id = host.AddSheet("W").id;
    // Activated before loading, so that the cells land on this sheet and not on the first one.
    host.Activate("W");
    LoadMergedSheet(&host);
    return id;
  }

  // The first selected area as an explicit reference to the active sheet. Passing it should give
  // the same file as passing no range at all.
  OwnedOperand Selection() { return ReferenceOperand(host.ActiveSheet().id, host.Selection()[0]); }
  std::string Work(const std::string& name) const { return (session.Work() / name).string(); }
  std::vector<std::string> Temporary() const { return FolderEntries(session.TemporaryFolder()); }
};

// Flag 2 writes the file without opening it, which the empty list of launches at the end confirms.
TEST_F(Sends, FlagsTwoWriteATemporaryFileThatClosingDeletes) {
  LoadTwoColumns();
  const HostOperand* result =
      KVMSend(Selection().get(), MissingOperand().get(), IntegerOperand(2).get());
  ASSERT_EQ(result->type, OperandType::kInteger);
  EXPECT_EQ(result->value.integer, 0);
  ASSERT_EQ(Temporary().size(), 1u);
  EXPECT_EQ(ReadFileBytes((session.TemporaryFolder() / Temporary()[0]).string()),
            GoldenStream("send_two_columns.vsk"));
  // Quick sends take names of their own.
  KVMSend(nullptr, nullptr, IntegerOperand(2).get());
  EXPECT_EQ(Temporary().size(), 2u);
  EXPECT_TRUE(host.Alerts().empty());
  // Closing works without a preceding xlAutoOpen and removes the files of both sends, not just the
  // latest.
  xlAutoClose();
  EXPECT_TRUE(Temporary().empty());
  EXPECT_TRUE(session.Launches().empty());
}

TEST_F(Sends, WithoutFlagsTheWrittenFileIsOpened) {
  LoadTwoColumns();
  KVMSend(nullptr, nullptr, nullptr);
  ASSERT_EQ(Temporary().size(), 1u);
  const std::vector<Launch> launches = session.WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  // Flags left out count as 0, so flag 2 is not set and the temporary file is opened once it is
  // written.
  EXPECT_EQ(launches[0], (Launch{"1", (session.TemporaryFolder() / Temporary()[0]).string()}));
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(Sends, AFormulaNamingADotfileGetsAFileBesideIt) {
  LoadTwoColumns();
  std::ofstream(Work(".bashrc")) << "export PATH\n";
  // The name counts as having no extension, so .VSK is appended instead of replacing anything. The
  // existing file is therefore never the target and must keep its content.
  KVMSend(Selection().get(), TextOperand(Work(".bashrc")).get(), IntegerOperand(0).get());
  EXPECT_EQ(ReadFileBytes(Work(".bashrc")),
            (std::vector<uint8_t>{'e', 'x', 'p', 'o', 'r', 't', ' ', 'P', 'A', 'T', 'H', '\n'}));
  EXPECT_EQ(ReadFileBytes(Work(".bashrc.VSK")), GoldenStream("send_two_columns.vsk"));
  const std::vector<Launch> launches = session.WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0], (Launch{"1", Work(".bashrc.VSK")}));
}

TEST_F(Sends, AnExistingFileThatIsNoStreamIsRefused) {
  LoadTwoColumns();
  std::ofstream(Work("notes.vsk")) << "dear diary";
  KVMSend(nullptr, TextOperand(Work("notes.vsk")).get(), IntegerOperand(0).get());
  EXPECT_EQ(AlertTexts(host), (Texts{"Could not transfer the data because the file exists and is "
                                     "not a Korvel interchange file."}));
  // The refusal leaves nothing else in the folder, and the ten bytes of the old text are still
  // there.
  EXPECT_EQ(FolderEntries(session.Work()), (Texts{"notes.vsk"}));
  EXPECT_EQ(ReadFileBytes(Work("notes.vsk")).size(), 10u);
}

// A send into a named file, then the second sheet merged into it: the golden merge.
TEST_F(Sends, ASendThenAMergeOfTheSecondSheet) {
  LoadTwoColumns();
  // The name has no extension, so the file becomes book.VSK, which is the name the merge has to
  // use.
  KVMSend(Selection().get(), TextOperand(Work("book")).get(), IntegerOperand(2).get());
  const uint32_t w = LoadSheetW();
  // Flags 1, 2 and 4 add up to 7: the first row holds data and not names, the file is not opened,
  // and the columns are merged into the existing file. The range refers to the sheet by its id.
  KVMSend(ReferenceOperand(w, Area(0, 1, 0, 0)).get(), TextOperand(Work("book.VSK")).get(),
          IntegerOperand(1 | 2 | 4).get());
  EXPECT_EQ(ReadFileBytes(Work("book.VSK")), GoldenStream("merge_two_groups.vsk"));
  EXPECT_FALSE(FirstRowHoldsNames());  // flag 1 holds until the add-in is unloaded
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(Sends, AMergeIntoAMissingFileFindsNoFile) {
  LoadTwoColumns();
  const HostOperand* result =
      KVMSend(nullptr, TextOperand(Work("missing.vsk")).get(), IntegerOperand(4).get());
  // The missing file is noticed only within the send, after the arguments were accepted, so the
  // cell shows no error and the user gets an alert.
  EXPECT_EQ(result->type, OperandType::kInteger);
  EXPECT_EQ(AlertTexts(host),
            (Texts{"Could not transfer the data because the file was not found."}));
  // The same failure with flag 16 added, which makes 20: the count of alerts stays at the one from
  // before.
  KVMSend(nullptr, TextOperand(Work("missing.vsk")).get(), IntegerOperand(4 | 16).get());
  EXPECT_EQ(host.Alerts().size(), 1u);
  // A merge needs an existing file and does not create one in its place.
  EXPECT_TRUE(FolderEntries(session.Work()).empty());
}

TEST_F(Sends, AMergeIntoABrokenStreamIsRefused) {
  LoadTwoColumns();
  std::vector<uint8_t> broken = GoldenStream("send_two_columns.vsk");
  // Cutting off just the last byte is enough to make the stream incomplete; everything before it
  // is still well formed.
  broken.resize(broken.size() - 1);
  WriteBytes(Work("broken.vsk"), broken);
  KVMSend(nullptr, TextOperand(Work("broken.vsk")).get(), IntegerOperand(4).get());
  EXPECT_EQ(AlertTexts(host), (Texts{"Could not transfer the data because the file is not a "
                                     "complete Korvel interchange file."}));
  // The file is checked before anything is written to it, so a refused merge leaves it byte for
  // byte the same.
  EXPECT_EQ(ReadFileBytes(Work("broken.vsk")), broken);
}

TEST_F(Sends, AWriteStoppedByTheFileSizeLimitSaysTheDiskIsFull) {
  LoadTwoColumns();
  const std::vector<uint8_t> old = GoldenStream("send_one_row.vsk");
  WriteBytes(Work("old.vsk"), old);
  {
    // The limit of 120 bytes stops the write partway. The inner block confines it to the send, so
    // it is gone before the checks below.
    const FileSizeLimit limit(120);
    KVMSend(nullptr, TextOperand(Work("old.vsk")).get(), IntegerOperand(2).get());
  }
  EXPECT_EQ(AlertTexts(host), (Texts{"Could not transfer the data because the disk is full."}));
  // A failed write must cost the user neither the previous file nor leave a partial one beside it;
  // the folder still holds the old file alone.
  EXPECT_EQ(ReadFileBytes(Work("old.vsk")), old);
  EXPECT_EQ(FolderEntries(session.Work()), (Texts{"old.vsk"}));
}

// Failures of the arguments or the selection are the worksheet function's error value,
// without an alert.
TEST_F(Sends, ArgumentFailuresAreTheFunctionsErrorValue) {
  LoadTwoColumns();
  struct Case {
    OwnedOperand range;
    OwnedOperand name;
    OwnedOperand flags;
    int16_t error;
  };
  // The cases follow the order of the checks. The text "abc" fails as flags before any column is
  // read, and the range naming nothing fails while the columns are collected. The reference given
  // as a file name fails last, when the columns are already there, because the host cannot turn
  // its block of cells into one text.
  Case cases[] = {
      {MissingOperand(), MissingOperand(), TextOperand("abc"), 3018},
      {MissingOperand(), ReferenceOperand(host.ActiveSheet().id, Area(0, 3, 0, 1)),
       IntegerOperand(2), 3050},
      {TextOperand("no such range"), MissingOperand(), IntegerOperand(2), 3026},
      {MissingOperand(), MissingOperand(), IntegerOperand(2), 3027},
  };
  // One cell of the active sheet.
  cases[3].range.operand.type = OperandType::kSingleReference;
  // Overwrites the last case's missing range, since this form of reference is built by hand here.
  cases[3].range.operand.value.single = HostSingleReference{1, Area(2, 2, 1, 1)};
  for (Case& c : cases) {
    const HostOperand* result = KVMSend(c.range.get(), c.name.get(), c.flags.get());
    EXPECT_EQ(result->type, OperandType::kError) << c.error;
    EXPECT_EQ(result->value.error, c.error);
  }
  EXPECT_TRUE(host.Alerts().empty());
  // Even the case that had its columns collected wrote no file.
  EXPECT_TRUE(Temporary().empty());
}

TEST_F(Sends, TheSelectionTextSend) {
  LoadTwoColumns();
  const Variant selection = [] {
    // The variant holds only a pointer and a length, so the text is static to outlive the lambda
    // that returns the variant.
    static const std::u16string text = u"A1:B4";
    Variant v{VariantType::kString, {}};
    v.value.string = VariantString{text.data(), static_cast<uint32_t>(text.size())};
    return v;
  }();
  static const std::u16string name = u"caf\u00E9 \u65E5\u672C";
  Variant fileName{VariantType::kString, {}};
  // Must stay alive until the send is done, as the variant points into it. The length is counted
  // in UTF-16 units, not bytes.
  const std::u16string path = std::u16string(session.Work().u16string()) + u"/" + name;
  fileName.value.string = VariantString{path.data(), static_cast<uint32_t>(path.size())};
  Variant flags{VariantType::kShort, {}};
  flags.value.shortInteger = 2;
  EXPECT_EQ(KVVSend(&selection, &fileName, &flags), 1);
  // The UTF-16 name arrives on disk as UTF-8, two bytes for the accented letter and three for each
  // of the two others, with the extension appended.
  EXPECT_EQ(FolderEntries(session.Work()), (Texts{"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.VSK"}));
  EXPECT_EQ(ReadFileBytes(Work("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.VSK")),
            GoldenStream("send_two_columns.vsk"));
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(Sends, SelectionTextFailures) {
  LoadTwoColumns();
  // Ten rows against eleven. The text itself parses without failure, so the difference is found
  // only when the columns are sent.
  static const std::u16string spans = u"A1:A10,C1:C11";
  Variant uneven{VariantType::kString, {}};
  uneven.value.string = VariantString{spans.data(), static_cast<uint32_t>(spans.size())};
  Variant missing{VariantType::kError, {}};
  Variant quiet{VariantType::kLong, {}};
  quiet.value.longInteger = 16;
  static const std::u16string word = u"many";
  Variant wordy{VariantType::kString, {}};
  wordy.value.string = VariantString{word.data(), static_cast<uint32_t>(word.size())};
  // Inside the send: alerted, and the call answers 1.
  EXPECT_EQ(KVVSend(&uneven, nullptr, &missing), 1);
  // No selection means no columns, not a bad argument, so the send itself raises the alert.
  EXPECT_EQ(KVVSend(nullptr, nullptr, nullptr), 1);
  // The same failure as the call before, silenced by flag 16; that is why the list below has three
  // texts for four calls.
  EXPECT_EQ(KVVSend(&missing, &missing, &quiet), 1);
  // The arguments: alerted unless flag 16, and the call answers 0.
  EXPECT_EQ(KVVSend(&uneven, nullptr, &wordy), 0);
  EXPECT_EQ(AlertTexts(host),
            (Texts{"Could not transfer the data because the number of rows is different.",
                   "Could not transfer the data because no cells have been selected.",
                   "Could not transfer the data because argument must be a number."}));
  EXPECT_TRUE(Temporary().empty());
}

TEST_F(Sends, TheRangeObjectSend) {
  LoadTwoColumns();
  TestRangeObject range;
  // The columns come from the address the object reports, here the same cells as A1:B4 in the
  // selection text send, so the golden stream is the same.
  range.SetAddress(u"$A$1:$B$4");
  Variant flags{VariantType::kShort, {}};
  flags.value.shortInteger = 2;
  EXPECT_EQ(KVBSend(range.Pointer(), nullptr, &flags), 1);
  ASSERT_EQ(Temporary().size(), 1u);
  EXPECT_EQ(ReadFileBytes((session.TemporaryFolder() / Temporary()[0]).string()),
            GoldenStream("send_two_columns.vsk"));
  TestRangeObject failing;
  failing.FailWith(kAutomationUnknownName);
  // The object's failure counts as one of the arguments: the call answers 0, and as flag 16 is not
  // set it is alerted as well.
  EXPECT_EQ(KVBSend(failing.Pointer(), nullptr, &flags), 0);
  // A code without a text of its own is shown as a signed decimal number; this one is 0x80020006,
  // the automation error for an unknown name.
  EXPECT_EQ(AlertTexts(host), (Texts{"Could not transfer the data because of error -2147352570."}));
}

TEST_F(Sends, TheHelpIsMissingBesideTheTestProgram) {
  // The page is looked for beside the running module, here the test program, which has none. Both
  // macros still answer 0 and leave the report to the alert.
  EXPECT_EQ(KVHelp(), 0);
  EXPECT_EQ(KVAbout(), 0);
  EXPECT_EQ(AlertTexts(host), (Texts{"The help file is missing.", "The help file is missing."}));
}

}  // namespace
}  // namespace tolvex::test_host
