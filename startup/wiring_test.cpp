#include "startup/wiring.h"

#include <gtest/gtest.h>

#include <set>

#include "startup/startup.h"
#include "action/interpreter.h"
#include "analyses/model_caches.h"
#include "desktop/duplicate_icons.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_commands.h"
#include "desktop/object_release.h"
#include "desktop/trash.h"
#include "desktop/window_caches.h"
#include "lang/cached_values.h"
#include "lang/result_variables.h"
#include "platform/event_queue.h"
#include "platform/floating_palettes.h"
#include "platform/scrap.h"
#include "plots/smoother_queue.h"
#include "plots/window_update.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/duplicate.h"
#include "store/locate_walkers.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/store_passes.h"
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

// The store's walks: the whole-store passes, change propagation, the case flags, Duplicate
// and the Locate walkers.
TEST(Wiring, TheStoreWalksHooksHaveTheirListenersInOrder) {
  ResetAllModulesForTest();
  ExpectListeners(WholeStorePassBeginsHook(), {RunDiscardQueue, ReleaseScrapHandles},
                  "WholeStorePassBeginsHook");
  ExpectListeners(RootCellsPassHook(), {RunInterpreterStorePass}, "RootCellsPassHook");
  ExpectListeners(CellsRenumberedHook(), {RenumberDiscardQueue, RemapSelectedIconIds},
                  "CellsRenumberedHook");
  ExpectListeners(DataInvalidatedHook(), {FlushCachedValues}, "DataInvalidatedHook");
  ExpectListeners(DisplayInvalidatedHook(), {NoteObjectInputsChanged}, "DisplayInvalidatedHook");
  ExpectListeners(RelationInvalidatedHook(), {ReleaseCachedValue}, "RelationInvalidatedHook");
  ExpectListeners(ModelInvalidatedHook(), {NotifyModelInputsChanged}, "ModelInvalidatedHook");
  ExpectListeners(SmootherInvalidatedHook(), {TellSmoother}, "SmootherInvalidatedHook");
  ExpectListeners(CaseFlagsChangedHook(), {ColourMarksFromBroadcast}, "CaseFlagsChangedHook");
  ExpectListeners(IconObjectCopiedHook(), {PlaceCopy}, "IconObjectCopiedHook");
  EXPECT_EQ(NewResultVariableUpcall().Get(), NewResultVariableFor);
  ExpectListeners(ObjectLocatedHook(), {SelectLocatedIcon}, "ObjectLocatedHook");
  // No kind names a routine for its first shown object yet; the windows that will have one
  // come with their kinds.
  ExpectRows(FirstShownObjectByKind(), {{}, {}}, "first shown objects");
}

TEST(Wiring, AfterShutDownTheStoreWalksReachNobody) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  EXPECT_EQ(WholeStorePassBeginsHook().Count(), 0u);
  EXPECT_EQ(RootCellsPassHook().Count(), 0u);
  EXPECT_EQ(CellsRenumberedHook().Count(), 0u);
  for (const Hook<CellId>* hook : {&DataInvalidatedHook(), &DisplayInvalidatedHook(),
                                   &RelationInvalidatedHook(), &ModelInvalidatedHook(),
                                   &SmootherInvalidatedHook()}) {
    EXPECT_EQ(hook->Count(), 0u);
  }
  EXPECT_EQ(CaseFlagsChangedHook().Count(), 0u);
  EXPECT_EQ(IconObjectCopiedHook().Count(), 0u);
  EXPECT_FALSE(NewResultVariableUpcall().Wired());
  CellId none = 0;
  EXPECT_FALSE(NewResultVariableUpcall()(kNoCell, &none));
  EXPECT_EQ(none, kNoCell);
  EXPECT_EQ(ObjectLocatedHook().Count(), 0u);
  for (int64_t kind = 0; kind < static_cast<int64_t>(FirstShownObjectTable::kSize); ++kind) {
    EXPECT_FALSE(FirstShownObjectByKind().Filled(kind)) << kind;
  }
  // Told now, with the queue and the selection gone, they touch nothing.
  WholeStorePassBeginsHook().Tell();
  RootCellsPassHook().Tell([](CellId*) { FAIL() << "a root reached after shut-down"; });
  CellsRenumberedHook().Tell();
  ResetAllModulesForTest();
}

}  // namespace
}  // namespace korvel
