#pragma once
// The scratch file and an empty block store of a new document, for tests that keep data in
// blocks; both go when the guard does.

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/block_table.h"

namespace korvel {

// A new block holding the bytes (or the text), and all the bytes of a block; each expects
// success.
BlockId BlockOfForTest(const std::vector<uint8_t>& bytes);
BlockId BlockOfForTest(const std::string& text);
std::vector<uint8_t> BlockBytesForTest(BlockId id);
// The block's 32-bit values and doubles; empty for a block the store does not hold.
std::vector<int32_t> BlockLongsForTest(BlockId id);
std::vector<double> BlockDoublesForTest(BlockId id);

// A file-size limit stands in for a full disk: growing a file past it fails with EFBIG.
class FileSizeLimitForTest {
 public:
  explicit FileSizeLimitForTest(rlim_t bytes);
  ~FileSizeLimitForTest();
  FileSizeLimitForTest(const FileSizeLimitForTest&) = delete;
  FileSizeLimitForTest& operator=(const FileSizeLimitForTest&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedSignal_ = SIG_DFL;
};

class EmptyBlockStoreForTest {
 public:
  EmptyBlockStoreForTest();
  ~EmptyBlockStoreForTest();
  EmptyBlockStoreForTest(const EmptyBlockStoreForTest&) = delete;
  EmptyBlockStoreForTest& operator=(const EmptyBlockStoreForTest&) = delete;

  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace korvel
