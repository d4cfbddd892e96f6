#include "store/id_lists.h"

#include <span>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kIdBytes = 4;

bool ListBlock(CellId object, PropertyKey key, BlockId* block) {
  int32_t value = kNoBlock;
  if (!GetProperty(object, key, &value)) return false;
  *block = value;
  return true;
}

}  // namespace

int32_t IdCountInProperty(CellId object, PropertyKey key) {
  BlockId block = kNoBlock;
  if (!ListBlock(object, key, &block)) return 0;
  return BlockLongCount(block);
}

std::vector<int32_t> IdsInProperty(CellId object, PropertyKey key) {
  BlockId block = kNoBlock;
  std::vector<int32_t> ids;
  if (!ListBlock(object, key, &block)) return ids;
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return ids;
  const std::span<uint8_t> bytes = locked.bytes();
  ids.resize(bytes.size() / kIdBytes);
  for (size_t i = 0; i < ids.size(); ++i) {
    ids[i] = static_cast<int32_t>(ReadUnalignedLong(&bytes[i * kIdBytes]));
  }
  return ids;
}

bool AddIdToProperty(CellId object, PropertyKey key, int32_t id) {
  BlockId block = kNoBlock;
  if (ListBlock(object, key, &block)) {
    const int32_t count = BlockLongCount(block);
    if (!ResizeBlock(block, (count + 1) * kIdBytes)) return false;
    if (WriteBlockLong(block, count, id)) return true;
    ResizeBlock(block, count * kIdBytes);
    return false;
  }
  if (!NewBlockOfLongs(1, &block)) return false;
  if (!WriteBlockLong(block, 0, id) || !AddProperty(object, key, block)) {
    FreeBlock(block);
    return false;
  }
  return true;
}

bool RemoveIdFromProperty(CellId object, PropertyKey key, int32_t id) {
  const std::vector<int32_t> ids = IdsInProperty(object, key);
  for (size_t i = ids.size(); i-- > 0;) {
    if (ids[i] == id) return DeleteIdInPropertyAt(object, key, static_cast<int32_t>(i));
  }
  return false;
}

bool DeleteIdInPropertyAt(CellId object, PropertyKey key, int32_t index) {
  BlockId block = kNoBlock;
  if (!ListBlock(object, key, &block)) return false;
  const int32_t count = BlockLongCount(block);
  if (index < 0 || index >= count) return false;
  if (count == 1) {
    RemoveProperty(object, key);
    FreeBlock(block);
    return true;
  }
  return ResizeBlockRange(block, index * kIdBytes, kIdBytes, 0);
}

}  // namespace korvel
