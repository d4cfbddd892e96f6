#include "store/object_kinds.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/current_window.h"
#include "store/object_values.h"
#include "store/slot_lists.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// Kind 22 (the XY plot) is not built: its rows are the tests' own.
constexpr uint16_t kTestKind = 22;

std::vector<const char*> answered;

void ObjectAnswer() { answered.push_back("object"); }
void ItemAnswer() { answered.push_back("item"); }

class ObjectKinds : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    answered.clear();
  }
};

// A result item is asked of the kind's own routine for items; a kind without one answers the
// item request as any other request.
TEST_F(ObjectKinds, AnItemRequestGoesToTheKindsItemRoutineWhenItHasOne) {
  const CellId plot = NamedObjectForTest("plot", kTestKind);
  {
    SwappedRow objects(ObjectRequestByKind(), kTestKind, ObjectAnswer);
    RequestOfObject(RequestMode::Data, plot);
    RequestResultItem(RequestMode::Data, 1, plot);
    SwappedRow items(ResultItemRequestByKind(), kTestKind, ItemAnswer);
    RequestResultItem(RequestMode::Data, 1, plot);
    RequestOfObject(RequestMode::Data, plot);
  }
  EXPECT_EQ(answered, (std::vector<const char*>{"object", "object", "item", "object"}));
  // The rows went back: the kind answers nothing again.
  RequestResultItem(RequestMode::Data, 1, plot);
  EXPECT_EQ(answered.size(), 4u);
}

CellId windowDuringCompute = kNoCell;

void ComputeInWindow() { windowDuringCompute = GetCurrentWindow(); }

TEST_F(ObjectKinds, AComputedObjectIsMadeInsideTheObjectsWindow) {
  const CellId plot = NamedObjectForTest("plot", kTestKind);
  windowDuringCompute = kNoCell;
  CompileFormulaByKind(plot);
  EXPECT_EQ(windowDuringCompute, kNoCell);
  {
    SwappedRow computed(ComputedObjectByKind(), kTestKind, ComputeInWindow);
    CompileFormulaByKind(plot);
  }
  EXPECT_EQ(windowDuringCompute, plot);
  EXPECT_EQ(GetCurrentWindow(), kNoCell);
}

// What is no window object, and a kind outside a table, answers the table's default.
TEST_F(ObjectKinds, CellsThatAreNoWindowsAndKindsOutsideATableAnswerTheDefault) {
  const CellId number = NumberCellForTest(1);
  EXPECT_EQ(WindowKindOfObject(number), kNoWindowKind);
  EXPECT_EQ(WindowKindOfObject(kNoCell), kNoWindowKind);
  EXPECT_EQ(WindowKindOfObject(NamedObjectForTest("plot", kTestKind)), kTestKind);
  for (int64_t kind : {int64_t{-1}, int64_t{36}, int64_t{kNoWindowKind}}) {
    EXPECT_EQ(ObjectRequestByKind().Lookup(kind), ObjectRequestByKind().Fallback()) << kind;
    EXPECT_EQ(ResultItemOfFunctionByKind().Lookup(kind)(number, 299), -2) << kind;
    EXPECT_EQ(FunctionOfResultItemByKind().Lookup(kind)(number, 0), -1) << kind;
  }
  EXPECT_EQ(ObjectReleaseByCellKind().Lookup(static_cast<int64_t>(CellKind::KindBlockHolder)),
            ObjectReleaseByCellKind().Fallback());
}

}  // namespace
}  // namespace korvel
