/*
 * Drives the selection code against a simulated host and compares the returned failure code, the
 * columns left in the send's table and, in some tests, the selection the host ends up with. The
 * column table is shared state that calls append to, so a test wanting a fresh result after an
 * earlier call goes through a helper that empties it or resets the count itself. Rows and columns
 * are zero-based and both ends of a range are inclusive: B2:C5 is rows 1 to 4 of columns 1 and 2.
 */
#include "addin/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host_calls.h"
#include "addin/testing/host_fixture.h"

namespace tolvex::test_host {
namespace {

// The casts narrow without a range check, so callers must stay within rows 0 to 16383 and columns
// 0 to 255.
HostArea Area(int32_t firstRow, int32_t lastRow, int32_t firstColumn, int32_t lastColumn) {
  return HostArea{static_cast<uint16_t>(firstRow), static_cast<uint16_t>(lastRow),
                  static_cast<uint8_t>(firstColumn), static_cast<uint8_t>(lastColumn)};
}

struct Span {
  int32_t column, firstRow, lastRow;
  bool operator==(const Span&) const = default;
};

// Lets a failed comparison print column and rows instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << "{" << span.column << ", " << span.firstRow << ", " << span.lastRow << "}";
}

// Sheet id and kind are left out, so tests that care about the sheet read the table's entries
// directly.
std::vector<Span> Spans() {
  std::vector<Span> spans;
  const ColumnTable& table = GetSendState().columns;
  for (int32_t i = 0; i < table.count; ++i) {
    const ColumnEntry& entry = table.entries[static_cast<size_t>(i)];
    spans.push_back({entry.column, entry.firstRow, entry.lastRow});
  }
  return spans;
}

// The order of the areas counts, not just the set of them.
bool SameAreas(const std::vector<HostArea>& a, const std::vector<HostArea>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].firstRow != b[i].firstRow || a[i].lastRow != b[i].lastRow ||
        a[i].firstColumn != b[i].firstColumn || a[i].lastColumn != b[i].lastColumn) {
      return false;
    }
  }
  return true;
}

// Operands as the host passes them: outside the add-in's arena, which every call empties.
struct LocalOperand {
  // Builds a length byte followed by the characters, which limits a text to 255 of them. The
  // operand points into this object's own buffer, so a copy would still point at the original's
  // bytes.
  explicit LocalOperand(std::string_view text) : counted(text.size() + 1) {
    counted[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), counted.begin() + 1);
    operand.type = OperandType::kText;
    operand.value.text = counted.data();
  }
  explicit LocalOperand(double number) {
    operand.type = OperandType::kNumber;
    operand.value.number = number;
  }
  std::vector<uint8_t> counted;
  HostOperand operand{{}, OperandType::kNone};
};

class Selection : public HostTest {
 protected:
  // Fills rows 0 to rows - 1, so ten rows make row 9 the last used one.
  void FillColumn(int32_t column, int32_t rows) {
    for (int32_t row = 0; row < rows; ++row) host.SetNumber(row, column, row);
  }

  FailureCode Collect(std::vector<HostArea> areas) {
    host.Select(std::move(areas));
    return CollectSelectionColumns();
  }

  // Empties the table first because AddColumnEntry appends and compares the row count with the
  // last entry; columns of an earlier check could make this one fail.
  FailureCode ForOperand(const HostOperand* operand) {
    GetSendState().columns.count = 0;
    return ForEachSelectedColumn(operand, AddColumnEntry, nullptr);
  }
};

TEST_F(Selection, AWholeColumnIsCutToTheUsedRowsAndSoIsTheSelection) {
  FillColumn(0, 10);
  ASSERT_EQ(Collect({Area(0, 16383, 0, 0)}), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 9}}));
  EXPECT_TRUE(SameAreas(host.Selection(), {Area(0, 9, 0, 0)}));
}

TEST_F(Selection, AreasMustSpanAsManyRows) {
  FillColumn(0, 11);
  // Ten rows against eleven are refused. The next call passes because rows 0 to 9 and 5 to 14 are
  // both ten rows: only the count must agree, not the position.
  EXPECT_EQ(Collect({Area(0, 9, 0, 0), Area(0, 10, 2, 2)}), kRowCountsDiffer);
  EXPECT_EQ(Collect({Area(0, 9, 0, 1), Area(5, 14, 3, 3)}), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 9}, {1, 0, 9}, {3, 5, 14}}));
}

TEST_F(Selection, TheCurrentSelectionMustExist) {
  EXPECT_EQ(Collect({}), kNoCellsSelected);
  host.SetNoActiveSheet(true);
  EXPECT_EQ(Collect({Area(0, 3, 0, 0)}), kNoCellsSelected);
}

// The extent is one rectangle for the sheet: row 7 comes from column 3 and applies to column 0
// with its five cells too, and the empty columns 1 and 2 are included.
TEST_F(Selection, TheWholeSheetIsCutToTheUsedExtent) {
  FillColumn(0, 5);
  FillColumn(3, 8);
  HostOperand sheet{{}, OperandType::kSingleReference};
  sheet.value.single = HostSingleReference{1, Area(0, 16383, 0, 255)};
  ASSERT_EQ(ForOperand(&sheet), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {3, 0, 7}}));
  EXPECT_EQ(GetSendState().columns.entries[0].sheetId, host.ActiveSheet().id);
}

TEST_F(Selection, OperandsOfEachType) {
  FillColumn(0, 20);
  HostOperand cell{{}, OperandType::kSingleReference};
  cell.value.single = HostSingleReference{1, Area(4, 4, 2, 2)};
  EXPECT_EQ(ForOperand(&cell), kSingleCellSelected);

  const LocalOperand range("B2:C5");
  EXPECT_EQ(ForOperand(&range.operand), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{1, 1, 4}, {2, 1, 4}}));
  const LocalOperand r1c1("R2C2:R5C3");
  EXPECT_EQ(ForOperand(&r1c1.operand), kArgumentNotSelection);  // A1 style only here
  // The same text is valid for ParseSelectionText, where it adds defined names; as an operand it
  // is refused.
  const LocalOperand bang("!");
  EXPECT_EQ(ForOperand(&bang.operand), kTextNotSelection);
  const LocalOperand number(3.0);
  EXPECT_EQ(ForOperand(&number.operand), kArgumentNotSelection);

  // A missing operand falls back to the current selection, here F1:F3.
  HostOperand missing{{}, OperandType::kMissing};
  host.Select({Area(0, 2, 5, 5)});
  EXPECT_EQ(ForOperand(&missing), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{5, 0, 2}}));

  // A reference without an area list counts as no cells, not as the current selection.
  HostOperand noAreas{{}, OperandType::kReference};
  noAreas.value.reference = HostMultiReference{nullptr, host.ActiveSheet().id};
  EXPECT_EQ(ForOperand(&noAreas), kNoCellsSelected);
}

TEST_F(Selection, TheTableHoldsAt256Columns) {
  EXPECT_EQ(Collect({Area(0, 1, 0, 255)}), kNoFailure);
  EXPECT_EQ(GetSendState().columns.count, 256);
  // Both areas have two rows, so it is the 257th column that fails and not a difference in row
  // counts.
  EXPECT_EQ(Collect({Area(0, 1, 0, 255), Area(4, 5, 0, 0)}), kTooManyColumns);
}

TEST_F(Selection, SelectionTextsNameColumnsWithoutCuttingThem) {
  ASSERT_EQ(ParseSelectionText("A1:B10,D1:D10"), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 9}, {1, 0, 9}, {3, 0, 9}}));
  GetSendState().columns.count = 0;
  // Empty pieces between commas are skipped, and R1C1 style is accepted here. C:C keeps all 16384
  // rows beside a column of two, so a selection text is neither cut nor held to equal row counts.
  ASSERT_EQ(ParseSelectionText(",C:C,,R3C5:R4C5,"), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{2, 0, 16383}, {4, 2, 3}}));
  EXPECT_EQ(ParseSelectionText("A1:A5,nowhere"), kTextNotRange);
}

TEST_F(Selection, SelectionTextsKeepTheirSheet) {
  const uint32_t other = host.AddSheet("Other").id;
  // A piece without a sheet name belongs to the active sheet, not to the sheet of the piece before
  // it.
  ASSERT_EQ(ParseSelectionText("Other!B1:B3,A1:A3"), kNoFailure);
  const ColumnTable& table = GetSendState().columns;
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.entries[0].sheetId, other);
  EXPECT_EQ(table.entries[1].sheetId, host.ActiveSheet().id);
}

TEST_F(Selection, SelectionTextsOfTheLimit) {
  std::string text = "A1:A2";
  while (text.size() < 253) text += ",A1";
  // The loop stops at 254 characters and the cut leaves a dangling "A" at the end. The text may
  // therefore fail for another reason, so only the length failure is ruled out; one character more
  // must give it.
  text.resize(253);
  EXPECT_NE(ParseSelectionText(text), kRangeTooLong);
  EXPECT_EQ(ParseSelectionText(text + "1"), kRangeTooLong);
  host.SetNoActiveSheet(true);
  EXPECT_EQ(ParseSelectionText("A1:A2"), kNoActiveWorksheet);
}

TEST_F(Selection, TheSelectionTextNotesTheWorkbook) {
  host.SetFileName("C:\\b\\[Notes.xls]S");
  ASSERT_EQ(ParseSelectionText("A1:A2"), kNoFailure);
  EXPECT_EQ(GetSendState().workbookName, "[Notes.xls]S");
}

// "!" first adds every defined name of a single area of a single column, then reads as a
// sheet without cells: it adds nothing itself.
TEST_F(Selection, BangAddsTheSingleColumnNames) {
  host.DefineName("height", "Sheet1!$A$1:$A$10");
  host.DefineName("square", "Sheet1!$A$1:$B$2");
  host.DefineName("split", "Sheet1!$A$1:$A$2,Sheet1!$C$1:$C$2");
  host.DefineName("weight", "Sheet1!$D$3:$D$12");
  host.DefineName("broken", "#REF!");
  ASSERT_EQ(ParseSelectionText("!"), kNoFailure);
  // Only height and weight qualify: square has two columns, split has two areas and broken names
  // no range.
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 9}, {3, 2, 11}}));
  GetSendState().columns.count = 0;
  ASSERT_EQ(ParseSelectionText("!,E1:E10"), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 9}, {3, 2, 11}, {4, 0, 9}}));
}

TEST_F(Selection, RangeObjectsGiveTheirAddress) {
  TestRangeObject range;
  range.SetAddress(u"$A$1:$B$4");
  ASSERT_EQ(ColumnsFromRangeObject(range.Pointer()), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 3}, {1, 0, 3}}));

  GetSendState().columns.count = 0;
  // Several addresses are appended in the order given.
  range.SetAddresses({u"$A$1:$A$4", u"$C$1:$C$4"});
  ASSERT_EQ(ColumnsFromRangeObject(range.Pointer()), kNoFailure);
  EXPECT_EQ(Spans(), (std::vector<Span>{{0, 0, 3}, {2, 0, 3}}));

  Variant nothing{VariantType::kNull, {}};
  range.SetAddressVariant(nothing);
  EXPECT_EQ(ColumnsFromRangeObject(range.Pointer()), kArgumentNotString);

  // A failure of the object itself comes back unchanged as the failure code.
  range.FailWith(kAutomationTypeMismatch);
  EXPECT_EQ(ColumnsFromRangeObject(range.Pointer()), kAutomationTypeMismatch);
  EXPECT_EQ(ColumnsFromRangeObject(nullptr), kArgumentNotSelection);
  // A null object behind a valid pointer fails like a null pointer.
  DispatchObject* none = nullptr;
  EXPECT_EQ(ColumnsFromRangeObject(&none), kArgumentNotSelection);
}

TEST_F(Selection, TheUsedExtentFallsBackWhenTheHostCannotSay) {
  FillColumn(2, 30);
  host.Select({Area(0, 16383, 1, 1)});
  const UsedExtent found = GetUsedExtent();
  EXPECT_EQ(found.lastRow, 29);
  EXPECT_EQ(found.lastColumn, 2);
  // Only the whole column is cut, to the used row 29; it stays on column 1 although the data is in
  // column 2.
  EXPECT_TRUE(SameAreas(host.Selection(), {Area(0, 29, 1, 1)}));

  // With the last cell unknown the extent is the full sheet, so the whole column and the whole row
  // are both put back uncut.
  host.FailFunction(HostFunction::kSelectLastCell);
  host.Select({Area(0, 16383, 1, 1), Area(3, 3, 0, 255)});
  const UsedExtent defaults = GetUsedExtent();
  EXPECT_EQ(defaults.lastRow, 16383);
  EXPECT_EQ(defaults.lastColumn, 255);
  EXPECT_TRUE(SameAreas(host.Selection(), {Area(0, 16383, 1, 1), Area(3, 3, 0, 255)}));
}

TEST_F(Selection, AddedEntriesMustMatchTheLastOne) {
  ColumnEntry entry;
  entry.firstRow = 2;
  entry.lastRow = 5;
  EXPECT_EQ(AddColumnEntry(entry, nullptr), kNoFailure);
  entry.firstRow = 10;
  entry.lastRow = 13;
  EXPECT_EQ(AddColumnEntry(entry, nullptr), kNoFailure);
  // Rows 10 to 14 are five against the four of the last entry; the refused entry must not be
  // added, so the count stays at 2.
  entry.lastRow = 14;
  EXPECT_EQ(AddColumnEntry(entry, nullptr), kRowCountsDiffer);
  EXPECT_EQ(GetSendState().columns.count, 2);
}

}  // namespace
}  // namespace tolvex::test_host
