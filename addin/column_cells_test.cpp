/*
 * Tests the writing of columns from the host's cells to the finished stream. Each fixture test
 * fills cells of the test host, selects areas and collects their columns; the send is then
 * captured, and where it succeeds through Send, its bytes are parsed back into variables to
 * compare. Alerts raised on the way are read from the host. Tests that call Send twice clear the
 * send state in between, and those that lower the growable buffer limit reset it, since both
 * outlive a single send.
 */
#include "addin/column_cells.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "addin/growable_buffer.h"
#include "addin/selection.h"
#include "addin/testing/host_fixture.h"
#include "addin/testing/send_capture.h"
#include "addin/testing/stream_check.h"

namespace tolvex::test_host {
namespace {

constexpr uint64_t kMissingBits = 0xFFF8000000000000;

// Numbers are compared by their bits, because == would take -0.0 for 0.0 and would never find a
// NaN equal to itself.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

// An area one column wide; both rows are included.
HostArea Column(int32_t column, int32_t firstRow, int32_t lastRow) {
  return HostArea{static_cast<uint16_t>(firstRow), static_cast<uint16_t>(lastRow),
                  static_cast<uint8_t>(column), static_cast<uint8_t>(column)};
}

class ColumnCells : public HostTest {
 protected:
  // Sends the selection and answers the variables written, or the failure.
  FailureCode Send(std::vector<HostArea> selection, bool names, CheckedGroup* group) {
    host.Select(std::move(selection));
    SetFirstRowHoldsNames(names);
    // A failure while collecting is answered just like one from the send itself, so a test sees a
    // single code for both steps.
    if (FailureCode failure = CollectSelectionColumns(); failure != kNoFailure) return failure;
    const CapturedSend captured = CaptureSend();
    if (captured.failure != kNoFailure) return captured.failure;
    CheckedStream stream;
    std::string problem;
    EXPECT_TRUE(CheckSendStream(captured.bytes, &stream, &problem)) << problem;
    // The group is filled only when the stream holds exactly one; otherwise the caller's group
    // stays as it was.
    if (stream.groups.size() == 1) *group = stream.groups[0];
    return kNoFailure;
  }

  std::vector<std::string> AlertTexts() const {
    std::vector<std::string> texts;
    for (const Alert& alert : host.Alerts()) texts.push_back(alert.text);
    return texts;
  }
};

// The cases sit where a letter turns over: 51 is 51 / 26 - 1 = 0 and 51 % 26 = 25, "AZ", and 52
// starts the next first letter with "BA".
TEST(ColumnLetters, RunPastZ) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {191, "GJ"}, {255, "IV"}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(ColumnLetters(column), letters);
}

TEST_F(ColumnCells, NumericCellsByTheirType) {
  // Of these eight rows only row 0 is sampled for the column's kind. It holds a number, so the
  // texts further down leave the column numeric.
  host.SetNumber(0, 0, -0.0);
  host.SetText(1, 0, "12abc");
  host.SetBoolean(2, 0, true);
  host.SetBoolean(3, 0, false);
  host.SetError(4, 0, kErrorValue);
  // row 5 empty
  host.SetText(6, 0, "none");
  // The smallest positive double has the bit pattern 1, the last value expected below; any
  // rounding to zero on the way would show.
  host.SetNumber(7, 0, std::numeric_limits<double>::denorm_min());
  CheckedGroup group;
  ASSERT_EQ(Send({Column(0, 0, 7)}, false, &group), kNoFailure);
  ASSERT_EQ(group.variables.size(), 1u);
  EXPECT_EQ(group.variables[0].numbers,
            (std::vector<uint64_t>{Bits(-0.0), Bits(12.0), Bits(1.0), Bits(0.0), Bits(0.0),
                                   kMissingBits, Bits(0.0), 1}));
  // One warning a file: the text's, not the error's after it.
  EXPECT_EQ(AlertTexts(), (std::vector<std::string>{
                              "String found within numeric column;  will be converted to a "
                              "number."}));
}

// The counterpart of the test above: the error now stands before the text, so its warning is the
// one shown. The text is still converted, to 7, without an alert of its own.
TEST_F(ColumnCells, AnErrorFirstWarnsOfTheError) {
  host.SetError(0, 0, kErrorDivideByZero);
  host.SetText(1, 0, "7 dwarfs");
  CheckedGroup group;
  ASSERT_EQ(Send({Column(0, 0, 1)}, false, &group), kNoFailure);
  EXPECT_EQ(group.variables[0].numbers, (std::vector<uint64_t>{Bits(0.0), Bits(7.0)}));
  EXPECT_EQ(AlertTexts(), (std::vector<std::string>{
                              "At least one cell contains an error.  The value will be set to "
                              "zero in Korvel."}));
}

TEST_F(ColumnCells, TextCellsByTheirType) {
  // Row 0 is the only sample and a label, which makes the column text: 10 * 1 > 1. Its last byte
  // also checks the conversion from Windows-1252 0xE9 to Mac Roman 0x8E.
  host.SetText(0, 0, "caf\xE9");
  host.SetNumber(1, 0, 0.1);
  host.SetNumber(2, 0, 1e20);
  // Six significant digits are kept, so 123456789 comes out as "1.23457e+08".
  host.SetNumber(3, 0, 123456789.0);
  host.SetBoolean(4, 0, true);
  host.SetBoolean(5, 0, false);
  // row 6 empty
  host.SetText(7, 0, std::string(250, 'z'));
  host.SetText(8, 0, "\x80 and \xA4");
  host.SetError(9, 0, kErrorNotAvailable);
  CheckedGroup group;
  ASSERT_EQ(Send({Column(0, 0, 9)}, false, &group), kNoFailure);
  ASSERT_FALSE(group.variables[0].numeric);
  EXPECT_EQ(group.variables[0].texts,
            (std::vector<std::string>{"caf\x8E", "0.1", "1e+20", "1.23457e+08", "true", "false",
                                      "", std::string(239, 'z'), "? and \xDB", ""}));
  // The alert is for the error cell; texts are expected in a text column and raise none.
  EXPECT_EQ(AlertTexts().size(), 1u);
}

TEST_F(ColumnCells, DateColumnsShowWhatTheHostDisplays) {
  // The format of the first data cell alone makes this a date column, though the other rows have
  // none.
  host.SetFormat(0, 0, "d-mmm-yy");
  // Day 45292 counted from 30 December 1899 is 1 January 2024.
  host.SetNumber(0, 0, 45292);
  host.SetDisplayed(0, 0, "1-Jan-24");
  host.SetNumber(1, 0, 45293.5);  // the host shows its value
  // A cell that already holds a text is taken as it is, without asking for its displayed form.
  host.SetText(2, 0, "later");
  CheckedGroup group;
  ASSERT_EQ(Send({Column(0, 0, 2)}, false, &group), kNoFailure);
  EXPECT_EQ(group.variables[0].texts, (std::vector<std::string>{"1-Jan-24", "45293.5", "later"}));
  // Without the displayed text the number is written by "%g".
  host.FailFunction(HostFunction::kGetCell);
  ClearSendState();
  // The values still arrive through kCoerce, so the send succeeds and only the first text changes,
  // from "1-Jan-24" to "45292".
  ASSERT_EQ(Send({Column(0, 0, 2)}, false, &group), kNoFailure);
  EXPECT_EQ(group.variables[0].texts, (std::vector<std::string>{"45292", "45293.5", "later"}));
}

TEST_F(ColumnCells, NamesComeFromTheFirstRowOrTheColumnLetters) {
  host.SetText(0, 1, "height");
  host.SetText(0, 27, "s\xE9rie");
  host.SetNumber(1, 1, 1.0);
  CheckedGroup group;
  // The areas cover columns 1 to 3 and column 27. Columns 2 and 3 have an empty first cell and
  // fall back to their letters, C and D.
  ASSERT_EQ(Send({HostArea{0, 1, 1, 3}, HostArea{0, 1, 27, 27}}, true, &group), kNoFailure);
  ASSERT_EQ(group.variables.size(), 4u);
  EXPECT_EQ(group.variables[0].name, "height");
  EXPECT_EQ(group.variables[1].name, "Col C");
  EXPECT_EQ(group.variables[2].name, "Col D");
  EXPECT_EQ(group.variables[3].name, "s\x8Erie");
  // Row 0 has served as the name, so only row 1 is left as data.
  EXPECT_EQ(group.variables[0].numbers, (std::vector<uint64_t>{Bits(1.0)}));
  EXPECT_TRUE(group.variables[0].single);
  ClearSendState();
  ASSERT_EQ(Send({HostArea{0, 1, 3, 3}}, false, &group), kNoFailure);
  EXPECT_EQ(group.variables[0].name, "Col D");
  // With names off the same two rows are both data, even though they are empty.
  EXPECT_EQ(group.variables[0].numbers.size(), 2u);
}

TEST_F(ColumnCells, ChunksOf4096RowsMeetWithoutASeam) {
  // 8193 is two full chunks and one row more. Each value equals its row, so a row lost or repeated
  // where chunks meet would shift all that follow.
  for (int32_t row = 0; row < 8193; ++row) host.SetNumber(row, 0, row);
  CheckedGroup group;
  ASSERT_EQ(Send({Column(0, 0, 8192)}, false, &group), kNoFailure);
  const std::vector<uint64_t>& numbers = group.variables[0].numbers;
  ASSERT_EQ(numbers.size(), 8193u);
  for (size_t row = 0; row < numbers.size(); ++row) ASSERT_EQ(numbers[row], Bits(static_cast<double>(row))) << row;
  // One call for each chunk: rows 0 to 4095, 4096 to 8191 and 8192.
  EXPECT_EQ(host.CallCount(HostFunction::kCoerce), 3);
}

// More than the writer's buffer holds, so that doubles cross from one buffer to the next.
TEST_F(ColumnCells, NumbersCrossTheWritersBufferIntact) {
  constexpr int32_t kRows = 16384;
  constexpr int32_t kColumns = 9;
  for (int32_t column = 0; column < kColumns; ++column) {
    // As column stays below 16, row * 16 + column differs for every cell, and a value from the
    // wrong row or column cannot pass. In all, 16384 * 9 * 8 = 1179648 bytes of doubles are
    // written.
    for (int32_t row = 0; row < kRows; ++row) host.SetNumber(row, column, row * 16.0 + column);
  }
  CheckedGroup group;
  ASSERT_EQ(Send({HostArea{0, kRows - 1, 0, kColumns - 1}}, false, &group), kNoFailure);
  ASSERT_EQ(group.variables.size(), static_cast<size_t>(kColumns));
  for (int32_t column = 0; column < kColumns; ++column) {
    const std::vector<uint64_t>& numbers = group.variables[static_cast<size_t>(column)].numbers;
    ASSERT_EQ(numbers.size(), static_cast<size_t>(kRows));
    for (int32_t row = 0; row < kRows; ++row) {
      ASSERT_EQ(numbers[static_cast<size_t>(row)], Bits(row * 16.0 + column)) << column << " " << row;
    }
  }
}

TEST_F(ColumnCells, FetchFailuresEndTheSend) {
  host.SetNumber(0, 0, 1.0);
  host.SetNumber(1, 0, 2.0);
  host.Select({Column(0, 0, 1)});
  SetFirstRowHoldsNames(false);
  ASSERT_EQ(CollectSelectionColumns(), kNoFailure);
  // The columns are collected before the host is made to fail, so the failure arises while the
  // cells are fetched.
  host.SetUncalculated(true);
  EXPECT_EQ(CaptureSend().failure, kRecalculationNeeded);
  // Cleared again so that the next failure is told apart from the uncalculated state.
  host.SetUncalculated(false);
  host.FailFunction(HostFunction::kCoerce);
  EXPECT_EQ(CaptureSend().failure, kCannotExtractData);
}

TEST_F(ColumnCells, TextsBeyondTheMemoryGivenFail) {
  for (int32_t row = 0; row < 3000; ++row) host.SetText(row, 0, "some text");
  host.Select({Column(0, 0, 2999)});
  SetFirstRowHoldsNames(false);
  ASSERT_EQ(CollectSelectionColumns(), kNoFailure);
  // The 3000 texts of 9 characters need 27000 bytes, well past this limit, while their 3000
  // lengths would fit.
  SetGrowableBufferLimit(8192);
  EXPECT_EQ(CaptureSend().failure, kOutOfMemory);
  // The limit is shared by all growable buffers and would otherwise carry over into later tests.
  // The send that follows shows that a failed one leaves the columns usable.
  ResetGrowableBufferLimit();
  EXPECT_EQ(CaptureSend().failure, kNoFailure);
}

TEST(GrowableBuffers, KeepTheirElementsAsTheyGrow) {
  GrowableBuffer buffer;
  buffer.elementSize = 8;
  for (int64_t i = 0; i < 5000; ++i) ASSERT_TRUE(AppendToGrowableBuffer(&buffer, &i, 1));
  EXPECT_EQ(buffer.count, 5000);
  EXPECT_GE(buffer.capacity, 5001);
  // Shrinking must keep the leading elements: the tenth, at byte 9 * 8 = 72, still holds 9.
  ASSERT_TRUE(ResizeGrowableBuffer(&buffer, 10, false));
  EXPECT_EQ(buffer.count, 10);
  int64_t last = 0;
  std::memcpy(&last, buffer.storage.get() + 9 * 8, 8);
  EXPECT_EQ(last, 9);
  ASSERT_TRUE(ResizeGrowableBuffer(&buffer, 20, true));
  EXPECT_EQ(buffer.count, 20);
  EXPECT_FALSE(AppendToGrowableBuffer(&buffer, &last, -1));
  ClearGrowableBuffer(&buffer);
  EXPECT_EQ(buffer.count, 0);
  EXPECT_EQ(buffer.capacity, 0);
  SetGrowableBufferLimit(100);
  // 13 elements of 8 bytes need 104 bytes, just over the limit of 100.
  EXPECT_FALSE(ResizeGrowableBuffer(&buffer, 13, false));
  ResetGrowableBufferLimit();
}

}  // namespace
}  // namespace tolvex::test_host
