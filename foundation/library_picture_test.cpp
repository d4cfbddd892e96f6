/*
 * Runs the bitmap reader on small fixture files and on altered copies of one of them. The good
 * files show that sizes, colours and pixels arrive as stored; the bad ones must leave the right
 * error and no handle behind. For the latter, a test notes the number of live handles before the
 * reads and compares it afterwards.
 */
#include "foundation/library_picture.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "testing/scratch_folder.h"

// The bitmaps are made by foundation/testdata/library/make_fixtures.py with Python's
// struct; the damaged ones are those with one header field changed below.

namespace korvel {
namespace {

std::string LibraryFixture(const std::string& name) {
  return SourceTreePath("foundation/testdata/library/Library/" + name);
}

TEST(ReadBitmapFile, ReadsThePaletteBitmapsOfEachDepth) {
  struct Case {
    const char* file;
    int32_t width, height;
    int16_t bits;
    int32_t rowBytes, colours;
    std::vector<uint8_t> firstRow;
  };
  // The widths are chosen so that rows need padding: 5 pixels of 8 bits fill 5 of 8 bytes, 9 of 1
  // bit reach into the second of 4, and 3 of 4 bits take one and a half. With these positive
  // heights, firstRow is the bottom row of the picture.
  const Case cases[] = {
      {"Dots.bmp", 5, 3, 8, 8, 256, {1, 2, 3, 4, 5, 0, 0, 0}},
      {"Mono.bmp", 9, 2, 1, 4, 2, {0xAA, 0x80, 0, 0}},
      {"Gap.bmp", 3, 1, 4, 4, 16, {0x12, 0x30, 0, 0}},  // the gap before the bits is skipped
  };
  const int32_t live = LiveMemHandleCount();  // the start-up handles
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LibraryBitmap bitmap;
    ASSERT_TRUE(ReadBitmapFile(LibraryFixture(c.file), &bitmap));
    EXPECT_EQ(bitmap.width, c.width);
    EXPECT_EQ(bitmap.height, c.height);
    EXPECT_EQ(bitmap.bitCount, c.bits);
    EXPECT_EQ(bitmap.rowBytes, c.rowBytes);
    EXPECT_EQ(MemHandleSize(bitmap.headerAndTable), 40 + 4 * c.colours);
    EXPECT_EQ(MemHandleSize(bitmap.bits), c.rowBytes * c.height);
    // The script's colour i is (i, 2i, 3i, 0) modulo 256, as blue, green, red, reserved.
    std::span<uint8_t> table = MemHandleBytes(bitmap.headerAndTable).subspan(40);
    // The green byte of the last colour, which is right only if the table was read to its end: for
    // 256 colours it is 510 % 256 = 254.
    EXPECT_EQ(table[4 * (c.colours - 1) + 1], (2 * (c.colours - 1)) % 256);
    std::span<uint8_t> bits = MemHandleBytes(bitmap.bits);
    EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + c.rowBytes), c.firstRow);
    FreeLibraryBitmap(&bitmap);
  }
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(LiveMemHandleCount(), live);
}

// Stores the value low byte first, as the reader expects it. Offsets count from the start of the
// file, so a field of the information header lies 14 bytes further on than in CheckHeaders. The
// vector must already reach that far.
void PutLong(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(ReadBitmapFile, AcceptsTopDownRows) {
  ScratchFolderForTest folder;
  std::vector<uint8_t> bytes = ReadWholeFileForTest(LibraryFixture("Dots.bmp"));
  // The height is at 14 + 8 = 22. Its sign is kept in the result, while the size of the bits comes
  // from its magnitude: 3 rows of 8 bytes are 24.
  PutLong(bytes, 22, static_cast<uint32_t>(-3));
  LibraryBitmap bitmap;
  ASSERT_TRUE(ReadBitmapFile(folder.Make("down.bmp", bytes), &bitmap));
  EXPECT_EQ(bitmap.height, -3);
  EXPECT_EQ(MemHandleSize(bitmap.bits), 24);
  FreeLibraryBitmap(&bitmap);
}

TEST(ReadBitmapFile, DamagedHeadersAreRefusedBeforeAnythingIsAllocated) {
  // Dots.bmp: 1102 bytes, the bits at 1078, 8 bytes a row, 3 rows.
  const std::vector<uint8_t> good = ReadWholeFileForTest(LibraryFixture("Dots.bmp"));
  // The offsets and limits in the cases below are worked out for this exact size.
  ASSERT_EQ(good.size(), 1102u);
  struct Case {
    const char* what;
    size_t offset;  // of the field; 0 with size 0 cuts the file at value bytes
    int size;
    uint32_t value;
  };
  // Several values lie close to a limit. A height of 4 asks for 32 bytes where 24 follow offset
  // 1078, and an offset of 1090 leaves only 12. The most negative height has no positive
  // counterpart in 32 bits, so the range check must refuse it. The file cut at 600 still has whole
  // headers and fails because its bits would start past the end.
  const Case cases[] = {
      {"core header size", 14, 4, 12},
      {"larger header size", 14, 4, 124},
      {"zero width", 18, 4, 0},
      {"negative width", 18, 4, static_cast<uint32_t>(-5)},
      {"width too large", 18, 4, 40000},
      {"zero height", 22, 4, 0},
      {"most negative height", 22, 4, 0x80000000u},
      {"height beyond the file", 22, 4, 4},
      {"two planes", 26, 2, 2},
      {"no bits per pixel", 28, 2, 0},
      {"2 bits per pixel", 28, 2, 2},
      {"16 bits per pixel", 28, 2, 16},
      {"24 bits per pixel", 28, 2, 24},
      {"compressed", 30, 4, 1},
      {"short colour table", 46, 4, 16},
      {"too many colours", 46, 4, 257},
      {"bits inside the table", 10, 4, 54},
      {"bits offset zero", 10, 4, 0},
      {"bits offset past the end", 10, 4, 5000},
      {"bits run past the end", 10, 4, 1090},
      {"empty file", 0, 0, 0},
      {"cut in the headers", 0, 0, 30},
      {"cut in the table", 0, 0, 600},
      {"cut in the bits", 0, 0, 1101},
  };
  ScratchFolderForTest folder;
  const int32_t live = LiveMemHandleCount();
  for (const Case& c : cases) {
    // Without this, an error left by the previous case could satisfy the checks at the end of the
    // loop.
    ClearError();
    std::vector<uint8_t> bytes = good;
    if (c.size == 4) PutLong(bytes, c.offset, c.value);
    if (c.size == 2) PutWord(bytes, c.offset, static_cast<uint16_t>(c.value));
    if (c.size == 0) bytes.resize(c.value);
    LibraryBitmap bitmap;
    EXPECT_FALSE(ReadBitmapFile(folder.Make("damaged.bmp", bytes), &bitmap)) << c.what;
    // The reader hands over complete bitmaps only, so this one is still as constructed.
    EXPECT_EQ(bitmap.headerAndTable, kNoMemHandle) << c.what;
    EXPECT_EQ(LiveMemHandleCount(), live) << c.what;
    ASSERT_TRUE(ErrorPending()) << c.what;
    EXPECT_EQ(GetErrorState().errorCode, kSystemError) << c.what;
    EXPECT_EQ(GetErrorState().systemErrorNumber, kUnknownSystemErrorNumber) << c.what;
  }
}

TEST(ReadBitmapFile, AMissingFileIsASystemError) {
  LibraryBitmap bitmap;
  EXPECT_FALSE(ReadBitmapFile(LibraryFixture("Missing.bmp"), &bitmap));
  // The system's own number has to come through here, not the unknown one posted for damaged
  // contents.
  EXPECT_EQ(GetErrorState().systemErrorNumber, ENOENT);
}

TEST(ReadBitmapFile, AFailedAllocationLeavesNothingAllocated) {
  const int32_t live = LiveMemHandleCount();
  // With 0 the header and table get no memory. With 1 they do and the pixel rows fail, so the
  // first handle has to be given back.
  for (int32_t succeeding : {0, 1}) {
    ClearError();
    FailAllocationsAfter(succeeding);
    LibraryBitmap bitmap;
    EXPECT_FALSE(ReadBitmapFile(LibraryFixture("Dots.bmp"), &bitmap));
    ClearAllocationFailures();
    EXPECT_EQ(LiveMemHandleCount(), live);
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  }
}

}  // namespace
}  // namespace korvel
