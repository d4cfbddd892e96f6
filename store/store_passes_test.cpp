/*
 * Builds small stores, random ones from a seed or single faults by hand, runs the whole-store
 * passes over them and compares what is left with what was there before. Compaction changes ids,
 * so its results are compared through text descriptions that name objects by their tag; passes
 * that keep ids are compared by id sets, reference counts or a whole image of the store. The
 * damage flags tell whether a pass found something to mend, so they are cleared before the passes
 * they are to judge. Tests that loop over seeds or faults open a new store in each round.
 */
#include "store/store_passes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space_passes.h"
#include "store/current_window.h"
#include "store/damage_flags.h"
#include "store/dependency_links.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"
#include "testing/block_store_for_test.h"
#include "testing/object_store.h"
#include "testing/random_store.h"

namespace korvel {
namespace {

using enum CellKind;


// Spells a block as decimal bytes with a dot after each, so the bytes 1 and 2 give "1.2.". An id
// that holds no block gives "none", which keeps it apart from an empty block, whose text is empty.
// The id itself is left out, so the text survives a renumbering of the blocks.
std::string Bytes(BlockId block) {
  if (!HoldsBlock(block)) return "none";
  std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(block)));
  ReadBlockBytes(bytes, block, 0, static_cast<int32_t>(bytes.size()));
  std::ostringstream out;
  for (uint8_t byte : bytes) out << static_cast<int>(byte) << '.';
  return out.str();
}

std::set<CellId> LiveCellSet() {
  const std::vector<CellId> live = LiveCells();
  return {live.begin(), live.end()};
}

std::set<BlockId> LiveBlocks() {
  std::set<BlockId> blocks;
  for (BlockId id = 0; id < BlockIdCapacity(); ++id) {
    if (HoldsBlock(id)) blocks.insert(id);
  }
  return blocks;
}

// Every link in use names two live objects and sits in both their chains, whose indices
// run both ways; every chain of a live object holds only its own links.
void ExpectLinksConsistent() {
  const std::span<DependencyLink> links = LinkRecords();
  // Follows the chain from the head the object stores under the key until the wanted link is met.
  // Each link passed on the way must name the object as its owner and the link before it as its
  // previous one; the first must have kNoLink there.
  auto inChain = [&](CellId object, PropertyKey key, LinkIndex wanted, LinkChain chain) {
    LinkIndex previous = kNoLink;
    LinkIndex index = ChainHeadOf(object, key);
    // The step bound ends the walk even if the chain loops: with 5 link records at most 6 steps
    // are taken.
    for (size_t steps = 0; index != kNoLink && steps <= links.size(); ++steps) {
      if (index < 0 || static_cast<size_t>(index) >= links.size()) return false;
      const DependencyLink& link = links[static_cast<size_t>(index)];
      const bool dependentChain = chain == LinkChain::Dependent;
      // Each record sits in two chains at once, one threaded through its dependent fields and one
      // through its target fields, so the chain asked for decides which pair of indices and which
      // owner are compared.
      if ((dependentChain ? link.previousOfDependent : link.previousOfTarget) != previous) return false;
      if ((dependentChain ? link.dependent : link.target) != object) return false;
      if (index == wanted) return true;
      previous = index;
      index = dependentChain ? link.nextOfDependent : link.nextOfTarget;
    }
    return false;
  };
  for (size_t i = 0; i < links.size(); ++i) {
    const DependencyLink& link = links[i];
    // A record whose context key is 0 is taken as not in use, and its other fields are not looked
    // at.
    if (link.contextKey == 0) continue;
    // A failed ASSERT returns from this helper only; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(IsObjectCell(link.dependent)) << i;
    ASSERT_TRUE(IsObjectCell(link.target)) << i;
    EXPECT_TRUE(inChain(link.dependent, link.contextKey, static_cast<LinkIndex>(i), LinkChain::Dependent)) << i;
    EXPECT_TRUE(inChain(link.target, link.linkKey, static_cast<LinkIndex>(i), LinkChain::Target)) << i;
  }
}

// What a cell holds, told without its id: objects by their tag.
std::string Describe(CellId id, int depth = 0) {
  // A reference to a cell that went reads as none, before a renumbering and after it.
  if (id < 0 || !IsLiveCell(id)) return "-";
  // Lists and references may lead back to themselves, so the nesting is cut: the outermost cell
  // has depth 0, and a cell at depth 5 reads as "...".
  if (depth > 4) return "...";
  const Cell cell = ReadCellRecord(id);
  std::ostringstream out;
  switch (static_cast<CellKind>(cell.kind)) {
    case KindInteger: out << "int" << cell.fcar; break;
    case KindNumber: out << "num" << GetCellNumber(id); break;
    case KindFloatPair: out << "pair" << cell.fcar << ',' << cell.fcdr; break;
    case KindString: out << "str" << Bytes(cell.fcar); break;
    case KindTypedVector: out << "vec" << cell.fcar << ':' << cell.third << Bytes(cell.fcdr); break;
    case KindTextVector: out << "text" << Bytes(cell.fcar) << Bytes(cell.fcdr); break;
    case KindCellList:
      out << "list[";
      // The elements come from the block in fcdr; the element count kept in fcar is not part of
      // the text.
      for (int32_t element : BlockLongsForTest(cell.fcdr)) out << Describe(element, depth + 1) << ' ';
      out << ']';
      break;
    case KindRefVal:
      out << "refval(" << Describe(cell.fcar, depth + 1) << ',' << Describe(cell.fcdr, depth + 1) << ')';
      break;
    case KindRefObj: out << "refobj(" << Describe(cell.fcar, depth + 1) << ')'; break;
    case KindCaseMapping:
      out << "map" << Bytes(cell.fcar) << Describe(cell.fcdr, depth + 1) << Describe(cell.third, depth + 1);
      break;
    // A relation or an object is told by its tag and not by its properties, which ends the
    // recursion there. Without a tag it reads as #0, so untagged objects of one kind cannot be
    // told apart.
    case KindRelation: out << "rel" << cell.fcdr << '#' << GetPropertyOr(id, kTagKey, 0); break;
    default:
      if (IsObjectCell(id)) {
        out << "obj" << cell.kind << '#' << GetPropertyOr(id, kTagKey, 0);
      } else {
        out << "kind" << cell.kind;
      }
      break;
  }
  return out.str();
}

std::string DescribeEntry(CellId object, const PropertyEntry& entry) {
  std::ostringstream out;
  out << entry.key << ':';
  const PropertyKeyClass key = LookUpPropertyKey(entry.key);
  // The storage class of the key decides what the value is: a cell id, a block id, a block of ids,
  // the head of a link chain or a bare number. Ids are replaced by what they name, so that entries
  // compare equal across a renumbering.
  switch (key.storageClass) {
    case PropertyStorageClass::OwnedCell:
    case PropertyStorageClass::LinkedCell:
    case PropertyStorageClass::WeakCell:
      out << Describe(entry.value);
      break;
    case PropertyStorageClass::RawBlock: out << Bytes(entry.value); break;
    case PropertyStorageClass::OwnedIdList:
    case PropertyStorageClass::WeakIdList:
    case PropertyStorageClass::SlotList:
      for (int32_t id : BlockLongsForTest(entry.value)) out << Describe(id) << ' ';
      break;
    case PropertyStorageClass::RecordBlock: {
      const RecordLayoutForTest* layout = RecordLayoutOfKey(entry.key);
      const std::vector<int32_t> longs = BlockLongsForTest(entry.value);
      // The layout gives byte offsets while the block is read as 4-byte longs, so offset 8 is
      // element 2.
      for (int32_t offset : layout->cells) out << Describe(longs[static_cast<size_t>(offset / 4)]) << ' ';
      for (int32_t offset : layout->blocks) out << Bytes(longs[static_cast<size_t>(offset / 4)]) << ' ';
      break;
    }
    case PropertyStorageClass::BlockList:
      for (BlockId listed : BlockLongsForTest(entry.value)) out << Bytes(listed) << ' ';
      break;
    case PropertyStorageClass::ContextChain:
    case PropertyStorageClass::DependentChain: {
      // A context chain belongs to the dependent, so the far end worth telling is the target; a
      // dependent chain is the reverse. Link indices stay out of the text, as compaction may
      // change them.
      const bool context = key.storageClass == PropertyStorageClass::ContextChain;
      WalkLinkChain(entry.value, context ? LinkChain::Dependent : LinkChain::Target,
                    [&](LinkIndex, const DependencyLink& link) {
                      out << Describe(context ? link.target : link.dependent) << link.contextKey
                          << link.linkKey << ' ';
                      return true;
                    });
      break;
    }
    case PropertyStorageClass::Plain: out << entry.value; break;
    default: break;
  }
  static_cast<void>(object);
  return out.str();
}

// Every live object's properties, in chain order, by the object's description.
std::map<std::string, std::vector<std::string>> DescribeObjects() {
  std::map<std::string, std::vector<std::string>> objects;
  const std::span<PropertyEntry> entries = PropertyEntryRecords();
  for (CellId id : LiveCells()) {
    if (!IsObjectCell(id)) continue;
    // Objects that read alike share one vector and add their entries to it in the order of
    // LiveCells, so none drops out of the comparison.
    std::vector<std::string>& described = objects[Describe(id)];
    for (int32_t index = GetPropertyChainHead(id); index >= 0;
         index = entries[static_cast<size_t>(index)].next) {
      described.push_back(DescribeEntry(id, entries[static_cast<size_t>(index)]));
    }
  }
  return objects;
}

// The position in the result is the cell id, so two results can be compared only across passes
// that do not renumber cells.
std::vector<uint16_t> Counts() {
  std::vector<uint16_t> counts;
  for (const Cell& cell : CellRecords()) counts.push_back(cell.refCount);
  return counts;
}

class StorePasses : public ObjectStoreTest {};

TEST_F(StorePasses, MarkAndSweepKeepExactlyWhatTheRootsReach) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    FreeTestObjectStore();
    ASSERT_TRUE(NewTestObjectStore());
    BuildRandomStore({seed, 50, seed % 2 == 0});
    // Worked out before the sweep runs, as the expected answer for both the cells and the blocks
    // that survive.
    const Reach reach = ReachFromRoots();
    const size_t liveBefore = LiveCells().size();
    // Without unreachable cells the sweep would have nothing to free, and the damage flag expected
    // below would not be set.
    ASSERT_LT(reach.cells.size(), liveBefore);  // some garbage
    ClearDamageFlags();
    ASSERT_TRUE(FindStoreOrphans());
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(LiveCellSet(), reach.cells);
    EXPECT_EQ(LiveBlocks(), reach.blocks);
    EXPECT_TRUE(GetDamageFlags().damaged);
    ExpectLinksConsistent();
    // Every entry in use belongs to a live object's chain.
    int32_t chained = 0;
    for (CellId id : LiveCells()) {
      for (int32_t index = GetPropertyChainHead(id); index >= 0;
           index = PropertyEntryRecords()[static_cast<size_t>(index)].next) {
        ++chained;
      }
    }
    // An entry is either in the chain of a live cell or free. If 30 are chained and 5 free,
    // allocprop must be 35; a smaller sum means the sweep lost entries, a larger one that some
    // were counted twice.
    EXPECT_EQ(chained + FreePropertyEntryCount(), GetPropertyTableState().allocprop);
    // What is left is sound: a recount changes nothing, a second pass frees nothing.
    const std::vector<uint16_t> counts = Counts();
    ClearDamageFlags();
    ASSERT_TRUE(RecountStoreReferences());
    EXPECT_EQ(Counts(), counts);
    ASSERT_TRUE(FindStoreOrphans());
    // The first sweep set the flag because it freed something; this one finds nothing to free and
    // must leave it clear.
    EXPECT_FALSE(GetDamageFlags().damaged);
    EXPECT_EQ(LiveCellSet(), reach.cells);
  }
}

TEST_F(StorePasses, ASoundRecountChangesNothingAndSetsNoFlag) {
  BuildRandomStore({7, 60, false});
  const std::vector<uint16_t> counts = Counts();
  ClearDamageFlags();
  ASSERT_TRUE(RecountStoreReferences());
  EXPECT_EQ(Counts(), counts);
  EXPECT_FALSE(GetDamageFlags().damaged);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(StorePasses, ARecountMendsWrongCountsButLowersAStuckOneQuietly) {
  const CellId object = ObjectCellForTest();
  const CellId owned = IntegerCellForTest(5);
  ASSERT_TRUE(AddProperty(object, -8, owned));
  // The relation becomes the object's one holder, as the object is the one holder of the integer
  // cell, so the right count for both is 1.
  ASSERT_TRUE(AddProperty(SingleCaseRelation(), -46, object));
  std::span<Cell> cells = CellRecords();
  // A saturated count no longer tells the real number of holders, so bringing it down to 1 is not
  // damage. The count of 4 set further down is an ordinary wrong one, and mending it raises the
  // flag.
  cells[static_cast<size_t>(object)].refCount = kSaturatedRefCount;
  ClearDamageFlags();
  ASSERT_TRUE(RecountStoreReferences());
  EXPECT_EQ(GetCellRefCount(object), 1);
  EXPECT_FALSE(GetDamageFlags().damaged);
  CellRecords()[static_cast<size_t>(owned)].refCount = 4;
  ASSERT_TRUE(RecountStoreReferences());
  EXPECT_EQ(GetCellRefCount(owned), 1);
  EXPECT_TRUE(GetDamageFlags().damaged);
}

TEST_F(StorePasses, AfterCompactionNothingIsFreeAndEveryIdNamesWhatItDid) {
  for (uint32_t seed = 20; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    FreeTestObjectStore();
    ASSERT_TRUE(NewTestObjectStore());
    // The discard queue lives outside the store, so a new store does not empty it; each round
    // starts it afresh.
    ResetTrashState();
    ASSERT_TRUE(InitTrashList());
    const RandomStore store = BuildRandomStore({seed, 45, false});
    ASSERT_TRUE(FindStoreOrphans());
    // Releasing the new cell leaves at least one hole among the cells, which the check before
    // compaction relies on.
    ReleaseCell(IntegerCellForTest(1));  // and one more free cell
    // Ids kept outside the tables: the discard queue and the current window.
    std::vector<std::string> queued;
    for (size_t i = 0; i < store.roots.size(); i += 2) {
      QueueObjectForDiscard(store.roots[i]);
      queued.push_back(Describe(store.roots[i]));
    }
    EnterWindowPort(store.roots.back());
    const std::string current = Describe(store.roots.back());
    // Taken after the queueing and the window entry, so that whatever these change in the store is
    // not laid to compaction.
    const auto before = DescribeObjects();
    const size_t cells = LiveCells().size();
    const size_t blocks = LiveBlocks().size();
    // Compaction needs a gap to close: with 40 live cells the space must span at least 41.
    ASSERT_GT(static_cast<size_t>(GetCellSpaceState().cellCount), cells);

    ASSERT_TRUE(CompactStore());
    EXPECT_FALSE(ErrorPending());
    // Each table must now be exactly as long as what it holds, with its free list empty.
    EXPECT_EQ(static_cast<size_t>(GetCellSpaceState().cellCount), cells);
    EXPECT_EQ(GetCellSpaceState().freeHead, kNoCell);
    EXPECT_EQ(FreePropertyEntryCount(), 0);
    EXPECT_EQ(GetPropertyTableState().freeHead, -1);
    EXPECT_EQ(LiveLinkCount(), GetDependencyLinkState().table.count);
    EXPECT_EQ(static_cast<size_t>(BlockIdCapacity()), blocks);
    EXPECT_EQ(LiveBlocks().size(), blocks);
    EXPECT_EQ(DescribeObjects(), before);
    ExpectLinksConsistent();
    std::vector<std::string> queuedAfter;
    const TrashState& trash = GetTrashState();
    for (int32_t i = 0; i < trash.queueCount; ++i) {
      queuedAfter.push_back(Describe(GetMemHandleLong(trash.discardQueue, i)));
    }
    // The queue must keep its order as well as its objects, since each long in it was only
    // exchanged for the new id.
    EXPECT_EQ(queuedAfter, queued);
    EXPECT_EQ(Describe(GetCurrentWindow()), current);
    LeaveWindowPort();
    // A sound store stays sound.
    ClearDamageFlags();
    EXPECT_TRUE(CheckStoreTables());
    CheckStoreContents();
    EXPECT_FALSE(GetDamageFlags().damaged);
    EXPECT_FALSE(ErrorPending());
  }
}

TEST_F(StorePasses, ASoundStoreValidatesWithoutDamage) {
  BuildRandomStore({31, 60, false});
  const StoreImageForTest before = ImageOfStoreForTest();
  ClearDamageFlags();
  EXPECT_TRUE(CheckStoreTables());
  CheckStoreContents();
  EXPECT_FALSE(GetDamageFlags().damaged);
  EXPECT_FALSE(ErrorPending());
  // Validation of a sound store is expected to write nothing at all, which is stricter than
  // leaving the damage flag clear.
  EXPECT_EQ(ImageOfStoreForTest(), before);
}

TEST_F(StorePasses, PassesOverARecordOfAnUnknownKindRefuseAndChangeNothing) {
  BuildRandomStore({3, 30, false});
  const CellId plot = WindowObjectForTest(22, 64);  // an XY plot's state block
  // Listed among the roots, so that the sweep at the end of the test has to keep the window.
  ASSERT_TRUE(AddIdToProperty(SingleCaseRelation(), kRootsKey, plot));
  const StoreImageForTest before = ImageOfStoreForTest();
  for (bool (*pass)() : {FindStoreOrphans, RecountStoreReferences, CompactStore}) {
    EXPECT_FALSE(pass());
    EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
    // Cleared in each round, so that the next pass has to post the error itself.
    ClearError();
    EXPECT_EQ(ImageOfStoreForTest(), before);
  }
  // A folder's block and a window of a kind outside 11 to 34 hold no ids: the passes run.
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(plot, kWindowStateKey, &block));
  // The first word of the state block is the window's kind; overwriting it turns the same block
  // from one with undescribed ids into one that holds none.
  ASSERT_TRUE(WriteBlockWord(block, 0, 11));
  EXPECT_TRUE(RecountStoreReferences());
  ASSERT_TRUE(WriteBlockWord(block, 0, 40));
  EXPECT_TRUE(FindStoreOrphans());
  EXPECT_TRUE(IsLiveCell(plot));
  EXPECT_FALSE(ErrorPending());
}

// Each fault a damaged document may bring, made in a sound store, and what validation
// leaves.
TEST_F(StorePasses, ValidationRepairsWhatItFinds) {
  // A fault is planted by make in a store with one held object, and expect looks at what the
  // checks left of it.
  struct Case {
    const char* fault;
    void (*make)(CellId object);
    void (*expect)(CellId object);
  };
  // Static, because the lambdas become plain function pointers and so cannot capture; make leaves
  // here the ids that expect looks up.
  static CellId other = kNoCell;
  static LinkIndex link = kNoLink;
  const Case cases[] = {
      {"a free list that loops",
       [](CellId) {
         const CellId a = IntegerCellForTest(1);
         const CellId b = IntegerCellForTest(2);
         ReleaseCell(a);
         ReleaseCell(b);  // b names a
         // The release order already gives b to a; pointing a back at b closes the loop, and an
         // unbounded walk of the free list would not end.
         SetCellFcar(a, b);
       },
       [](CellId) {
         int32_t walked = 0;
         for (CellId id = GetCellSpaceState().freeHead; id != kNoCell && walked < 1000;
              id = GetCellFcar(id)) {
           ASSERT_EQ(GetCellKind(id), KindFree);
           ++walked;
         }
         EXPECT_LT(walked, 1000);
       }},
      {"a list of 3 ids whose count says 4",
       [](CellId object) {
         BlockId block = kNoBlock;
         CellId list = kNoCell;
         ASSERT_TRUE(NewEmptyListCell(3, &block, &list));
         SetCellFcar(list, 4);
         other = list;
         // The list cell keeps its id and becomes an error cell, so the property that holds it
         // still names a live cell.
         ASSERT_TRUE(AddProperty(object, -8, list));
       },
       [](CellId) { EXPECT_EQ(GetCellKind(other), KindError); }},
      {"a chain head past the link count",
       [](CellId object) { ASSERT_TRUE(AddProperty(object, -13, 500)); },
       [](CellId object) { EXPECT_EQ(GetPropertyOr(object, -13, 0), -1); }},
      {"a link to a freed cell",
       [](CellId object) {
         other = ObjectCellForTest();
         link = AddDependencyLink(object, other, kDataContextKey, kValueLinkKey);
         ASSERT_NE(link, kNoLink);
         // A sound second link from the object to itself, to show that only the link to the freed
         // cell is taken out.
         ASSERT_NE(AddDependencyLink(object, object, kDisplayContextKey, kDisplayLinkKey), kNoLink);
         // The target freed without its links, as a damaged file may hold it.
         RemoveAllProperties(other);
         // Setting the kind directly goes round the release of the cell, so the link to it stays
         // behind.
         SetCellKind(other, KindFree);
       },
       [](CellId object) {
         EXPECT_FALSE(IsLiveLink(link));
         EXPECT_FALSE(HasProperty(object, kDataContextKey));
         EXPECT_TRUE(HasProperty(object, kDisplayContextKey));
         ExpectLinksConsistent();
       }},
      {"an unknown key",
       [](CellId object) { ASSERT_TRUE(AddProperty(object, -85, 3)); },
       [](CellId object) {
         // The entry is not dropped: it moves to the placeholder key and keeps its value of 3.
         EXPECT_FALSE(HasProperty(object, -85));
         EXPECT_EQ(GetPropertyOr(object, kPlaceholderPropertyKey, 0), 3);
       }},
      {"a negative allocprop",
       [](CellId) { MutablePropertyTableState().allocprop = -3; },
       [](CellId) {
         EXPECT_EQ(GetPropertyTableState().allocprop, 0);
         EXPECT_EQ(MemHandleSize(GetPropertyTableState().KVproptab), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    FreeTestObjectStore();
    ASSERT_TRUE(NewTestObjectStore());
    const CellId object = ObjectCellForTest();
    ASSERT_TRUE(AddProperty(SingleCaseRelation(), -46, object));
    c.make(object);
    ClearDamageFlags();
    CheckStoreTables();
    CheckStoreContents();
    EXPECT_TRUE(GetDamageFlags().damaged);
    ClearError();  // the checks post what they refuse
    c.expect(object);
  }
}

TEST_F(StorePasses, RepairingIdListsRemovesBadReferencesEmptyListsAndEmptyMembers) {
  const CellId object = ObjectCellForTest();
  const CellId icon = WindowObjectForTest(25, 16);
  BlockId empty = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(0, &empty));
  ASSERT_TRUE(AddProperty(object, -38, empty));  // an empty contents list goes
  BlockId arguments = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(0, &arguments));
  ASSERT_TRUE(AddProperty(object, -47, arguments));  // an empty argument list stays
  ASSERT_TRUE(AddProperty(object, -36, -5));          // a negative reference goes
  ASSERT_TRUE(AddIdToProperty(object, -6, icon));
  ASSERT_TRUE(AddIdToProperty(object, -6, -1));
  ASSERT_TRUE(AddIdToProperty(object, -6, icon));
  ASSERT_TRUE(AddIdToProperty(object, -6, -1));
  BlockId slots = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(2, &slots));
  WriteBlockLong(slots, 0, -1);
  WriteBlockLong(slots, 1, -1);
  ASSERT_TRUE(AddProperty(object, -156, slots));  // empty slots stay
  ClearDamageFlags();
  EXPECT_TRUE(RepairObjectIdLists(object));
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_FALSE(HasProperty(object, -38));
  EXPECT_FALSE(HasProperty(object, -36));
  EXPECT_TRUE(HasProperty(object, -47));
  // The list held icon, -1, icon, -1. The negative members go, while the repeated icon stays and
  // the order is kept.
  EXPECT_EQ(IdsInProperty(object, -6), (std::vector<int32_t>{icon, icon}));
  EXPECT_EQ(IdsInProperty(object, -156), (std::vector<int32_t>{-1, -1}));
  EXPECT_FALSE(ErrorPending());
  // A sound object needs nothing.
  ClearDamageFlags();
  // The result is true here and in the repair above, so it does not tell whether anything was
  // mended; the damage flag does.
  EXPECT_TRUE(RepairObjectIdLists(object));
  EXPECT_FALSE(GetDamageFlags().damaged);
}

}  // namespace
}  // namespace korvel
