/*
 * Gives tests a block store on a scratch file, a lowered file-size limit, and functions that copy
 * values into and out of blocks. The guards undo their setup when destroyed, so block helpers need
 * a store guard that is still alive.
 */
#include "testing/block_store_for_test.h"

#include <gtest/gtest.h>

#include "foundation/scratch_file.h"
#include "store/block_content.h"
#include "store/block_store.h"

namespace korvel {

EmptyBlockStoreForTest::EmptyBlockStoreForTest()
    : ok_(CreateScratchFile() && NewEmptyBlockStore()) {}

EmptyBlockStoreForTest::~EmptyBlockStoreForTest() {
  // The reverse of the order of creation: the store goes while its scratch file is still open.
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
  // Passing the limit raises SIGXFSZ, which by default ends the process. Ignoring it lets the
  // write fail with an error the test can see.
  savedSignal_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved_;
  // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft one
  // again.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimitForTest::~FileSizeLimitForTest() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, savedSignal_);
}

std::vector<int32_t> BlockLongsForTest(BlockId id) {
  std::vector<int32_t> values;
  if (!HoldsBlock(id)) return values;
  values.resize(static_cast<size_t>(BlockLongCount(id)));
  for (size_t i = 0; i < values.size(); ++i) ReadBlockLong(id, static_cast<int32_t>(i), &values[i]);
  return values;
}

std::vector<double> BlockDoublesForTest(BlockId id) {
  std::vector<double> values;
  if (!HoldsBlock(id)) return values;
  values.resize(static_cast<size_t>(BlockDoubleCount(id)));
  for (size_t i = 0; i < values.size(); ++i) ReadBlockDouble(id, static_cast<int32_t>(i), &values[i]);
  return values;
}

}  // namespace korvel
