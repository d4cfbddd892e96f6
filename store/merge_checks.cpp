/*
 * Walks the table ranges that a merge appended and decides whether their references to one another
 * hold together. The ranges are taken once and handed to three passes: cells, with their property
 * chains and values, then names, then links. The cell pass carries two sets of marks from cell to
 * cell, one for entries already on a chain and one for blocks already held, so sharing between
 * objects is caught as well as repetition within one. The first failure ends the walk, and the
 * damage mark is set in one place at the end.
 */
#include "store/merge_checks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/cell_space_passes.h"
#include "store/damage_flags.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

using enum PropertyStorageClass;

// The merged part of each table: the indices from its merge base to its end.
struct Range {
  int32_t first = 0;
  int32_t end = 0;
  // The range is half open: with first 10 and end 14 it holds 10 to 13, and the offset of 12 is 2.
  // Offset does no check of its own, and an index below first would become a huge unsigned number,
  // so Holds must be asked before it.
  bool Holds(int32_t index) const { return index >= first && index < end; }
  size_t Offset(int32_t index) const { return static_cast<size_t>(index - first); }
  size_t Size() const { return static_cast<size_t>(std::max(end - first, 0)); }
};

// All five members have the same type and are filled by position in PartsOfTheMerge, so a change
// of order here must be made there too or the ranges are silently swapped.
struct MergedParts {
  Range cells, entries, names, links, blocks;
};

MergedParts PartsOfTheMerge() {
  // The block range ends at the table's capacity and not at a count of blocks in use, so an id
  // inside it may hold nothing; BlockHolders::Take asks for that separately.
  const BlockTable& blocks = GetBlockStoreState();
  return {{GetCellSpaceState().merge.base, GetCellSpaceState().cellCount},
          {GetPropertyTableState().merge.base, GetPropertyTableState().allocprop},
          {GetNameTableState().merge.base, GetNameTableState().count},
          {GetDependencyLinkState().table.merge.base, GetDependencyLinkState().table.count},
          {blocks.mergeBase, blocks.capacity}};
}

// Each merged block is held by one cell or property at most, as marking requires.
class BlockHolders {
 public:
  explicit BlockHolders(const Range& blocks) : blocks_(blocks), held_(blocks.Size(), false) {}
  // A held merged block not held before; -1 passes.
  bool Take(BlockId id) {
    if (id == kNoBlock) return true;
    // The order matters: the range test comes first because the offset into held_ is valid only
    // for a merged id. The last test refuses a second holder of the same block.
    if (!blocks_.Holds(id) || !HoldsBlock(id) || held_[blocks_.Offset(id)]) return false;
    held_[blocks_.Offset(id)] = true;
    return true;
  }

 private:
  Range blocks_;
  std::vector<bool> held_;
};

bool IsLiveLinkOf(const Range& links, LinkIndex index) {
  return links.Holds(index) && IsLiveLink(index);
}

// A merged block of 32-bit cell ids, each -1 or a live cell (an icon object where the key
// lists icons).
bool IdListIsSound(PropertyKey key, BlockId list) {
  if (list == kNoBlock) return true;
  const int32_t size = BlockSize(list);
  // The ids are 4 bytes each, so a block of 10 bytes is refused, while an empty block passes with
  // nothing to read.
  if (size % 4 != 0) return false;
  const bool icons = key == -6 || key == -23 || key == -38 || key == -61 || key == -75 ||
                     key == -99;
  for (int32_t i = 0; i < size / 4; ++i) {
    int32_t id = kNoCell;
    if (!ReadBlockLong(list, i, &id)) return false;
    // An empty position is allowed anywhere in the list, also where the key lists icons.
    if (id == kNoCell) continue;
    const Cell* cell = FindLiveCell(id);
    if (cell == nullptr) return false;
    if (icons && cell->kind != static_cast<uint16_t>(CellKind::KindIconObject)) return false;
  }
  return true;
}

// The link chain an object's property names: its head is a live merged link first in that
// chain and owned by the object.
bool ChainHeadIsSound(const MergedParts& parts, CellId object, PropertyStorageClass storage,
                      LinkIndex head) {
  if (head == kNoLink) return true;
  if (!IsLiveLinkOf(parts.links, head)) return false;
  // Indexing is allowed only after the range and liveness test above. Just the head is examined
  // here; the links behind it are covered by LinksAreSound.
  const DependencyLink& link = LinkRecords()[static_cast<size_t>(head)];
  // The two chains run through different fields: a context chain joins the links whose dependent
  // is the object, a dependent chain those whose target it is. A head with a predecessor would be
  // the middle of a chain.
  return storage == ContextChain
             ? link.dependent == object && link.previousOfDependent == kNoLink
             : link.target == object && link.previousOfTarget == kNoLink;
}

// The key's storage class decides what the bare number in the entry means: a cell, a block, a name
// record or a link.
bool ValueIsSound(const MergedParts& parts, CellId object, const PropertyEntry& entry,
                  BlockHolders* holders) {
  const PropertyStorageClass storage = PropertyKeyStorageClass(entry.key);
  switch (storage) {
    case Unknown:
      return false;
    case Plain:
      return true;
    case OwnedCell: case LinkedCell: case WeakCell:
      return entry.value == kNoCell || IsLiveCell(entry.value);
    case OwnedIdList: case WeakIdList: case SlotList:
      // Take runs first, so the list is measured and read only once its block is known to be held.
      return holders->Take(entry.value) && IdListIsSound(entry.key, entry.value);
    case RawBlock: case RecordBlock: case BlockList:
      return holders->Take(entry.value);
    case NameRecordIndex:
      return entry.value == -1 || parts.names.Holds(entry.value);
    case ContextChain: case DependentChain:
      return ChainHeadIsSound(parts, object, storage, entry.value);
  }
  return false;
}

// The object's chain stays among the merged entries and meets each of them once over all
// the merged chains.
bool ChainIsSound(const MergedParts& parts, CellId object, int32_t head,
                  std::vector<bool>* onAChain, BlockHolders* holders) {
  const std::span<const PropertyEntry> entries = PropertyEntryRecords();
  for (int32_t index = head; index != -1;) {
    // The marks also end the loop on a cycle: for entries 5, 7, 5 the second visit to 5 fails, so
    // the walk never takes more steps than there are merged entries.
    if (!parts.entries.Holds(index) || (*onAChain)[parts.entries.Offset(index)]) return false;
    (*onAChain)[parts.entries.Offset(index)] = true;
    const PropertyEntry& entry = entries[static_cast<size_t>(index)];
    if (entry.key == 0 || !ValueIsSound(parts, object, entry, holders)) return false;
    index = entry.next;
  }
  return true;
}

bool CellsAreSound(const MergedParts& parts, BlockHolders* holders) {
  // One vector serves all cells, so an entry reached from two objects is refused like one met
  // twice in a single chain.
  std::vector<bool> onAChain(parts.entries.Size(), false);
  const auto validChainHead = [&](int32_t head) { return head == -1 || parts.entries.Holds(head); };
  const auto validBlock = [](BlockId id) { return HoldsBlock(id); };
  for (CellId id = parts.cells.first; id < parts.cells.end; ++id) {
    // A copy, because the visitor below is handed pointers to the fields and the table itself must
    // stay unchanged.
    Cell cell = CellRecords()[static_cast<size_t>(id)];
    if (cell.kind == static_cast<uint16_t>(CellKind::KindFree)) continue;
    if (!CellHoldsItsKind(cell, IsLiveCell, validBlock, validChainHead)) return false;
    bool blocksHeld = true;
    int32_t chain = -1;
    // The visitor cannot stop early, so blocksHeld remembers a failure and keeps later blocks from
    // being taken. A cell that reports no chain leaves chain at -1, which passes as an empty
    // chain.
    VisitCellIdFields(
        cell, [](CellId*) {}, [&](BlockId* block) { blocksHeld = blocksHeld && holders->Take(*block); },
        [&](int32_t* head) { chain = *head; });
    if (!blocksHeld || !ChainIsSound(parts, id, chain, &onAChain, holders)) return false;
  }
  return true;
}

// One string per merged record, the strings' ends ascending from the document's inside the
// pool.
bool NamesAreSound(const MergedParts& parts) {
  const std::span<const int32_t> ends = NamePoolEnds();
  const auto first = static_cast<size_t>(GetNameTableState().merge.savedStringCount);
  // The first comparison keeps the unsigned subtraction from wrapping. With 3 strings saved before
  // the merge and 5 ends now, exactly 2 merged names are expected.
  if (first > ends.size() || ends.size() - first != parts.names.Size()) return false;
  const int32_t characters = MemHandleSize(GetNameTableState().poolCharacters);
  int32_t previous = first == 0 ? 0 : std::max(ends[first - 1], 0);
  for (size_t i = first; i < ends.size(); ++i) {
    // Equal ends pass. After a document end of 12 in a pool of 20, the ends 15, 15, 20 are
    // accepted, while 15, 14 or a final 21 is refused.
    if (ends[i] < previous || ends[i] > characters) return false;
    previous = ends[i];
  }
  return true;
}

// Each chain of a merged link runs both ways: its neighbours are live merged links of the
// same dependent (or target) that name it back.
bool LinksAreSound(const MergedParts& parts) {
  const std::span<const DependencyLink> records = LinkRecords();
  // The flag next says which way the step went, and the neighbour's opposite field must lead back:
  // if b follows a, then b's previous link must be a.
  auto neighbourIsSound = [&](LinkIndex self, LinkIndex neighbour, bool next, bool dependentChain) {
    if (neighbour == kNoLink) return true;
    if (!IsLiveLinkOf(parts.links, neighbour)) return false;
    const DependencyLink& mine = records[static_cast<size_t>(self)];
    const DependencyLink& other = records[static_cast<size_t>(neighbour)];
    if (dependentChain) {
      return other.dependent == mine.dependent &&
             (next ? other.previousOfDependent : other.nextOfDependent) == self;
    }
    return other.target == mine.target && (next ? other.previousOfTarget : other.nextOfTarget) == self;
  };
  for (LinkIndex index = parts.links.first; index < parts.links.end; ++index) {
    const DependencyLink& link = records[static_cast<size_t>(index)];
    // A link with context key 0 is passed over, and since a neighbour must be live, the checks
    // below do not rest on this skip.
    if (link.contextKey == 0) continue;
    if (!IsObjectCell(link.dependent) || !IsObjectCell(link.target) ||
        !neighbourIsSound(index, link.nextOfDependent, true, true) ||
        !neighbourIsSound(index, link.previousOfDependent, false, true) ||
        !neighbourIsSound(index, link.nextOfTarget, true, false) ||
        !neighbourIsSound(index, link.previousOfTarget, false, false)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool CheckMergedTables() {
  const MergedParts parts = PartsOfTheMerge();
  BlockHolders holders(parts.blocks);
  if (CellsAreSound(parts, &holders) && NamesAreSound(parts) && LinksAreSound(parts)) return true;
  MarkDamaged();
  return false;
}

}  // namespace korvel
