// The values of the fixed and dynamic transforms over 1,000 cases with missing values, at
// several slider values, against R's (testdata/transforms/make_transforms.R).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/icon_selection.h"
#include "desktop/sliders.h"
#include "desktop/transform_commands.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/block_fixtures.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr double M = MissingValue;

// kCases is aggregate-initialised, so rows that give their values by position depend on this field
// order. A field added or moved here needs the same change in the included rows, or values land in
// the wrong columns.
struct TransformCase {
  double y, x, u;
  // The dot product yields one number rather than a column, so the test reads dot from the first
  // case alone.
  double log10, negInverse, inverseSqrt, tenPower, dot;
  double boxCox0, boxCox05, boxCox1;
  double mix0, mix05, mix1;
  double tukey05;
  double lagMinus3, lag0, lag3;
};

const TransformCase kCases[] = {
#include "testdata/transforms/transform_values.inc"
};

// Each test starts with a new document holding three variables built from kCases, so element i of
// a result belongs to case i. A test runs a transform, picks up the new variable through the
// selection and compares its numbers with the matching column.
class TransformValues : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    // A fatal failure here keeps the test body from running, so no test works on variables that
    // were not made.
    ASSERT_TRUE(NewDocument());
    ResetTransformState();
    y = fixtures::NumberVariable("y", Column(&TransformCase::y));
    x = fixtures::NumberVariable("x", Column(&TransformCase::x));
    u = fixtures::NumberVariable("u", Column(&TransformCase::u));
  }
  // The member pointer picks the column, so inputs and expected values come out of kCases in the
  // same row order.
  static std::vector<double> Column(double TransformCase::*field) {
    std::vector<double> values;
    for (const TransformCase& c : kCases) values.push_back(c.*field);
    return values;
  }
  // The tests find a transform's result through the selection, so this must be called before
  // anything else changes it. The count is checked with EXPECT because ASSERT cannot be used in a
  // function that returns a value; hence the separate guard for an empty selection.
  static CellId OnlySelected() {
    const std::vector<CellId> selected = SelectedIcons();
    EXPECT_EQ(selected.size(), 1u);
    return selected.empty() ? kNoCell : selected.front();
  }
  // The slider filed first in the folder of the dynamic transform's variable.
  static CellId SliderOf(CellId variable) {
    const CellId folder = GetPropertyOr(variable, kShownInFolderKey, kNoCell);
    const std::vector<int32_t> contents = IdsInProperty(folder, kFolderContentsKey);
    EXPECT_EQ(contents.size(), 2u);
    return contents.empty() ? kNoCell : contents.front();
  }
  static void SetSlider(CellId slider, double value) {
    // SetSliderValue is given no slider, so the slider's window must be entered first.
    EnterWindowPort(slider);
    bool clamped = false;
    bool changed = false;
    SetSliderValue(value, &clamped, &changed);
    // A clamped value would leave the slider at another setting than the one the expected column
    // was computed for.
    EXPECT_FALSE(clamped) << value;
  }
  // Equal to 1e-13 relative (absolute below 1); R's NA and NaN are our missing value or
  // any NaN.
  static void ExpectColumn(const std::vector<double>& made, double TransformCase::*field,
                           const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<double> expected = Column(field);
    // The loop indexes both vectors by the same i, so a length mismatch must stop here.
    ASSERT_EQ(made.size(), expected.size());
    int wrong = 0;
    // Stops after five wrong cases, so that a broken formula does not report all of them.
    for (size_t i = 0; i < made.size() && wrong < 5; ++i) {
      if (std::isnan(expected[i])) {
        if (!std::isnan(made[i])) ++wrong;
        EXPECT_TRUE(std::isnan(made[i])) << "case " << i + 1 << ": " << made[i];
        continue;
      }
      // An expected 250 allows 2.5e-11, while an expected 0.01 still allows 1e-13.
      const double tolerance = 1e-13 * std::max(1.0, std::fabs(expected[i]));
      // Written as a negated <= so that a NaN where a number is expected counts as wrong; a plain
      // > would be false for it.
      if (!(std::fabs(made[i] - expected[i]) <= tolerance)) ++wrong;
      EXPECT_NEAR(made[i], expected[i], tolerance) << "case " << i + 1;
    }
  }
  CellId y = kNoCell;
  CellId x = kNoCell;
  CellId u = kNoCell;
};

TEST_F(TransformValues, FixedFormulasEqualRs) {
  ASSERT_EQ(std::size(kCases), 1000u);
  // MakeTransformVariables is passed no variable, so y has to be the selection; the later calls
  // name their variables.
  SelectOnlyIcon(y);
  MakeTransformVariables(38);
  ExpectColumn(fixtures::NumbersOfObject(OnlySelected()), &TransformCase::log10, "log");
  TransformNegInverse(y, kNoCell);
  ExpectColumn(fixtures::NumbersOfObject(OnlySelected()), &TransformCase::negInverse, "-1/y");
  TransformInverseSqrt(y, kNoCell);
  ExpectColumn(fixtures::NumbersOfObject(OnlySelected()), &TransformCase::inverseSqrt, "1/sqrt(y)");
  TransformTenPower(y, kNoCell);
  ExpectColumn(fixtures::NumbersOfObject(OnlySelected()), &TransformCase::tenPower, "10^y");
  TransformDotProduct(y, x, kNoCell);
  const std::vector<double> dot = fixtures::NumbersOfObject(OnlySelected());
  // Guards dot[0] below, whose tolerance is purely relative, without the floor of 1 that
  // ExpectColumn uses.
  ASSERT_EQ(dot.size(), 1u);
  EXPECT_NEAR(dot[0], kCases[0].dot, 1e-13 * std::fabs(kCases[0].dot));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(TransformValues, DynamicTransformsEqualRsAtEachSliderValue) {
  struct Setting {
    double value;
    double TransformCase::*field;
  };
  // All settings go to the same variable in turn, so each comparison after the first also shows
  // that moving the slider recomputes the values.
  const auto check = [this](CellId made, std::initializer_list<Setting> settings,
                            const std::string& what) {
    const CellId slider = SliderOf(made);
    for (const Setting& setting : settings) {
      SetSlider(slider, setting.value);
      ExpectColumn(fixtures::NumbersOfObject(made), setting.field, what + " at " + std::to_string(setting.value));
    }
  };
  TransformBoxCox(y, kNoCell);
  // At 0 the usual power form (y^p - 1)/p would divide by zero, and its limit, the logarithm,
  // applies instead.
  check(OnlySelected(),
        {{0.5, &TransformCase::boxCox05}, {0, &TransformCase::boxCox0},
         {1, &TransformCase::boxCox1}},
        "Box-Cox");
  TransformMixXY(y, x, kNoCell);
  check(OnlySelected(),
        {{0, &TransformCase::mix0}, {0.5, &TransformCase::mix05}, {1, &TransformCase::mix1}},
        "Mix");
  TransformTukeyLambda(u, kNoCell);
  check(OnlySelected(), {{0.5, &TransformCase::tukey05}}, "Tukey");
  TransformLag(y, kNoCell);
  check(OnlySelected(),
        {{-3, &TransformCase::lagMinus3}, {0, &TransformCase::lag0},
         {3, &TransformCase::lag3}},
        "Lag");
  EXPECT_FALSE(ErrorPending());
}

// Saved and opened again, the dynamic transforms keep their folders, sliders, trees and the
// values at the sliders' settings.
TEST_F(TransformValues, DynamicTransformsComeBackFromTheirDatafile) {
  // What is noted before saving, held as plain text and numbers to compare after the reopen. The
  // variable's id is used again then, so it must still name the same object.
  struct Made {
    CellId variable;
    double setting;
    double TransformCase::*field;
    std::string tree;
    std::string folder;
  };
  std::vector<Made> made;
  // Call this straight after a transform, while its variable is the only one selected. The slider
  // is moved before the tree is read, so the text belongs to that setting.
  const auto note = [&made](double setting, double TransformCase::*field) {
    const CellId variable = OnlySelected();
    SetSlider(SliderOf(variable), setting);
    made.push_back({variable, setting, field,
                    fixtures::TreeText(GetPropertyOr(variable, kComputedObjectKey, kNoCell)),
                    NameOfObjectForTest(GetPropertyOr(variable, kShownInFolderKey, kNoCell))});
  };
  TransformBoxCox(y, kNoCell);
  note(0.5, &TransformCase::boxCox05);
  TransformMixXY(y, x, kNoCell);
  note(0.5, &TransformCase::mix05);
  TransformTukeyLambda(u, kNoCell);
  note(0.5, &TransformCase::tukey05);
  TransformLag(y, kNoCell);
  note(3, &TransformCase::lag3);
  ASSERT_FALSE(ErrorPending());
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("transforms.kvl")))
      << GetErrorState().errorCode;
  for (const Made& m : made) {
    SCOPED_TRACE(m.folder);
    const CellId folder = GetPropertyOr(m.variable, kShownInFolderKey, kNoCell);
    EXPECT_EQ(NameOfObjectForTest(folder), m.folder);
    EXPECT_EQ(NameOfObjectForTest(GetPropertyOr(folder, kShownInFolderKey, kNoCell)), "Derived");
    EXPECT_EQ(fixtures::TreeText(GetPropertyOr(m.variable, kComputedObjectKey, kNoCell)), m.tree);
    // No slider is touched after the reopen, so the column matches only if the saved setting came
    // back; a lag returning at 0 instead of 3 would fail against lag3.
    ExpectColumn(fixtures::NumbersOfObject(m.variable), m.field, "reopened");
  }
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
