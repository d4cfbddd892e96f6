#include "testing/block_store_for_test.h"

#include <gtest/gtest.h>

#include "foundation/scratch_file.h"
#include "store/block_content.h"
#include "store/block_store.h"

namespace korvel {

EmptyBlockStoreForTest::EmptyBlockStoreForTest()
    : ok_(CreateScratchFile() && NewEmptyBlockStore()) {}

EmptyBlockStoreForTest::~EmptyBlockStoreForTest() {
  ReleaseBlockStore();
  CloseScratchFile();
}

BlockId BlockOfForTest(const std::vector<uint8_t>& bytes) {
  BlockId id = kNoBlock;
  EXPECT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &id));
  return id;
}

BlockId BlockOfForTest(const std::string& text) {
  return BlockOfForTest(std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> BlockBytesForTest(BlockId id) {
  std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(id)));
  EXPECT_TRUE(ReadBlockBytes(bytes, id, 0, BlockSize(id)));
  return bytes;
}

FileSizeLimitForTest::FileSizeLimitForTest(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  savedSignal_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved_;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimitForTest::~FileSizeLimitForTest() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, savedSignal_);
}

}  // namespace korvel
