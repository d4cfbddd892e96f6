#include "store/datafile_readers.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "store/datafile_format.h"
#include "testing/datafile_image.h"
#include "testing/dialog_log.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

class DatafileReaders : public testing::Test {
 protected:
  // Makes the bytes the read file, positioned at 0.
  void Use(const std::vector<uint8_t>& bytes) {
    file_ = std::make_unique<DatafileForTest>(folder_.PathOf("read.kvl"), bytes);
    SetDatafileReadFile(file_->file());
  }

  ScratchFolderForTest folder_;
  std::unique_ptr<DatafileForTest> file_;
};

TEST_F(DatafileReaders, WordsAndArraysFollowTheFileByteOrder) {
  Use({0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x02, 1, 0, 0, 0, 2, 0, 0, 0, 0xAA});
  uint32_t word = 0;
  ASSERT_TRUE(ReadBigEndianLong(&word));
  EXPECT_EQ(word, 0x102u);
  SetStreamByteOrder(kBigEndianInput);
  ASSERT_TRUE(ReadFileOrderLong(&word));
  EXPECT_EQ(word, 0x102u);
  SetStreamByteOrder(kLittleEndianInput);
  MemHandle longs = kNoMemHandle;
  ASSERT_TRUE(ReadLongArray(2, &longs));
  EXPECT_EQ(GetMemHandleLong(longs, 0), 1);
  EXPECT_EQ(GetMemHandleLong(longs, 1), 2);
  // One byte is left: a longer read fails, and the grown handle is shrunk back.
  EXPECT_FALSE(AppendStreamToHandle(4, longs));
  EXPECT_EQ(MemHandleSize(longs), 8);
  EXPECT_EQ(GetErrorState().systemErrorNumber, 65535);
  ClearError();
  const int32_t live = LiveMemHandleCount();
  MemHandle none = kNoMemHandle;
  EXPECT_FALSE(ReadDatafileHandle(2, &none));
  EXPECT_EQ(LiveMemHandleCount(), live);
  ClearError();
  FreeMemHandle(longs);
}

// Counts come from the file: a read of more than is left fails before anything is
// allocated, and a table's count that its records cannot fit shows the damaged-file message.
TEST_F(DatafileReaders, CountsPastTheFilesEndFailBeforeAllocating) {
  Use({3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8});
  SetStreamByteOrder(kLittleEndianInput);
  int32_t count = 0;
  int32_t bytes = 0;
  ASSERT_TRUE(ReadTableCount(4, &count, &bytes));  // 12 bytes of 12 left
  EXPECT_EQ(count, 3);
  EXPECT_EQ(bytes, 12);
  ASSERT_TRUE(SetFilePosition(file_->file(), 0));
  EXPECT_FALSE(ReadTableCount(5, &count, &bytes));  // 15 bytes of 12
  ClearError();
  EXPECT_FALSE(ReadTableCount(1, &count, &bytes));  // -1
  ClearError();
  const int32_t live = LiveMemHandleCount();
  MemHandle none = kNoMemHandle;
  EXPECT_FALSE(ReadDatafileHandle(9, &none));
  EXPECT_FALSE(ReadLongArray(3, &none));
  EXPECT_EQ(LiveMemHandleCount(), live);
  EXPECT_EQ(GetErrorState().systemErrorNumber, 65535);
  ClearError();
}

// Sizes made from counts are computed in 64 bits: past what one handle holds they post the
// out-of-memory error instead of wrapping around to a few bytes.
TEST_F(DatafileReaders, TableBytesPastOneHandlePostOutOfMemory) {
  struct Case {
    int32_t count, recordBytes;
    bool fits;
    int32_t bytes;
  };
  const Case cases[] = {
      {0, 16, true, 0},
      {134217727, 16, true, 2147483632},  // the most cells one handle holds
      {0x10000001, 16, false, 0},         // 2^32 + 16 bytes
      {0x15555556, 12, false, 0},         // 2^32 + 8
      {153391690, 28, false, 0},          // 2^32 + 24
      {-1, 4, false, 0},
  };
  for (const Case& c : cases) {
    int32_t bytes = -7;
    EXPECT_EQ(TableBytes(c.count, c.recordBytes, &bytes), c.fits) << c.count;
    if (c.fits) {
      EXPECT_EQ(bytes, c.bytes) << c.count;
    } else {
      EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << c.count;
      EXPECT_EQ(bytes, -7) << c.count;
    }
    ClearError();
  }
}

TEST_F(DatafileReaders, VersionStampsOfEveryKind) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t version;
    uint8_t platform;
  };
  std::vector<uint8_t> header = {0, 0, 0, 2, 0, 0, 0, 16, 46, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 1, 0, 0, 0};
  std::vector<uint8_t> bigEndianHeader = header;
  bigEndianHeader[8] = 0;
  bigEndianHeader[11] = 46;
  bigEndianHeader[20] = 0;
  const Case cases[] = {
      {header, 46, 1},
      {bigEndianHeader, 46, 0},
      {{0, 0, 0x0F, 0x9F}, 16, 0},  // legacy 3999
      {{0, 0, 0x0F, 0xA0}, 24, 0},  // legacy 4000
      {{0, 0, 0, 3}, 16, 0},
      {{0, 0, 0, 1}, 0, 0},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0, 0},  // below 3, compared signed
  };
  for (const Case& c : cases) {
    Use(c.bytes);
    int32_t version = -1;
    uint8_t platform = 9;
    ASSERT_TRUE(ReadDatafileHeader(&version, &platform));
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(platform, c.platform);
  }
  // Tag 2 with a length other than 16 is a newer format, whatever its version says.
  header[7] = 20;
  Use(header);
  int32_t version = 0;
  uint8_t platform = 0;
  EXPECT_FALSE(ReadDatafileHeader(&version, &platform));
  EXPECT_EQ(GetErrorState().errorCode, kAlertAlreadyShown);
  EXPECT_EQ(ProblemAlertTexts().size(), 1u);
}

}  // namespace
}  // namespace korvel
