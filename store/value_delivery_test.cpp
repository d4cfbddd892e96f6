// Values delivered to objects: written through calls and formula windows, renaming, moving
// and queuing the objects referred to, and sent element by element.

#include "store/value_delivery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/pixel_geometry.h"
#include "lang/list_building.h"
#include "os/headless/headless.h"
#include "platform/event_queue.h"
#include "store/callback_context.h"
#include "store/front_window.h"
#include "store/object_accessors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::DerivedOf;
using fixtures::ListCall;
using fixtures::NumberConstant;
using fixtures::PendingUpdateList;

// Deliveries are seen through ActiveWind, which queues the object the value refers to.
using ValueDelivery = ObjectStoreTest;

CellId ReferenceTo(CellId object) {
  CellId reference = kNoCell;
  EXPECT_TRUE(GetObjectReference(object, &reference));
  return reference;
}

TEST_F(ValueDelivery, AFormulaWindowHandsTheValueToItsFormula) {
  const CellId target = NamedObjectForTest("target");
  OwnedValue reference(ReferenceTo(target));
  SendValueToObject(DerivedOf(Call(281, {}), "d"), reference.id(), kNoCell);
  EXPECT_EQ(PendingUpdateList(), std::vector<CellId>{target});
  // Outside a delivery there is no value.
  CellId value = kNoCell;
  int32_t extra = 0;
  EXPECT_FALSE(GetDeliveredValue(&value, &extra));
}

TEST_F(ValueDelivery, CallsWriteTheValueThroughTheirArguments) {
  const CellId age = NamedObjectForTest("age");
  const CellId height = NamedObjectForTest("height");
  // Obj2Name renames the object referred to.
  OwnedValue name(fixtures::StringOf("weight"));
  SendValueToObject(Call(267, {Call(266, {age})}), name.id(), kNoCell);
  EXPECT_EQ(NameOfObjectForTest(age), "weight");
  // Obj2ViewRect moves its window.
  OwnedValue rect;
  ASSERT_TRUE(RectToValue(PixelRect{10, 20, 110, 220}, rect.out()));
  SendValueToObject(Call(268, {Call(266, {height})}), rect.id(), kNoCell);
  PixelRect moved;
  ASSERT_TRUE(GetObjectViewRect(height, &moved));
  EXPECT_EQ(moved, (PixelRect{10, 20, 110, 220}));
  // Obj2Val forwards the delivery to the object, here a formula window.
  const CellId window = DerivedOf(Call(281, {}), "w");
  OwnedValue reference(ReferenceTo(age));
  SendValueToObject(Call(269, {Call(266, {window})}), reference.id(), kNoCell);
  EXPECT_EQ(PendingUpdateList(), std::vector<CellId>{age});
  // MakeList hands element i to argument i, as far as both go.
  OwnedValue list(fixtures::ListOf({ReferenceTo(height), ReferenceTo(age), ReferenceTo(height)}));
  SendValueToObject(ListCall(173, {DerivedOf(Call(281, {}), "a"), DerivedOf(Call(281, {}), "b")}),
                    list.id(), kNoCell);
  EXPECT_EQ(PendingUpdateList(), (std::vector<CellId>{age, height, age}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ValueDelivery, GetCaseSendsItsArgumentTheValueWithTheCaseReplaced) {
  const CellId x = fixtures::NumberVariable("x", {1, 2, 3});
  OwnedValue seven(NumberCellForTest(7));
  const int beeps = os::Headless().BeepCount();
  SendValueToObject(Call(92, {x, NumberConstant(1)}), seven.id(), kNoCell);
  // The variable's window takes values once variables have windows; until then its kind
  // beeps, as every kind without a receiver does.
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  // A case the value cannot be set at sends nothing.
  OwnedValue list(fixtures::ListOf({NumberCellForTest(1)}));
  SendValueToObject(Call(92, {x, NumberConstant(1)}), list.id(), kNoCell);
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  ClearError();
}

TEST_F(ValueDelivery, ElementwiseSendingNeedsEqualCounts) {
  const CellId a = fixtures::NumberVariable("a", {1});
  const CellId b = fixtures::NumberVariable("b", {2});
  const int beeps = os::Headless().BeepCount();
  SendValuesElementwise(fixtures::MakeBlock(std::vector<int32_t>{a, b}),
                        fixtures::MakeBlock(std::vector<int32_t>{a}));
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  SendJoinedValues(fixtures::MakeBlock(std::vector<int32_t>{a}),
                   fixtures::MakeBlock(std::vector<int32_t>{}));
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 2);
}

}  // namespace
}  // namespace korvel
