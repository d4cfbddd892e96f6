#include "addin/send_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "addin/selection.h"
#include "addin/send_state.h"
#include "addin/testing/golden_sheets.h"
#include "addin/testing/host_fixture.h"
#include "addin/testing/send_capture.h"

namespace tolvex::test_host {
namespace {

// The streams of testdata/interchange, which make_streams.py spells out byte by byte; the
// sheets below are those its README describes.
std::vector<uint8_t> Golden(const std::string& name) {
  const char* source = std::getenv("KORVEL_SOURCE_DIR");
  const std::string folder = source != nullptr ? source : ".";
  std::vector<uint8_t> bytes = ReadFileBytes(folder + "/testdata/interchange/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

HostArea Area(int32_t firstRow, int32_t lastRow, int32_t firstColumn, int32_t lastColumn) {
  return HostArea{static_cast<uint16_t>(firstRow), static_cast<uint16_t>(lastRow),
                  static_cast<uint8_t>(firstColumn), static_cast<uint8_t>(lastColumn)};
}

class GoldenSend : public HostTest {
 protected:
  std::vector<uint8_t> Send(HostArea selection, bool names, bool merge = false,
                            int32_t relationId = 1, const std::vector<uint8_t>& existing = {}) {
    host.Select({selection});
    ClearSendState();
    SetFirstRowHoldsNames(names);
    EXPECT_EQ(CollectSelectionColumns(), kNoFailure);
    const CapturedSend captured = CaptureSend(merge, relationId, existing);
    EXPECT_EQ(captured.failure, kNoFailure);
    return captured.bytes;
  }

  void LoadTwoColumns() { LoadTwoColumnSheet(&host); }
  void LoadSheetW() { LoadMergedSheet(&host); }
};

TEST_F(GoldenSend, TwoColumnsWithNames) {
  LoadTwoColumns();
  EXPECT_EQ(Send(Area(0, 3, 0, 1), true), Golden("send_two_columns.vsk"));
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(GoldenSend, OneRowWithoutNamesOfAnUnsavedBook) {
  host.SetNumber(0, 2, 7.0);
  host.SetText(0, 3, "x");
  EXPECT_EQ(Send(Area(0, 0, 2, 3), false), Golden("send_one_row.vsk"));
}

// Merging overwrites the existing stream's last three bytes with one more group and writes
// them again; the same relation id as the first group's is what the colliding-ids stream
// holds.
TEST_F(GoldenSend, MergedGroupFollowsTheFirstStream) {
  const std::vector<uint8_t> first = Golden("send_two_columns.vsk");
  LoadSheetW();
  EXPECT_EQ(Send(Area(0, 1, 0, 0), false, true, 2, first), Golden("merge_two_groups.vsk"));
  EXPECT_EQ(Send(Area(0, 1, 0, 0), false, true, 1, first), Golden("merge_colliding_ids.vsk"));
}

TEST_F(GoldenSend, WideUnnamedColumnsAreCalledByTheirLetters) {
  host.SetFileName("/srv/books/[wide.xls]Sheet1");
  for (int32_t column = 0; column < 28; ++column) host.SetNumber(0, column, column + 1.0);
  EXPECT_EQ(Send(Area(0, 0, 0, 27), false), Golden("send_wide_unnamed.vsk"));
}

TEST_F(GoldenSend, ChunksDatesAndTexts) {
  constexpr int32_t kRows = 4100;
  host.SetFileName("C:\\Users\\ann\\[chunks.xlsx]Dates");
  host.SetText(0, 0, "n");
  host.SetText(0, 1, "when");
  host.SetText(0, 2, "what");
  host.SetFormat(1, 1, "d-mmm-yy");
  const std::string abc = "abcdefghij";
  std::string long_text;
  for (int i = 0; i < 25; ++i) long_text += abc;
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t row = k + 1;
    switch (k) {
      case 1:
        break;
      case 2:
        host.SetText(row, 0, "12abc");
        break;
      case 3:
        host.SetError(row, 0, kErrorDivideByZero);
        break;
      case 4095:
        host.SetNumber(row, 0, -0.0);
        break;
      case 4096:
        host.SetNumber(row, 0, std::numeric_limits<double>::denorm_min());
        break;
      case 4099:
        host.SetNumber(row, 0, 1e308);
        break;
      default:
        host.SetNumber(row, 0, k * 0.5);
    }
    if (k == 6) {
      host.SetText(row, 1, "soon");
    } else if (k != 5) {
      host.SetNumber(row, 1, 45292 + k % 28);
      host.SetDisplayed(row, 1, std::to_string(1 + k % 28) + "-Jan-24");
    }
    switch (k) {
      case 3:
        host.SetNumber(row, 2, 2.5);
        break;
      case 4:
        host.SetBoolean(row, 2, true);
        break;
      case 5:
        host.SetText(row, 2, long_text);
        break;
      case 7:
        host.SetText(row, 2, "\x80");
        break;
      case 8:
        host.SetText(row, 2, "caf\xE9");
        break;
      default:
        host.SetText(row, 2, std::string(1, static_cast<char>('a' + k % 26)));
    }
  }
  EXPECT_EQ(Send(Area(0, kRows, 0, 2), true), Golden("send_chunks_dates.vsk"));
  // The text came first, so the error cell after it warns no more.
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts()[0].text,
            "String found within numeric column;  will be converted to a number.");
  EXPECT_EQ(host.Alerts()[0].type, 2);
  // Each of the three columns came in two chunks.
  EXPECT_EQ(host.CallCount(HostFunction::kCoerce), 6);
}

}  // namespace
}  // namespace tolvex::test_host
