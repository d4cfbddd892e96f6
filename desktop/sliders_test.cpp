#include "desktop/sliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "desktop/document_objects.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/window_kinds.h"
#include "testing/object_store.h"
#include "store/current_window.h"
#include "store/object_creators.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/record_walker.h"
#include "testing/counted_text.h"
#include "store/cell_constructors.h"
#include "store/document.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

using fixtures::Counted;

class SliderLayout : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
  }
  // A block as a new slider has it, with its value in a number cell of its own.
  SliderStateBlock NewBlock(double value) {
    SliderStateBlock block;
    block.head.kind = kSliderKind;
    EXPECT_TRUE(NewNumberCell(&value, &block.value));
    block.scale.tickCount = 4;
    block.scale.valueStep = 0.5;
    block.scale.firstValue = -1.0;
    block.scale.fixedNotation = 1;
    block.scale.digits = 2;
    return block;
  }
};

// The track of a 200-pixel content runs from 10 to 189: 179 pixels over the range 0 to 2,
// one interval of 0.5 is 44.75 pixels, 45 rounded; the value 1 sits at the pointer, 100, and
// the first tick is stepped back to within one spacing of the track's left end.
TEST_F(SliderLayout, ANewSliderShowsOneWithTicksEveryHalfOverZeroToTwo) {
  SliderStateBlock block = NewBlock(1.0);
  LayoutSliderIn(&block, PixelRect{0, 0, 80, 200});
  EXPECT_EQ(block.pointerH, 100);
  EXPECT_EQ(block.scale.low, 0.0);
  EXPECT_EQ(block.scale.high, 2.0);
  EXPECT_EQ(block.scale.startPixel, 10);
  EXPECT_EQ(block.scale.endPixel, 189);
  EXPECT_EQ(block.scale.labelPos, 80 - 23);
  EXPECT_EQ(block.scale.linePos, 80 - 40);
  EXPECT_EQ(block.scale.pixelStep, 45);
  // t = 1, pixel 100, k = (100 - 10) / 45 = 2: first tick at 10, value 0.
  EXPECT_EQ(block.scale.origin, 10);
  EXPECT_EQ(block.scale.firstValue, 0.0);
}

// The Part's formulas, transcribed, over values, intervals and widths.
TEST_F(SliderLayout, TheFirstTickFollowsTheFormulaAtEveryValue) {
  struct Case {
    double value;
    double interval;
    double halfRange;
    int16_t width;
  };
  const Case cases[] = {{1.0, 0.5, 1.0, 200}, {0.3, 0.5, 1.0, 200}, {-7.25, 1.0, 3.0, 311},
                        {123.4, 10.0, 40.0, 150}, {2.6, 0.25, 0.5, 97}};
  for (const Case& c : cases) {
    SliderStateBlock block = NewBlock(c.value);
    block.scale.valueStep = c.interval;
    block.halfRange = c.halfRange;
    LayoutSliderIn(&block, PixelRect{0, 0, 80, c.width});
    const int32_t pointer = c.width / 2;
    const int32_t left = 10;
    const int32_t right = c.width - 11;
    const double exact = static_cast<double>(right - left) / (2 * c.halfRange) * c.interval;
    int32_t spacing = static_cast<int32_t>(std::floor(exact + 0.5));
    if (spacing < 1 || spacing >= 32767) spacing = 1;
    const double t = std::floor(c.value / c.interval) * c.interval;
    const int32_t pixel =
        pointer - static_cast<int32_t>(std::floor((c.value - t) / c.interval * spacing + 0.5));
    const int32_t k = (pixel - left) / spacing;
    EXPECT_EQ(block.scale.pixelStep, spacing) << c.value;
    EXPECT_EQ(block.scale.origin, pixel - k * spacing) << c.value;
    EXPECT_EQ(block.scale.firstValue, t - k * c.interval) << c.value;
  }
}

// One interval narrower than a pixel, a zero interval, a zero half range and a missing value
// all lay out ticks 1 pixel apart, and nothing goes beyond the 16-bit fields.
TEST_F(SliderLayout, ANarrowOrDegenerateSliderDrawsTicksOnePixelApart) {
  SliderStateBlock narrow = NewBlock(1.0);
  narrow.halfRange = 1000;
  LayoutSliderIn(&narrow, PixelRect{0, 0, 80, 60});
  EXPECT_EQ(narrow.scale.pixelStep, 1);

  SliderStateBlock zeroInterval = NewBlock(1.0);
  zeroInterval.scale.valueStep = 0;
  LayoutSliderIn(&zeroInterval, PixelRect{0, 0, 80, 200});
  EXPECT_EQ(zeroInterval.scale.pixelStep, 1);

  SliderStateBlock zeroRange = NewBlock(1.0);
  zeroRange.halfRange = 0;
  LayoutSliderIn(&zeroRange, PixelRect{0, 0, 80, 200});
  EXPECT_EQ(zeroRange.scale.pixelStep, 1);

  SliderStateBlock missing = NewBlock(MissingValue);
  LayoutSliderIn(&missing, PixelRect{0, 0, 80, 200});
  EXPECT_EQ(missing.scale.pixelStep, 1);

  // A value 2^40 intervals from zero: the first tick still lies on the track.
  SliderStateBlock far = NewBlock(std::ldexp(1.0, 40) + 0.25);
  LayoutSliderIn(&far, PixelRect{0, 0, 80, 200});
  EXPECT_GE(far.scale.origin, far.scale.startPixel);
  EXPECT_LT(far.scale.origin, far.scale.startPixel + far.scale.pixelStep);
}

class SliderValues : public SliderLayout {
 protected:
  void SetUp() override {
    SliderLayout::SetUp();
    WindowKindCreators().Fill(kSliderKind, CreateSliderWindow);
    RecordVisitors().windowStates.Fill(kSliderKind, SliderStateVisitor);
  }
  void TearDown() override {
    LeaveWindowPort();
    SliderLayout::TearDown();
    ResetObjectCreators();
    RecordVisitors().windowStates.Clear();
  }
  static SliderStateBlock BlockOf(CellId slider) {
    EnterWindowPort(slider);
    SliderStateBlock block;
    EXPECT_TRUE(ReadCurrentSlider(&block));
    return block;
  }
  static double ValueOf(CellId slider) {
    EnterWindowPort(slider);
    double value = 0;
    EXPECT_TRUE(GetSliderValue(&value));
    return value;
  }
  static void Set(CellId slider, double value, bool* clamped, bool* changed) {
    EnterWindowPort(slider);
    SetSliderValue(value, clamped, changed);
  }
};

TEST_F(SliderValues, ANewSliderHoldsTheSharedOneAndItsBlockAsCreated) {
  CellId slider = kNoCell;
  ASSERT_TRUE(MakeSlider(Counted("s"), &slider));
  const SliderStateBlock block = BlockOf(slider);
  EXPECT_EQ(block.flags, 1);
  EXPECT_EQ(block.limitsOn, 0);
  EXPECT_EQ(block.second, kNoCell);
  EXPECT_EQ(block.scale.tickCount, 4);
  EXPECT_EQ(block.scale.valueStep, 0.5);
  EXPECT_EQ(block.scale.firstValue, -1.0);
  EXPECT_EQ(block.scale.fixedNotation, 1);
  EXPECT_EQ(block.scale.digits, 2);
  EXPECT_EQ(block.halfRange, 1.0);
  EXPECT_EQ(block.reserved144, 1);
  EXPECT_EQ(block.reserved148, -1);
  EXPECT_EQ(block.reserved152, -1);
  EXPECT_EQ(ValueOf(slider), 1.0);
  // The shared constant is never written: a new value takes a cell of its own.
  bool clamped = false;
  bool changed = false;
  Set(slider, 3.5, &clamped, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(ValueOf(slider), 3.5);
  EXPECT_NE(BlockOf(slider).value, block.value);
  EXPECT_EQ(GetCellNumber(block.value), 1.0);
  EXPECT_EQ(BlockOf(slider).changed, 1);
}

// Limits 0 and 10: 12 becomes 10, clamped; setting 10 again changes nothing; a missing value
// is left alone; with the pair gone the limits are off.
TEST_F(SliderValues, LimitsClampAndTheSameValueChangesNothing) {
  CellId slider = kNoCell;
  ASSERT_TRUE(MakeSliderWithLimits(Counted("s"), 0, 10, &slider));
  double lower = 0;
  double upper = 0;
  ASSERT_TRUE(GetSliderLimits(slider, &lower, &upper));
  EXPECT_EQ(lower, 0.0);
  EXPECT_EQ(upper, 10.0);
  bool clamped = false;
  bool changed = false;
  Set(slider, 12, &clamped, &changed);
  EXPECT_TRUE(clamped);
  EXPECT_TRUE(changed);
  EXPECT_EQ(ValueOf(slider), 10.0);
  const CellId cell = BlockOf(slider).value;
  Set(slider, 10, &clamped, &changed);
  EXPECT_TRUE(clamped == false && changed == false);
  EXPECT_EQ(BlockOf(slider).value, cell);
  Set(slider, -4, &clamped, &changed);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(ValueOf(slider), 0.0);
  // The cell the slider alone holds takes the number in place.
  EXPECT_EQ(BlockOf(slider).value, cell);
  Set(slider, MissingValue, &clamped, &changed);
  EXPECT_FALSE(clamped);
  EXPECT_TRUE(std::isnan(ValueOf(slider)));
  ASSERT_TRUE(RemoveProperty(slider, kSliderLimitsKey));
  Set(slider, 12, &clamped, &changed);
  EXPECT_FALSE(clamped);
  EXPECT_EQ(ValueOf(slider), 12.0);
  EXPECT_EQ(BlockOf(slider).limitsOn, 0);
}

// From a damaged file the value cell may be no number: a new number cell replaces it.
TEST_F(SliderValues, AValueCellThatIsNoNumberIsReplaced) {
  CellId slider = kNoCell;
  ASSERT_TRUE(MakeSlider(Counted("s"), &slider));
  EnterWindowPort(slider);
  SliderStateBlock block;
  ASSERT_TRUE(ReadCurrentSlider(&block));
  const double first = 1;
  const double second = 2;
  CellId pair = kNoCell;
  ASSERT_TRUE(NewFloatPairCell(&first, &second, &pair));
  ReleaseCellIfAny(block.value);
  block.value = pair;
  WriteCurrentSlider(block);
  bool clamped = false;
  bool changed = false;
  Set(slider, 7, &clamped, &changed);
  EXPECT_TRUE(changed);
  EXPECT_NE(BlockOf(slider).value, pair);
  EXPECT_EQ(ValueOf(slider), 7.0);
}

TEST_F(SliderValues, DoublingTwiceQuadruplesTheRangeAndTheInterval) {
  CellId slider = kNoCell;
  ASSERT_TRUE(MakeSliderWithLimitsAndInterval(Counted("s"), -5, 5, 0.25, &slider));
  EXPECT_EQ(BlockOf(slider).scale.valueStep, 0.25);
  EXPECT_EQ(BlockOf(slider).halfRange, 0.5);
  EnterWindowPort(slider);
  DoubleSliderRange();
  DoubleSliderRange();
  EXPECT_EQ(BlockOf(slider).scale.valueStep, 1.0);
  EXPECT_EQ(BlockOf(slider).halfRange, 2.0);
  HalveSliderRange();
  EXPECT_EQ(BlockOf(slider).scale.valueStep, 0.5);
}

TEST_F(SliderValues, SavedAndReopenedTheBlockTheLimitsAndTheValueAreKept) {
  CellId slider = kNoCell;
  ASSERT_TRUE(MakeSliderWithLimits(Counted("s"), -2, 8, &slider));
  bool clamped = false;
  bool changed = false;
  Set(slider, 6.25, &clamped, &changed);
  EnterWindowPort(slider);
  CommitSlider();
  EXPECT_EQ(BlockOf(slider).changed, 0);
  const SliderStateBlock before = BlockOf(slider);
  LeaveWindowPort();
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("slider.kvl")));
  const SliderStateBlock after = BlockOf(slider);
  EXPECT_EQ(std::memcmp(&before.flags, &after.flags, offsetof(SliderStateBlock, value) - 14), 0);
  EXPECT_EQ(std::memcmp(&before.speed, &after.speed, sizeof before - offsetof(SliderStateBlock, speed)),
            0);
  EXPECT_EQ(ValueOf(slider), 6.25);
  double lower = 0;
  double upper = 0;
  ASSERT_TRUE(GetSliderLimits(slider, &lower, &upper));
  EXPECT_EQ(lower, -2.0);
  EXPECT_EQ(upper, 8.0);
}

// Data > New > Slider asks for the name, "Slider" offered, and files what it makes.
TEST_F(SliderValues, TheNewSliderCommandAsksTheNameAndMakesTheSlider) {
  os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Type(5, "speed"),
                                                        os::DialogAction::Enter()});
  NewSliderCommand();
  const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kTextPromptTemplate);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->snapshots.front().Item(3).text, "Please name the new sliding variable.");
  EXPECT_EQ(run->snapshots.front().Item(5).text, "Slider");
  int found = 0;
  ForEachDocumentObject([&](CellId object) {
    if (IsSliderObject(object) && NameOfObjectForTest(object) == "speed") ++found;
  });
  EXPECT_EQ(found, 1);
  // Cancelled, nothing is made.
  os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Click(2)});
  NewSliderCommand();
  int sliders = 0;
  ForEachDocumentObject([&](CellId object) { sliders += IsSliderObject(object) ? 1 : 0; });
  EXPECT_EQ(sliders, 1);
}

}  // namespace
}  // namespace korvel
