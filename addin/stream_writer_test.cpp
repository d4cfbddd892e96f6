/*
 * Checks the writer by the exact bytes it passes on for numbers, headers, end bytes and long runs,
 * and by the failures it reports. Most tests hand a routine to Written, which binds a temporary
 * file, runs the routine, flushes and reads the file back; the last two set the output themselves.
 * The writer's state outlives a test, so each stream starts with a reset, and the output is left
 * unbound at the end so that no later write goes to a closed file.
 */
#include "addin/stream_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <vector>

namespace tolvex {
namespace {

using Bytes = std::vector<uint8_t>;

// What the writer passes to a fresh output while the routine runs.
Bytes Written(const std::function<void()>& write, FailureCode* failure = nullptr) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  ResetStreamState(file);
  write();
  const FailureCode code = FlushStreamOutput();
  if (failure != nullptr) *failure = code;
  // Unbinds the file before it is closed. The reset writes nothing, so ftell still gives the
  // number of bytes passed on.
  ResetStreamState(nullptr);
  Bytes bytes(static_cast<size_t>(std::ftell(file)));
  std::rewind(file);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return bytes;
}

TEST(StreamWriter, EncodesNumbersInTheirShortestForm) {
  struct Case {
    int32_t value;
    Bytes bytes;
  };
  // The forms' boundaries, as the stream defines them.
  const Case cases[] = {
      {0, {0x00}},
      {239, {0xEF}},
      {240, {0xF0, 0x1E}},
      {241, {0xF1, 0x1E}},
      {2047, {0xF7, 0xFF}},
      {2048, {0xF8, 0x00, 0x08}},
      {65535, {0xF8, 0xFF, 0xFF}},
      {65536, {0xF9, 0x00, 0x00, 0x01, 0x00}},
      {0x7FFFFFFD, {0xF9, 0xFD, 0xFF, 0xFF, 0x7F}},
      {-1, {0xFF}},
      {-2, {0xFE}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&] { EXPECT_TRUE(WriteEncodedNumber(c.value, NumberMarker::kValue)); }),
              c.bytes)
        << c.value;
  }
  // The marker decides alone: the value 5 is ignored.
  EXPECT_EQ(Written([] { WriteEncodedNumber(5, NumberMarker::kUnknown); }), Bytes{0xFE});
  EXPECT_EQ(Written([] { WriteEncodedNumber(5, NumberMarker::kNone); }), Bytes{0xFF});
}

// A negative value other than the two markers has no form: -5 once became 0xFB, the start of
// a 16-byte number.
TEST(StreamWriter, RefusesOtherNegativeNumbers) {
  // -3 is the first value past the two markers and INT32_MIN the lowest there is. Cut to one byte,
  // -3 would read as 0xFD and -240 as 0x10, a plain 16.
  for (int32_t value : {-3, -5, -240, INT32_MIN}) {
    FailureCode failure = kNoFailure;
    const Bytes bytes = Written(
        [&] {
          // Still in the buffer when the next number is refused, so it is dropped at the flush;
          // the 0x55 is not even buffered.
          WriteU8(0x44);
          EXPECT_FALSE(WriteEncodedNumber(value, NumberMarker::kValue));
          WriteU8(0x55);
        },
        &failure);
    EXPECT_EQ(failure, kInvalidData) << value;
    EXPECT_TRUE(bytes.empty()) << value;  // a failed stream passes nothing more on
  }
}

TEST(StreamWriter, WritesTheLargestNumbersAsMarkers) {
  EXPECT_EQ(Written([] { WriteNumber(0x7FFFFFFE); }), Bytes{0xFE});
  EXPECT_EQ(Written([] { WriteNumber(0x7FFFFFFF); }), Bytes{0xFF});
  // The largest value that is still written as a number.
  EXPECT_EQ(Written([] { WriteNumber(0x7FFFFFFD); }), (Bytes{0xF9, 0xFD, 0xFF, 0xFF, 0x7F}));
  EXPECT_EQ(Written([] { WriteNumberIf(false, 7); WriteNumberIf(true, 8); }), Bytes{0x08});
}

// 1.5 is 0x3FF8000000000000 as a double, so its six zero bytes come first and 0xF8 0x3F last.
TEST(StreamWriter, WritesLittleEndianFields) {
  EXPECT_EQ(Written([] {
              WriteU16(0x1234);
              WriteU32(0x89ABCDEF);
              WriteF64(1.5);
            }),
            (Bytes{0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
}

// 0x0A is 0x02 with the id bit 0x08, and the id -1 follows as 0xFF. 0x26 is depth 2 with the type
// bit 0x04 but no id bit. The end bytes then count back down: 0x27, 0x17, 0x07.
TEST(StreamWriter, ObjectsCarryTheirDepthAndEndWithIt) {
  EXPECT_EQ(Written([] {
              BeginObject(0, -1);           // anonymous folder, depth 0
              BeginObject(2, 1);            // relation, id 1, depth 1
              BeginObject(3, kNoStreamId);  // no id field, depth 2
              EndObject();
              EndObject();
              EndObject();
            }),
            (Bytes{0x0A, 0xFF, 0x1E, 0x02, 0x01, 0x26, 0x03, 0x27, 0x17, 0x07}));
  // Only the depth's low four bits are written.
  EXPECT_EQ(Written([] {
              // The seventeenth object is at depth 16, and 16 & 15 is 0, so its flags are 0x02
              // again. The objects stay open; the next reset clears the depth.
              for (int i = 0; i < 17; ++i) BeginObject(0, kNoStreamId);
            })
                .back(),
            0x02);
}

TEST(StreamWriter, PropertyHeadersFlagWhatFollows) {
  struct Case {
    int32_t kind, elementKind, sizeCode, count;
    Bytes bytes;
  };
  // Each header is 0x04 for a nonzero kind, 0x10 for an element kind, 0x20 for a size code other
  // than 3 and 0x40 for a count other than 1. The count 300 takes two bytes: 300 & 7 = 4 gives
  // 0xF4, and 300 >> 3 gives 0x25.
  const Case cases[] = {
      {8, 0, 3, 4, {0x44, 0x08, 0x04}},              // a name of four characters
      {8, 0, 3, 1, {0x04, 0x08}},                    // a name of one
      {1, 2, 6, 3, {0x74, 0x01, 0x02, 0x06, 0x03}},  // three doubles
      {1, 2, 6, 1, {0x34, 0x01, 0x02, 0x06}},        // one double
      {0, 0, 3, 1, {0x00}},                          // one byte of kind 0
      {0, 0, 3, 300, {0x40, 0xF4, 0x25}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&] { BeginBlockProperty(c.kind, c.elementKind, c.sizeCode, c.count); }),
              c.bytes)
        << c.kind << " " << c.count;
  }
  EXPECT_EQ(Written([] {
              BeginProperty(0, kObjectList);
              BeginProperty(1, kOneObject);
              BeginProperty(0, kOneReference);
              WriteListEnd();
            }),
            (Bytes{0x28, 0x0C, 0x01, 0x18, 0x2D}));
}

// The suppressed object leaves no bytes but raises the depth to 1, so the next one opens with 0x10
// | 0x02 | 0x08 = 0x1A.
TEST(StreamWriter, SuppressedWritesStillCountDepth) {
  EXPECT_EQ(Written([] {
              SetWriteSuppressed(true);
              WriteStreamText("Vosk");
              BeginObject(0, -1);
              SetWriteSuppressed(false);
              BeginObject(0, -1);
              EXPECT_EQ(StreamDepth(), 2);
            }),
            (Bytes{0x1A, 0xFF}));
}

// The chunks have 3, 40003, 80003, 120003 and 160003 bytes. After four of them and their 0xAA
// bytes 240016 are buffered, so the fifth does not fit the 22128 left and forces a flush in the
// middle of the stream.
TEST(StreamWriter, PassesLongRunsThroughTheBufferIntact) {
  Bytes expected;
  const Bytes bytes = Written([&] {
    for (int run = 0; run < 5; ++run) {
      Bytes chunk(static_cast<size_t>(40000 * run + 3));
      // The run number shifts the pattern, so chunks swapped or lost at the flush would show.
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 7 + run);
      WriteStreamBytes(chunk);
      WriteU8(0xAA);
      expected.insert(expected.end(), chunk.begin(), chunk.end());
      expected.push_back(0xAA);
    }
  });
  EXPECT_EQ(bytes, expected);
}

TEST(StreamWriter, HandsOutRoomInItsBuffer) {
  const Bytes bytes = Written([] {
    WriteU8(0x11);
    const std::span<uint8_t> space = StreamSpace(3);
    // A failed ASSERT leaves only the lambda, so Written still flushes and closes its file.
    ASSERT_EQ(space.size(), 3u);
    space[0] = 0x22;
    space[1] = 0x33;
    CommitStreamSpace(2);  // the third is not used
    WriteU8(0x44);
    SetWriteSuppressed(true);
    // Suppression stops new room only; the four bytes already buffered still reach the file.
    EXPECT_TRUE(StreamSpace(8).empty());
  });
  EXPECT_EQ(bytes, (Bytes{0x11, 0x22, 0x33, 0x44}));
  ResetStreamState(nullptr);
  EXPECT_TRUE(StreamSpace(8).empty());
}

TEST(StreamWriter, NothingReachesAnUnboundOutput) {
  ResetStreamState(nullptr);
  WriteStreamText("Vosk");
  BeginObject(0, -1);
  EXPECT_EQ(StreamDepth(), 1);
  // With no output there is nothing to pass on, which does not count as a failure.
  EXPECT_EQ(FlushStreamOutput(), kNoFailure);
}

TEST(StreamWriter, ReportsWhatTheOutputRefused) {
  // A full disk, and a file opened only for reading.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without stdio's own buffer the four bytes reach the device inside fwrite, so the error is seen
  // there. Otherwise fwrite could hold them and report success.
  std::setvbuf(full, nullptr, _IONBF, 0);
  ResetStreamState(full);
  WriteStreamText("Vosk");
  EXPECT_EQ(FlushStreamOutput(), kDiskFull);
  std::fclose(full);

  // EBADF is no error the alert's table lists: it is shown by its number.
  std::FILE* readOnly = std::fopen("/dev/null", "rb");
  ASSERT_NE(readOnly, nullptr);
  ResetStreamState(readOnly);
  WriteStreamText("Vosk");
  EXPECT_EQ(FlushStreamOutput(), kUnlistedSystemError | EBADF);
  std::fclose(readOnly);
  ResetStreamState(nullptr);
}

}  // namespace
}  // namespace tolvex
