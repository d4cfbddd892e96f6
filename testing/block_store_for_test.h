#pragma once
// The scratch file and an empty block store of a new document, for tests that keep data in
// blocks; both go when the guard does.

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
