/*
 * Checks the layer through which the add-in reaches its host: the arena of temporary operands, the
 * calls that consume them, and the helpers for references, addresses, cell texts, names and
 * alerts. The tests on `HostCalls` set up a test host through `host` and read back what it
 * recorded; the plain ones work without it. The arena and the host lookup are shared state, so
 * what a line expects can depend on the calls before it. The last tests cover the string table and
 * the case-blind comparison, which need no host.
 */
#include "addin/host_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "addin/addin_strings.h"
#include "addin/error_report.h"
#include "addin/testing/host_fixture.h"

namespace tolvex::test_host {
namespace {

TEST(TempOperands, AFourthFullTextOfOneCallGetsNoOperand) {
  // 255 is the most a length byte can count, so each of these texts needs the largest text operand
  // there is. Three fit the arena, and the fourth gets null.
  const std::string text(255, 'x');
  EXPECT_NE(TempText(text), nullptr);
  EXPECT_NE(TempText(text), nullptr);
  HostOperand* third = TempText(text);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->value.text[0], 255);
  EXPECT_EQ(CountedToCString(third->value.text), text);
  EXPECT_EQ(TempText(text), nullptr);
  ResetTempOperands();
  EXPECT_NE(TempText(text), nullptr);
}

// A counted text holds 255 characters: a longer one once went out with its length modulo 256,
// so the host read another text.
TEST(TempOperands, ALongerTextGetsNoOperandAtAll) {
  // Modulo 256 these lengths would read as 0 and 88. Both texts are refused with null instead of
  // being cut.
  EXPECT_EQ(TempText(std::string(256, 'x')), nullptr);
  EXPECT_EQ(TempText(std::string(600, 'x')), nullptr);
  EXPECT_EQ(TempText(std::string(600, 'x')), nullptr);
  EXPECT_EQ(TempOperandFill(), 0);
}

TEST(TempOperands, ConstructorsFillTheirOperand) {
  EXPECT_EQ(TempNumber(2.5)->value.number, 2.5);
  EXPECT_EQ(TempBoolean(true)->value.boolean, 1);
  EXPECT_EQ(TempInteger(-7)->type, OperandType::kInteger);
  // An empty text still gets an operand, with a length byte of 0; null is kept for texts that get
  // none.
  EXPECT_EQ(TempText("")->value.text[0], 0);
  // The operand record holds doubles and pointers, so a block starting right after 3 bytes would
  // be misaligned. The 3 bytes therefore take up 8.
  uint8_t* odd = AllocTempOperand(3);
  uint8_t* next = AllocTempOperand(1);
  EXPECT_EQ(next - odd, 8);  // rounded to the operand record's alignment
  EXPECT_EQ(AllocTempOperand(-1), nullptr);
}

// With no lookup set, each helper turns the failed call into its own fallback: null, an empty
// text, "Untitled", 0 or false.
TEST(HostLink, WithoutALookupEveryCallFails) {
  EXPECT_EQ(CallHost(HostFunction::kSelection, nullptr, {}), kHostFailed);
  EXPECT_EQ(CallHostKeepingOperands(HostFunction::kSheetId, nullptr), kHostFailed);
  EXPECT_EQ(TempCellReference(0, 0, 0), nullptr);
  EXPECT_EQ(GetCellText(0, 0, 0), "");
  EXPECT_EQ(GetWorkbookName(), "Untitled");
  EXPECT_EQ(GetHostWindow(), 0u);
  uint32_t sheet = 0;
  EXPECT_FALSE(GetActiveSheetId(&sheet));
  // An alert answers nothing to check; the line shows that it returns without a host.
  ShowHostAlert("nobody hears this");
  // A lookup that knows neither callback leaves them failing too.
  KVSetHostLookup([](int32_t) -> KVHostProcedure { return nullptr; });
  // A lookup is set now but answers null for both ordinals, which has to end as kHostFailed and
  // not as a call through a null pointer.
  EXPECT_EQ(CallHost(HostFunction::kSelection, nullptr, {}), kHostFailed);
  KVSetHostLookup(nullptr);
}

using HostCalls = HostTest;

// CallHostKeepingOperands leaves the arena filled, so operands built earlier stay usable. CallHost
// empties it, even when it refuses the call.
TEST_F(HostCalls, ACallEmptiesTheArenaAndAMissingOperandStopsIt) {
  TempNumber(1.0);
  EXPECT_GT(TempOperandFill(), 0);
  HostResult window;
  EXPECT_EQ(CallHostKeepingOperands(HostFunction::kWindowHandle, window.Fill()), kHostSucceeded);
  EXPECT_GT(TempOperandFill(), 0);
  // The null stands for an operand that found no room. The call is refused before it reaches the
  // host, hence the count of 0, yet the room taken by "a" is given back.
  EXPECT_EQ(CallHost(HostFunction::kAlert, nullptr, {TempText("a"), nullptr}),
            kMissingTempOperand);
  EXPECT_EQ(TempOperandFill(), 0);
  EXPECT_EQ(host.CallCount(HostFunction::kAlert), 0);
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(HostCalls, SheetReferencesNeedAnActiveSheet) {
  const uint32_t active = host.ActiveSheet().id;
  const uint32_t other = host.AddSheet("Other").id;
  // Sheet 0 stands for the active sheet, whose id ends up in the reference. The rows come before
  // the columns: 0 to 9, then 1 to 2.
  const HostOperand* reference = TempSheetReference(0, 0, 9, 1, 2);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->value.reference.sheetId, active);
  const std::span<const HostArea> areas = AreasOf(reference->value.reference.areas);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].lastRow, 9);
  EXPECT_EQ(areas[0].lastColumn, 2);
  EXPECT_EQ(TempCellReference(other, 3, 4)->value.reference.sheetId, other);
  // Without an active sheet even a reference that names its sheet by id gets null.
  host.SetNoActiveSheet(true);
  EXPECT_EQ(TempCellReference(other, 3, 4), nullptr);
}

TEST_F(HostCalls, FormatsRangeAddressesOneBased) {
  struct Case {
    uint16_t firstRow, lastRow;
    uint8_t firstColumn, lastColumn;
    const char* address;
  };
  // Indexes count from 0, addresses from 1. Columns 0-25 are A to Z and 26 is AA, so 27 is AB. An
  // area of one cell gives one address without a colon.
  const Case cases[] = {
      {0, 9, 0, 0, "$A$1:$A$10"},
      {0, 0, 0, 0, "$A$1"},
      {4, 4, 1, 27, "$B$5:$AB$5"},
      {16383, 16383, 255, 255, "$IV$16384"},
  };
  for (const Case& c : cases) {
    std::string address;
    EXPECT_TRUE(FormatRangeAddress(c.firstRow, c.lastRow, c.firstColumn, c.lastColumn, &address));
    EXPECT_EQ(address, c.address);
  }
  host.FailFunction(HostFunction::kAddress);
  // The output must stay as it was when the host call fails.
  std::string address = "kept";
  EXPECT_FALSE(FormatRangeAddress(0, 9, 0, 0, &address));
  EXPECT_EQ(address, "kept");
}

TEST_F(HostCalls, TheWorkbookNameIsTheFileNameAfterItsFolders) {
  struct Case {
    const char* fileName;
    const char* name;
  };
  // The cut falls after the last separator, and both kinds count: the mixed path is cut after
  // "mixed\". Dots in folder names and brackets or blanks in the file name play no part.
  const Case cases[] = {
      {"C:\\Data\\[Book1.xls]Sheet1", "[Book1.xls]Sheet1"},
      {"C:\\My Files\\v2.1\\[Q3 (final).xls]Sales", "[Q3 (final).xls]Sales"},
      {"/home/ann/[b.xls]S", "[b.xls]S"},
      {"\\\\server\\share/mixed\\[m.xls]T", "[m.xls]T"},
      {"[Plain.xls]Sheet1", "[Plain.xls]Sheet1"},
      {"", "Untitled"},
  };
  for (const Case& c : cases) {
    host.SetFileName(c.fileName);
    EXPECT_EQ(GetWorkbookName(), c.name) << c.fileName;
  }
  // A usable name is set first, so "Untitled" can come only from the failed call.
  host.SetFileName("C:\\[x.xls]S");
  host.FailFunction(HostFunction::kCell);
  EXPECT_EQ(GetWorkbookName(), "Untitled");
}

TEST_F(HostCalls, CellTextsComeCoercedToText) {
  host.SetNumber(0, 0, 1.5);
  host.SetText(1, 0, "caf\xE9");
  host.SetBoolean(2, 0, true);
  host.SetError(3, 0, kErrorNotAvailable);
  EXPECT_EQ(GetCellText(0, 0, 0), "1.5");
  EXPECT_EQ(GetCellText(0, 1, 0), "caf\xE9");
  EXPECT_EQ(GetCellText(0, 2, 0), "TRUE");
  EXPECT_EQ(GetCellText(0, 3, 0), "#N/A");
  EXPECT_EQ(GetCellText(0, 4, 0), "");
  // The number needs the host's coercion and now reads as empty, while a cell that already holds
  // text still answers.
  host.FailFunction(HostFunction::kCoerce);
  EXPECT_EQ(GetCellText(0, 0, 0), "");
  EXPECT_EQ(GetCellText(0, 1, 0), "caf\xE9");
}

TEST_F(HostCalls, TheHostWindowIsTheLow16BitsOfItsAnswer) {
  EXPECT_EQ(GetHostWindow(), 0x1234u);
  // The low 16 bits of -2 are 0xFFFE. Widened with its sign it would become 0xFFFFFFFE.
  host.SetWindowHandle(-2);
  EXPECT_EQ(GetHostWindow(), 0xFFFEu);
  host.FailFunction(HostFunction::kWindowHandle);
  EXPECT_EQ(GetHostWindow(), 0u);
}

TEST_F(HostCalls, AlertsAreInformationAlertsOfAt255Characters) {
  // Unlike TempText, which refuses a text over 255 characters, the alert cuts it and still shows.
  ShowHostAlert(std::string(300, 'w'));
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts()[0].text, std::string(255, 'w'));
  EXPECT_EQ(host.Alerts()[0].type, 2);
}

TEST_F(HostCalls, FailuresShowTheirStringEndingInAFullStop) {
  struct Case {
    FailureCode code;
    const char* text;
  };
  // The last two codes show as their number, sign included, in a general phrase.
  const Case cases[] = {
      {3025, "no cells have been selected."},
      {3017, "out of memory."},
      {2011, "String found within numeric column;  will be converted to a number."},
      {2014, "At least one cell contains an error.  The value will be set to zero in Korvel."},
      {87, "of error 87."},
      {-2147352570, "of error -2147352570."},
  };
  for (const Case& c : cases) ReportAddInError(c.code);
  // ASSERT ends the test on a wrong count, so the loop below never indexes past the alerts.
  ASSERT_EQ(host.Alerts().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(host.Alerts()[i].text, cases[i].text);
}

TEST(AddInStrings, HoldTheseStrings) {
  std::string text;
  EXPECT_TRUE(LoadAddInString(2006, &text));
  EXPECT_EQ(text, "Untitled");
  EXPECT_TRUE(LoadAddInString(3021, &text));
  EXPECT_EQ(text, "the text argument cannot be converted into a selection range");
  EXPECT_TRUE(LoadAddInString(3051, &text));
  EXPECT_EQ(text, "no worksheet is active");
  EXPECT_TRUE(LoadAddInString(3011, &text));
  EXPECT_EQ(text, "of a general failure - make sure Korvel has been installed properly");
  // Neither 2008 nor 0 has a string, and a failed load leaves the output alone.
  text = "kept";
  EXPECT_FALSE(LoadAddInString(2008, &text));
  EXPECT_FALSE(LoadAddInString(0, &text));
  EXPECT_EQ(text, "kept");
}

TEST(CompareNoCase, IgnoresLetterCaseOnly) {
  EXPECT_EQ(CompareNoCase("XLMAIN", "xlmain"), 0);
  EXPECT_EQ(CompareNoCase("", ""), 0);
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_EQ(CompareNoCase("abd", "ABC"), 1);
  // The shorter text counts as ending in 0, so the result is 0 - 'c'. The lower-case value shows
  // that letters are compared as small ones.
  EXPECT_EQ(CompareNoCase("ab", "abc"), -'c');
  // '[' and '{' differ by 0x20, just as 'A' and 'a' do, so folding that bit for every character
  // would wrongly make them equal.
  EXPECT_NE(CompareNoCase("[", "{"), 0);
}

}  // namespace
}  // namespace tolvex::test_host
