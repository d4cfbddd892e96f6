/*
 * Turns the items of a text vector into a sorted permutation, a sorted list of indices or a block
 * of ranks. TextSortInputs locks the text and the mask for the whole run, TextKeys builds one byte
 * key for each included case, and SortInNaturalOrder sorts the small entries that point to those
 * keys. When the keys cannot be built and no error is pending, the same sort runs on TextEntry
 * items through TextOrder. The locks and the key block must outlive the order objects, which hold
 * bare pointers and references into them. Results reach the caller's output after the sort has run
 * to its end.
 */
#include "store/text_sorting.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "numeric/integer_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/natural_text_keys.h"
#include "store/natural_text_order.h"
#include "store/sorting_and_ranking.h"

namespace korvel {

namespace {

constexpr int32_t kShortestPartitionedRange = 10;
constexpr size_t kPrefixBytes = 8;

// An included case with its item's sort key, whose first 8 bytes (high byte first, zero
// beyond the key's end) stand in the entry, so that most comparisons read the entry alone.
struct KeyedText {
  // Packed from the high byte down, so comparing two integers gives the same order as comparing
  // the eight bytes one by one.
  uint64_t prefix;
  uint32_t keyStart;
  int32_t keyLength;
  int32_t index;
};

int32_t CaseOf(const KeyedText& entry) { return entry.index; }

class KeyOrder {
 public:
  explicit KeyOrder(const uint8_t* keys) : keys_(keys) {}
  bool Less(const KeyedText& a, const KeyedText& b) const { return Compare(a, b) < 0; }
  bool Tied(const KeyedText& a, const KeyedText& b) const {
    // A tie means keys equal in every byte. The prefix and the length are tested first because
    // they settle most cases without touching the key block.
    return a.prefix == b.prefix && a.keyLength == b.keyLength && Compare(a, b) == 0;
  }

 private:
  // Equal prefixes hold the shorter key whole when it has at most 8 bytes (the longer one
  // then has zeros where it ends), so the lengths decide; otherwise the rest of the keys.
  int Compare(const KeyedText& a, const KeyedText& b) const {
    // The one-byte key 41 and the two-byte key 41 00 both have the prefix 41 00 00 00 00 00 00 00.
    // Neither has bytes left to compare beyond it, so the lengths 1 and 2 put the shorter first.
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    const int32_t common = a.keyLength < b.keyLength ? a.keyLength : b.keyLength;
    if (common > static_cast<int32_t>(kPrefixBytes)) {
      const int order = std::memcmp(keys_ + a.keyStart + kPrefixBytes,
                                    keys_ + b.keyStart + kPrefixBytes,
                                    static_cast<size_t>(common) - kPrefixBytes);
      if (order != 0) return order;
    }
    if (a.keyLength == b.keyLength) return 0;
    return a.keyLength < b.keyLength ? -1 : 1;
  }
  // Not owned: it points into the key block of a TextKeys, which must stay alive while this order
  // is in use.
  const uint8_t* keys_;
};

// Where the keys cannot be had: a case with the bounds of its item, compared on the text.
struct TextEntry {
  int32_t index;
  int32_t start;
  int32_t end;
};

class TextOrder {
 public:
  explicit TextOrder(const LockedTextVector& text) : text_(text), chars_(text.characters()) {}
  bool Less(const TextEntry& a, const TextEntry& b) const {
    return NaturalTextLess(ItemOf(a), ItemOf(b));
  }
  bool Tied(const TextEntry& a, const TextEntry& b) const {
    return TextItemsTied(ItemOf(a), ItemOf(b));
  }
  TextEntry EntryOf(int32_t index) const {
    return {index, text_.ItemStart(index), text_.ends()[static_cast<size_t>(index)]};
  }

 private:
  std::span<const uint8_t> ItemOf(const TextEntry& e) const {
    return chars_.subspan(static_cast<size_t>(e.start), static_cast<size_t>(e.end - e.start));
  }
  // Held by reference, and chars_ is a view into its characters, so the vector must stay locked as
  // long as this order compares.
  const LockedTextVector& text_;
  std::span<const uint8_t> chars_;
};

// Partitions [lo, hi) of the entries until every range left is short or tied.
template <typename Order, typename Entry>
bool PartitionTextRange(const Order& order, std::span<Entry> e, int32_t lo, int32_t hi,
                        SortPoll* poll) {
  while (hi - lo >= kShortestPartitionedRange) {
    if (poll->Stopped(hi - lo)) return false;
    const int32_t middle = lo + (hi - lo) / 2;
    const Entry p = e[static_cast<size_t>(middle)];
    const Entry* q = nullptr;
    // Looks for an entry that differs from the middle one, first downwards and then upwards.
    // Without such a pair there is nothing to partition, and a range of equal items would never
    // get shorter.
    for (int32_t k = middle - 1; k >= lo && q == nullptr; --k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = &e[static_cast<size_t>(k)];
    }
    for (int32_t k = middle + 1; k < hi && q == nullptr; ++k) {
      if (!order.Tied(e[static_cast<size_t>(k)], p)) q = &e[static_cast<size_t>(k)];
    }
    if (q == nullptr) return true;  // every item of the range is tied
    // The larger of two differing entries is the pivot, so both parts get at least one entry: with
    // 5 and 7 the pivot is 7, 5 goes left and 7 goes right. With 5 as pivot the left part could
    // stay empty. It is a copy because the swaps below move the entries q points to.
    const Entry pivot = order.Less(p, *q) ? *q : p;
    // From the left, i stops at an entry not less than the pivot; from the right, j stops at one
    // that is less. Once they meet, [lo, i) is less than the pivot and [i, hi) is not.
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
    // Recursing into the shorter part and looping on the longer one at least halves the range at
    // each level, so a million entries need fewer than 20 levels of stack.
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

// The quicksort that leaves short and tied ranges alone, then one stable insertion pass.
template <typename Order, typename Entry>
bool SortInNaturalOrder(const Order& order, std::span<Entry> e) {
  SortPoll poll;
  if (!PartitionTextRange(order, e, 0, static_cast<int32_t>(e.size()), &poll)) return false;
  // After partitioning, an entry has to move only within its own short range, fewer than 10
  // places, so this pass stays cheap. Less is strict, so tied entries do not pass each other here;
  // the swaps of the partitioning may already have reordered them, though, so case order among
  // ties needs a step of its own.
  for (size_t j = 1; j < e.size(); ++j) {
    if (poll.Stopped()) return false;
    const Entry entry = e[j];
    size_t k = j;
    while (k > 0 && order.Less(entry, e[k - 1])) {
      e[k] = e[k - 1];
      --k;
    }
    e[k] = entry;
  }
  return true;
}

// The keyed entries of m cases, in the order forEachCase(visit) visits them, and their keys
// in one block; not ok when the memory cannot be had (nothing is posted) or an error or
// cancel stopped the building (then ErrorPending()).
class TextKeys {
 public:
  template <typename ForEachCase>
  TextKeys(const LockedTextVector& text, int32_t m, const ForEachCase& forEachCase) {
    SortPoll poll;
    bool stopped = false;
    int64_t total = 0;
    forEachCase([&](int32_t index) {
      // The visit cannot be broken off from inside, so after a stop the remaining calls just fall
      // through.
      stopped = stopped || poll.Stopped();
      if (!stopped) total += NaturalTextKeyLength(text.Item(index));
    });
    // Keys of more than INT32_MAX bytes together are treated like missing memory: ok() stays false
    // with no error posted here, and the caller turns to the text.
    if (stopped || total > INT32_MAX ||
        !TryAllocPointer(int64_t{m} * static_cast<int64_t>(sizeof(KeyedText)), &entryBlock_) ||
        !TryAllocPointer(total, &keyBlock_)) {
      return;
    }
    entries_ = {reinterpret_cast<KeyedText*>(entryBlock_.get()), static_cast<size_t>(m)};
    uint8_t* keys = keyBlock_.get();
    uint32_t at = 0;
    size_t k = 0;
    forEachCase([&](int32_t index) {
      stopped = stopped || poll.Stopped();
      // Guards the entry block if more than m cases are visited. Fewer than m leave k short, and
      // then ok_ stays false as well.
      if (stopped || k >= entries_.size()) return;
      const std::span<const uint8_t> item = text.Item(index);
      const auto length = static_cast<int32_t>(NaturalTextKeyLength(item));
      WriteNaturalTextKey(item, keys + at);
      uint64_t prefix = 0;
      for (size_t b = 0; b < kPrefixBytes; ++b) {
        // A key of the two bytes 41 42 gives 0x4142000000000000: six zero bytes are shifted in
        // behind it.
        prefix = prefix << 8 | (b < static_cast<size_t>(length) ? keys[at + b] : 0);
      }
      entries_[k++] = {prefix, at, length, index};
      at += static_cast<uint32_t>(length);
    });
    ok_ = !stopped && k == entries_.size();
  }
  bool ok() const { return ok_; }
  std::span<KeyedText> entries() const { return entries_; }
  KeyOrder order() const { return KeyOrder(keyBlock_.get()); }

 private:
  PlainBlock entryBlock_;
  PlainBlock keyBlock_;
  std::span<KeyedText> entries_;
  bool ok_ = false;
};

// Where the keys cannot be had: the entries with their item bounds, compared on the text.
bool SortIndicesOnTheText(const LockedTextVector& text, std::span<int32_t> entries) {
  const TextOrder order(text);
  const auto bytes = static_cast<int64_t>(entries.size() * sizeof(TextEntry));
  PlainBlock working;
  // An entry takes 12 bytes and the allocation size is an int32_t, so more than 178,956,970
  // entries are refused. No further fallback exists, so this failure is posted as an error.
  if (bytes > INT32_MAX) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!AllocPointer(static_cast<int32_t>(bytes), &working)) return false;
  std::span<TextEntry> e(reinterpret_cast<TextEntry*>(working.get()), entries.size());
  for (size_t k = 0; k < entries.size(); ++k) e[k] = order.EntryOf(entries[k]);
  // A stopped sort leaves the caller's indices as they were, since they are written back only
  // after it succeeds.
  if (!SortInNaturalOrder(order, e)) return false;
  for (size_t k = 0; k < entries.size(); ++k) entries[k] = e[k].index;
  return true;
}

struct TextSortInputs {
  TextSortInputs(const TextVector& vector, BlockId maskBlock, int32_t n)
      : text(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full),
        maskLock(maskBlock, LockedBlock::Access::Read) {
    if (!text.ok() || !maskLock.ok()) return;
    // n may be smaller than the item count; then just the first n cases take part. It may not
    // exceed the items or the mask bytes, because both are indexed up to n.
    if (n < 0 || n > text.count() || static_cast<size_t>(n) > maskLock.bytes().size()) {
      RefuseBadArgument();
      return;
    }
    mask = maskLock.bytes().first(static_cast<size_t>(n));
    ok = true;
  }
  LockedTextVector text;
  LockedBlock maskLock;
  // A view into maskLock's block, valid while that lock is held. A zero byte includes the case.
  std::span<const uint8_t> mask;
  bool ok = false;
};

// Sorts the included cases' keyed entries as asked; then done(entries, order) hands them
// out. Without the keys, fallback() sorts on the text instead.
template <typename Done, typename Fallback>
bool SortKeyedCases(const TextSortInputs& inputs, int32_t m, bool ascending,
                    bool tiesInCaseOrder, Done done, Fallback fallback) {
  const std::span<const uint8_t> mask = inputs.mask;
  TextKeys keys(inputs.text, m, [mask](auto visit) {
    for (size_t i = 0; i < mask.size(); ++i) {
      if (mask[i] == 0) visit(static_cast<int32_t>(i));
    }
  });
  // Separates the two ways of having no keys: a pending error or cancel fails the sort, while a
  // mere lack of memory goes on with the text.
  if (!keys.ok()) return !ErrorPending() && fallback();
  const KeyOrder order = keys.order();
  return OrderIncludedEntries(
             keys.entries(), ascending, tiesInCaseOrder,
             [&order](std::span<KeyedText> entries) { return SortInNaturalOrder(order, entries); },
             [&order](const KeyedText& a, const KeyedText& b) { return order.Tied(a, b); }) &&
         done(std::span<const KeyedText>(keys.entries()), order);
}

bool SortLockedText(const TextSortInputs& inputs, int32_t n, int32_t m, bool ascending,
                    bool tiesInCaseOrder, bool appendExcluded, BlockId* out) {
  // TextKeys sizes its entries by m. A count that disagreed with the mask would end as not ok
  // without a pending error and be mistaken for missing memory.
  if (!CheckIncludedCount(inputs.mask, n, m)) return false;
  return SortKeyedCases(
      inputs, m, ascending, tiesInCaseOrder,
      [&](std::span<const KeyedText> sorted, const KeyOrder&) {
        return PermutationBlockOf(sorted, inputs.mask, n, appendExcluded, out);
      },
      [&] {
        const TextOrder order(inputs.text);
        return SortCasesIntoBlock(
            inputs.mask, n, m, ascending, tiesInCaseOrder, appendExcluded,
            [&inputs](std::span<int32_t> included) {
              return SortIndicesOnTheText(inputs.text, included);
            },
            [&order](int32_t a, int32_t b) {
              return order.Tied(order.EntryOf(a), order.EntryOf(b));
            },
            out);
      });
}

}  // namespace

bool SortTextIndices(const LockedTextVector& text, std::span<int32_t> entries) {
  if (entries.size() < 2) return true;
  const auto m = static_cast<int32_t>(entries.size());
  TextKeys keys(text, m, [entries](auto visit) {
    // Entry k starts out with the k-th index given, whatever order the caller passed them in.
    for (int32_t index : entries) visit(index);
  });
  if (!keys.ok()) return !ErrorPending() && SortIndicesOnTheText(text, entries);
  if (!SortInNaturalOrder(keys.order(), keys.entries())) return false;
  for (size_t k = 0; k < entries.size(); ++k) entries[k] = keys.entries()[k].index;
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
  // Nonzero mask bytes exclude cases: with n = 5 and two such bytes, m is 3.
  const int32_t m = n - CountNonZeroBytes(inputs.mask.data(), n);
  return SortLockedText(inputs, n, m, ascending, true, appendExcluded, out);
}

bool RankTextCases(const TextVector& vector, BlockId mask, int32_t n, bool averageTies,
                   BlockId* out) {
  TextSortInputs inputs(vector, mask, n);
  if (!inputs.ok) return false;
  const int32_t m = n - CountNonZeroBytes(inputs.mask.data(), n);
  // Owns the new block until Release, so each failing path frees it and leaves *out unchanged.
  OwnedBlock ranks;
  // The ranks in sorted order, from the entries' keys or, without them, from the text.
  const bool ranked = SortKeyedCases(
      inputs, m, true, false,
      [&](std::span<const KeyedText> sorted, const KeyOrder& order) {
        if (!NewBlockOfDoubles(n, ranks.out())) return false;
        LockedBlock written(ranks.id(), LockedBlock::Access::Write);
        if (!written.ok()) return false;
        AssignRanks(sorted, inputs.mask, ElementsOf<double>(written.bytes()), averageTies,
                    [&order](const KeyedText& a, const KeyedText& b) { return order.Tied(a, b); });
        return true;
      },
      [&] {
        OwnedBlock sorted;
        // This sort first tries to build the keys again and may succeed. It yields a plain
        // permutation, so ties are then judged on the text. Excluded cases are not appended,
        // because the ranks are assigned from the included ones.
        if (!SortLockedText(inputs, n, m, true, false, false, sorted.out()) ||
            !NewBlockOfDoubles(n, ranks.out())) {
          return false;
        }
        LockedBlock permutation(sorted.id(), LockedBlock::Access::Read);
        LockedBlock written(ranks.id(), LockedBlock::Access::Write);
        if (!permutation.ok() || !written.ok()) return false;
        const TextOrder order(inputs.text);
        AssignRanks(ElementsOf<const int32_t>(permutation.bytes()), inputs.mask,
                    ElementsOf<double>(written.bytes()), averageTies,
                    [&order](int32_t a, int32_t b) {
                      return order.Tied(order.EntryOf(a), order.EntryOf(b));
                    });
        return true;
      });
  if (!ranked) return false;
  *out = ranks.Release();
  return true;
}

}  // namespace korvel
