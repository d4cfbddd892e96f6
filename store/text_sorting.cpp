#include "store/text_sorting.h"

#include <cstdint>
#include <utility>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "numeric/integer_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/natural_text_order.h"
#include "store/sorting_and_ranking.h"

namespace korvel {

namespace {

constexpr int32_t kShortestPartitionedRange = 10;

// A case being sorted with the bounds of its item, so that comparing two entries reads the
// characters alone.
struct SortEntry {
  int32_t index;
  int32_t start;
  int32_t end;
};

class TextOrder {
 public:
  explicit TextOrder(const LockedTextVector& text) : text_(text), chars_(text.characters()) {}
  bool Less(const SortEntry& a, const SortEntry& b) const {
    return NaturalTextLess(ItemOf(a), ItemOf(b));
  }
  bool Tied(const SortEntry& a, const SortEntry& b) const {
    return TextItemsTied(ItemOf(a), ItemOf(b));
  }
  bool Tied(int32_t a, int32_t b) const { return TextItemsTied(text_.Item(a), text_.Item(b)); }
  SortEntry EntryOf(int32_t index) const {
    return {index, text_.ItemStart(index), text_.ends()[static_cast<size_t>(index)]};
  }

 private:
  std::span<const uint8_t> ItemOf(const SortEntry& e) const {
    return chars_.subspan(static_cast<size_t>(e.start), static_cast<size_t>(e.end - e.start));
  }
  const LockedTextVector& text_;
  std::span<const uint8_t> chars_;
};

// Partitions [lo, hi) of the entries until every range left is short or tied.
bool PartitionTextRange(const TextOrder& order, std::span<SortEntry> e, int32_t lo, int32_t hi,
                        SortPoll* poll) {
  while (hi - lo >= kShortestPartitionedRange) {
    if (poll->Stopped(hi - lo)) return false;
    const int32_t middle = lo + (hi - lo) / 2;
    const SortEntry p = e[static_cast<size_t>(middle)];
    const SortEntry* q = nullptr;
    for (int32_t k = middle - 1; k >= lo && q == nullptr; --k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = &e[static_cast<size_t>(k)];
    }
    for (int32_t k = middle + 1; k < hi && q == nullptr; ++k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = &e[static_cast<size_t>(k)];
    }
    if (q == nullptr) return true;  // every item of the range is tied
    const SortEntry pivot = order.Less(p, *q) ? *q : p;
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
  if (entries.size() < 2) return true;
  const TextOrder order(text);
  const auto bytes = static_cast<int64_t>(entries.size() * sizeof(SortEntry));
  PlainBlock working;
  if (bytes > INT32_MAX) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!AllocPointer(static_cast<int32_t>(bytes), &working)) return false;
  std::span<SortEntry> e(reinterpret_cast<SortEntry*>(working.get()), entries.size());
  for (size_t k = 0; k < entries.size(); ++k) e[k] = order.EntryOf(entries[k]);
  SortPoll poll;
  if (!PartitionTextRange(order, e, 0, static_cast<int32_t>(e.size()), &poll)) return false;
  for (size_t j = 1; j < e.size(); ++j) {
    if (poll.Stopped()) return false;
    const SortEntry entry = e[j];
    size_t k = j;
    while (k > 0 && order.Less(entry, e[k - 1])) {
      e[k] = e[k - 1];
      --k;
    }
    e[k] = entry;
  }
  for (size_t k = 0; k < entries.size(); ++k) entries[k] = e[k].index;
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
