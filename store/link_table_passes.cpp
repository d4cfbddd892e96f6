/*
 * Loads, merges, sweeps, compacts and checks the store's table of dependency links, shared state
 * that is reached through Table(). A merge needs SetLinkMergeBase first, and UndoLinkMerge goes
 * back to what that call saved. A collection allocates the marks, marks the free list, marks the
 * chains and then sweeps. Compaction fills a map of new indices that the renumbering reads
 * afterwards, so the map has to outlive both. The sweep and the validation free links through
 * DropLink, which unhooks a record from its ends' chains before giving it up.
 */
#include "store/link_table_passes.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/byte_moves.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_validation.h"
#include "store/cell_space.h"
#include "store/cell_space_loading.h"
#include "store/cell_space_passes.h"
#include "store/damage_flags.h"
#include "store/datafile_readers.h"
#include "store/pass_arrays.h"
#include "store/property_table.h"

namespace korvel {

namespace {

LinkTable& Table() { return MutableDependencyLinkState().table; }

// The view lies over the handle's own bytes, so writing through it changes the table; a tail
// shorter than one record is left out by the division.
std::span<DependencyLink> RecordsOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<DependencyLink*>(bytes.data()), bytes.size() / sizeof(DependencyLink)};
}

// A context key of 0 is what makes a record free; its dependent field then holds the next free
// index instead of a cell.
bool IsFree(const DependencyLink& link) { return link.contextKey == 0; }

// The fields of a record of the other platform, each reversed in place.
void ReencodeRecord(DependencyLink* link) {
  // The swaps work on unsigned values, so each field goes through a copy. The bytes of -13 read
  // the wrong way round are 0xF3FF; reversed they are 0xFFF3, which is -13 again.
  for (int16_t* key : {&link->contextKey, &link->linkKey}) {
    auto word = static_cast<uint16_t>(*key);
    SwapWord(&word);
    *key = static_cast<int16_t>(word);
  }
  for (int32_t* field : {&link->dependent, &link->target, &link->previousOfDependent,
                         &link->nextOfDependent, &link->previousOfTarget,
                         &link->nextOfTarget}) {
    auto word = static_cast<uint32_t>(*field);
    SwapLong(&word);
    *field = static_cast<int32_t>(word);
  }
}

// A free head must name a free record of the table.
LinkIndex CheckedFreeHead(std::span<const DependencyLink> records, LinkIndex head) {
  if (head == kNoLink) return head;
  if (head < 0 || static_cast<size_t>(head) >= records.size() ||
      !IsFree(records[static_cast<size_t>(head)])) {
    // Only the list is given up: its records stay free in the table, and SweepLinks puts back
    // those that no list reaches.
    MarkDamaged();
    return kNoLink;
  }
  return head;
}

template <typename Visit>
void ForEachFreeListRecord(Visit visit) {
  ForEachOnFreeList(LinkRecords(), Table().freeHead, IsFree,
                    [](const DependencyLink& link) { return link.dependent; }, visit);
}

bool NewSideArray(MemHandle* handle, int32_t elementBytes, bool zeroed = true) {
  // The namespace is spelled out because the bare name would find this three-argument function,
  // which hides the outer one.
  return korvel::NewSideArray(handle, Table().count, elementBytes, zeroed);
}

// Takes the record out of one chain of the end, when it is in it: the end's chain property,
// or the previous record, must name it, and the next record's back index is only changed
// where it names it. Nothing is posted: the passes that call this repair damage as they go.
void DetachFromEnd(LinkIndex index, LinkChain chain, CellId end, PropertyKey key) {
  const std::span<DependencyLink> records = LinkRecords();
  DependencyLink& link = records[static_cast<size_t>(index)];
  const bool dependentChain = chain == LinkChain::Dependent;
  const LinkIndex previous = dependentChain ? link.previousOfDependent : link.previousOfTarget;
  const LinkIndex next = dependentChain ? link.nextOfDependent : link.nextOfTarget;
  // Neighbour indices come from stored data, so each is tested for range and use before its record
  // is touched.
  auto live = [&](LinkIndex i) {
    return i >= 0 && static_cast<size_t>(i) < records.size() && !IsFree(records[static_cast<size_t>(i)]);
  };
  int32_t head = kNoLink;
  bool linked = false;
  if (IsObjectCell(end) && GetProperty(end, key, &head) && head == index) {
    // With no usable record behind it the chain is empty, and the end loses the property rather
    // than keep one that names a free record.
    if (next == kNoLink || !live(next)) {
      RemoveProperty(end, key);
    } else {
      SetProperty(end, key, next);
    }
    linked = true;
  } else if (live(previous)) {
    DependencyLink& before = records[static_cast<size_t>(previous)];
    LinkIndex& forward = dependentChain ? before.nextOfDependent : before.nextOfTarget;
    // The previous record may belong to another chain by now, so it is changed only if it really
    // leads here.
    if (forward == index) {
      forward = live(next) ? next : kNoLink;
      linked = true;
    }
  }
  if (!linked || !live(next)) return;
  DependencyLink& after = records[static_cast<size_t>(next)];
  LinkIndex& backward = dependentChain ? after.previousOfDependent : after.previousOfTarget;
  // Taking 2 out of the chain 4, 2, 7 makes 7 the next of 4 above and 4 the previous of 7 here.
  if (backward == index) backward = previous;
}

// Frees the record after taking it out of the chains of the ends that stay.
void DropLink(LinkIndex index, bool dependentStays, bool targetStays) {
  // A copy, because the ends and keys are needed while the chains change. Freeing comes last: it
  // reuses the dependent field, and DetachFromEnd still reads the record's neighbours.
  const DependencyLink link = LinkRecords()[static_cast<size_t>(index)];
  if (dependentStays) DetachFromEnd(index, LinkChain::Dependent, link.dependent, link.contextKey);
  if (targetStays) DetachFromEnd(index, LinkChain::Target, link.target, link.linkKey);
  FreeLinkRecord(index);
  MarkDamaged();
}

}  // namespace

bool LoadLinkTable() {
  int32_t count = 0;
  int32_t bytes = 0;
  uint32_t head = 0;
  MemHandle handle = kNoMemHandle;
  if (!ReadTableCount(kLinkRecordBytes, &count, &bytes) || !ReadFileOrderLong(&head) ||
      !ReadDatafileHandle(bytes, &handle)) {
    return false;
  }
  const std::span<DependencyLink> records = RecordsOf(handle);
  if (GetStreamState().byteOrder != kLittleEndianInput) {
    for (DependencyLink& link : records) ReencodeRecord(&link);
  }
  // The old table goes only after all three reads have succeeded, so a failed load leaves it in
  // place.
  FreeLinkTable();
  LinkTable& table = Table();
  table.bltab = handle;
  table.count = count;
  table.freeHead = CheckedFreeHead(records, static_cast<LinkIndex>(head));
  return true;
}

void SetLinkMergeBase() {
  LinkTable& table = Table();
  // The handle size is kept apart from the count because the handle may be larger than its records
  // need.
  table.merge = LinkMergeState{true, table.count, table.freeHead, MemHandleSize(table.bltab)};
}

// With a merge base of 40, index 3 becomes 43 and kNoLink stays kNoLink.
void ShiftMergedLinkIndex(LinkIndex* index) {
  if (*index < 0) return;
  // An index past any table the merge can make is damage, not a sum that overflows.
  if (*index > kMaxLinkCount - Table().merge.base) {
    *index = kNoLink;
    MarkDamaged();
    return;
  }
  *index += Table().merge.base;
}

bool MergeLinkTable() {
  LinkTable& table = Table();
  const int32_t base = table.merge.base;
  // Fails when SetLinkMergeBase was not called or the count has changed since, as every shifted
  // index would then be off.
  if (!table.merge.active || base != table.count) {
    PostError(kInternalInconsistency);
    return false;
  }
  int32_t count = 0;
  int32_t bytes = 0;
  // The second file's free head is read only to get past it; its free records are threaded onto
  // this table's list one by one below.
  uint32_t ignored = 0;
  if (!ReadTableCount(kLinkRecordBytes, &count, &bytes) || !ReadFileOrderLong(&ignored)) {
    return false;
  }
  // Subtracting from the limit keeps the test itself from overflowing, which base + count could
  // do.
  if (count > kMaxLinkCount - base) {
    PostError(kOutOfMemory);
    return false;
  }
  // The handle may hold spare records past the count.
  if (!ResizeMemHandle(table.bltab, base * kLinkRecordBytes) ||
      !AppendStreamToHandle(bytes, table.bltab)) {
    return false;
  }
  // Set before the view is taken, since the loop below indexes up to the new count.
  table.count = base + count;
  const std::span<DependencyLink> records = LinkRecords();
  auto shiftIndex = [&](LinkIndex* index) {
    // Tested against the second file's own count, before the shift. With a base of 40 and 20 new
    // records, index 25 would become 65, past the 60 records of the merged table.
    if (*index >= count) {
      *index = kNoLink;
      MarkDamaged();
    }
    ShiftMergedLinkIndex(index);
  };
  for (LinkIndex index = base; index < table.count; ++index) {
    DependencyLink& link = records[static_cast<size_t>(index)];
    if (IsFree(link)) {
      // With a free head of 5 and new free records 40 and 43, 40 leads to 5, 43 leads to 40, and
      // 43 ends up as the head.
      link.dependent = table.freeHead;
      table.freeHead = index;
      continue;
    }
    ShiftMergedCellId(&link.dependent);
    ShiftMergedCellId(&link.target);
    shiftIndex(&link.previousOfDependent);
    shiftIndex(&link.nextOfDependent);
    shiftIndex(&link.previousOfTarget);
    shiftIndex(&link.nextOfTarget);
  }
  return true;
}

void UndoLinkMerge() {
  LinkTable& table = Table();
  const LinkMergeState merge = table.merge;
  if (!merge.active) return;
  table.merge = LinkMergeState{};
  if (table.bltab != kNoMemHandle) {
    // The first resize cuts off the merged records, the second gives back the spare room that
    // MergeLinkTable removed.
    ResizeMemHandle(table.bltab, merge.base * kLinkRecordBytes);
    ResizeMemHandle(table.bltab, merge.savedHandleSize);
  }
  table.count = merge.base;
  // MergeLinkTable writes only to records from the base on, so the old head is enough to bring the
  // old free list back.
  table.freeHead = merge.savedFreeHead;
}

bool NewLinkMarks() { return NewSideArray(&Table().marks, 1); }
void FreeLinkMarks() { FreeMemHandleVar(&Table().marks); }

// Has to run before any chain is marked, because it clears the array. The marks it leaves stop a
// chain that runs into a listed free record, and tell SweepLinks which free records are still
// listed.
void MarkFreeLinks() {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  std::ranges::fill(marks, uint8_t{0});
  ForEachFreeListRecord([&](LinkIndex index) {
    if (static_cast<size_t>(index) < marks.size()) marks[static_cast<size_t>(index)] = 1;
  });
}

void MarkLinkChain(LinkIndex* head) {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  const std::span<DependencyLink> records = LinkRecords();
  // Points at the field the current index came from, the head or the last record's next, so that a
  // cut is written in the right place. In the chain 3, 5, 3 the second 3 is already marked, and
  // the next of 5 becomes kNoLink.
  LinkIndex* link = head;
  for (size_t steps = 0; *link != kNoLink && steps <= records.size(); ++steps) {
    const LinkIndex index = *link;
    if (index < 0 || static_cast<size_t>(index) >= records.size() ||
        static_cast<size_t>(index) >= marks.size() || marks[static_cast<size_t>(index)] != 0) {
      *link = kNoLink;
      MarkDamaged();
      return;
    }
    marks[static_cast<size_t>(index)] = 1;
    link = &records[static_cast<size_t>(index)].nextOfDependent;
  }
}

bool MarkLinkChainUncut(LinkIndex head) {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  const std::span<DependencyLink> records = LinkRecords();
  LinkIndex index = head;
  for (size_t steps = 0; index != kNoLink && steps <= records.size(); ++steps) {
    if (index < 0 || static_cast<size_t>(index) >= records.size() ||
        static_cast<size_t>(index) >= marks.size() || marks[static_cast<size_t>(index)] != 0) {
      // Records passed before the bad one keep their marks.
      return false;
    }
    marks[static_cast<size_t>(index)] = 1;
    index = records[static_cast<size_t>(index)].nextOfDependent;
  }
  return index == kNoLink;
}

void SweepLinks() {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  const std::span<DependencyLink> records = LinkRecords();
  for (size_t i = 0; i < records.size() && i < marks.size(); ++i) {
    const DependencyLink link = records[i];
    const auto index = static_cast<LinkIndex>(i);
    if (IsFree(link)) {
      // A free record the free list lost goes back on it.
      if (marks[i] == 0) {
        FreeLinkRecord(index);
        MarkDamaged();
      }
      continue;
    }
    const bool dependentStays = IsCellMarked(link.dependent);
    const bool targetStays = IsCellMarked(link.target);
    // A link survives only if its chain was marked and both ends were; a marked record with a dead
    // end is dropped too.
    if (marks[i] != 0 && dependentStays && targetStays) continue;
    DropLink(index, dependentStays, targetStays);
  }
}

bool NewLinkCompactionMap() {
  return NewCompactionMap(&Table().compactionMap, &Table().newIndices, Table().count);
}

void FreeLinkCompactionMap() { FreeCompactionMap(&Table().compactionMap, &Table().newIndices); }

void CompactLinkTable() {
  LinkTable& table = Table();
  const std::span<int32_t> map = table.newIndices;
  const std::span<DependencyLink> records = LinkRecords();
  if (map.size() != records.size()) return;
  // Used, free, used, free, used gives the new indices 0, -1, 1, -1, 2 and a count of 3.
  const int32_t next = CompactRecords(records, map, [&](size_t i) { return IsFree(records[i]); });
  ResizeMemHandle(table.bltab, next * kLinkRecordBytes);
  table.count = next;
  // No free record is left, and the old head would name a record that has moved or gone.
  table.freeHead = kNoLink;
}

void RenumberLinkIndex(LinkIndex* index) { RenumberThrough(Table().newIndices, index); }

// Works on the records where they now lie, while their fields still hold old numbers; the cell map
// and the link map must therefore both still exist.
void RenumberLinkRecords() {
  for (DependencyLink& link : LinkRecords()) {
    RenumberCellId(&link.dependent);
    RenumberCellId(&link.target);
    RenumberLinkIndex(&link.previousOfDependent);
    RenumberLinkIndex(&link.nextOfDependent);
    RenumberLinkIndex(&link.previousOfTarget);
    RenumberLinkIndex(&link.nextOfTarget);
  }
}

void CheckLinkTableSizes() {
  LinkTable& table = Table();
  ClampNegativeToZero("bltab", &table.count);
  // The handle may hold spare records past the count; too few is damage.
  if (MemHandleSize(table.bltab) < int64_t{table.count} * kLinkRecordBytes) {
    FitHandleToCount(&table.bltab, &table.count, "bltab", static_cast<int16_t>(kLinkRecordBytes));
  }
  // Comes last, so that the head is tested against records that already fit the count.
  table.freeHead = CheckedFreeHead(LinkRecords(), table.freeHead);
}

void CheckLinkRecords() {
  const std::span<DependencyLink> records = LinkRecords();
  for (size_t i = 0; i < records.size(); ++i) {
    // A cancel leaves the remaining records unchecked, but no link half removed.
    if (PollUserCancel()) return;
    const DependencyLink link = records[i];
    if (IsFree(link)) continue;
    const bool dependentLives = IsObjectCell(link.dependent);
    const bool targetLives = IsObjectCell(link.target);
    if (dependentLives && targetLives) continue;
    DropLink(static_cast<LinkIndex>(i), dependentLives, targetLives);
  }
}

}  // namespace korvel
