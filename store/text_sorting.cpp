#include "store/text_sorting.h"

#include <utility>

#include "numeric/integer_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/natural_text_order.h"
#include "store/sorting_and_ranking.h"

namespace korvel {

namespace {

constexpr int32_t kShortestPartitionedRange = 10;

class TextOrder {
 public:
  explicit TextOrder(const LockedTextVector& text) : text_(text) {}
  bool Less(int32_t a, int32_t b) const { return NaturalTextLess(text_.Item(a), text_.Item(b)); }
  bool Tied(int32_t a, int32_t b) const { return TextItemsTied(text_.Item(a), text_.Item(b)); }

 private:
  const LockedTextVector& text_;
};

// Partitions [lo, hi) of the entries until every range left is short or tied.
bool PartitionTextRange(const TextOrder& order, std::span<int32_t> e, int32_t lo, int32_t hi,
                        SortPoll* poll) {
  while (hi - lo >= kShortestPartitionedRange) {
    if (poll->Stopped(hi - lo)) return false;
    const int32_t middle = lo + (hi - lo) / 2;
    const int32_t p = e[static_cast<size_t>(middle)];
    int32_t q = -1;
    for (int32_t k = middle - 1; k >= lo && q < 0; --k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = e[static_cast<size_t>(k)];
    }
    for (int32_t k = middle + 1; k < hi && q < 0; ++k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = e[static_cast<size_t>(k)];
    }
    if (q < 0) return true;  // every item of the range is tied
    const int32_t pivot = order.Less(p, q) ? q : p;
    int32_t i = lo;
    int32_t j = hi;
    for (;;) {
      while (i < hi && order.Less(e[static_cast<size_t>(i)], pivot)) ++i;
      do {
        --j;
      } while (j >= lo && !order.Less(e[static_cast<size_t>(j)], pivot));
      if (i >= j) break;
      std::swap(e[static_cast<size_t>(i)], e[static_cast<size_t>(j)]);
      ++i;
    }
    const int32_t split = i;
    // Only an order that is not total could leave a part empty; the insertion pass then
    // finishes the range.
    if (split <= lo || split >= hi) return true;
    if (split - lo < hi - split) {
      if (!PartitionTextRange(order, e, lo, split, poll)) return false;
      lo = split;
    } else {
      if (!PartitionTextRange(order, e, split, hi, poll)) return false;
      hi = split;
    }
  }
  return true;
}

struct TextSortInputs {
  TextSortInputs(const TextVector& vector, BlockId maskBlock, int32_t n)
      : text(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full),
        maskLock(maskBlock, LockedBlock::Access::Read) {
    if (!text.ok() || !maskLock.ok()) return;
    if (n < 0 || n > text.count() || static_cast<size_t>(n) > maskLock.bytes().size()) {
      RefuseBadArgument();
      return;
    }
    mask = maskLock.bytes().first(static_cast<size_t>(n));
    ok = true;
  }
  LockedTextVector text;
  LockedBlock maskLock;
  std::span<const uint8_t> mask;
  bool ok = false;
};

bool SortLockedText(const TextSortInputs& inputs, int32_t n, int32_t m, bool ascending,
                    bool tiesInCaseOrder, bool appendExcluded, BlockId* out) {
  const TextOrder order(inputs.text);
  return SortCasesIntoBlock(
      inputs.mask, n, m, ascending, tiesInCaseOrder, appendExcluded,
      [&inputs](std::span<int32_t> included) { return SortTextIndices(inputs.text, included); },
      [&order](int32_t a, int32_t b) { return order.Tied(a, b); }, out);
}

}  // namespace

bool SortTextIndices(const LockedTextVector& text, std::span<int32_t> entries) {
  const TextOrder order(text);
  SortPoll poll;
  const auto m = static_cast<int32_t>(entries.size());
  if (!PartitionTextRange(order, entries, 0, m, &poll)) return false;
  for (size_t j = 1; j < entries.size(); ++j) {
    if (poll.Stopped()) return false;
    const int32_t entry = entries[j];
    size_t k = j;
    while (k > 0 && order.Less(entry, entries[k - 1])) {
      entries[k] = entries[k - 1];
      --k;
    }
    entries[k] = entry;
  }
  return true;
}

bool SortTextCases(const TextVector& vector, BlockId mask, int32_t n, int32_t m, bool ascending,
                   bool tiesInCaseOrder, bool appendExcluded, BlockId* out) {
  TextSortInputs inputs(vector, mask, n);
  return inputs.ok &&
         SortLockedText(inputs, n, m, ascending, tiesInCaseOrder, appendExcluded, out);
}

bool SortIncludedTextCases(const TextVector& vector, BlockId mask, int32_t n, bool ascending,
                           bool appendExcluded, BlockId* out) {
  TextSortInputs inputs(vector, mask, n);
  if (!inputs.ok) return false;
  const int32_t m = n - CountNonZeroBytes(inputs.mask.data(), n);
  return SortLockedText(inputs, n, m, ascending, true, appendExcluded, out);
}

bool RankTextCases(const TextVector& vector, BlockId mask, int32_t n, bool averageTies,
                   BlockId* out) {
  TextSortInputs inputs(vector, mask, n);
  if (!inputs.ok) return false;
  const int32_t m = n - CountNonZeroBytes(inputs.mask.data(), n);
  OwnedBlock sorted;
  OwnedBlock ranks;
  if (!SortLockedText(inputs, n, m, true, false, false, sorted.out()) ||
      !NewBlockOfDoubles(n, ranks.out())) {
    return false;
  }
  {
    LockedBlock order(sorted.id(), LockedBlock::Access::Read);
    LockedBlock written(ranks.id(), LockedBlock::Access::Write);
    if (!order.ok() || !written.ok()) return false;
    const TextOrder textOrder(inputs.text);
    AssignRanks(ElementsOf<const int32_t>(order.bytes()), inputs.mask,
                ElementsOf<double>(written.bytes()), averageTies,
                [&textOrder](int32_t a, int32_t b) { return textOrder.Tied(a, b); });
  }
  *out = ranks.Release();
  return true;
}

}  // namespace korvel
