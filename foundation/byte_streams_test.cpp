/*
 * Checks the typed reads, writes and copies of byte streams against fixture files and short
 * hand-written arrays. A reader or writer runs as a callback while a file or handle is bound, and
 * the stream calls inside it work on that binding's state, which GetStreamState shows. Byte order
 * and data version are set before a run and steer how the reads align and decode, while the
 * writers have one little-endian form. Failures go to an error state that outlives the run, so
 * several cases look at it after the binding has ended.
 */
#include "foundation/byte_streams.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "testing/block_store_for_test.h"
#include "testing/scratch_folder.h"

// The .bin fixtures are made by foundation/testdata/byte_streams/make_fixtures.py with
// Python's struct; the short byte arrays below are written by hand from the stream rules.

namespace korvel {
namespace {

std::string Fixture(const std::string& name) {
  return SourceTreePath("foundation/testdata/byte_streams/" + name);
}

// Owns the handle for one scope. It cannot be copied, because two owners would each close the same
// handle in their destructors.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) {
    EXPECT_TRUE(OpenFileForReading(path, &file_)) << path;
  }
  ~OpenFile() { CloseFileHandle(file_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  FileHandle file() const { return file_; }

 private:
  FileHandle file_ = kNoFile;
};

// Runs body as a reader bound to the bytes, given as a file of a scratch folder.
template <typename Body>
void ReadBytes(const std::vector<uint8_t>& bytes, int16_t byteOrder, int32_t version, Body body) {
  // Declared before the input so that it is destroyed after it: the file is closed before its
  // folder goes.
  ScratchFolderForTest folder;
  OpenFile input(folder.Make("input", bytes));
  SetStreamByteOrder(byteOrder);
  SetStreamInputVersion(version);
  // The unary plus turns the captureless lambda into a plain function pointer, so the body, which
  // may capture, travels by address as the run's single argument.
  RunReaderOnFile(&body, +[](Body* run) { (*run)(); }, input.file());
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

struct TypedValues {
  uint8_t byte1 = 0, byte2 = 0, byte3 = 0;
  int32_t longValue = 0, longUnaligned = 0;
  int16_t word = 0, wordUnaligned = 0;
  double doubleValue = 0, doubleUnaligned = 0, extended = 0;
  bool allRead = true;
  uint64_t endPosition = 0;
};

// Mixes single bytes with wider reads so that the aligned ones have gaps to skip. In little-endian
// input the long lies at 4, the word at 10 and the double at 16, and the last four values run
// without gaps from 24 to 48. Big-endian input aligns to 2 throughout, which gives 2, 8 and 12,
// then 20 to 44.
void ReadTypedSequence(TypedValues* v) {
  v->byte1 = ReadStreamByte();
  // The read stands left of && so that it still runs after an earlier failure; the other way
  // round, one failure would skip the later reads and their position moves.
  v->allRead = ReadStreamLong(&v->longValue) && v->allRead;
  v->byte2 = ReadStreamByte();
  v->allRead = ReadStreamWord(&v->word) && v->allRead;
  v->byte3 = ReadStreamByte();
  v->allRead = ReadStreamDouble(&v->doubleValue) && v->allRead;
  v->allRead = ReadStreamWordUnaligned(&v->wordUnaligned) && v->allRead;
  v->allRead = ReadStreamLongUnaligned(&v->longUnaligned) && v->allRead;
  v->allRead = ReadStreamDoubleUnaligned(&v->doubleUnaligned) && v->allRead;
  v->allRead = ReadStreamExtended(&v->extended) && v->allRead;
  v->endPosition = GetStreamState().readPosition;
}

// bindAt is the file offset at which the stream begins: the handle is moved there before the run
// binds it, and the stream's positions then count from 0.
TypedValues ReadTypedFixture(const std::string& name, int16_t byteOrder, int64_t bindAt) {
  OpenFile input(Fixture(name));
  EXPECT_TRUE(SetFilePosition(input.file(), bindAt));
  SetStreamByteOrder(byteOrder);
  TypedValues values;
  RunReaderOnFile(&values, ReadTypedSequence, input.file());
  return values;
}

TEST(ByteStreams, TypedReadsFollowTheByteOrderAndItsAlignment) {
  struct Case {
    const char* fixture;
    int16_t byteOrder;
    int64_t bindAt;
    uint64_t end;  // 48 little-endian, 44 big-endian: the layouts of the fixture script
  };
  const Case cases[] = {
      {"typed_le.bin", kLittleEndianInput, 0, 48},
      {"typed_be.bin", kBigEndianInput, 0, 44},
      // Alignment counts from the binding, not from the start of the file.
      {"typed_le_after3.bin", kLittleEndianInput, 3, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ClearError();
    TypedValues v = ReadTypedFixture(c.fixture, c.byteOrder, c.bindAt);
    EXPECT_TRUE(v.allRead);
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(v.byte1, 0xA5);
    EXPECT_EQ(v.longValue, -2);
    EXPECT_EQ(v.byte2, 1);
    EXPECT_EQ(v.word, 0x1234);
    EXPECT_EQ(v.byte3, 2);
    EXPECT_EQ(v.doubleValue, 1.5);
    EXPECT_EQ(v.wordUnaligned, -32767);
    EXPECT_EQ(v.longUnaligned, 123456789);
    EXPECT_EQ(v.doubleUnaligned, -0.1);
    EXPECT_EQ(v.extended, 1.0);
    EXPECT_EQ(v.endPosition, c.end);
  }
}

// Position 5 tells the rules apart: the next multiple of 4 or 8 is 8, while the next even position
// is 6. A little-endian long therefore ends at 5 + 3 + 4 = 12 and a big-endian one at 5 + 1 + 4 =
// 10.
TEST(ByteStreams, AlignedReadsAtPositionFiveSkipByByteOrder) {
  struct Case {
    int16_t byteOrder;
    int kind;  // 0 long, 1 word, 2 double
    uint64_t skipped;
    uint64_t size;
  };
  const Case cases[] = {
      {kLittleEndianInput, 0, 3, 4}, {kLittleEndianInput, 1, 1, 2},
      {kLittleEndianInput, 2, 3, 8}, {kBigEndianInput, 0, 1, 4},
      {kBigEndianInput, 1, 1, 2},    {kBigEndianInput, 2, 1, 8},
  };
  for (const Case& c : cases) {
    uint64_t end = 0;
    ReadBytes(std::vector<uint8_t>(24, 0), c.byteOrder, 46, [&] {
      SkipStreamBytes(5);
      int32_t l = 0;
      int16_t w = 0;
      double d = 0;
      bool ok = c.kind == 0 ? ReadStreamLong(&l) : c.kind == 1 ? ReadStreamWord(&w) : ReadStreamDouble(&d);
      EXPECT_TRUE(ok);
      end = GetStreamState().readPosition;
    });
    EXPECT_EQ(end, 5 + c.skipped + c.size) << c.byteOrder << " " << c.kind;
  }
}

// From 3, little-endian input moves to 8, then over two bytes to 10 and on to 12. Big-endian input
// ignores the 8-alignment and stays at 3, but still obeys the 4-alignment, going from 5 to 8.
TEST(ByteStreams, EightAlignmentOfReadsIsForLittleEndianInputOnly) {
  for (int16_t order : {kLittleEndianInput, kBigEndianInput}) {
    uint64_t after8 = 0;
    uint64_t after4 = 0;
    ReadBytes(std::vector<uint8_t>(16, 0), order, 46, [&] {
      SkipStreamBytes(3);
      AlignStreamRead8();
      after8 = GetStreamState().readPosition;
      SkipStreamBytes(2);
      AlignStreamRead4();
      after4 = GetStreamState().readPosition;
    });
    EXPECT_EQ(after8, order == kLittleEndianInput ? 8u : 3u);
    EXPECT_EQ(after4, order == kLittleEndianInput ? 12u : 8u);
  }
}

// Version 23 stores a count as a signed 16-bit word, so FF FE is 0xFEFF, or -257; version 24
// stores 32 bits, and FE FF FF FF is -2. The two versions sit on either side of the change, as 42
// and 43 do for reals.
TEST(ByteStreams, CountsAndRealsDependOnTheDataVersion) {
  int32_t count23 = 0;
  int32_t count24 = 0;
  ReadBytes(Bytes({0xFF, 0xFE}), kLittleEndianInput, 23, [&] { count23 = ReadCountValue(); });
  ReadBytes(Bytes({0xFE, 0xFF, 0xFF, 0xFF}), kLittleEndianInput, 24,
            [&] { count24 = ReadCountValue(); });
  EXPECT_EQ(count23, -257);
  EXPECT_EQ(count24, -2);

  // At position 1: version 42 aligns to even and takes the 10-byte extended 3.0; version
  // 43 aligns to 8 and takes a little-endian double.
  std::vector<uint8_t> old = Bytes({0xEE, 0xEE, 0x40, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0});
  double real42 = 0;
  uint64_t end42 = 0;
  ReadBytes(old, kLittleEndianInput, 42, [&] {
    SkipStreamBytes(1);
    EXPECT_TRUE(ReadStreamReal(&real42));
    end42 = GetStreamState().readPosition;
  });
  // The extended is stored high byte first even in little-endian input: 0x4000 is an exponent of 1
  // above the bias 16383 and 0xC0 starts a significand of 1.5, so the value is 1.5 * 2.
  EXPECT_EQ(real42, 3.0);
  EXPECT_EQ(end42, 12u);

  std::vector<uint8_t> current(16, 0xEE);
  const double twoAndAQuarter = 2.25;
  std::memcpy(current.data() + 8, &twoAndAQuarter, 8);
  double real43 = 0;
  uint64_t end43 = 0;
  ReadBytes(current, kLittleEndianInput, 43, [&] {
    SkipStreamBytes(1);
    EXPECT_TRUE(ReadStreamReal(&real43));
    end43 = GetStreamState().readPosition;
  });
  EXPECT_EQ(real43, 2.25);
  EXPECT_EQ(end43, 16u);
}

// Keeps the layout of ReadTypedSequence up to 38, where it writes a plain double instead of the
// extended and so ends at 46.
void WriteTypedSequence(int /*unused*/) {
  WriteStreamByte(0xA5);
  WriteStreamLong(-2);
  WriteStreamByte(1);
  WriteStreamWord(0x1234);
  WriteStreamByte(2);
  // Byte at 0, long from 4 to 8, byte at 8, word from 10 to 12, byte at 12: thirteen, before the
  // double pads to 16.
  EXPECT_EQ(GetStreamState().writePosition, 13u);
  WriteStreamDouble(1.5);
  WriteStreamWordUnaligned(-32767);
  WriteStreamLongUnaligned(123456789);
  WriteStreamDoubleUnaligned(-0.1);
  WriteStreamDoubleUnaligned(1.0);
}

TEST(ByteStreams, WritersWriteLittleEndianWithZeroPadding) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("out", std::string());
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  RunWriterOnFile(0, WriteTypedSequence, file);
  CloseFileHandle(file);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ReadWholeFileForTest(path), ReadWholeFileForTest(Fixture("written.bin")));
}

TEST(ByteStreams, ADoubleWrittenAtTwelvePadsFourZeros) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("out", std::string());
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  RunWriterOnFile(0, +[](int) {
    // Twelve is a multiple of 4 but not of 8, so the double has to pad to 16; aligned to 4 it
    // would start right here.
    PadStreamOutput(12);
    WriteStreamDouble(-1.0);
  }, file);
  CloseFileHandle(file);
  std::vector<uint8_t> expected(16, 0);
  expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0xBF});
  EXPECT_EQ(ReadWholeFileForTest(path), expected);
}

// Starts from -1 so that a failed query cannot pass for an empty file. Called inside a run, it
// shows how much has really left the buffer.
int64_t FileLength(FileHandle file) {
  int64_t length = -1;
  EXPECT_TRUE(GetFileLength(file, &length));
  return length;
}

// Small writes wait in the buffer until it fills or the writer returns; a large one goes
// out at once, after what waited; both land in order.
TEST(ByteStreams, FileOutputIsGatheredAndWrittenInOrder) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("out", std::string());
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  std::vector<uint8_t> expected;
  struct Run {
    FileHandle file;
    std::vector<uint8_t>* expected;
  } run{file, &expected};
  RunWriterOnFile(&run, +[](Run* r) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(WriteStreamByte(static_cast<uint8_t>(i)));
      r->expected->push_back(static_cast<uint8_t>(i));
    }
    EXPECT_EQ(FileLength(r->file), 0);
    // Seven bytes more than the buffer holds, so it cannot be gathered whole. The ten waiting
    // bytes must go out first, and the length check after it counts both.
    const std::vector<uint8_t> large(kStreamOutputBufferBytes + 7, 0x5A);
    EXPECT_TRUE(WriteStreamRaw(large));
    r->expected->insert(r->expected->end(), large.begin(), large.end());
    EXPECT_EQ(FileLength(r->file), static_cast<int64_t>(r->expected->size()));
    // The count passes 65535 so that the cast wraps: 70000 is 0x11170, written as 0x1170 in the
    // bytes 70 11. The expected bytes are cut down the same way.
    for (int i = 0; i < 100000; ++i) {
      EXPECT_TRUE(WriteStreamWordUnaligned(static_cast<int16_t>(i)));
      r->expected->push_back(static_cast<uint8_t>(i));
      r->expected->push_back(static_cast<uint8_t>(static_cast<uint16_t>(i) >> 8));
    }
  }, file);
  CloseFileHandle(file);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ReadWholeFileForTest(path), expected);
}

// A writer run inside another, on the same file, starts after what the outer one gathered.
TEST(ByteStreams, ANestedWriterFollowsTheOuterWritersBytes) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("out", std::string());
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  RunWriterOnFile(file, +[](FileHandle same) {
    WriteStreamRaw(Bytes({'a', 'b'}));
    RunWriterOnFile(0, +[](int) { WriteStreamRaw(Bytes({'x', 'y', 'z'})); }, same);
    WriteStreamRaw(Bytes({'c'}));
    // Each run counts only its own bytes: a, b and c, without the three of the inner run.
    EXPECT_EQ(GetStreamState().writePosition, 3u);
  }, file);
  CloseFileHandle(file);
  EXPECT_EQ(ReadWholeFileForTest(path), Bytes({'a', 'b', 'x', 'y', 'z', 'c'}));
}

// A gathered write that the disk refuses is posted when the writer returns, and once one
// has failed no later write of the run succeeds.
TEST(ByteStreams, AFailedGatheredWriteIsPostedAndStopsTheRun) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("out", std::string());
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  {
    FileSizeLimitForTest limit(1000);
    EXPECT_FALSE(RunWriterOnFile(0, +[](int) {
      const std::vector<uint8_t> small(600, 1);
      EXPECT_TRUE(WriteStreamRaw(small));
      // Both writes succeed although 1200 bytes exceed the limit of 1000, because they are only
      // gathered. The large write then sends them out and meets the refusal.
      EXPECT_TRUE(WriteStreamRaw(small));
      const std::vector<uint8_t> large(kStreamOutputBufferBytes, 2);
      EXPECT_FALSE(WriteStreamRaw(large));
      EXPECT_FALSE(WriteStreamByte(3));
    }, file));
  }
  CloseFileHandle(file);
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, EFBIG);
}

// Reader and writer keep separate positions, each with its own alignment, so the gaps differ
// between the two sides: a big-endian long after one byte is read at 2 but written at 4.
void CopySequence(int /*unused*/) {
  EXPECT_TRUE(CopyStreamByte());
  EXPECT_TRUE(CopyStreamLong());
  EXPECT_TRUE(CopyStreamByte());
  EXPECT_TRUE(CopyStreamWord());
  EXPECT_TRUE(CopyStreamRect());
  EXPECT_TRUE(CopyStreamCount());
  EXPECT_TRUE(CopyStreamDouble());
  EXPECT_TRUE(CopyStreamDoubleUnaligned());
  EXPECT_TRUE(CopyStreamExtended());
  EXPECT_TRUE(CopyStreamReal());
  EXPECT_TRUE(CopyStreamBytes(3));
}

TEST(ByteStreams, CopiesConvertBigEndianInputToTheWrittenForm) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("out", std::string());
  FileHandle output = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &output));
  OpenFile input(Fixture("copy_source_be.bin"));
  SetStreamByteOrder(kBigEndianInput);
  SetStreamInputVersion(43);
  // A copy needs both ends bound at once, so the writer runs inside the reader, and the output
  // handle travels as the reader's argument.
  RunReaderOnFile(output, +[](FileHandle out) { RunWriterOnFile(0, CopySequence, out); },
                  input.file());
  CloseFileHandle(output);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ReadWholeFileForTest(path), ReadWholeFileForTest(Fixture("copy_expected.bin")));
}

TEST(ByteStreams, ATruncatedStreamFailsWithTheShortReadErrorAndZeros) {
  // Cut to 20 bytes, the fixture still holds everything up to the third single byte at 12; the
  // double at 16 is the first value to fail.
  OpenFile input(Fixture("typed_le_cut20.bin"));
  SetStreamByteOrder(kLittleEndianInput);
  TypedValues v;
  RunReaderOnFile(&v, ReadTypedSequence, input.file());
  EXPECT_FALSE(v.allRead);
  EXPECT_EQ(v.word, 0x1234);  // read before the cut
  EXPECT_EQ(v.byte3, 2);
  EXPECT_EQ(v.doubleValue, 0.0);  // 16..23 crosses the end at 20
  EXPECT_EQ(v.wordUnaligned, 0);  // nothing after the cut is read, however positions move
  EXPECT_EQ(v.longUnaligned, 0);
  EXPECT_EQ(v.extended, 0.0);
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, kUnknownSystemErrorNumber);
}

TEST(ByteStreams, CopiesWriteZerosForWhatCannotBeRead) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("out", std::string());
  FileHandle output = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &output));
  OpenFile input(folder.Make("in", Bytes({7, 1, 2})));
  SetStreamByteOrder(kLittleEndianInput);
  RunReaderOnFile(output, +[](FileHandle out) {
    RunWriterOnFile(0, +[](int) {
      EXPECT_TRUE(CopyStreamByte());
      // Only two bytes are left, so the copy of four fails whole and writes four zeros, not 1, 2
      // and two zeros. The output is then at 5, and the long pads to 8 and writes zeros up to 12.
      EXPECT_FALSE(CopyStreamBytes(4));
      EXPECT_FALSE(CopyStreamLong());
    }, out);
  }, input.file());
  CloseFileHandle(output);
  EXPECT_EQ(ReadWholeFileForTest(path), Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

struct BlockRead {
  bool ok = false;
  MemHandle handle = kNoMemHandle;
};

// From position 1 the length is sought at 4 in both byte orders, unlike a plain big-endian long,
// which would be read at 2. When ok is set, the caller owns the handle and must free it.
BlockRead ReadBlockFrom(const std::vector<uint8_t>& bytes, int16_t order) {
  BlockRead result;
  ReadBytes(bytes, order, 46, [&] {
    SkipStreamBytes(1);  // the length sits at the next multiple of 4
    result.ok = ReadStreamBlockHandle(&result.handle);
  });
  return result;
}

TEST(ByteStreams, StoredBlocksReadIntoHandlesInEitherByteOrder) {
  BlockRead le = ReadBlockFrom(Bytes({0xEE, 0xEE, 0xEE, 0xEE, 3, 0, 0, 0, 'a', 'b', 'c'}),
                               kLittleEndianInput);
  ASSERT_TRUE(le.ok);
  EXPECT_EQ(MemHandleSize(le.handle), 3);
  EXPECT_EQ(std::string(MemHandleBytes(le.handle).begin(), MemHandleBytes(le.handle).end()), "abc");
  FreeMemHandle(le.handle);

  BlockRead be = ReadBlockFrom(Bytes({0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 2, 'x', 'y'}),
                               kBigEndianInput);
  ASSERT_TRUE(be.ok);
  EXPECT_EQ(MemHandleSize(be.handle), 2);
  FreeMemHandle(be.handle);

  // A length of 0 is valid and still gives a handle of its own, which has to be freed like the
  // others.
  BlockRead empty = ReadBlockFrom(Bytes({0, 0, 0, 0, 0, 0, 0, 0}), kLittleEndianInput);
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(MemHandleSize(empty.handle), 0);
  FreeMemHandle(empty.handle);
  EXPECT_FALSE(ErrorPending());
}

// The stored length has to fit what is left of the file: 00 CA 9A 3B is 1,000,000,000 with two
// bytes there, and FF FF FF FF is -1. Each case must leave the handle unset, the count of live
// handles unchanged and an error posted.
TEST(ByteStreams, DamagedBlockLengthsFailBeforeAnythingIsAllocated) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"longer than the file", Bytes({0, 0, 0, 0, 0x00, 0xCA, 0x9A, 0x3B, 'a', 'b'})},
      {"one byte too long", Bytes({0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b'})},
      {"negative", Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'})},
      {"the length cut off", Bytes({0, 0, 0, 0, 3, 0})},
  };
  for (const Case& c : cases) {
    ClearError();
    int32_t live = LiveMemHandleCount();
    BlockRead r = ReadBlockFrom(c.bytes, kLittleEndianInput);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.handle, kNoMemHandle) << c.what;
    EXPECT_EQ(LiveMemHandleCount(), live) << c.what;
    ASSERT_TRUE(ErrorPending()) << c.what;
    EXPECT_EQ(GetErrorState().systemErrorNumber, kUnknownSystemErrorNumber) << c.what;
  }
}

TEST(ByteStreams, AFailedAllocationLeavesNoHandle) {
  int32_t live = LiveMemHandleCount();
  BlockRead r;
  ReadBytes(Bytes({2, 0, 0, 0, 'a', 'b'}), kLittleEndianInput, 46, [&] {
    // Armed inside the body, once the input is open, so that it is the block's allocation that
    // fails. The length 2 is valid, which leaves memory as the only cause.
    FailNextAllocations(1);
    r.ok = ReadStreamBlockHandle(&r.handle);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(LiveMemHandleCount(), live);
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
}

TEST(ByteStreams, SkippedBlocksMoveOnAndSkipsPastTheEndFail) {
  uint8_t after = 0;
  ReadBytes(Bytes({2, 0, 0, 0, 'a', 'b', 'z'}), kLittleEndianInput, 46, [&] {
    // The block takes 4 + 2 bytes, so the next byte is the z at 6.
    SkipStreamBlock();
    after = ReadStreamByte();
  });
  EXPECT_EQ(after, 'z');
  EXPECT_FALSE(ErrorPending());

  uint64_t position = 0;
  ReadBytes(Bytes({9, 0, 0, 0, 'a', 'b'}), kLittleEndianInput, 46, [&] {
    // Four bytes of length and the nine it counts make 13, though the file ends at 6.
    SkipStreamBlock();
    position = GetStreamState().readPosition;
    after = ReadStreamByte();
  });
  EXPECT_EQ(position, 13u);  // the position moves by the count all the same
  EXPECT_EQ(after, 0);
  EXPECT_EQ(GetErrorState().systemErrorNumber, kUnknownSystemErrorNumber);
}

struct Nesting {
  FileHandle inner;
  uint8_t outerFirst = 0, innerFirst = 0, outerSecond = 0;
  uint64_t innerSize = 0, outerSizeAfter = 0, positionAfter = 0;
};

TEST(ByteStreams, BindingsNestAndRestoreTheOuterOne) {
  ScratchFolderForTest folder;
  OpenFile outer(folder.Make("outer", Bytes({1, 2, 3})));
  OpenFile inner(folder.Make("inner", Bytes({9, 8, 7, 6, 5})));
  Nesting n{inner.file()};
  RunReaderOnFile(&n, +[](Nesting* run) {
    run->outerFirst = ReadStreamByte();
    RunReaderOnFile(run, +[](Nesting* in) {
      in->innerFirst = ReadStreamByte();
      in->innerSize = GetStreamState().inputSize;
    }, run->inner);
    // The inner run has ended, so size and position are the outer file's again: three bytes with
    // one read, and the next byte is 2.
    run->outerSizeAfter = GetStreamState().inputSize;
    run->positionAfter = GetStreamState().readPosition;
    run->outerSecond = ReadStreamByte();
  }, outer.file());
  EXPECT_EQ(n.outerFirst, 1);
  EXPECT_EQ(n.innerFirst, 9);
  EXPECT_EQ(n.innerSize, 5u);
  EXPECT_EQ(n.outerSizeAfter, 3u);
  EXPECT_EQ(n.positionAfter, 1u);
  EXPECT_EQ(n.outerSecond, 2);
  EXPECT_EQ(GetStreamState().readRoutine, StreamRoutine::None);
}

TEST(ByteStreams, AReaderOnAClosedFileDoesNotRun) {
  ScratchFolderForTest folder;
  FileHandle file = kNoFile;
  // Opened by hand, since OpenFile would close the handle a second time on leaving the scope.
  ASSERT_TRUE(OpenFileForReading(folder.Make("f", Bytes({1})), &file));
  CloseFileHandle(file);
  bool ran = false;
  RunReaderOnFile(&ran, +[](bool* r) { *r = true; }, file);
  EXPECT_FALSE(ran);
  EXPECT_EQ(GetErrorState().systemErrorNumber, EBADF);
}

// Outside a run nothing is bound. The error is cleared between the two calls so that the second
// check sees only the write's own.
TEST(ByteStreams, AnUnboundStreamFails) {
  int16_t word = 0;
  EXPECT_FALSE(ReadStreamWord(&word));
  EXPECT_TRUE(ErrorPending());
  ClearError();
  EXPECT_FALSE(WriteStreamLong(1));
  EXPECT_TRUE(ErrorPending());
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// A handle-bound output grows as the writer needs and answers what it wrote; the reader
// over a handle reads nothing past its end.
TEST(ByteStreamHandles, AGrowingOutputTakesEveryWriteAndTheInputEndsAtTheHandle) {
  ResetStreamState();
  MemHandle output = kNoMemHandle;
  // Two bytes hold only the first write; the long at 4 already needs eight, so the output must
  // grow during the run.
  ASSERT_TRUE(AllocMemHandle(2, &output));
  const int64_t written = RunWriterOnGrowingHandle(
      0, +[](int) {
        WriteStreamByte(1);
        WriteStreamLong(0x05040302);
        WriteStreamDouble(0.5);
      },
      output);
  EXPECT_EQ(written, 16);
  ASSERT_GE(MemHandleSize(output), 16);
  const std::span<uint8_t> bytes = MemHandleBytes(output);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
            (std::vector<uint8_t>{1, 0, 0, 0, 2, 3, 4, 5}));
  ResizeMemHandle(output, 6);
  SetStreamByteOrder(kLittleEndianInput);
  // Static, because a captureless lambda can use such variables without capturing them. second
  // begins true, so the false below can only come from the read.
  static int32_t value = 0;
  static bool second = true;
  RunReaderOnHandle(
      0, +[](int) {
        ReadStreamLong(&value);
        second = ReadStreamLong(&value);
      },
      output);
  EXPECT_FALSE(second);  // four bytes read, two left
  ClearError();
  FreeMemHandle(output);
}

}  // namespace
}  // namespace korvel
