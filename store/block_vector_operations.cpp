#include "store/block_vector_operations.h"

#include <algorithm>

#include "numeric/case_state_kernels.h"
#include "numeric/double_kernels.h"
#include "numeric/integer_kernels.h"
#include "store/block_op_support.h"
#include "store/block_views.h"

namespace korvel {

namespace {

int64_t LongsIn(std::span<uint8_t> bytes) {
  return static_cast<int64_t>(bytes.size() / sizeof(int32_t));
}

// The blocks locked, then the n indexes of block indexSlot checked to lie in the longs of
// block tableSlot (negatives passing where the kernel leaves them alone) before body runs.
template <typename Body>
bool FollowIndexes(std::initializer_list<BlockUse> uses, size_t indexSlot, size_t tableSlot,
                   int32_t n, bool negativesPass, Body body) {
  return WithLockedBlocks(uses, [&](LockedData d) {
    if (!IndexesBelow(As<int32_t>(d[indexSlot]), n, LongsIn(d[tableSlot]), negativesPass)) {
      return RefuseBadArgument();
    }
    body(d);
    return true;
  });
}

// Words changed from a parallel byte or long per case: a word's bits are set where
// takes(i) holds and cleared elsewhere.
template <typename Takes>
bool SetBitsWhere(BlockId words, BlockId source, int32_t sourceSize, int32_t n, uint16_t bit,
                  Takes takes) {
  return WithLockedBlocks({{words, kWrite, kWordSize, n}, {source, kRead, sourceSize, n}},
                          [&](LockedData d) {
                            uint16_t* w = As<uint16_t>(d[0]);
                            const uint8_t* s = d[1].data();
                            const auto keep = static_cast<uint16_t>(~bit);
                            for (int32_t i = 0; i < n; ++i) {
                              w[i] = static_cast<uint16_t>((w[i] & keep) | (takes(s, i) ? bit : 0));
                            }
                          });
}

}  // namespace

bool CountIncludedCases(BlockId mask, int32_t n, int32_t* out) {
  LockedBlock bytes(mask, LockedBlock::Access::Read);
  if (!bytes.ok()) return false;
  if (n < 0 || static_cast<size_t>(n) > bytes.bytes().size()) return RefuseBadArgument();
  *out = n - CountNonZeroBytes(bytes.bytes().data(), n);
  return true;
}

bool ListIncludedCasesInBlocks(BlockId mask, BlockId index, int32_t n) {
  LockedBlock bytes(mask, LockedBlock::Access::Read);
  LockedBlock indices(index, LockedBlock::Access::Write);
  if (!bytes.ok() || !indices.ok()) return false;
  if (n < 0 || static_cast<size_t>(n) > bytes.bytes().size()) return RefuseBadArgument();
  const int32_t included = n - CountNonZeroBytes(bytes.bytes().data(), n);
  if (static_cast<size_t>(included) > ElementsOf<int32_t>(indices.bytes()).size()) {
    return RefuseBadArgument();
  }
  AppendIncludedIndexes(bytes.bytes().data(), ElementsOf<int32_t>(indices.bytes()).data(), 0, n);
  return true;
}

bool MarkZeroOrMissingInMaskBlock(BlockId values, BlockId mask, int32_t n) {
  return WithLockedBlocks(
      {{values, kRead, kDoubleSize, n}, {mask, kWrite, kByteSize, n}},
      [&](LockedData d) { MarkZeroOrMissingInMask(As<double>(d[0]), d[1].data(), n); });
}

bool MarkNegativeInMaskBlock(BlockId longs, BlockId mask, int32_t n) {
  return WithLockedBlocks(
      {{longs, kRead, kLongSize, n}, {mask, kWrite, kByteSize, n}},
      [&](LockedData d) { ExcludeNegativeLongs(n, As<int32_t>(d[0]), d[1].data()); });
}

bool InvertMaskBlock(BlockId mask, int32_t n) {
  return WithLockedBlocks({{mask, kWrite, kByteSize, n}}, [&](LockedData d) {
    uint8_t* m = d[0].data();
    for (int32_t i = 0; i < n; ++i) m[i] = m[i] == 0 ? 1 : 0;
  });
}

bool GatherLongsInBlocks(BlockId source, BlockId target, BlockId index, int32_t n) {
  return FollowIndexes(
      {{source, kRead, kLongSize, 0}, {target, kWrite, kLongSize, n}, {index, kRead, kLongSize, n}},
      2, 0, n, false, [&](LockedData d) {
        GatherLongs(As<int32_t>(d[0]), As<int32_t>(d[1]), As<int32_t>(d[2]), n);
      });
}

bool MapIndicesThroughBlock(BlockId a, BlockId b, BlockId c, int32_t n) {
  return FollowIndexes(
      {{a, kRead, kLongSize, n}, {b, kRead, kLongSize, 0}, {c, kWrite, kLongSize, n}}, 0, 1, n,
      true, [&](LockedData d) {
        MapIndexesThroughTable(As<int32_t>(d[0]), As<int32_t>(d[1]), As<int32_t>(d[2]), n);
      });
}

bool MapIndicesInPlace(BlockId a, BlockId b, int32_t n) {
  return FollowIndexes(
      {{a, kWrite, kLongSize, n}, {b, kRead, kLongSize, 0}}, 0, 1, n, true,
      [&](LockedData d) { MapIndexesInPlace(As<int32_t>(d[0]), As<int32_t>(d[1]), n); });
}

bool ComposePermutationInPlace(BlockId a, BlockId b, int32_t n) {
  return FollowIndexes(
      {{a, kWrite, kLongSize, n}, {b, kRead, kLongSize, 0}}, 0, 1, n, false,
      [&](LockedData d) { MapLongsThroughTable(As<int32_t>(d[0]), As<int32_t>(d[1]), n); });
}

bool InvertPermutationInBlocks(BlockId permutation, BlockId inverse, int32_t n) {
  return FollowIndexes(
      {{permutation, kRead, kLongSize, n}, {inverse, kWrite, kLongSize, 0}}, 0, 1, n, false,
      [&](LockedData d) { InvertPermutation(As<int32_t>(d[0]), As<int32_t>(d[1]), n); });
}

bool IdentityPermutationInBlock(int32_t n, BlockId block) {
  return WithLockedBlocks({{block, kWrite, kLongSize, n}},
                          [&](LockedData d) { FillIdentityPermutation(As<int32_t>(d[0]), n); });
}

bool OrderByLongKeysDescending(int32_t n, BlockId keys, BlockId permutation) {
  return WithLockedBlocks(
      {{keys, kRead, kLongSize, n}, {permutation, kWrite, kLongSize, n}}, [&](LockedData d) {
        const int32_t* k = As<int32_t>(d[0]);
        int32_t* p = As<int32_t>(d[1]);
        FillIdentityPermutation(p, n);
        // Exchanging adjacent pairs until none is ascending leaves the one stable
        // descending order.
        if (n > 1) std::stable_sort(p, p + n, [k](int32_t a, int32_t b) { return k[a] > k[b]; });
      });
}

bool ScatterFlagByIndexInBlocks(BlockId target, BlockId index, BlockId mask, int32_t n,
                                int32_t flag) {
  return WithLockedBlocks(
      {{target, kWrite, kByteSize, 0}, {index, kRead, kLongSize, n}, {mask, kRead, kByteSize, n}},
      [&](LockedData d) {
        const int32_t* i = As<int32_t>(d[1]);
        const uint8_t* included = d[2].data();
        if (!IndexesBelow(i, n, static_cast<int64_t>(d[0].size()), false, included)) {
          return RefuseBadArgument();
        }
        SetFlagsAtIndexes(d[0].data(), i, included, n, flag);
        return true;
      });
}

bool SetStateBitFromFlags(BlockId words, BlockId flags, int32_t n, uint16_t bit) {
  return SetBitsWhere(words, flags, kByteSize, n, bit,
                      [](const uint8_t* f, int32_t i) { return f[i] != 0; });
}

bool SetStateBitFromSigns(uint16_t bit, BlockId words, BlockId longs, int32_t n) {
  return SetBitsWhere(words, longs, kLongSize, n, bit, [](const uint8_t* l, int32_t i) {
    return reinterpret_cast<const int32_t*>(l)[i] >= 0;
  });
}

bool ChangeStateBitInBlock(int32_t action, uint16_t bit, BlockId words, int32_t n) {
  return WithLockedBlocks({{words, kWrite, kWordSize, n}}, [&](LockedData d) {
    uint16_t* w = As<uint16_t>(d[0]);
    switch (static_cast<StateBitAction>(action)) {
      case StateBitAction::Clear:
        for (int32_t i = 0; i < n; ++i) w[i] = static_cast<uint16_t>(w[i] & ~bit);
        break;
      case StateBitAction::Set:
        for (int32_t i = 0; i < n; ++i) w[i] = static_cast<uint16_t>(w[i] | bit);
        break;
      case StateBitAction::Toggle:
        for (int32_t i = 0; i < n; ++i) w[i] = static_cast<uint16_t>(w[i] ^ bit);
        break;
      default: break;
    }
  });
}

}  // namespace korvel
