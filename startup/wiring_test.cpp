#include "startup/wiring.h"

#include <gtest/gtest.h>

#include <set>

#include "startup/startup.h"
#include "desktop/trash.h"
#include "desktop/window_caches.h"
#include "platform/event_queue.h"
#include "store/cell_constructors.h"
#include "store/interchange_reader.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/object_kinds.h"
#include "store/record_walker.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// The rows of a table by kind that start-up fills, and the rows left to owners not built
// yet; every other row has no routine by design.
struct TableRows {
  std::set<int64_t> filled;
  std::set<int64_t> unbuilt;
};

template <typename Table>
void ExpectRows(const Table& table, const TableRows& rows, const char* name) {
  for (int64_t kind = 0; kind < static_cast<int64_t>(Table::kSize); ++kind) {
    EXPECT_EQ(table.Filled(kind), rows.filled.count(kind) == 1) << name << " row " << kind;
    if (rows.unbuilt.count(kind) == 1) {
      EXPECT_FALSE(table.Filled(kind)) << name << " row " << kind << " is an unbuilt kind's";
    }
  }
}

TEST(Wiring, EveryBuiltKindsCreatorIsFilled) {
  ResetAllModulesForTest();
  // 10 the desktop is made with the document; 17, 30 and 32 have no type code.
  ExpectRows(WindowKindCreators(),
             {{11, 13, 14, 15, 20, 21, 25, 28},
              {12, 16, 18, 19, 22, 23, 24, 26, 27, 29, 31, 33, 34, 35}},
             "creators");
  bool known = false;
  EXPECT_NE(AfterCreateStepOf(21, &known), nullptr);
  for (ObjectTypeCode code : {28, 269, 270, 271}) {
    EXPECT_EQ(AfterCreateStepOf(code, &known), nullptr) << code;
    EXPECT_TRUE(known) << code;
  }
}

template <typename HookType>
void ExpectListeners(const HookType& hook,
                     std::initializer_list<typename HookType::Listener> listeners,
                     const char* name) {
  ASSERT_EQ(hook.Count(), listeners.size()) << name;
  size_t i = 0;
  for (auto listener : listeners) EXPECT_EQ(hook.At(i++), listener) << name << " " << i;
}

TEST(Wiring, EveryHookHasItsListenersInOrder) {
  ResetAllModulesForTest();
  ExpectListeners(ObjectMayBeUnheldHook(), {QueueObjectForDiscard}, "ObjectMayBeUnheldHook");
  ExpectListeners(StoredStateNeededHook(), {FlushWindowCaches}, "StoredStateNeededHook");
  ExpectListeners(ObjectNeedsUpdateHook(), {QueueObjectUpdate}, "ObjectNeedsUpdateHook");
}

// A new object is queued for the orphan check while the listeners are wired; after shut-down
// the event reaches nobody, and no freed queue is touched.
TEST(Wiring, AnEventToldAfterShutDownReachesNobody) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  const int32_t before = GetTrashState().queueCount;
  CellId object = kNoCell;
  ASSERT_TRUE(NewCodedObjectCell(1, &object));
  EXPECT_EQ(GetTrashState().queueCount, before + 1);
  ShutDown();
  const int32_t queued = GetTrashState().queueCount;
  ObjectMayBeUnheldHook().Tell(object);
  StoredStateNeededHook().Tell();
  ObjectNeedsUpdateHook().Tell(object);
  EXPECT_EQ(GetTrashState().queueCount, queued);
  ResetAllModulesForTest();
}

TEST(Wiring, AfterShutDownNoTableOrHookReachesAModule) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  for (int64_t kind = 0; kind < static_cast<int64_t>(WindowKindCreatorTable::kSize); ++kind) {
    EXPECT_FALSE(WindowKindCreators().Filled(kind)) << kind;
  }
  bool known = false;
  EXPECT_EQ(AfterCreateStepOf(21, &known), nullptr);
  EXPECT_EQ(ObjectMayBeUnheldHook().Count(), 0u);
  EXPECT_EQ(StoredStateNeededHook().Count(), 0u);
  EXPECT_EQ(ObjectNeedsUpdateHook().Count(), 0u);
  ResetAllModulesForTest();
}

// The record walker's registry: the layouts' owners and the window kinds whose state blocks
// hold ids. 12, 16, 21, 30, 32 and 33 keep no ids the walker must follow but are not
// described either; the analysis records (2, 5, 13, 14) and the smoother records by code
// (257, 259) wait for their owners.
TEST(Wiring, EveryBuiltRecordOwnerDescribesItsRecords) {
  ResetAllModulesForTest();
  RecordVisitorTables& visitors = RecordVisitors();
  ExpectRows(visitors.layouts, {{2, 3, 5, 6, 7}, {4}}, "record layouts");
  ExpectRows(visitors.windowStates,
             {{13, 14, 15, 20, 25, 28}, {17, 18, 19, 22, 23, 24, 26, 27, 29, 31, 34}},
             "window state visitors");
  ExpectRows(visitors.analysisRecords, {{}, {2, 5, 13, 14}}, "analysis records");
  ExpectRows(visitors.smootherRecords, {{}, {257, 259}}, "smoother records");
}

// Object requests, computed objects, delivered values, default names, outputs and slots by
// window kind, and releases, relations and deliveries by cell kind.
TEST(Wiring, EveryBuiltKindAnswersWhatTheStoreAsks) {
  ResetAllModulesForTest();
  ExpectRows(ObjectRequestByKind(),
             {{13, 14, 15, 20, 28},
              {12, 16, 18, 19, 21, 22, 23, 24, 25, 26, 27, 29, 31, 33, 34, 35}},
             "object requests");
  ExpectRows(ResultItemRequestByKind(), {{20}, {22, 23, 27}}, "result item requests");
  ExpectRows(ComputedObjectByKind(), {{15, 28}, {}}, "computed objects");
  ExpectRows(ValueReceiverByKind(), {{14, 15}, {21, 25, 34}}, "value receivers");
  ExpectRows(DefaultNameByKind(), {{19, 22, 23, 24, 26, 27, 29}, {}}, "default names");
  ExpectRows(ResultItemOfFunctionByKind(), {{20, 22, 23, 27}, {}}, "items of functions");
  ExpectRows(FunctionOfResultItemByKind(), {{20, 22, 23, 27}, {}}, "functions of items");
  ExpectRows(SlotComputationByKind(), {{20}, {}}, "slot computations");
  ExpectRows(DefaultCodeRecordByKind(), {{20}, {}}, "default code records");
  ExpectRows(ObjectReleaseByCellKind(), {{13, 49, 50, 52, 53, 56, 57, 61, 70}, {}},
             "object releases");
  ExpectRows(RelationByCellKind(), {{50}, {}}, "relations by cell kind");
  ExpectRows(ValueDeliveryByCellKind(), {{50}, {}}, "value deliveries by cell kind");
  ExpectRows(InterchangePropertyReaders(),
             {{11, 21, 25},
              {12, 13, 14, 15, 16, 18, 19, 20, 22, 23, 24, 26, 27, 28, 29, 33, 34, 35}},
             "interchange property readers");
  EXPECT_TRUE(DiscardFailedObjectUpcall().Wired());
}

template <typename Table>
void ExpectEmpty(const Table& table, const char* name) {
  for (int64_t kind = 0; kind < static_cast<int64_t>(Table::kSize); ++kind) {
    EXPECT_FALSE(table.Filled(kind)) << name << " row " << kind;
  }
}

TEST(Wiring, AfterShutDownNoKindTableReachesAModule) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  const RecordVisitorTables& visitors = RecordVisitors();
  ExpectEmpty(visitors.layouts, "record layouts");
  ExpectEmpty(visitors.windowStates, "window state visitors");
  ExpectEmpty(visitors.analysisRecords, "analysis records");
  ExpectEmpty(visitors.smootherRecords, "smoother records");
  ExpectEmpty(ObjectRequestByKind(), "object requests");
  ExpectEmpty(ResultItemRequestByKind(), "result item requests");
  ExpectEmpty(ComputedObjectByKind(), "computed objects");
  ExpectEmpty(ValueReceiverByKind(), "value receivers");
  ExpectEmpty(DefaultNameByKind(), "default names");
  ExpectEmpty(ResultItemOfFunctionByKind(), "items of functions");
  ExpectEmpty(FunctionOfResultItemByKind(), "functions of items");
  ExpectEmpty(SlotComputationByKind(), "slot computations");
  ExpectEmpty(DefaultCodeRecordByKind(), "default code records");
  ExpectEmpty(ObjectReleaseByCellKind(), "object releases");
  ExpectEmpty(RelationByCellKind(), "relations by cell kind");
  ExpectEmpty(ValueDeliveryByCellKind(), "value deliveries by cell kind");
  ExpectEmpty(InterchangePropertyReaders(), "interchange property readers");
  EXPECT_FALSE(DiscardFailedObjectUpcall().Wired());
  ResetAllModulesForTest();
}

}  // namespace
}  // namespace korvel
