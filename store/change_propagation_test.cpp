#include "store/change_propagation.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "plots/smoother_queue.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/damage_flags.h"
#include "store/dependency_links.h"
#include "store/evaluation_context.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/window_update.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class ChangePropagation : public ObjectStoreTest {
 protected:
  // A window object of the kind with a state block of the size; byte 13 is its
  // automatic-update flag.
  static CellId Window(uint16_t kind, int32_t size, uint8_t automaticUpdate) {
    const CellId object = WindowObjectForTest(kind, size);
    int32_t block = kNoBlock;
    EXPECT_TRUE(GetProperty(object, kWindowStateKey, &block));
    EXPECT_TRUE(WriteBlockByte(block, kAutomaticUpdateOffset, automaticUpdate));
    return object;
  }
  // The object computes its data from a number it keeps in -96.
  static void CacheData(CellId object) {
    EXPECT_TRUE(AddProperty(object, kCachedDataKey, NumberCellForTest(1)));
  }
  static void Reads(CellId dependent, PropertyKey contextKey, CellId target,
                    void (*record)(CellId) = RecordValueDependency) {
    EvaluationContextScope computing(dependent, contextKey);
    record(target);
  }
  static uint8_t UpdateStateOf(CellId window) {
    EnterWindowPort(window);
    const uint8_t state = GetWindowUpdateState();
    LeaveWindowPort();
    return state;
  }
  static uint64_t HandlerRuns() { return GetDependencyLinkState().handlerRuns; }
};

// A variable A feeds a derived variable B, which a histogram P shows.
TEST_F(ChangePropagation, AChangeOfAReachesTheDerivedVariableAndThePlotShowingIt) {
  struct Case {
    uint8_t automaticUpdate;
    uint8_t stateAfter;
  };
  for (const Case c : {Case{0, kWindowInputsChanged}, Case{1, kWindowUpdateRequested}}) {
    SCOPED_TRACE(c.automaticUpdate);
    const CellId a = ObjectCellForTest();
    const CellId b = Window(15, 48, 0);
    const CellId p = Window(23, 320, c.automaticUpdate);
    CacheData(b);
    Reads(b, kDataContextKey, a);
    Reads(p, kDisplayContextKey, b);
    EnterWindowPort(p);
    SetWindowUpdateState(kWindowUpToDate);
    LeaveWindowPort();
    FlushWindowStateCache();
    ASSERT_EQ(UpdateStateOf(p), kWindowUpToDate);

    const uint64_t runs = HandlerRuns();
    PropagateValueChange(a);
    EXPECT_EQ(HandlerRuns() - runs, 2U);
    // The plot's handler ran before B's caches were flushed: the flush wrote the plot's
    // state back into its block.
    EXPECT_EQ(StoredStateByteForTest(p, kUpdateStateOffset),
              kWindowUpdateRequested);  // a histogram
    EXPECT_EQ(StoredStateByteForTest(p, kPlotFlagsOffset) & 0xC0,
              c.automaticUpdate == 0 ? 0x40 : 0x00);
    EXPECT_EQ(UpdateStateOf(p), c.stateAfter);
    EXPECT_FALSE(HasProperty(b, kCachedDataKey));
    EXPECT_FALSE(HasProperty(a, kValueLinkKey));
    EXPECT_FALSE(HasProperty(b, kDataContextKey));
    EXPECT_FALSE(HasProperty(b, kValueLinkKey));
    EXPECT_FALSE(HasProperty(p, kDisplayContextKey));
    EXPECT_EQ(LiveLinkCount(), 0);
    EXPECT_FALSE(ErrorPending());
  }
}

// A -> B, A -> C, B -> D, C -> D, and a window showing D.
TEST_F(ChangePropagation, EveryDependentIsReachedExactlyOnce) {
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  const CellId c = ObjectCellForTest();
  const CellId d = ObjectCellForTest();
  const CellId p = Window(20, 56, 0);
  for (const CellId object : {b, c, d}) CacheData(object);
  Reads(b, kDataContextKey, a);
  Reads(c, kDataContextKey, a);
  Reads(d, kDataContextKey, b);
  Reads(d, kDataContextKey, c);
  Reads(p, kDisplayContextKey, d);
  Reads(p, kDisplayContextKey, b);
  const uint64_t runs = HandlerRuns();
  PropagateValueChange(a);
  EXPECT_EQ(HandlerRuns() - runs, 4U);
  for (const CellId object : {b, c, d}) EXPECT_FALSE(HasProperty(object, kCachedDataKey));
  EXPECT_EQ(UpdateStateOf(p), kWindowInputsChanged);
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_FALSE(ErrorPending());
}

// A walk that recursed as deep as the chain would overflow the stack here.
TEST_F(ChangePropagation, AChainAndAFanOfAHundredThousandDependents) {
  constexpr int32_t kDependents = 100000;
  for (const bool chain : {true, false}) {
    SCOPED_TRACE(chain ? "chain" : "fan");
    const CellId source = ObjectCellForTest();
    std::vector<CellId> dependents;
    CellId previous = source;
    for (int32_t i = 0; i < kDependents; ++i) {
      const CellId object = ObjectCellForTest();
      CacheData(object);
      Reads(object, kDataContextKey, chain ? previous : source);
      dependents.push_back(object);
      previous = object;
    }
    ASSERT_EQ(LiveLinkCount(), kDependents);
    const uint64_t runs = HandlerRuns();
    PropagateValueChange(source);
    EXPECT_EQ(HandlerRuns() - runs, static_cast<uint64_t>(kDependents));
    EXPECT_EQ(LiveLinkCount(), 0);
    for (const CellId object : dependents) {
      if (HasProperty(object, kCachedDataKey) || HasProperty(object, kDataContextKey)) {
        ADD_FAILURE() << "object " << object << " kept its cache or its links";
        break;
      }
    }
    EXPECT_FALSE(ErrorPending());
  }
}

// The compiler refuses circular formulas, but a damaged or crafted file may hold a cycle.
TEST_F(ChangePropagation, ACycleOfLinksEnds) {
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  CacheData(a);
  CacheData(b);
  Reads(b, kDataContextKey, a);
  Reads(a, kDataContextKey, b);
  const CellId p = Window(22, 376, 0);
  const CellId q = Window(22, 376, 0);
  Reads(p, kDisplayContextKey, q, RecordDisplayDependency);
  Reads(q, kDisplayContextKey, p, RecordDisplayDependency);
  Reads(p, kDisplayContextKey, a);
  const CellId self = ObjectCellForTest();
  AddDependencyLink(self, self, kDataContextKey, kValueLinkKey);

  const uint64_t runs = HandlerRuns();
  PropagateValueChange(a);
  // The plots, each finding the other's link to it while it runs; then B, and A itself,
  // which finds B's link to it while B runs.
  EXPECT_EQ(HandlerRuns() - runs, 4U);
  EXPECT_FALSE(HasProperty(a, kCachedDataKey));
  EXPECT_FALSE(HasProperty(b, kCachedDataKey));
  EXPECT_EQ(UpdateStateOf(p), kWindowInputsChanged);
  EXPECT_EQ(UpdateStateOf(q), kWindowInputsChanged);
  PropagateValueChange(self);
  EXPECT_FALSE(HasProperty(self, kValueLinkKey));
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_FALSE(ErrorPending());
}

// A handler drops its object's links, the one it was given among them; when that link is
// still at the head of its chain afterwards, the walk would take it again for ever.
TEST_F(ChangePropagation, ALinkAHandlerLeftAtTheHeadIsRemoved) {
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  Reads(b, kDataContextKey, a);
  ASSERT_TRUE(RemoveProperty(b, kDataContextKey));  // B no longer finds its chain
  const CellId freed = ObjectCellForTest();
  Reads(freed, kDataContextKey, a);
  ReleaseCell(freed);                           // a dependent that is gone
  AddDependencyLink(b, a, -30, kValueLinkKey);  // a context without a handler

  PropagateValueChange(a);
  EXPECT_FALSE(HasProperty(a, kValueLinkKey));
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);  // the freed dependent
  EXPECT_TRUE(GetDamageFlags().damaged);
}

// Nothing of propagation stops on a pending error: it only drops and flags.
TEST_F(ChangePropagation, AChangeMadeWhileAnErrorIsPendingReachesEveryDependent) {
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  const CellId p = Window(20, 56, 0);
  CacheData(b);
  Reads(b, kDataContextKey, a);
  Reads(p, kDisplayContextKey, b);
  PostUserCancel();
  PropagateValueChange(a);
  EXPECT_FALSE(HasProperty(b, kCachedDataKey));
  EXPECT_EQ(UpdateStateOf(p), kWindowInputsChanged);
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
}

TEST_F(ChangePropagation, ADamagedChainEnds) {
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "a head that loops" : "a head past the table");
    const CellId a = ObjectCellForTest();
    const CellId b = ObjectCellForTest();
    const CellId d = ObjectCellForTest();
    Reads(b, kDataContextKey, a);
    Reads(d, kDataContextKey, a);
    const LinkIndex head = ChainHeadOf(a, kValueLinkKey);
    if (loop) {
      LinkRecords()[static_cast<size_t>(head)].nextOfTarget = head;
    } else {
      ASSERT_TRUE(SetProperty(a, kValueLinkKey, 5000));
    }
    PropagateValueChange(a);
    EXPECT_FALSE(HasProperty(a, kValueLinkKey));
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    EXPECT_TRUE(GetDamageFlags().damaged);
    ClearError();
    ClearDamageFlags();
  }
}

TEST_F(ChangePropagation, AllChangesAndAllContexts) {
  const CellId target = ObjectCellForTest();
  const CellId window = Window(25, 28, 0);
  const CellId derived = ObjectCellForTest();
  CacheData(derived);
  Reads(derived, kDataContextKey, target);
  Reads(window, kDisplayContextKey, target, RecordNameDependency);
  Reads(window, kDisplayContextKey, target, RecordRelationDependency);
  PropagateAllChanges(target);
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_FALSE(HasProperty(derived, kCachedDataKey));
  EXPECT_EQ(UpdateStateOf(window), kWindowInputsChanged);

  const CellId object = ObjectCellForTest();
  CacheData(object);
  const CellId other = ObjectCellForTest();
  Reads(object, kDataContextKey, target);
  Reads(object, kRelationContextKey, target, RecordRelationDependency);
  Reads(object, kNameContextKey, target, RecordNameDependency);
  Reads(other, kDataContextKey, object);
  CacheData(other);
  InvalidateAllContexts(object);
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_FALSE(HasProperty(object, kCachedDataKey));
  EXPECT_FALSE(HasProperty(other, kCachedDataKey));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ChangePropagation, ContextHandlersByKey) {
  struct Case {
    PropertyKey key;
    InvalidationHandler handler;
  };
  const Case cases[] = {
      {-13, InvalidateData},           {-42, InvalidateDisplay},  {-43, InvalidateRelation},
      {-50, InvalidateComputedObject}, {-53, InvalidateModel},    {-55, InvalidateName},
      {-57, InvalidateShortName},      {-90, InvalidateSmoother},
  };
  for (const Case& c : cases) {
    InvalidationHandler handler = nullptr;
    EXPECT_TRUE(ContextHandler(c.key, &handler));
    EXPECT_EQ(handler, c.handler);
  }
  InvalidationHandler handler = nullptr;
  EXPECT_FALSE(ContextHandler(-12, &handler));
  EXPECT_FALSE(ContextHandler(-30, &handler));
}

// What each handler drops of its object.
TEST_F(ChangePropagation, TheRelationShortNameAndComputedObjectHandlers) {
  const CellId a = ObjectCellForTest();
  const CellId x = ObjectCellForTest();
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationCell(10, &relation));
  ASSERT_TRUE(AddProperty(x, kCachedRelationKey, relation));
  ASSERT_TRUE(AddProperty(x, kShortNameKey, 0x41424300));
  const CellId tree = ObjectCellForTest();
  ASSERT_TRUE(SetComputedObject(x, tree));
  CacheData(x);
  Reads(x, kRelationContextKey, a, RecordRelationDependency);
  Reads(x, kShortNameContextKey, a, RecordShortNameDependency);
  Reads(x, kComputedObjectContextKey, a);
  Reads(x, kModelContextKey, a, RecordModelDependency);

  PropagateRelationChange(a);
  EXPECT_FALSE(HasProperty(x, kCachedRelationKey));
  EXPECT_FALSE(IsLiveCell(relation));
  EXPECT_TRUE(HasProperty(x, kShortNameKey));
  PropagateChange(a, kShortNameLinkKey);
  EXPECT_FALSE(HasProperty(x, kShortNameKey));
  EXPECT_TRUE(HasProperty(x, kComputedObjectKey));
  PropagateValueChange(a);
  EXPECT_FALSE(HasProperty(x, kComputedObjectKey));
  EXPECT_EQ(IdCountInProperty(tree, kUsersListKey), 0);
  EXPECT_TRUE(HasProperty(tree, kDiscardMarkKey));  // queued for the orphan check
  EXPECT_TRUE(HasProperty(x, kCachedDataKey));      // the data caches are not the tree's
  PropagateChange(a, kModelLinkKey);
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_FALSE(ErrorPending());
}

// A smoother computed from a plot is told when the plot changes: its results go, and the
// derived variables computed from them are invalidated in turn.
TEST_F(ChangePropagation, TheSmootherHandler) {
  const CellId plot = Window(22, 376, 0);
  CellId smoother = kNoCell;
  ASSERT_TRUE(NewSmootherCell(kLowessSmoother, &smoother));
  BlockId work = kNoBlock;
  ASSERT_TRUE(NewBlockFromBytes(std::vector<uint8_t>(kWorkRecordBytes), kWorkRecordBytes, &work));
  ASSERT_TRUE(WriteBlockByte(work, kYieldRequestOffset, 1));
  ASSERT_TRUE(AddProperty(smoother, kSmootherWorkKey, work));
  // The published results: n, then x, rough and smooth cells, then a mask block.
  const CellId smooth = NumberCellForTest(2);
  BlockId results = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(5, &results));
  BlockId mask = kNoBlock;
  ASSERT_TRUE(NewBlockOfBytes(3, &mask));
  const int32_t fields[] = {3, NumberCellForTest(0), NumberCellForTest(1), smooth, mask};
  for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(WriteBlockLong(results, i, fields[i]));
  ASSERT_TRUE(AddProperty(smoother, kSmootherResultKey, results));
  // LowessSmooth of the smoother, and a derived variable computed from it.
  CellId call = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(144, &call));
  ASSERT_TRUE(LinkReference(call, smoother, -36));
  CacheData(call);
  const CellId derived = ObjectCellForTest();
  CacheData(derived);
  Reads(derived, kDataContextKey, call);
  Reads(smoother, kSmootherContextKey, plot, RecordDisplayDependency);
  const CellId another = ObjectCellForTest();
  CacheData(another);
  Reads(another, kDataContextKey, smoother, RecordSmootherDependency);

  PropagateDisplayChange(plot);
  EXPECT_FALSE(HasProperty(smoother, kSmootherResultKey));
  EXPECT_FALSE(IsLiveCell(smooth));
  EXPECT_FALSE(CheckBlockId(mask));
  ClearError();
  uint8_t yield = 1;
  ASSERT_TRUE(ReadBlockByte(work, kYieldRequestOffset, &yield));
  EXPECT_EQ(yield, 0);
  EXPECT_FALSE(HasProperty(another, kCachedDataKey));
  EXPECT_FALSE(HasProperty(call, kCachedDataKey));
  EXPECT_FALSE(HasProperty(derived, kCachedDataKey));
  EXPECT_EQ(CurrentSmoother(), kNoCell);
  EXPECT_EQ(LiveLinkCount(), 0);
}

}  // namespace
}  // namespace korvel
