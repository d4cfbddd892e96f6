/*
 * Keeps dependency links as records in one resizable memory handle, threading each through two
 * chains while in use and through a free list otherwise. TakeLinkRecord pops a free record,
 * growing the table first if none is left, and the caller then puts it on each chain with
 * LinkAtChainHead, storing back the head it gets. Removal runs the other way: UnlinkFromChain for
 * both chains, then FreeLinkRecord, because unlinking refuses a record whose context key is
 * already 0. All routines share one global state.
 */
#include "store/link_table.h"

#include <algorithm>

#include "store/damage_flags.h"

namespace korvel {

namespace {

DependencyLinkState state;

LinkTable& Table() { return state.table; }

// The records, fetched once for the operation: nothing here grows the table while it holds
// them.
class Records {
 public:
  Records() : all_(LinkRecords()) {}
  bool Contains(LinkIndex index) const {
    return index >= 0 && static_cast<size_t>(index) < all_.size();
  }
  bool Live(LinkIndex index) const { return Contains(index) && (*this)[index].contextKey != 0; }
  // Unchecked, so callers test the index with Contains or Live first.
  DependencyLink& operator[](LinkIndex index) const { return all_[static_cast<size_t>(index)]; }

 private:
  std::span<DependencyLink> all_;
};

// A chain or free list that the stored data left damaged.
bool Damaged() {
  // The constant false lets a caller mark, post and fail in a single return statement.
  MarkDamaged();
  PostError(kInternalInconsistency);
  return false;
}

LinkIndex& PreviousIn(DependencyLink& link, LinkChain chain) {
  return chain == LinkChain::Dependent ? link.previousOfDependent : link.previousOfTarget;
}

LinkIndex& NextIn(DependencyLink& link, LinkChain chain) {
  return chain == LinkChain::Dependent ? link.nextOfDependent : link.nextOfTarget;
}

}  // namespace

int32_t ContextKeyIndex(int16_t contextKey) {
  for (size_t i = 0; i < kDependencyKeyPairs.size(); ++i) {
    if (kDependencyKeyPairs[i].contextKey == contextKey) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t LinkKeyIndex(int16_t linkKey) {
  for (size_t i = 0; i < kDependencyKeyPairs.size(); ++i) {
    if (kDependencyKeyPairs[i].linkKey == linkKey) return static_cast<int32_t>(i);
  }
  return -1;
}

bool IsContextKey(int16_t key) { return ContextKeyIndex(key) >= 0; }
bool IsLinkKey(int16_t key) { return LinkKeyIndex(key) >= 0; }

int16_t LinkKeyOfContext(int16_t contextKey) {
  const int32_t index = ContextKeyIndex(contextKey);
  return index < 0 ? int16_t{0} : kDependencyKeyPairs[static_cast<size_t>(index)].linkKey;
}

const DependencyLinkState& GetDependencyLinkState() { return state; }
DependencyLinkState& MutableDependencyLinkState() { return state; }
// Assigns defaults without freeing any handle, so a table still held has to go through
// FreeLinkTable first.
void ResetDependencyLinkState() { state = DependencyLinkState{}; }

bool NewLinkTable() {
  MemHandle handle = kNoMemHandle;
  // Allocated before the old table is freed, so a failure here leaves the old table intact.
  if (!AllocEmptyMemHandle(&handle)) return false;
  FreeLinkTable();
  Table().bltab = handle;
  return true;
}

void FreeLinkTable() {
  FreeMemHandleIfAny(Table().bltab);
  FreeMemHandleIfAny(Table().marks);
  FreeMemHandleIfAny(Table().compactionMap);
  // Resetting the whole struct also drops newIndices, which would otherwise still point into the
  // freed map.
  Table() = LinkTable{};
}

void ClearLinkTable() {
  // The handle itself stays, since GrowLinkTable refuses to work without one.
  if (Table().bltab != kNoMemHandle) EmptyMemHandle(Table().bltab);
  Table().count = 0;
  Table().freeHead = kNoLink;
}

bool GrowLinkTable() {
  LinkTable& table = Table();
  if (table.bltab == kNoMemHandle || table.count > kMaxLinkCount - kLinkTableGrowth) {
    PostError(kOutOfMemory);
    return false;
  }
  const int32_t count = table.count + kLinkTableGrowth;
  // The table grows by 20 records, but its handle by a quarter more, so that recording a
  // long chain of links does not copy the table at every twentieth link.
  const int64_t needed = int64_t{count} * kLinkRecordBytes;
  // Growing from 100 to 120 records needs 3360 bytes; with room for 30 more the handle gets 4200,
  // enough for 150. The step to 140 then skips the resize, and the step to 160 makes the next one.
  if (MemHandleSize(table.bltab) < needed) {
    const int64_t spare = int64_t{count / 4} * kLinkRecordBytes;
    const int64_t size =
        std::min<int64_t>(needed + spare, int64_t{kMaxLinkCount} * kLinkRecordBytes);
    if (!ResizeMemHandle(table.bltab, static_cast<int32_t>(size))) return false;
  }
  const int32_t first = table.count;
  // Raised before the records are fetched, because LinkRecords cuts its span to the count and
  // would leave the new ones out.
  table.count = count;
  // The new records are chained in ascending order through their dependent field, the
  // last one onto the old free list.
  const Records records;
  for (LinkIndex index = first; index < count; ++index) {
    DependencyLink& record = records[index];
    record = DependencyLink{};
    record.dependent = index + 1 < count ? index + 1 : table.freeHead;
  }
  table.freeHead = first;
  return true;
}

// Adds to the caller's running total instead of setting it: 20 records add 28 * 20 + 8 = 568.
void LinkTableSize(int64_t* total) { *total += kLinkRecordBytes * Table().count + 8; }

std::span<DependencyLink> LinkRecords() {
  const std::span<uint8_t> bytes = MemHandleBytes(Table().bltab);
  // The handle may hold spare room beyond the count, and a stored count may exceed the handle or
  // be negative; the smaller bound wins, and a negative count gives an empty span.
  const size_t count = std::min(bytes.size() / sizeof(DependencyLink),
                                static_cast<size_t>(std::max(Table().count, 0)));
  return {reinterpret_cast<DependencyLink*>(bytes.data()), count};
}

bool CheckLinkIndex(LinkIndex index) {
  // Tests the range only, so a free record passes here though IsLiveLink rejects it.
  if (index == kNoLink || (index >= 0 && index < Table().count)) return true;
  PostError(kInternalInconsistency);
  return false;
}

bool IsLiveLink(LinkIndex index) { return Records().Live(index); }

bool ReadLink(LinkIndex index, DependencyLink* out) {
  const Records records;
  if (!records.Live(index)) return Damaged();
  *out = records[index];
  return true;
}

bool LinkTargetAndNext(LinkIndex index, int32_t* target, LinkIndex* next) {
  // A negative index is the ordinary end of a chain, so it marks and posts nothing, unlike a free
  // or out-of-range record.
  if (index < 0) return false;
  const Records records;
  if (!records.Live(index)) return Damaged();
  *target = records[index].target;
  *next = records[index].nextOfDependent;
  return true;
}

bool TakeLinkRecord(int32_t dependent, int32_t target, int16_t contextKey, int16_t linkKey,
                    LinkIndex* out) {
  LinkTable& table = Table();
  // Growth comes before the head is read and the records are fetched, as it sets a new head and
  // may resize the handle under a span.
  if (table.freeHead == kNoLink && !GrowLinkTable()) return false;
  const LinkIndex head = table.freeHead;
  const Records records;
  // A damaged free list must not hand out a record in use.
  if (!records.Contains(head) || records[head].contextKey != 0) {
    // Abandoning the list makes the next call grow the table instead of meeting the same bad head
    // again.
    table.freeHead = kNoLink;
    return Damaged();
  }
  DependencyLink& record = records[head];
  // Read before the next statement overwrites the field that holds the rest of the free list.
  table.freeHead = record.dependent;
  record = DependencyLink{contextKey, linkKey, dependent, target};
  *out = head;
  return true;
}

void FreeLinkRecord(LinkIndex index) {
  const Records records;
  // An index outside the table is ignored silently. The record's neighbours are not touched, so it
  // must already be out of both chains.
  if (!records.Contains(index)) return;
  DependencyLink& record = records[index];
  record.contextKey = 0;
  record.dependent = Table().freeHead;
  Table().freeHead = index;
}

bool LinkAtChainHead(LinkIndex index, LinkChain chain, LinkIndex* head) {
  const Records records;
  // Both records are tested before the first write. Putting 9 in front of a chain 5, 2 then sets
  // 9's next to 5, 5's previous to 9 and the head to 9.
  if (!records.Live(index) || (*head != kNoLink && !records.Live(*head))) return Damaged();
  DependencyLink& record = records[index];
  PreviousIn(record, chain) = kNoLink;
  NextIn(record, chain) = *head;
  if (*head != kNoLink) PreviousIn(records[*head], chain) = index;
  *head = index;
  return true;
}

bool UnlinkFromChain(LinkIndex index, LinkChain chain, LinkIndex* head) {
  const Records records;
  if (!records.Live(index)) return Damaged();
  // The record's own chain fields keep their old values after unlinking; only the neighbours and
  // the head change.
  DependencyLink& record = records[index];
  const LinkIndex previous = PreviousIn(record, chain);
  const LinkIndex next = NextIn(record, chain);
  const bool nextLive = next == kNoLink || records.Live(next);
  if (*head == index) {
    // The head moves on even past a damaged neighbour, so the chain always shortens.
    *head = nextLive ? next : kNoLink;
    if (!nextLive) return Damaged();
    if (next != kNoLink) PreviousIn(records[next], chain) = kNoLink;
    return true;
  }
  // A record that is not the head needs a live previous record pointing back at it, which also
  // catches a head from another chain. Nothing has been written yet, so failing here leaves the
  // chain as it was.
  if (!nextLive || !records.Live(previous) || NextIn(records[previous], chain) != index) {
    return Damaged();
  }
  // Taking 5 out of 9, 5, 2 sets 9's next to 2 and 2's previous to 9, while the head stays 9.
  NextIn(records[previous], chain) = next;
  if (next != kNoLink) PreviousIn(records[next], chain) = previous;
  return true;
}

}  // namespace korvel
