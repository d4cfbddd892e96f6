#pragma once
// Blocks and text vectors written as C++ values in tests, and back.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "store/block_content.h"
#include "store/text_vectors.h"
#include "testing/block_store_for_test.h"

namespace korvel::fixtures {

// A test with an empty block store of its own.
class BlockStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    store_.emplace();
    ASSERT_TRUE(store_->ok());
  }
  void TearDown() override { store_.reset(); }

 private:
  std::optional<EmptyBlockStoreForTest> store_;
};

// Typed forms of the byte helpers of block_store_for_test.h.
template <typename Element>
BlockId MakeBlock(const std::vector<Element>& elements) {
  std::vector<uint8_t> bytes(elements.size() * sizeof(Element));
  if (!bytes.empty()) std::memcpy(bytes.data(), elements.data(), bytes.size());
  return BlockOfForTest(bytes);
}

template <typename Element>
std::vector<Element> ReadBlock(BlockId id) {
  const std::vector<uint8_t> bytes = BlockBytesForTest(id);
  std::vector<Element> elements(bytes.size() / sizeof(Element));
  if (!elements.empty()) std::memcpy(elements.data(), bytes.data(), elements.size() * sizeof(Element));
  return elements;
}

inline TextVector MakeTextVector(const std::vector<std::string>& items) {
  std::string characters;
  std::vector<int32_t> ends;
  for (const std::string& item : items) {
    characters += item;
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector vector;
  EXPECT_TRUE(NewTextVectorFromParts(
      std::span(reinterpret_cast<const uint8_t*>(characters.data()), characters.size()), ends,
      &vector));
  return vector;
}

// Every item in full; the vector must pass the full check.
inline std::vector<std::string> ItemsOf(const TextVector& vector) {
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  EXPECT_TRUE(locked.ok());
  std::vector<std::string> items;
  if (!locked.ok()) return items;
  for (int32_t i = 0; i < locked.count(); ++i) {
    std::span<const uint8_t> item = locked.Item(i);
    items.emplace_back(item.begin(), item.end());
  }
  return items;
}

}  // namespace korvel::fixtures
