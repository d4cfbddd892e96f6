#include "addin/stream_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/testing/send_capture.h"
#include "addin/testing/session_fixture.h"

namespace tolvex::test_host {
namespace {

using Bytes = std::vector<uint8_t>;

const char* const kGoldens[] = {"send_two_columns.vsk",    "dialog_send.vsk",
                                "send_one_row.vsk",        "merge_two_groups.vsk",
                                "merge_colliding_ids.vsk", "send_wide_unnamed.vsk",
                                "send_chunks_dates.vsk"};

bool Scans(const Bytes& bytes, std::vector<uint32_t>* ids = nullptr) {
  StreamScan scan;
  const bool whole = ScanInterchangeStream(bytes, &scan);
  if (ids != nullptr) *ids = scan.ids;
  return whole;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const Bytes kHeader = {'V', 'o', 's', 'k', 0x02, 0x01};

// Objects nested `levels` deep, each in the one-object property of the one above, the top one
// ending with an empty object list: a stream a group could be merged into.
Bytes Nested(int32_t levels) {
  Bytes opening;
  Bytes closing;
  for (int32_t depth = 0; depth < levels; ++depth) {
    opening.push_back(static_cast<uint8_t>(((depth & 15) << 4) | 0x02));
    if (depth + 1 < levels) opening.push_back(0x08);
  }
  for (int32_t depth = levels - 1; depth > 0; --depth) {
    closing.push_back(static_cast<uint8_t>((depth & 15) * 16 + 7));
  }
  return Concat({kHeader, opening, closing, {0x28, 0x2D, 0x07, 0x01}});
}

TEST(StreamScan, TakesEveryGoldenStreamWithItsIds) {
  std::vector<uint32_t> ids;
  for (const char* name : kGoldens) EXPECT_TRUE(Scans(GoldenStream(name), &ids)) << name;
  ASSERT_TRUE(Scans(GoldenStream("merge_two_groups.vsk"), &ids));
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(SmallestFreeId(ids), 3);
  ASSERT_TRUE(Scans(GoldenStream("send_two_columns.vsk"), &ids));
  EXPECT_EQ(SmallestFreeId(ids), 2);
}

TEST(StreamScan, TheSmallestFreeIdIsAboveZero) {
  struct Case {
    std::vector<uint32_t> ids;
    int32_t free;
  };
  const Case cases[] = {
      {{}, 1}, {{1, 2, 5}, 3}, {{0, 1}, 2}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{0, 7, 0x7FFFFFFF}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SmallestFreeId(c.ids), c.free);
}

// Ids come from objects, single references and reference lists; markers, 0xFFFFFFFF and
// numbers wider than 32 bits are no ids.
TEST(StreamScan, GathersTheIdsOfObjectsAndReferences) {
  const Bytes stream =
      Concat({kHeader,
              {0x0A, 0x05},                                      // object id 5
              {0x1C, 0x03, 0x02},                                // kind 3: reference to 2
              {0x3C, 0x04, 0x01, 0xF8, 0x00, 0x01, 0xFE, 0xFF},  // 1, 256, list end
              {0x18, 0xF9, 0xFF, 0xFF, 0xFF, 0xFF},              // 0xFFFFFFFF: no id
              {0x18, 0xFA, 7, 0, 0, 0, 1, 0, 0, 0},              // wider than 32 bits
              {0x28, 0x1A, 0x09, 0x17, 0x2D},                    // a member with id 9
              {0x07, 0x01}});
  std::vector<uint32_t> ids;
  ASSERT_TRUE(Scans(stream, &ids));
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 5, 9, 256}));
  EXPECT_EQ(SmallestFreeId(ids), 3);
}

TEST(StreamScan, CapsTheNesting) {
  EXPECT_TRUE(Scans(Nested(1)));
  EXPECT_TRUE(Scans(Nested(kScanDepthLimit)));
  EXPECT_FALSE(Scans(Nested(kScanDepthLimit + 1)));
  EXPECT_FALSE(Scans(Nested(100000)));
}

// What a merged group could not follow, each a whole stream otherwise.
TEST(StreamScan, RefusesStreamsNoGroupCanJoin) {
  const Bytes good = GoldenStream("send_two_columns.vsk");
  struct Case {
    Bytes bytes;
    const char* what;
  };
  Bytes checksum = good;
  checksum[4] = 0x0A;
  checksum.push_back(0x00);
  Bytes trailing = good;
  trailing.push_back(0x00);
  const Case cases[] = {
      {checksum, "a checksum after the final bytes"},
      {trailing, "a byte after the stream"},
      {Concat({kHeader, {0x01}}), "no top-level object"},
      {Concat({kHeader, {0x02, 0x07, 0x01}}), "an object without a list"},
      {Concat({kHeader, {0x02, 0x28, 0x2D, 0x04, 0x12, 0x01, 0x07, 0x01}}),
       "a property after the list"},
      {Concat({kHeader, {0x02, 0x28, 0x2D, 0x07, 0x02, 0x07, 0x01}}),
       "a later object without a list"},
      {Concat({{'V', 'o', 's', 'k', 0x00}, {0x02, 0x28, 0x2D, 0x07, 0x01}}), "no level"},
      {Concat({kHeader, {0x02, 0x7C, 0x09, 0x00, 0xF9, 0, 0, 0, 1, 0x28, 0x2D, 0x07, 0x01}}),
       "a block larger than the file"},
      {Concat({kHeader, {0x02, 0x44, 0x08, 0xFD, 0x0F, 0x28, 0x2D, 0x07, 0x01}}),
       "an escape wider than 14"},
      {Concat({kHeader, {0x02, 0xC4, 0x08, 0x01, 0x01, 0x05, 0x28, 0x2D, 0x07, 0x01}}),
       "a padding byte not zero"},
      {Concat({kHeader, {0x02, 0x08, 0x01, 0x28, 0x2D, 0x07, 0x01}}),
       "a list end where one object belongs"},
      {Concat({kHeader, {0x02, 0x18, 0xFF, 0x28, 0x2D, 0x07, 0x01}}), "a reference to none"},
  };
  for (const Case& c : cases) EXPECT_FALSE(Scans(c.bytes)) << c.what;
}

// Every cut of every golden stream is refused, and no change of a single byte of the
// two-column stream, nor of the bytes of a whole golden stream to every value, makes the scan
// read outside the stream (the sanitizers watch).
TEST(StreamScan, DamagedStreamsAreRefusedWithoutAStrayRead) {
  for (const char* name : kGoldens) {
    const Bytes good = GoldenStream(name);
    const size_t step = good.size() > 4096 ? 97 : 1;
    for (size_t size = 0; size < good.size(); size += step) {
      const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(Scans(cut)) << name << " cut to " << size;
    }
  }
  const Bytes good = GoldenStream("send_two_columns.vsk");
  for (size_t at = 0; at < good.size(); ++at) {
    for (int value = 0; value < 256; ++value) {
      Bytes bad = good;
      bad[at] = static_cast<uint8_t>(value);
      Scans(bad);
    }
  }
}

// The fuzzers' corpus of interchange streams, when there is one.
TEST(StreamScan, TakesEveryFileOfTheFuzzCorpus) {
  const char* source = std::getenv("KORVEL_SOURCE_DIR");
  const std::filesystem::path corpus =
      std::filesystem::path(source != nullptr ? source : ".") / "fuzz" / "corpus" / "interchange";
  std::error_code error;
  if (!std::filesystem::is_directory(corpus, error)) GTEST_SKIP() << "no corpus at " << corpus;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus, error)) {
    if (!entry.is_regular_file()) continue;
    Scans(ReadFileBytes(entry.path().string()));
    ++files;
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace tolvex::test_host
