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

template <typename Element>
BlockId MakeBlock(const std::vector<Element>& elements) {
  BlockId id = kNoBlock;
  const auto bytes = static_cast<int32_t>(elements.size() * sizeof(Element));
  EXPECT_TRUE(NewBlock(bytes, &id));
  if (!elements.empty()) {
    LockedBlock block(id, LockedBlock::Access::Write);
    std::memcpy(block.bytes().data(), elements.data(), static_cast<size_t>(bytes));
  }
  return id;
}

template <typename Element>
std::vector<Element> ReadBlock(BlockId id) {
  LockedBlock block(id, LockedBlock::Access::Read);
  EXPECT_TRUE(block.ok());
  std::vector<Element> elements(block.bytes().size() / sizeof(Element));
  if (!elements.empty()) std::memcpy(elements.data(), block.bytes().data(), elements.size() * sizeof(Element));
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
