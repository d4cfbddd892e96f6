/*
 * Tests the link table's records, chains and free list, then the key pairs and the evaluation
 * context that go with them. Each LinkTableTest starts on a new, empty table that is freed
 * afterwards, and its helpers take records, link them at both chain heads and collect a chain by
 * walking it. Several tests write damage straight into a record or the free head, then expect a
 * posted error and no harm to the records in use. The error state outlives a single check, so
 * tests that go on after a failure clear it first.
 */
#include "store/link_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "store/damage_flags.h"
#include "store/evaluation_context.h"

namespace korvel {
namespace {

class LinkTableTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(NewLinkTable()); }
  void TearDown() override { FreeLinkTable(); }

  // Gives a record that is in no chain yet; Add goes on to link it.
  static LinkIndex Take(int32_t dependent, int32_t target) {
    LinkIndex index = kNoLink;
    EXPECT_TRUE(TakeLinkRecord(dependent, target, kDataContextKey, kValueLinkKey, &index));
    return index;
  }
  // A link put at the head of both chains.
  LinkIndex Add(int32_t dependent, int32_t target) {
    const LinkIndex index = Take(dependent, target);
    EXPECT_TRUE(LinkAtChainHead(index, LinkChain::Dependent, &dependentHead));
    EXPECT_TRUE(LinkAtChainHead(index, LinkChain::Target, &targetHead));
    return index;
  }
  // Expects the walk to reach the end of the chain, so it suits undamaged chains only.
  static std::vector<LinkIndex> Chain(LinkIndex head, LinkChain chain) {
    std::vector<LinkIndex> indices;
    EXPECT_TRUE(WalkLinkChain(head, chain, [&](LinkIndex index, const DependencyLink&) {
      indices.push_back(index);
      return true;
    }));
    return indices;
  }
  // A reference into the table itself, which lets a test damage one field in place.
  static DependencyLink& Record(LinkIndex index) {
    return LinkRecords()[static_cast<size_t>(index)];
  }
  static const LinkTable& Table() { return GetDependencyLinkState().table; }

  // These members stand in for the properties that hold the chain heads on real objects, so the
  // ends can be plain numbers such as 1 and 2.
  LinkIndex dependentHead = kNoLink;
  LinkIndex targetHead = kNoLink;
};

TEST_F(LinkTableTest, RecordsComeInTwentiesAndFreedOnesAreReusedLastFreedFirst) {
  EXPECT_EQ(Table().count, 0);
  EXPECT_EQ(Take(1, 2), 0);
  // The first take grows the table by a whole batch of 20, of which one is now in use.
  EXPECT_EQ(Table().count, 20);
  EXPECT_EQ(Take(1, 2), 1);
  EXPECT_EQ(Take(1, 2), 2);
  FreeLinkRecord(0);
  // The list now runs 2, 0, 3, 4 and so on to 19, which is the order the takes below expect.
  FreeLinkRecord(2);
  EXPECT_EQ(Record(2).contextKey, 0);
  EXPECT_EQ(Record(2).dependent, 0);  // the free list runs through the dependent field
  EXPECT_EQ(Take(1, 2), 2);
  EXPECT_EQ(Take(1, 2), 0);
  for (LinkIndex expected = 3; expected < 20; ++expected) EXPECT_EQ(Take(1, 2), expected);
  // All 20 records are in use, so this take adds a second batch and gets its first record.
  EXPECT_EQ(Take(1, 2), 20);
  EXPECT_EQ(Table().count, 40);
  int64_t total = 0;
  LinkTableSize(&total);
  // 40 records of 28 bytes, plus 8 for the count and the free head that precede them in the
  // datafile.
  EXPECT_EQ(total, 28 * 40 + 8);
}

TEST_F(LinkTableTest, NewRecordsHoldTheirKeysAndEnds) {
  LinkIndex index = kNoLink;
  ASSERT_TRUE(TakeLinkRecord(7, 9, kSmootherContextKey, kDisplayLinkKey, &index));
  DependencyLink link;
  ASSERT_TRUE(ReadLink(index, &link));
  EXPECT_EQ(link.contextKey, kSmootherContextKey);
  EXPECT_EQ(link.linkKey, kDisplayLinkKey);
  EXPECT_EQ(link.dependent, 7);
  EXPECT_EQ(link.target, 9);
  EXPECT_EQ(link.nextOfDependent, kNoLink);
  EXPECT_EQ(link.previousOfTarget, kNoLink);
  int32_t target = -1;
  // Starts at 0 so that finding kNoLink afterwards proves the call wrote it.
  LinkIndex next = 0;
  EXPECT_TRUE(LinkTargetAndNext(index, &target, &next));
  EXPECT_EQ(target, 9);
  EXPECT_EQ(next, kNoLink);
  // Asking for the record of kNoLink is an ordinary end of chain: it returns false and posts
  // nothing.
  EXPECT_FALSE(LinkTargetAndNext(kNoLink, &target, &next));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(LinkTableTest, ChainsRunNewestFirstAndUnlinkFromAnyPlace) {
  const LinkIndex a = Add(1, 2);
  const LinkIndex b = Add(1, 2);
  const LinkIndex c = Add(1, 2);
  EXPECT_EQ(Chain(dependentHead, LinkChain::Dependent), (std::vector<LinkIndex>{c, b, a}));
  EXPECT_EQ(Chain(targetHead, LinkChain::Target), (std::vector<LinkIndex>{c, b, a}));
  // Each Add goes in front, so the older record's back index leads to the newer one.
  EXPECT_EQ(Record(a).previousOfTarget, b);
  EXPECT_EQ(Record(c).previousOfDependent, kNoLink);

  // Taking b out of c, b, a has to join both neighbours: c leads on to a, and a leads back to c.
  ASSERT_TRUE(UnlinkFromChain(b, LinkChain::Target, &targetHead));  // the middle
  EXPECT_EQ(Chain(targetHead, LinkChain::Target), (std::vector<LinkIndex>{c, a}));
  EXPECT_EQ(Record(a).previousOfTarget, c);
  // The other chain is untouched.
  EXPECT_EQ(Chain(dependentHead, LinkChain::Dependent), (std::vector<LinkIndex>{c, b, a}));

  ASSERT_TRUE(UnlinkFromChain(c, LinkChain::Target, &targetHead));  // the head
  // Unlinking the head moves the caller's head variable on to the next record.
  EXPECT_EQ(targetHead, a);
  EXPECT_EQ(Record(a).previousOfTarget, kNoLink);
  ASSERT_TRUE(UnlinkFromChain(a, LinkChain::Target, &targetHead));  // the last one
  EXPECT_EQ(targetHead, kNoLink);

  ASSERT_TRUE(UnlinkFromChain(a, LinkChain::Dependent, &dependentHead));  // the end
  EXPECT_EQ(Chain(dependentHead, LinkChain::Dependent), (std::vector<LinkIndex>{c, b}));
  EXPECT_EQ(Record(b).nextOfDependent, kNoLink);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(LinkTableTest, AWalkStopsWhenItsVisitSaysSo) {
  Add(1, 2);
  const LinkIndex b = Add(1, 2);
  Add(1, 2);
  std::vector<LinkIndex> seen;
  EXPECT_TRUE(WalkLinkChain(dependentHead, LinkChain::Dependent,
                            [&](LinkIndex index, const DependencyLink&) {
                              seen.push_back(index);
                              return index != b;
                            }));
  // The chain runs newest first, so b is the second record visited. Stopping early still counts as
  // a successful walk.
  EXPECT_EQ(seen.size(), 2U);
}

// Chains come from stored data: a walk over a damaged one posts 712 and ends.
TEST_F(LinkTableTest, DamagedChainsEndTheWalk) {
  const LinkIndex a = Add(1, 2);
  const LinkIndex b = Add(1, 2);
  struct Case {
    const char* damage;
    void (*apply)(LinkIndex a, LinkIndex b);
  };
  // The chain is b, then a, so each case damages the next index of its last record. The table has
  // 20 records: 20 is the first index past it, and 5 is a record that was never taken.
  const Case cases[] = {
      {"a loop", [](LinkIndex first, LinkIndex last) { Record(first).nextOfDependent = last; }},
      {"an index past the table",
       [](LinkIndex first, LinkIndex) { Record(first).nextOfDependent = 20; }},
      {"a negative index", [](LinkIndex first, LinkIndex) { Record(first).nextOfDependent = -7; }},
      {"a free record", [](LinkIndex first, LinkIndex) { Record(first).nextOfDependent = 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    const DependencyLink saved = Record(a);
    c.apply(a, b);
    int32_t visits = 0;
    // The visit gives up at 100, so a walk caught in a loop would fail the test rather than hang
    // it.
    EXPECT_FALSE(WalkLinkChain(dependentHead, LinkChain::Dependent,
                               [&](LinkIndex, const DependencyLink&) { return ++visits < 100; }));
    // A walk may take no more steps than the table has records.
    EXPECT_LE(visits, 20);
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    EXPECT_TRUE(GetDamageFlags().damaged);
    ClearDamageFlags();
    ClearError();
    // Puts the sound chain back for the next case.
    Record(a) = saved;
  }
}

TEST_F(LinkTableTest, LinkingAtADamagedHeadChangesNothing) {
  const LinkIndex a = Take(1, 2);
  LinkIndex head = 17;  // a free record
  EXPECT_FALSE(LinkAtChainHead(a, LinkChain::Target, &head));
  EXPECT_EQ(head, 17);
  // The refusal comes before any write, so the record is still in no chain.
  EXPECT_EQ(Record(a).nextOfTarget, kNoLink);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

// Whoever keeps unlinking the head of a chain must come to its end, damaged or not.
TEST_F(LinkTableTest, UnlinkingTheHeadMovesItOnPastADamagedNeighbour) {
  const LinkIndex a = Add(1, 2);
  const LinkIndex b = Add(1, 2);
  Record(b).nextOfTarget = 99;
  // The call fails because 99 lies past the table, yet the head must still move off b, or a caller
  // looping on the head would never finish.
  EXPECT_FALSE(UnlinkFromChain(b, LinkChain::Target, &targetHead));
  EXPECT_EQ(targetHead, kNoLink);
  ClearError();

  // Not the head, and its previous record does not lead to it: nothing changes.
  Record(a).previousOfDependent = a;
  EXPECT_FALSE(UnlinkFromChain(a, LinkChain::Dependent, &dependentHead));
  EXPECT_EQ(dependentHead, b);
  EXPECT_EQ(Record(b).nextOfDependent, a);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

TEST_F(LinkTableTest, CheckLinkIndexAcceptsNoneAndIndicesBelowTheCount) {
  Take(1, 2);
  struct Case {
    LinkIndex index;
    bool valid;
  };
  // -1 is kNoLink and passes. One take made 20 records, so 19 is the last valid index and 20 the
  // first bad one.
  for (const Case c : {Case{-1, true}, Case{0, true}, Case{19, true}, Case{20, false},
                       Case{-2, false}, Case{INT32_MIN, false}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(CheckLinkIndex(c.index), c.valid);
    EXPECT_EQ(ErrorPending(), !c.valid);
    // Unlike a damaged walk, a bad index posts the error without setting the damage flag.
    EXPECT_FALSE(GetDamageFlags().damaged);
    ClearError();
  }
}

TEST_F(LinkTableTest, ADamagedFreeListHandsOutNothingInUse) {
  const LinkIndex a = Take(1, 2);
  // Makes a record in use the free head, as a damaged file could.
  MutableDependencyLinkState().table.freeHead = a;
  LinkIndex index = kNoLink;
  EXPECT_FALSE(TakeLinkRecord(3, 4, kDataContextKey, kValueLinkKey, &index));
  EXPECT_EQ(Record(a).dependent, 1);
  // The whole list is dropped, and records 1 to 19 with it, which is why the next take gets index
  // 20 from a new batch.
  EXPECT_EQ(Table().freeHead, kNoLink);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_TRUE(GetDamageFlags().damaged);
  ClearError();
  // With the free list dropped the table grows again.
  EXPECT_EQ(Take(3, 4), 20);
}

TEST_F(LinkTableTest, AFailedGrowthLeavesTheTableAsItWas) {
  FailNextAllocations(1);
  LinkIndex index = kNoLink;
  EXPECT_FALSE(TakeLinkRecord(1, 2, kDataContextKey, kValueLinkKey, &index));
  ClearAllocationFailures();
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  // Neither the count nor the free head may change before the memory is there; the take below then
  // gets index 0 as if nothing had happened.
  EXPECT_EQ(Table().count, 0);
  EXPECT_EQ(Table().freeHead, kNoLink);
  ClearError();
  EXPECT_EQ(Take(1, 2), 0);
}

TEST_F(LinkTableTest, ClearingEmptiesTheTable) {
  Take(1, 2);
  Take(1, 2);
  ClearLinkTable();
  EXPECT_EQ(Table().count, 0);
  EXPECT_EQ(Table().freeHead, kNoLink);
  EXPECT_TRUE(LinkRecords().empty());
  // A cleared table can be used at once, without a call to NewLinkTable.
  EXPECT_EQ(Take(1, 2), 0);
}

TEST(DependencyKeys, TheEightPairs) {
  struct Pair {
    int16_t context;
    int16_t link;
  };
  const Pair pairs[] = {{-13, -12}, {-42, -51}, {-43, -44}, {-50, -49},
                        {-53, -54}, {-55, -56}, {-57, -58}, {-90, -91}};
  for (const Pair& pair : pairs) {
    EXPECT_EQ(LinkKeyOfContext(pair.context), pair.link);
    EXPECT_TRUE(IsContextKey(pair.context));
    EXPECT_TRUE(IsLinkKey(pair.link));
    EXPECT_FALSE(IsContextKey(pair.link));
    // Both keys of a pair give the same index, so one index can stand for the pair.
    EXPECT_EQ(ContextKeyIndex(pair.context), LinkKeyIndex(pair.link));
  }
  // -30 is not a context key, so it has no link key and the answer is 0.
  EXPECT_EQ(LinkKeyOfContext(-30), 0);
  EXPECT_EQ(ContextKeyIndex(0), -1);
}

TEST(EvaluationContext, ComputationsNestAndPutTheSavedPairBack) {
  EXPECT_EQ(CurrentEvaluationContext().object, -1);
  EvaluationContext outer;
  PushDataContext(5, &outer);
  // Each push hands back the pair it replaces; here nothing was being computed, so the saved
  // object is -1.
  EXPECT_EQ(outer.object, -1);
  {
    EvaluationContextScope inner(8, kDisplayContextKey);
    EXPECT_EQ(CurrentEvaluationContext().object, 8);
    EXPECT_EQ(CurrentEvaluationContext().contextKey, kDisplayContextKey);
    EvaluationContext innermost;
    PushSmootherContext(9, &innermost);
    EXPECT_EQ(innermost.object, 8);
    PopEvaluationContext(innermost);
  }
  // The end of the scope has put back object 5 with its data key, with no explicit pop.
  EXPECT_EQ(CurrentEvaluationContext().object, 5);
  EXPECT_EQ(CurrentEvaluationContext().contextKey, kDataContextKey);
  ClearEvaluationContext();
  EXPECT_EQ(CurrentEvaluationContext().object, -1);
  // After a clear, popping still installs the saved pair, here the empty one.
  PopEvaluationContext(outer);
  EXPECT_EQ(CurrentEvaluationContext().object, -1);
}

TEST(EvaluationContext, EachPushInstallsItsOwnKey) {
  using Push = void (*)(int32_t, EvaluationContext*);
  struct Case {
    Push push;
    int16_t key;
  };
  const Case cases[] = {
      {PushDisplayContext, -42},        {PushModelContext, -53},     {PushSmootherContext, -90},
      {PushComputedObjectContext, -50}, {PushRelationContext, -43},  {PushDataContext, -13},
      {PushNameContext, -55},           {PushShortNameContext, -57},
  };
  for (const Case& c : cases) {
    EvaluationContext save;
    c.push(3, &save);
    EXPECT_EQ(CurrentEvaluationContext().contextKey, c.key);
    // Popped in every round, so that no context is left over for the next case.
    PopEvaluationContext(save);
  }
}

}  // namespace
}  // namespace korvel
