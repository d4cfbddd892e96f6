#include "desktop/icon_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/cell_space_passes.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using IconSelection = ObjectStoreTest;

TEST_F(IconSelection, RolesChangeInPlaceAndDeselectingKeepsTheOpenLook) {
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  const CellId c = NamedObjectForTest("c");
  SetIconFlags(b, kIconOpenLookBit, 0);
  SelectIconAsY(a);
  SelectIconAsY(b);
  SelectIconAsX(c);
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b, c}));
  EXPECT_EQ(GetIconFlags(b), kIconOpenLookBit | kIconSelectedBit | kIconYRoleBit);

  SelectIconAsX(a);  // a Y icon turned into an X keeps its place
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b, c}));
  EXPECT_EQ(GetIconFlags(a), kIconSelectedBit | kIconXRoleBit);

  DeselectIcon(b);
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, c}));
  EXPECT_EQ(GetIconFlags(b), kIconOpenLookBit);

  DeselectAllIcons();
  EXPECT_EQ(CountSelectedIcons(), 0);
  EXPECT_EQ(GetIconFlags(a), 0);
  EXPECT_FALSE(HasRuntimeAttribute(a, kIconStateValueAttribute));  // a word of 0 is removed
}

TEST_F(IconSelection, TransferPassesTheRoleOrDeselectsTheSecond) {
  const CellId from = NamedObjectForTest("from");
  const CellId to = NamedObjectForTest("to");
  const CellId other = NamedObjectForTest("other");
  SelectIconAsX(from);
  TransferIconSelection(from, to);
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{to});
  EXPECT_EQ(GetIconFlags(to), kIconSelectedBit | kIconXRoleBit);
  EXPECT_EQ(GetIconFlags(from), 0);

  TransferIconSelection(other, to);  // other is not selected: to is deselected
  EXPECT_EQ(CountSelectedIcons(), 0);
}

std::vector<CellId> walked;

TEST_F(IconSelection, ApplyAfterDeselectWalksACopyOfTheSelection) {
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  SelectIconAsY(a);
  SelectIconAsY(b);
  walked.clear();
  ApplyToEachSelectedAfterDeselect([](CellId object) {
    walked.push_back(object);
    EXPECT_EQ(GetIconFlags(object) & kIconSelectedBit, 0);
    SelectIconAsX(object);  // the routine may select, as the walkers do
  });
  EXPECT_EQ(walked, (std::vector<CellId>{a, b}));
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b}));
}

}  // namespace
}  // namespace korvel
