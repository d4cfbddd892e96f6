// The rule by which each property of a duplicated object reaches its copy.

#include <algorithm>
#include <utility>
#include <vector>

#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/callback_context.h"
#include "store/dependency_links.h"
#include "store/duplicate.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/object_pairs.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/record_walker.h"
#include "store/role_slots.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

using enum CopyRule;
constexpr CopyRule kNameRecordRule = CopyRule::NameRecord;

// Must equal the key of the same name in store/duplicate.cpp, which sets the property that Mapped
// reads.
constexpr PropertyKey kCopyMapKey = -19;
constexpr PropertyKey kRootRelationsKey = -75;
constexpr PropertyKey kRelationRecordKey = -63;

// One row of the table below. For a record block, layout goes to both the duplicating and the
// releasing call, which must agree on it.
struct KeyRule {
  PropertyKey key;
  CopyRule rule;
  RecordLayoutCode layout;  // of a record block, else -1
};

// Keys not listed are not copied.
constexpr KeyRule kKeyRules[] = {
    {-1, kNameRecordRule, -1},
    {-4, Value, -1}, {-59, Value, -1}, {-107, Value, -1}, {-109, Value, -1},
    {-159, Value, -1}, {-162, Value, -1}, {-168, Value, -1},
    {-15, Block, -1}, {-80, Block, -1}, {-110, Block, -1}, {-130, Block, -1},
    {-132, Block, -1}, {-157, Block, -1}, {-158, Block, -1}, {-169, Block, -1},
    {-167, BlockList, -1},
    {-156, CellIdBlock, -1}, {-164, CellIdBlock, -1}, {-165, CellIdBlock, -1},
    {-8, SharedCell, -1}, {-17, SharedCell, -1}, {-27, SharedCell, -1}, {-96, SharedCell, -1},
    {-97, SharedCell, -1}, {-106, SharedCell, -1}, {-131, SharedCell, -1},
    {-28, RecordBlock, 0}, {-52, RecordBlock, 1}, {-45, RecordBlock, 2},
    {-81, RecordBlock, 5}, {-82, RecordBlock, 6}, {-83, RecordBlock, 7}, {-84, RecordBlock, 8},
    {-6, IdList, -1}, {-23, IdList, -1}, {-38, IdList, -1}, {-93, IdList, -1},
    {-99, IdList, -1}, {-105, IdList, -1},
    {-47, ReferenceList, -1}, {-48, ReferenceList, -1}, {-155, ReferenceList, -1},
    {-3, Reference, -1}, {-20, Reference, -1}, {-21, Reference, -1}, {-36, Reference, -1},
    {-37, Reference, -1}, {-40, Reference, -1}, {-41, Reference, -1}, {-64, Reference, -1},
    {-150, Reference, -1}, {-151, Reference, -1},
    {-2, InternalLink, -1}, {-22, InternalLink, -1}, {-33, InternalLink, -1},
    {-34, InternalLink, -1}, {-35, InternalLink, -1}, {-98, InternalLink, -1},
    {-100, InternalLink, -1}, {-101, InternalLink, -1}, {-102, InternalLink, -1},
    {-103, InternalLink, -1}, {-104, InternalLink, -1}, {-166, InternalLink, -1},
    {-30, MappedCell, -1}, {-46, MappedCell, -1},
    {-13, DependencyChain, -1}, {-42, DependencyChain, -1}, {-43, DependencyChain, -1},
    {-50, DependencyChain, -1}, {-53, DependencyChain, -1}, {-55, DependencyChain, -1},
    {-57, DependencyChain, -1}, {-90, DependencyChain, -1},
    {-62, VariableRelation, -1},
    {-63, RelationRecord, 3},
    {-16, Pair16, -1}, {-25, Pair25, -1}, {-31, Pair31, -1},
};

// Null is an ordinary answer: CopyRuleOfKey turns it into Dropped, and CopyProperty into success
// with nothing added. Key -19 has no row, so a copy does not inherit its source's mapping.
const KeyRule* RuleEntry(PropertyKey key) {
  for (const KeyRule& entry : kKeyRules) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// The object's copy, or the object itself when it has none.
int32_t Mapped(int32_t value) {
  int32_t copy = kNoCell;
  // A pure lookup: unlike CopyOrMap it makes no copy and sets no -19, so the answer depends on
  // what was mapped before. Negative values pass through unchanged.
  if (value >= 0 && IsObjectCell(value) && GetProperty(value, kCopyMapKey, &copy)) return copy;
  return value;
}

// Takes over the block: either the copy's property holds it afterwards or it is freed. Cell id
// blocks and record blocks go through their own release calls in CopyProperty instead.
bool AddOrFreeBlock(CellId copy, PropertyKey key, BlockId block) {
  if (AddProperty(copy, key, block)) return true;
  FreeBlock(block);
  return false;
}

bool CopyIdList(CellId copy, PropertyKey key, BlockId list) {
  BlockId duplicate = kNoBlock;
  if (!DuplicateBlock(list, &duplicate)) return false;
  const std::vector<int32_t> ids = IdsInBlock(duplicate);
  for (size_t i = 0; i < ids.size(); ++i) {
    const int32_t mapped = Mapped(ids[i]);
    // Only changed positions are written, so length and order stay. With ids 40, 41, 42 and 41
    // copied as 90, the single write is index 1, giving 40, 90, 42; the members without a copy
    // stay shared.
    if (mapped != ids[i]) WriteBlockLong(duplicate, static_cast<int32_t>(i), mapped);
  }
  return AddOrFreeBlock(copy, key, duplicate);
}

bool CopyReferenceList(CellId source, CellId copy, PropertyKey key) {
  for (const int32_t member : IdsInProperty(source, key)) {
    if (!IsLiveCell(member)) continue;  // a dangling member (a damaged file) is not carried over
    CellId mapped = kNoCell;
    // A call node among the members gets copied here, while a plain variable maps to itself. A
    // failure midway leaves the members appended so far, and the false answer fails the whole run.
    if (!CopyOrMap(member, &mapped) || !AppendReference(copy, mapped, key)) return false;
  }
  return true;
}

// The links of the chain, oldest first, so that the copy's chain keeps their order.
bool CopyDependencyChain(CellId source, CellId copy, PropertyKey key) {
  std::vector<std::pair<LinkIndex, int32_t>> links;
  LinkIndex link = ChainHeadOf(source, key);
  const int32_t bound = GetDependencyLinkState().table.count;
  // The bound ends the walk if a damaged chain loops: with a table count of 3, at most 4 links are
  // taken. The chain is read in full before new links are made, so adding links cannot disturb the
  // walk.
  while (link >= 0 && static_cast<int32_t>(links.size()) <= bound) {
    int32_t target = kNoCell;
    LinkIndex next = -1;
    if (!LinkTargetAndNext(link, &target, &next)) break;
    links.push_back({link, target});
    link = next;
  }
  std::reverse(links.begin(), links.end());
  for (const auto& [index, target] : links) {
    // Links read as 9, 5, 2 are re-created in the order 2, 5, 9. The old link's index goes along
    // with the mapped target, and a negative result means the link could not be made.
    if (CopyDependencyLink(copy, Mapped(target), index) < 0) return false;
  }
  return true;
}

bool CopyRelationRecord(CellId copy, BlockId record) {
  BlockId duplicate = kNoBlock;
  if (!DuplicateRecordBlock(record, &duplicate, kRelationRecordLayout)) return false;
  CellId root = kNoCell;
  // Without a root folder the listing is skipped and the record is still copied.
  if (GetRoleObject(kRootFolderRole, &root)) AddIdToProperty(root, kRootRelationsKey, copy);
  if (AddProperty(copy, kRelationRecordKey, duplicate)) return true;
  ReleaseRecordBlock(duplicate, kRelationRecordLayout);
  return false;
}

}  // namespace

CopyRule CopyRuleOfKey(PropertyKey key) {
  const KeyRule* entry = RuleEntry(key);
  return entry == nullptr ? Dropped : entry->rule;
}

bool CopyProperty(CellId source, PropertyKey key, int32_t value) {
  const DuplicateCopyRecord* record =
      CallbackRecord<DuplicateCopyRecord>(CallbackRecordKind::DuplicateCopy);
  const KeyRule* entry = RuleEntry(key);
  // Without a published record there is no copy to add to, and the call succeeds without doing
  // anything; callers must open the DuplicateCopy scope first.
  if (record == nullptr || entry == nullptr) return true;
  const CellId copy = record->copy;
  switch (entry->rule) {
    case Dropped: return true;
    case kNameRecordRule: {
      int32_t index = -1;
      return CopyNameRecord(value, &index) && AddProperty(copy, key, index);
    }
    case Value: return AddProperty(copy, key, value);
    case Block: {
      BlockId duplicate = kNoBlock;
      return DuplicateBlock(value, &duplicate) && AddOrFreeBlock(copy, key, duplicate);
    }
    case BlockList: {
      BlockId duplicate = kNoBlock;
      return DuplicateBlockListDeep(value, &duplicate) && AddOrFreeBlock(copy, key, duplicate);
    }
    case CellIdBlock: {
      BlockId duplicate = kNoBlock;
      if (!DuplicateCellIdBlock(value, &duplicate)) return false;
      if (AddProperty(copy, key, duplicate)) return true;
      // The duplicate holds a reference to each of its cells, so it is given back with the call
      // for cell blocks, not with FreeBlock.
      ReleaseCellBlock(duplicate);
      return false;
    }
    case SharedCell:
      if (!IsLiveCell(value)) return true;
      // The copy's property holds a reference of its own, taken before the property is added and
      // returned if adding fails. A cell that is no longer live is left out without failing the
      // duplicate.
      RetainCell(value);
      if (AddProperty(copy, key, value)) return true;
      ReleaseCell(value);
      return false;
    case RecordBlock: {
      BlockId duplicate = kNoBlock;
      if (!DuplicateRecordBlock(value, &duplicate, entry->layout)) return false;
      if (AddProperty(copy, key, duplicate)) return true;
      ReleaseRecordBlock(duplicate, entry->layout);
      return false;
    }
    case IdList: return CopyIdList(copy, key, value);
    case ReferenceList: return CopyReferenceList(source, copy, key);
    case Reference: {
      if (!IsLiveCell(value)) return true;  // a dangling reference is not carried over
      CellId mapped = kNoCell;
      // CopyOrMap may recurse through a whole expression tree before the link is made, so a tree's
      // inner nodes are complete when the outer object gets its reference.
      return CopyOrMap(value, &mapped) && LinkReference(copy, mapped, key);
    }
    case InternalLink: {
      const int32_t mapped = Mapped(value);
      // An unmapped target gives no property at all, so the copy does not point into the source's
      // own parts. If 12 was copied as 57, the copy gets 57; if 12 has no copy, the key is left
      // out.
      return mapped == value || AddProperty(copy, key, mapped);
    }
    case MappedCell: {
      const int32_t mapped = Mapped(value);
      // Tested after mapping, because the mapped cell is the one retained and stored; unlike an
      // internal link, a value without a copy is kept and shared.
      if (!IsLiveCell(mapped)) return true;
      RetainCell(mapped);
      if (AddProperty(copy, key, mapped)) return true;
      ReleaseCell(mapped);
      return false;
    }
    case DependencyChain: return CopyDependencyChain(source, copy, key);
    case VariableRelation: return JoinRelation(copy, Mapped(value));
    case RelationRecord: return CopyRelationRecord(copy, value);
    // For the three pair rules, a partner that was collected too is replaced by its copy, so the
    // two copies pair with each other; otherwise the copy is paired with the source's own partner.
    case Pair16: LinkPair16(Mapped(value), copy); return true;
    case Pair25: LinkPair25(Mapped(value), copy); return true;
    case Pair31: LinkPair31(Mapped(value), copy); return true;
  }
  return true;
}

}  // namespace korvel
