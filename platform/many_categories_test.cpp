// The question before a window for a variable with many categories: asked from the
// threshold (long preference 0) on, not one below; No is a silent cancel; the category
// mapping is let go on every path, so the cells and the cached mapping's count stay.

#include "platform/many_categories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "platform/error_alerts.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

// A variable of five cases with the given number of different texts.
CellId VariableWithCategories(int32_t categories) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < 5; ++i) texts.push_back(std::string(1, static_cast<char>('a' + i % categories)));
  return fixtures::VariableOf("Colour", fixtures::TextsOf(texts), fixtures::RelationOf(5));
}

class ManyCategories : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    os::Headless().ClearMessageBoxLog();
  }
  static size_t Questions() { return os::Headless().MessageBoxLog().size(); }
};

TEST_F(ManyCategories, TheThresholdNumberAsksAndOneFewerDoesNot) {
  SetLongPreference(0, 4);
  EXPECT_TRUE(ConfirmManyCategories(VariableWithCategories(3)));
  EXPECT_EQ(Questions(), 0u);
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  EXPECT_TRUE(ConfirmManyCategories(VariableWithCategories(4)));
  ASSERT_EQ(Questions(), 1u);
  EXPECT_EQ(os::Headless().MessageBoxLog()[0].text,
            "The variable Colour has 4 categories. Should I continue ?");
  EXPECT_EQ(os::Headless().MessageBoxLog()[0].kind, os::MessageBoxKind::WarningYesNo);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ManyCategories, TheDefaultThresholdIsFifty) {
  EXPECT_EQ(GetLongPreference(0), 50);
  EXPECT_TRUE(ConfirmManyCategories(VariableWithCategories(5)));
  EXPECT_EQ(Questions(), 0u);
}

TEST_F(ManyCategories, NoIsASilentCancel) {
  SetLongPreference(0, 2);
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  EXPECT_FALSE(ConfirmManyCategories(VariableWithCategories(2)));
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, 716);
  os::Headless().ClearMessageBoxLog();
  ShowPendingError();
  EXPECT_EQ(Questions(), 0u);
  EXPECT_TRUE(os::Headless().Dialogs().Log().empty());
  ClearError();
}

TEST_F(ManyCategories, WithoutCategoriesOrWithAnErrorPendingTheAnswerIsNo) {
  SetLongPreference(0, 1);
  const CellId loose = NamedObjectForTest("loose");
  EXPECT_FALSE(ConfirmManyCategories(loose));
  const CellId variable = VariableWithCategories(3);
  PostError(kOutOfMemory);
  EXPECT_FALSE(ConfirmManyCategories(variable));
  EXPECT_EQ(Questions(), 0u);
  ClearError();
}

// After the first call has cached the mapping in -17, every path (below the threshold, Yes,
// No) leaves the live cells and the mapping's references as they were.
TEST_F(ManyCategories, TheMappingIsReleasedOnEveryPath) {
  const CellId variable = VariableWithCategories(3);
  SetLongPreference(0, 10);
  ASSERT_TRUE(ConfirmManyCategories(variable));
  const CellId mapping = GetPropertyOr(variable, kCachedCategoriesKey, kNoCell);
  ASSERT_NE(mapping, kNoCell);
  const size_t cells = LiveCells().size();
  const uint16_t references = GetCellRefCount(mapping);
  ASSERT_TRUE(ConfirmManyCategories(variable));
  SetLongPreference(0, 3);
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  ASSERT_TRUE(ConfirmManyCategories(variable));
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  ASSERT_FALSE(ConfirmManyCategories(variable));
  ClearError();
  EXPECT_EQ(LiveCells().size(), cells);
  EXPECT_EQ(GetCellRefCount(mapping), references);
}

}  // namespace
}  // namespace korvel
