/*
 * Tests the stream checker first and the round trip after it, which rests on such checks. Stored
 * streams must be accepted and damaged copies of one refused; then the description text is
 * compared with a hand-written one, the random sheets are counted for coverage, and a few are
 * written to a temporary folder and checked against their models.
 */
#include "addin/testing/round_trip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "addin/testing/send_capture.h"
#include "addin/testing/stream_check.h"

namespace tolvex::test_host {
namespace {

// Without KORVEL_SOURCE_DIR the path starts at the working directory. A file that cannot be opened
// comes back as an empty vector, which the checker then refuses for its missing magic.
std::vector<uint8_t> Golden(const std::string& name) {
  const char* source = std::getenv("KORVEL_SOURCE_DIR");
  return ReadFileBytes(std::string(source != nullptr ? source : ".") + "/testdata/interchange/" +
                       name);
}

TEST(StreamCheck, ReadsTheGoldenStreams) {
  CheckedStream stream;
  std::string problem;
  ASSERT_TRUE(CheckSendStream(Golden("merge_two_groups.vsk"), &stream, &problem)) << problem;
  EXPECT_EQ(stream.topName, "Data");
  EXPECT_EQ(stream.topRole, 1);
  ASSERT_EQ(stream.groups.size(), 2u);
  EXPECT_TRUE(stream.groups[0].open);
  EXPECT_FALSE(stream.groups[1].open);
  EXPECT_EQ(stream.groups[1].relationId, 2);
  // Texts are compared as raw bytes, since the checker converts nothing. The empty text in the
  // middle has a length of zero and no characters.
  EXPECT_EQ(stream.groups[0].variables[1].texts, (std::vector<std::string>{"ab", "", "caf\x8E"}));
  for (const char* name : {"send_two_columns.vsk", "dialog_send.vsk", "send_one_row.vsk",
                           "send_wide_unnamed.vsk",
                           "send_chunks_dates.vsk", "merge_colliding_ids.vsk"}) {
    EXPECT_TRUE(CheckSendStream(Golden(name), &stream, &problem)) << name << ": " << problem;
  }
}

// Each damage of the two-column stream, by offset and new byte.
TEST(StreamCheck, RefusesDamagedStreams) {
  const std::vector<uint8_t> good = Golden("send_two_columns.vsk");
  // The offsets below fit only this exact file, whose last byte is at 150.
  ASSERT_EQ(good.size(), 151u);
  struct Damage {
    size_t at;
    uint8_t byte;
    const char* what;
  };
  // At offset 6, 0x1A puts depth 1 in the upper four bits where the top object needs 0, while 0x0B
  // sets bit 0 and so reads as a bad end of the top-level list.
  const Damage damages[] = {
      {0, 'W', "magic"},
      {4, 0x12, "header flags"},
      {5, 0x02, "level"},
      {6, 0x1A, "top object's depth"},
      {6, 0x0B, "object flag bit 0"},
      {0x44, 0x28, "relation's end byte"},
      {0x45, 0x3E, "variable's depth"},
      {0x53, 0x7C, "data header turned object header"},
      {0x55, 0x07, "element kind"},
      {0x56, 0x07, "size code"},
      {0x8F, 0x05, "lengths passing the characters"},
      {0x92, 0x2C, "list end"},
      {150, 0x02, "top-level terminator"},
  };
  CheckedStream stream;
  std::string problem;
  // Each damage goes into a fresh copy, so that no refusal can come from an earlier one.
  for (const Damage& damage : damages) {
    std::vector<uint8_t> bad = good;
    bad[damage.at] = damage.byte;
    EXPECT_FALSE(CheckSendStream(bad, &stream, &problem)) << damage.what;
  }
  // Cuts at 0, 7, 14 and so on up to 147, so the whole stream of 151 bytes is not among them.
  for (size_t size = 0; size < good.size(); size += 7) {
    EXPECT_FALSE(CheckSendStream({good.data(), size}, &stream, &problem)) << size;
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(CheckSendStream(longer, &stream, &problem));
}

TEST(RoundTrip, DescriptionsSpellOutWhatKorvelMustSee) {
  ExpectedSend expected;
  expected.workbook = "caf\xE9";
  ExpectedVariable numbers;
  numbers.name = "Col A";
  // The bits of 1.5 and of a quiet NaN; kept as integers, since a NaN compares unequal to itself.
  numbers.numbers = {0x3FF8000000000000, 0xFFF8000000000000};
  ExpectedVariable texts;
  texts.name = "t";
  texts.numeric = false;
  texts.texts = {"", "\x80!"};
  expected.variables = {numbers, texts};
  EXPECT_EQ(DescribeExpected(expected),
            "round-trip 1\n"
            "workbook 636166E9\n"
            "cases 2\n"
            "variables 2\n"
            "numeric 436F6C2041\n"
            "3FF8000000000000\n"
            "FFF8000000000000\n"
            "text 74\n"
            "-\n"
            "8021\n");
}

// What the fifty sheets cover.
TEST(RoundTrip, TheSheetsCoverEveryKindOfCell) {
  // Indexed by the enum values, so a new ModelKind or CellKind needs larger arrays here.
  bool kinds[3] = {};
  bool chunked = false;
  bool wide = false;
  bool unsaved = false;
  bool slashes = false;
  int cellKinds[5] = {};
  for (uint32_t seed = 0; seed < kRoundTripSheets; ++seed) {
    const RoundTripSheet sheet = MakeRoundTripSheet(seed);
    chunked = chunked || sheet.rows > 4096;
    // A first column of 24 with 3 columns gives 27 and counts as wide.
    wide = wide || sheet.firstColumn + static_cast<int32_t>(sheet.columns.size()) > 26;
    unsaved = unsaved || sheet.fileName.empty();
    slashes = slashes || sheet.fileName.find('/') != std::string::npos;
    for (const ModelColumn& column : sheet.columns) {
      kinds[static_cast<int>(column.kind)] = true;
      for (const ModelCell& cell : column.cells) ++cellKinds[static_cast<int>(cell.kind)];
    }
  }
  EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]);
  EXPECT_TRUE(chunked && wide && unsaved && slashes);
  for (int count : cellKinds) EXPECT_GT(count, 100);
}

TEST(RoundTrip, StreamsAgreeWithTheirSheets) {
  // The clock's count in the name keeps runs from sharing a folder. The checks below are EXPECTs,
  // so the folder is removed even when one fails.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("tolvex_round_trip_" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string problem;
  EXPECT_TRUE(WriteRoundTripFiles(folder.string(), 8, &problem)) << problem;
  EXPECT_TRUE(std::filesystem::exists(folder / "sheet_07.vsk"));
  EXPECT_TRUE(std::filesystem::exists(folder / "sheet_07.txt"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tolvex::test_host
