/*
 * Tests recording, copying and dropping of links on a small object store. The checks look at the
 * same state from several sides: the chain heads held as properties, the chains walked from either
 * end and the number of live records, which shows leaked or doubly dropped links. Recording tests
 * set an EvaluationContextScope and call the Record routines, while chain tests call
 * AddDependencyLink directly with explicit keys. The last two tests provoke failures, by refusing
 * allocations and by bending a stored record into a loop.
 */
#include "store/dependency_links.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "store/cell_constructors.h"
#include "store/damage_flags.h"
#include "store/evaluation_context.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class DependencyLinks : public ObjectStoreTest {
 protected:
  // Collects the links in walk order, head first, so comparing with a list checks order as well as
  // membership. The walk must also report a whole chain, so damage fails the test even if the
  // links look right.
  static std::vector<LinkIndex> Chain(CellId object, PropertyKey key, LinkChain chain) {
    std::vector<LinkIndex> links;
    EXPECT_TRUE(
        WalkLinkChain(ChainHeadOf(object, key), chain, [&](LinkIndex link, const DependencyLink&) {
          links.push_back(link);
          return true;
        }));
    return links;
  }
};

TEST_F(DependencyLinks, AReadRecordsALinkFromTheContextToTheTarget) {
  const CellId derived = ObjectCellForTest();
  const CellId variable = ObjectCellForTest();
  {
    // The inner block ends the context before the checks, so they run outside the computation.
    EvaluationContextScope computing(derived, kDataContextKey);
    RecordValueDependency(variable);
  }
  ASSERT_EQ(LiveLinkCount(), 1);
  DependencyLink link;
  ASSERT_TRUE(ReadLink(ChainHeadOf(derived, kDataContextKey), &link));
  EXPECT_EQ(link.dependent, derived);
  EXPECT_EQ(link.target, variable);
  EXPECT_EQ(link.contextKey, kDataContextKey);
  EXPECT_EQ(link.linkKey, kValueLinkKey);
  // One record heads both chains: the dependent's under the context key and the target's under the
  // link key.
  EXPECT_EQ(ChainHeadOf(variable, kValueLinkKey), ChainHeadOf(derived, kDataContextKey));
  CellId dependent = kNoCell;
  PropertyKey context = 0;
  ASSERT_TRUE(FirstDependent(variable, kValueLinkKey, &dependent, &context));
  EXPECT_EQ(dependent, derived);
  EXPECT_EQ(context, kDataContextKey);
  // The target was read through its value only, so its chain under the relation key is empty.
  EXPECT_FALSE(FirstDependent(variable, kRelationLinkKey, &dependent, &context));
}

// Each recorder names its own link key.
TEST_F(DependencyLinks, EachRecorderRecordsItsLinkKey) {
  struct Case {
    void (*record)(CellId);
    PropertyKey linkKey;
  };
  // The keys are given as numbers rather than by name. They are stored in datafiles with the
  // links, so a changed constant has to fail here.
  const Case cases[] = {
      {RecordValueDependency, -12},          {RecordRelationDependency, -44},
      {RecordComputedObjectDependency, -49}, {RecordModelDependency, -54},
      {RecordSmootherDependency, -91},       {RecordDisplayDependency, -51},
      {RecordNameDependency, -56},           {RecordShortNameDependency, -58},
  };
  const CellId window = ObjectCellForTest();
  const CellId target = ObjectCellForTest();
  EvaluationContextScope computing(window, kDisplayContextKey);
  for (const Case& c : cases) c.record(target);
  // Dependent, target and context are the same in all eight reads. The link key alone keeps them
  // from being redundant.
  EXPECT_EQ(LiveLinkCount(), 8);
  for (const Case& c : cases) {
    CellId dependent = kNoCell;
    PropertyKey context = 0;
    EXPECT_TRUE(FirstDependent(target, c.linkKey, &dependent, &context)) << c.linkKey;
    EXPECT_EQ(dependent, window);
  }
}

TEST_F(DependencyLinks, RedundantReadsRecordNothing) {
  const CellId derived = ObjectCellForTest();
  const CellId variable = ObjectCellForTest();
  EvaluationContextScope computing(derived, kDataContextKey);
  RecordValueDependency(variable);
  RecordValueDependency(variable);  // the same target twice
  EXPECT_EQ(LiveLinkCount(), 1);
  RecordRelationDependency(variable);  // the same target, another link key
  EXPECT_EQ(LiveLinkCount(), 2);
  // The value key is the partner of the data context, so this read is skipped and the count stays
  // at 2.
  RecordValueDependency(derived);  // itself through its own pair
  EXPECT_EQ(LiveLinkCount(), 2);
  // The relation key is not the data context's partner, so this self-link is kept and makes the
  // third record.
  RecordRelationDependency(derived);  // itself through another pair
  EXPECT_EQ(LiveLinkCount(), 3);
  {
    // A context that has a key but no object: there is nobody to record the link for.
    EvaluationContextScope nothing(kNoCell, kDataContextKey);
    RecordValueDependency(variable);
  }
  // The outer scope is still open here, so its context must be cleared to test a read with none at
  // all.
  ClearEvaluationContext();
  RecordValueDependency(variable);
  EXPECT_EQ(LiveLinkCount(), 3);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(DependencyLinks, ChainsRunNewestFirstFromBothEnds) {
  const CellId plot = ObjectCellForTest();
  const CellId x = ObjectCellForTest();
  const CellId y = ObjectCellForTest();
  const LinkIndex first = AddDependencyLink(plot, x, kDisplayContextKey, kValueLinkKey);
  const LinkIndex second = AddDependencyLink(plot, y, kDisplayContextKey, kValueLinkKey);
  const CellId other = ObjectCellForTest();
  const LinkIndex third = AddDependencyLink(other, x, kDataContextKey, kValueLinkKey);
  // Both of plot's links share the display context, and the later one is at the head.
  EXPECT_EQ(Chain(plot, kDisplayContextKey, LinkChain::Dependent),
            (std::vector<LinkIndex>{second, first}));
  // The links in x's chain come from different dependents under different contexts, since a
  // target's chain is sorted by link key alone.
  EXPECT_EQ(Chain(x, kValueLinkKey, LinkChain::Target), (std::vector<LinkIndex>{third, first}));
  EXPECT_EQ(Chain(y, kValueLinkKey, LinkChain::Target), (std::vector<LinkIndex>{second}));
  // Only the keys come from the first link; the objects are the ones passed in. So other gains a
  // display chain beside its data chain.
  const LinkIndex copy = CopyDependencyLink(other, y, first);
  DependencyLink link;
  ASSERT_TRUE(ReadLink(copy, &link));
  EXPECT_EQ(link.contextKey, kDisplayContextKey);
  EXPECT_EQ(link.linkKey, kValueLinkKey);
  EXPECT_EQ(ChainHeadOf(other, kDisplayContextKey), copy);
}

TEST_F(DependencyLinks, DroppingAContextEmptiesItsChainAndTheTargetsOfItsLinks) {
  const CellId plot = ObjectCellForTest();
  const CellId x = ObjectCellForTest();
  const CellId y = ObjectCellForTest();
  const CellId other = ObjectCellForTest();
  AddDependencyLink(plot, x, kDisplayContextKey, kValueLinkKey);
  AddDependencyLink(plot, y, kDisplayContextKey, kRelationLinkKey);
  // This link shares x's chain with one of plot's but belongs to another dependent, so dropping
  // plot's context must leave it in place.
  const LinkIndex kept = AddDependencyLink(other, x, kDataContextKey, kValueLinkKey);
  AddDependencyLink(plot, y, kDataContextKey, kValueLinkKey);

  DropContextDependencies(plot, kDisplayContextKey);
  EXPECT_FALSE(HasProperty(plot, kDisplayContextKey));
  // The dropped link was the only one in y's relation chain, so the emptied chain loses its
  // property.
  EXPECT_FALSE(HasProperty(y, kRelationLinkKey));
  EXPECT_EQ(Chain(x, kValueLinkKey, LinkChain::Target), (std::vector<LinkIndex>{kept}));
  // Of four links the two under the display context are gone. Left are the kept one and plot's
  // data link to y.
  EXPECT_EQ(LiveLinkCount(), 2);

  // Takes the data chain that is left of plot's. The one record still alive afterwards is the link
  // from other.
  DropRecordedDependencies(plot);
  EXPECT_FALSE(HasProperty(plot, kDataContextKey));
  EXPECT_FALSE(HasProperty(y, kValueLinkKey));
  EXPECT_EQ(LiveLinkCount(), 1);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(DependencyLinks, RemovingTheFirstRecordedDependency) {
  const CellId plot = ObjectCellForTest();
  const CellId x = ObjectCellForTest();
  const CellId y = ObjectCellForTest();
  const LinkIndex older = AddDependencyLink(plot, x, kDisplayContextKey, kValueLinkKey);
  AddDependencyLink(plot, y, kDisplayContextKey, kValueLinkKey);
  // The head is the newest link, the one to y, so the older link to x stays behind.
  RemoveFirstRecordedDependency(plot, kDisplayContextKey);
  EXPECT_EQ(Chain(plot, kDisplayContextKey, LinkChain::Dependent), (std::vector<LinkIndex>{older}));
  EXPECT_FALSE(HasProperty(y, kValueLinkKey));
  RemoveFirstRecordedDependency(plot, kDisplayContextKey);
  EXPECT_FALSE(HasProperty(plot, kDisplayContextKey));
  EXPECT_FALSE(HasProperty(x, kValueLinkKey));
  // The chain is already empty, so this call has nothing to remove.
  RemoveFirstRecordedDependency(plot, kDisplayContextKey);
  EXPECT_EQ(LiveLinkCount(), 0);
}

// A link that cannot be stored whole is not stored at all.
TEST_F(DependencyLinks, AFailedAddChangesNothing) {
  const CellId plot = ObjectCellForTest();
  const CellId x = ObjectCellForTest();
  const CellId number = NumberCellForTest(1);
  // A number cell is refused before a record is taken, so there is nothing to undo.
  EXPECT_EQ(AddDependencyLink(plot, number, kDisplayContextKey, kValueLinkKey), kNoLink);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_FALSE(GetDamageFlags().damaged);  // a bad argument, not stored damage
  ClearError();
  EXPECT_FALSE(HasProperty(plot, kDisplayContextKey));

  // The table cannot grow.
  FailNextAllocations(1);
  // The refused add took no record, so the link table still has to allocate for this first link.
  EXPECT_EQ(AddDependencyLink(plot, x, kDisplayContextKey, kValueLinkKey), kNoLink);
  ClearAllocationFailures();
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  ClearError();

  // The property table cannot take the target's head: the dependent's goes back.
  const LinkIndex first = AddDependencyLink(plot, x, kDisplayContextKey, kValueLinkKey);
  ASSERT_NE(first, kNoLink);
  const CellId y = ObjectCellForTest();
  while (GetPropertyTableState().freeHead != -1) ASSERT_TRUE(AddProperty(x, -18, 0));
  // The loop above used up the free property entries, so y's new property has to grow the table,
  // and that allocation is refused.
  FailNextAllocations(1);
  EXPECT_EQ(AddDependencyLink(plot, y, kDisplayContextKey, kValueLinkKey), kNoLink);
  ClearAllocationFailures();
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  ClearError();
  EXPECT_EQ(LiveLinkCount(), 1);
  EXPECT_FALSE(HasProperty(y, kValueLinkKey));
  // plot's head had already moved to the new link when y's property failed, so finding the first
  // link alone here shows that it was put back.
  EXPECT_EQ(Chain(plot, kDisplayContextKey, LinkChain::Dependent), (std::vector<LinkIndex>{first}));
  EXPECT_EQ(Chain(x, kValueLinkKey, LinkChain::Target), (std::vector<LinkIndex>{first}));
}

TEST_F(DependencyLinks, ADamagedChainTakesNoNewLink) {
  const CellId derived = ObjectCellForTest();
  const CellId x = ObjectCellForTest();
  const CellId y = ObjectCellForTest();
  const LinkIndex link = AddDependencyLink(derived, x, kDataContextKey, kValueLinkKey);
  // The link names itself as its successor, so a walk of this chain would never reach an end by
  // itself.
  LinkRecords()[static_cast<size_t>(link)].nextOfDependent = link;  // a loop
  {
    EvaluationContextScope computing(derived, kDataContextKey);
    // The looped link leads to x, so it does not match y and the walk goes on into the loop.
    // RecordDependency then gives up without adding anything.
    RecordValueDependency(y);
  }
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_FALSE(HasProperty(y, kValueLinkKey));
  ClearError();
  // Dropping it ends all the same, and takes the chain's property.
  DropContextDependencies(derived, kDataContextKey);
  EXPECT_FALSE(HasProperty(derived, kDataContextKey));
  // The looped link was still taken out of x's chain before the walk ended, which left that chain
  // empty.
  EXPECT_FALSE(HasProperty(x, kValueLinkKey));
}

}  // namespace
}  // namespace korvel
