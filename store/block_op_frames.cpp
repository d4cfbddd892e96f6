/*
 * Runs block kernels from frames of 32-bit words. A wrapper packs its arguments into a frame, and
 * RunBlockOpFrame uses the table to turn the frame's block words into lock requests with a mode,
 * element size and count. Once the blocks are locked, the group's switch runs the kernel and
 * leaves scalar results in the frame for the wrapper to copy out. BuildBlockOpTable must have
 * filled the areas before a frame can run. The descriptor order fixes the operation numbers, and
 * the entry order fixes which block is data[0], data[1] and so on, so table, wrappers and switches
 * must change together.
 */
#include "store/block_op_frames.h"

#include <algorithm>
#include <cstdint>

#include "foundation/memory_areas.h"
#include "numeric/double_kernels.h"
#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_op_support.h"

namespace korvel {

namespace {

enum LockMode : int16_t { kReadMode = 0, kWriteMode = 1 };
// Each value is the base-2 logarithm of the element size: 1 << 3 gives 8 bytes for a double.
// RunBlockOpFrame accepts shifts 0 to 3.
enum ElementShift : int16_t { kByteShift = 0, kLongShift = 2, kDoubleShift = 3 };

struct BlockEntry {
  LockMode mode;
  ElementShift element;
  // The index of the frame word that holds the count, not the count itself. In a gather, out and
  // index name word 2 (n) while in names word 3 (inCount).
  int16_t countWord;
};

// The operation field is not written to the areas: a descriptor's distance from its group's first
// one is its operation number. Descriptors of one group must therefore stay adjacent and in
// operation order from 0.
struct Descriptor {
  int16_t group;
  int16_t operation;
  // Block ids fill consecutive words from here, so block k is in word firstBlockWord + k and
  // reaches the kernel as data[k].
  int16_t firstBlockWord;
  int16_t blockCount;
  std::array<BlockEntry, 4> blocks;
};

constexpr LockMode R = kReadMode;
constexpr LockMode W = kWriteMode;
constexpr ElementShift B = kByteShift;
constexpr ElementShift L = kLongShift;
constexpr ElementShift D = kDoubleShift;

// The descriptors in the order they are added: group, operation, first block-id word,
// number of block ids, then per block its lock mode, element and count word.
// clang-format off
constexpr std::array kDescriptors = {
    // CountNonZeroBytesInBlock: result, n, block
    Descriptor{0, 0, 4, 1, {{{R, B, 3}}}},
    // ZeroBytesInBlock: n, block
    Descriptor{0, 1, 3, 1, {{{W, B, 2}}}},
    // CountsToOffsetsInBlocks: n, start, out, in
    Descriptor{0, 2, 4, 2, {{{W, L, 2}, {R, L, 2}}}},
    // GroupCasesByCategoryInBlocks: nOut, nCases, nCategories, out, starts, categories, mask
    Descriptor{0, 3, 5, 4, {{{W, L, 2}, {W, L, 4}, {R, L, 3}, {R, B, 3}}}},
    // MarkMissingInMaskBlock: n, mask, values
    Descriptor{1, 0, 3, 2, {{{W, B, 2}, {R, D, 2}}}},
    // GatherDoublesInBlocks: n, inCount, out, in, index
    Descriptor{1, 1, 4, 3, {{{W, D, 2}, {R, D, 3}, {R, L, 2}}}},
    // GroupStatisticsInBlocks: code, nGroups, nValues, out, values, group sizes
    Descriptor{1, 2, 5, 3, {{{W, D, 3}, {R, D, 4}, {R, L, 3}}}},
    // GroupVariancesInBlocks: nGroups, nValues, out, values, group sizes, group means
    Descriptor{1, 3, 4, 4, {{{W, D, 2}, {R, D, 3}, {R, L, 2}, {R, D, 2}}}},
    // BlockStatistic: code, n, result, block
    Descriptor{1, 4, 5, 1, {{{R, D, 3}}}},
};
// clang-format on

constexpr int32_t kGroupCount = 3;
// Exclusive bounds for the indexes the reader accepts from the table; the descriptors above use 9
// and 21.
constexpr int32_t kDescriptorCapacity = 40;
constexpr int32_t kEntryCapacity = 60;

int32_t Word(const BlockOpFrame& frame, int32_t index) {
  return frame.words[static_cast<size_t>(index)];
}

// The start value of an accumulate code; false for a code that has none.
bool AccumulateStart(AccumulateKernelCode code, double* start) {
  switch (code) {
    case kAccumulateSum:
    case kAccumulateSumOfSquares: *start = 0.0; return true;
    case kAccumulateMinimum: *start = PlusInfinity; return true;
    case kAccumulateMaximum: *start = MinusInfinity; return true;
    // Leaves *start alone, which operation 4 relies on to keep the caller's value for an unknown
    // code.
    default: return false;
  }
}

// Narrowing alone would turn 65537 into code 1; comparing the narrowed value with the full word
// catches the loss and gives -1 instead.
AccumulateKernelCode CodeWord(const BlockOpFrame& frame) {
  const int32_t code = Word(frame, 2);
  // A code outside 16 bits is no code.
  return code == static_cast<AccumulateKernelCode>(code) ? static_cast<AccumulateKernelCode>(code)
                                                         : AccumulateKernelCode{-1};
}

// The groups' values, sizes[g] after one another, lie within the values block.
bool GroupsFit(const int32_t* sizes, int32_t groups, int32_t valuesCount) {
  // 64 bits wide because two sizes of 2147483647 would wrap to -2 in 32 bits and pass the test.
  int64_t total = 0;
  // A negative size counts as 0 so that it cannot hide a large one: sizes {-5, 8} against 4 values
  // total 8 and are refused, where a plain sum of 3 would pass.
  for (int32_t g = 0; g < groups; ++g) total += std::max<int32_t>(sizes[g], 0);
  return total <= std::max<int32_t>(valuesCount, 0);
}

// Indexes data by the descriptor's entry order, which can differ from the wrapper's parameter
// order. The counts it reads have already been checked against the block sizes.
bool RunIntegerOperation(BlockOpFrame& frame, LockedData data) {
  switch (Word(frame, 1)) {
    case 0: frame.longResult = CountNonZeroBytes(As<uint8_t>(data[0]), Word(frame, 3)); return true;
    case 1: ZeroBytes(As<uint8_t>(data[0]), Word(frame, 2)); return true;
    case 2: {
      int32_t* out = As<int32_t>(data[0]);
      const int32_t* in = As<int32_t>(data[1]);
      // Wrapping, and correct when out and in are one block.
      auto running = static_cast<uint32_t>(Word(frame, 3));
      for (int32_t i = 0; i < Word(frame, 2); ++i) {
        // Read before out[i] is stored, since in place that store replaces this very count.
        const auto count = static_cast<uint32_t>(in[i]);
        out[i] = static_cast<int32_t>(running);
        running += count;
      }
      // The running value is now the sum after the last count, or the start value itself when n is
      // 0 or less.
      frame.longResult = static_cast<int32_t>(running);
      return true;
    }
    case 3:
      DistributeIndexesByGroup(Word(frame, 2), Word(frame, 3), Word(frame, 4), As<int32_t>(data[0]),
                               As<int32_t>(data[1]), As<int32_t>(data[2]), As<uint8_t>(data[3]));
      return true;
    default: return true;
  }
}

bool RunDoubleOperation(BlockOpFrame& frame, LockedData data) {
  switch (Word(frame, 1)) {
    case 0:
      // The mask is data[0] and the values are data[1], the reverse of the kernel's parameters.
      MarkMissingInMask(Word(frame, 2), As<double>(data[1]), As<uint8_t>(data[0]));
      return true;
    case 1: {
      const int32_t* index = As<int32_t>(data[2]);
      // The size check has shown that in holds inCount elements, so indexes in [0, inCount) stay
      // inside it. Testing them all before the gather leaves out unchanged on refusal.
      if (!IndexesBelow(index, Word(frame, 2), Word(frame, 3), false)) return RefuseBadArgument();
      GatherDoublesForBlocks(Word(frame, 2), As<double>(data[0]), As<double>(data[1]), index);
      return true;
    }
    case 2: {
      const int32_t groups = Word(frame, 3);
      const int32_t* sizes = As<int32_t>(data[2]);
      // The sizes can only be read once their block is locked, so this check has to sit here,
      // ahead of the fill that overwrites out.
      if (!GroupsFit(sizes, groups, Word(frame, 4))) return RefuseBadArgument();
      const AccumulateKernelCode code = CodeWord(frame);
      double* out = As<double>(data[0]);
      double start = 0.0;
      // The clamp keeps a negative group count from giving std::fill an end before its beginning.
      // A code without a start value skips the fill.
      if (AccumulateStart(code, &start)) std::fill(out, out + std::max<int32_t>(groups, 0), start);
      GroupedAccumulate(code, groups, out, As<double>(data[1]), sizes);
      return true;
    }
    case 3: {
      // This layout has no code word, so groups and values count sit one word earlier than in
      // operation 2.
      const int32_t groups = Word(frame, 2);
      const int32_t* sizes = As<int32_t>(data[2]);
      if (!GroupsFit(sizes, groups, Word(frame, 3))) return RefuseBadArgument();
      GroupedVariance(groups, As<double>(data[0]), As<double>(data[1]), sizes, As<double>(data[3]));
      return true;
    }
    case 4: {
      const AccumulateKernelCode code = CodeWord(frame);
      // The returned flag is not needed: when there is no start value, doubleResult keeps what
      // BlockStatistic put there.
      AccumulateStart(code, &frame.doubleResult);
      SingleAccumulate(code, Word(frame, 3), &frame.doubleResult, As<double>(data[0]));
      return true;
    }
    default: return true;
  }
}

// The table entry, or -1 where the table holds none or a value no frame can use.
int32_t TableWord(int32_t area, int32_t index, int32_t limit) {
  // Folds negative and too large entries into -1, so callers need only one test for a usable
  // value.
  const int16_t value = GetAreaWord(area, index);
  return value >= 0 && value < limit ? value : -1;
}

// The descriptor that follows group's last one.
int32_t GroupEnd(int32_t group) {
  // Skips groups without descriptors. Group 0 ends at 4, where group 1 starts; group 1 finds
  // nothing for group 2 and ends at the descriptor counter, 9, which gives it operations 0 to 4.
  for (int32_t next = group + 1; next < kGroupCount; ++next) {
    const int32_t first = TableWord(kBlockOpFirstDescriptorArea, next, kDescriptorCapacity);
    if (first >= 0) return first;
  }
  return GetCounter(kBlockOpDescriptorCounter);
}

}  // namespace

// Meant to run once: each call takes fresh numbers from both counters, so a second call would
// append descriptors instead of rewriting them.
bool BuildBlockOpTable() {
  // Checks all the areas before taking any counter value, so a missing area leaves the table and
  // counters untouched. The loop needs the seven area numbers to be consecutive.
  for (int32_t area = kBlockOpFirstDescriptorArea; area <= kBlockOpCountWordArea; ++area) {
    if (AreaBase(area) == nullptr) return false;
  }
  int32_t group = -1;
  for (const Descriptor& descriptor : kDescriptors) {
    int16_t d = 0;
    if (!TakeCounterValue(kBlockOpDescriptorCounter, &d)) return false;
    // Only a change of group records a start, so a group that came back later in the list would
    // overwrite its first one.
    if (descriptor.group != group) {
      group = descriptor.group;
      SetAreaWord(kBlockOpFirstDescriptorArea, group, d);
    }
    SetAreaWord(kBlockOpFirstBlockWordArea, d, descriptor.firstBlockWord);
    // Must be read before the loop takes this descriptor's entries, because the counter then still
    // names the first of them: 4 for the fourth descriptor, after 1 + 1 + 2 entries.
    SetAreaWord(kBlockOpFirstEntryArea, d, GetCounter(kBlockOpEntryCounter));
    for (int32_t k = 0; k < descriptor.blockCount; ++k) {
      const BlockEntry& entry = descriptor.blocks[static_cast<size_t>(k)];
      int16_t e = 0;
      if (!TakeCounterValue(kBlockOpEntryCounter, &e)) return false;
      SetAreaWord(kBlockOpLockModeArea, e, entry.mode);
      SetAreaWord(kBlockOpElementShiftArea, e, entry.element);
      SetAreaWord(kBlockOpCountWordArea, e, entry.countWord);
    }
    // Written last, so a descriptor whose entries ran out never gets a block count.
    SetAreaWord(kBlockOpBlockCountArea, d, descriptor.blockCount);
  }
  return true;
}

BlockOpFrame MakeBlockOpFrame(int32_t group, int32_t operation,
                              std::initializer_list<int32_t> arguments) {
  BlockOpFrame frame;
  frame.words[0] = group;
  frame.words[1] = operation;
  size_t k = 2;
  for (int32_t argument : arguments) {
    // Words without an argument stay 0, and arguments past the ninth word are dropped. Grouping
    // cases, with seven arguments, fills the frame exactly.
    if (k < frame.words.size()) frame.words[k++] = argument;
  }
  return frame;
}

bool RunBlockOpFrame(BlockOpFrame& frame) {
  const int32_t group = Word(frame, 0);
  const int32_t operation = Word(frame, 1);
  if (group != kIntegerBlockOps && group != kDoubleBlockOps) return RefuseBadArgument();
  // Without the areas every getter answers 0, which would name a wrong descriptor.
  if (AreaBase(kBlockOpFirstDescriptorArea) == nullptr) return RefuseBadArgument();
  const int32_t first = TableWord(kBlockOpFirstDescriptorArea, group, kDescriptorCapacity);
  if (first < 0) return RefuseBadArgument();
  // Tested before d is formed, because integer operation 4 would otherwise land on descriptor 4,
  // the first double operation.
  if (operation < 0 || operation >= GroupEnd(group) - first) return true;
  const int32_t d = first + operation;
  const int32_t firstWord = TableWord(kBlockOpFirstBlockWordArea, d, kBlockOpFrameWords);
  // The limit is exclusive, hence the + 1: a descriptor may use the full number of blocks.
  const int32_t blockCount = TableWord(kBlockOpBlockCountArea, d, kMaxLockedBlocksPerCall + 1);
  const int32_t firstEntry = TableWord(kBlockOpFirstEntryArea, d, kEntryCapacity);
  // Words 0 and 1 hold group and operation, so block ids cannot start before word 2. The sums keep
  // the last id and entry in range: grouping cases gives 5 + 4 = 9, which just fits.
  if (firstWord < 2 || blockCount < 0 || firstEntry < 0 ||
      firstWord + blockCount > kBlockOpFrameWords || firstEntry + blockCount > kEntryCapacity) {
    return RefuseBadArgument();
  }
  std::array<BlockUse, kMaxLockedBlocksPerCall> uses{};
  for (int32_t k = 0; k < blockCount; ++k) {
    const int32_t e = firstEntry + k;
    const int32_t shift = TableWord(kBlockOpElementShiftArea, e, 4);
    const int32_t countWord = TableWord(kBlockOpCountWordArea, e, kBlockOpFrameWords);
    if (shift < 0 || countWord < 0) return RefuseBadArgument();
    uses[static_cast<size_t>(k)] =
        BlockUse{Word(frame, firstWord + k),
                 GetAreaWord(kBlockOpLockModeArea, e) != kReadMode ? kWrite : kRead, 1 << shift,
                 Word(frame, countWord)};
  }
  // The frame is captured by reference so that the kernels' results reach the caller's frame.
  return WithLockedBlocks(std::span<const BlockUse>(uses.data(), static_cast<size_t>(blockCount)),
                          [&frame, group](LockedData data) {
                            return group == kIntegerBlockOps ? RunIntegerOperation(frame, data)
                                                             : RunDoubleOperation(frame, data);
                          });
}

bool CountNonZeroBytesInBlock(BlockId block, int32_t n, int32_t* out) {
  // The 0 holds the place of the result address in word 2; without it n and the block id would
  // miss words 3 and 4, which the descriptor names.
  BlockOpFrame frame = MakeBlockOpFrame(kIntegerBlockOps, 0, {0, n, block});
  if (!RunBlockOpFrame(frame)) return false;
  *out = frame.longResult;
  return true;
}

bool ZeroBytesInBlock(BlockId block, int32_t n) {
  BlockOpFrame frame = MakeBlockOpFrame(kIntegerBlockOps, 1, {n, block});
  return RunBlockOpFrame(frame);
}

bool CountsToOffsetsInBlocks(int32_t n, int32_t start, BlockId out, BlockId in, int32_t* total) {
  BlockOpFrame frame = MakeBlockOpFrame(kIntegerBlockOps, 2, {n, start, out, in});
  if (!RunBlockOpFrame(frame)) return false;
  if (total != nullptr) *total = frame.longResult;
  return true;
}

bool GroupCasesByCategoryInBlocks(int32_t nOut, int32_t nCases, int32_t nCategories, BlockId out,
                                  BlockId starts, BlockId categories, BlockId mask) {
  BlockOpFrame frame = MakeBlockOpFrame(kIntegerBlockOps, 3,
                                        {nOut, nCases, nCategories, out, starts, categories, mask});
  return RunBlockOpFrame(frame);
}

bool MarkMissingInMaskBlock(BlockId values, BlockId mask, int32_t n) {
  // Mask before values, unlike the parameters. Ids and counts all become plain 32-bit words, so
  // the compiler cannot notice a swap here or in the wrappers below.
  BlockOpFrame frame = MakeBlockOpFrame(kDoubleBlockOps, 0, {n, mask, values});
  return RunBlockOpFrame(frame);
}

bool GatherDoublesInBlocks(BlockId out, BlockId index, BlockId in, int32_t inCount, int32_t n) {
  BlockOpFrame frame = MakeBlockOpFrame(kDoubleBlockOps, 1, {n, inCount, out, in, index});
  return RunBlockOpFrame(frame);
}

bool GroupStatisticsInBlocks(BlockId out, BlockId sizes, BlockId values, int32_t groups,
                             int32_t valuesCount, AccumulateKernelCode code) {
  BlockOpFrame frame =
      MakeBlockOpFrame(kDoubleBlockOps, 2, {code, groups, valuesCount, out, values, sizes});
  return RunBlockOpFrame(frame);
}

bool GroupVariancesInBlocks(BlockId means, BlockId out, BlockId sizes, BlockId values,
                            int32_t groups, int32_t valuesCount) {
  // The means go last, as data[3], although they are the first parameter.
  BlockOpFrame frame =
      MakeBlockOpFrame(kDoubleBlockOps, 3, {groups, valuesCount, out, values, sizes, means});
  return RunBlockOpFrame(frame);
}

bool BlockStatistic(BlockId block, int32_t n, AccumulateKernelCode code, double* out) {
  BlockOpFrame frame = MakeBlockOpFrame(kDoubleBlockOps, 4, {code, n, 0, block});
  // Seeds the result with the caller's value, so that an unknown code hands the same value back.
  frame.doubleResult = *out;
  if (!RunBlockOpFrame(frame)) return false;
  *out = frame.doubleResult;
  return true;
}

}  // namespace korvel
