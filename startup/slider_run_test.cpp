// Sliders in whole runs of the program on the headless backend: a new slider's window laid
// out as it opens, its scale dragged under the pointer with the right button (with and
// without Control), "v" typed twice, a scale let go while moving stopped by Space, and the
// symbols palette put away when a slider comes to the front with the zoom or rectangle tool.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/companion_icons.h"
#include "desktop/sliders.h"
#include "desktop/text_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "lang/value_text.h"
#include "os/headless/headless.h"
#include "os/menu.h"
#include "platform/dialog_templates.h"
#include "platform/floating_palettes.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/palette_records.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_regions.h"
#include "plots/slider_window.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/text_vectors.h"
#include "store/window_update.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"
#include "testing/update_passes_for_test.h"

namespace korvel {
namespace {

using fixtures::Counted;

// Moves at the drag's end, so that the hand is still when it lets go and the scale stays.
constexpr int32_t kStill = 80;

CellId slider = kNoCell;
PixelRect content;
std::vector<SliderStateBlock> seen;
std::vector<double> values;

void Record() {
  SavedWindowState saved;
  EnterWindowPort(slider);
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  seen.push_back(block);
  double value = 0;
  values.push_back(GetSliderValue(&value) ? value : std::nan(""));
}

void MakeAndOpen() {
  ASSERT_TRUE(MakeSlider(Counted("s"), &slider));
  OpenOrSelectObjectWindow(slider, true);
}

void NoteContent() {
  WindowRecordId record = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(slider, &record));
  content = WindowRecordOf(record)->rect;
  Record();
}

void NoteContentAndDragRight() {
  WindowRecordId record = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(slider, &record));
  content = WindowRecordOf(record)->rect;
  Record();
  const int32_t h = content.left + seen.back().pointerH;
  const int32_t v = content.top + 10;
  QueueRightDrag(h, v, h + 30, v, 6, false, kStill);
}

void DragRightWithControl() {
  Record();
  const int32_t h = content.left + seen.back().pointerH;
  QueueRightDrag(h, content.top + 10, h + 30, content.top + 10, 6, true, kStill);
}

// A typed key waits for the program's next wait: one a turn.
void RecordAndTypeV() {
  Record();
  QueueTypedCharacter(U'v');
}

void TypeV() { QueueTypedCharacter(U'v'); }

// Let go while still moving: the scale moves on until Space.
void DragAndLetGo() {
  const int32_t h = content.left + seen.back().pointerH;
  QueueRightDrag(h, content.top + 10, h + 20, content.top + 10, 4, false);
}

void TypeSpace() { QueueTypedCharacter(U' '); }

void Look() { Record(); }
// A turn for the key queued at the one before to arrive.
void Wait() {}

// The drag's value for a movement, as the slider computes it from the press.
double DraggedValue(double value, double interval, int64_t spacing, int64_t movement,
                    bool toInterval) {
  const double base = std::floor(value / interval + 0.5) * interval;
  const auto offset = static_cast<int64_t>(
      std::floor((value - base) / (interval / static_cast<double>(spacing)) + 0.5));
  const int64_t d = offset - movement;
  const auto k = static_cast<int64_t>(
      std::floor(static_cast<double>(d) / static_cast<double>(spacing) + 0.5));
  double result = static_cast<double>(d - k * spacing) * (interval / static_cast<double>(spacing)) +
                  static_cast<double>(k) * interval + base;
  if (toInterval) result = std::floor(result / interval + 0.5) * interval;
  return result;
}

TEST(SliderRun, DraggedWithAndWithoutControlVTypedTwiceAndLetGoUntilSpace) {
  slider = kNoCell;
  seen.clear();
  values.clear();
  const ScenarioStep steps[] = {MakeAndOpen, NoteContentAndDragRight, DragRightWithControl,
                                RecordAndTypeV, Wait, TypeV, Wait, Look, DragAndLetGo, Look,
                                TypeSpace, Wait, Look, Look};
  RunProgramScenario(1000, 700, steps, 15);
  ASSERT_EQ(seen.size(), 7u);
  const int32_t width = content.right - content.left;
  const SliderStateBlock& opened = seen[0];
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(opened.pointerH, width / 2);
  EXPECT_EQ(opened.scale.startPixel, 10);
  EXPECT_EQ(opened.scale.endPixel, width - 11);
  const double exact = static_cast<double>(width - 21) / 2.0 * 0.5;
  const auto spacing = static_cast<int64_t>(std::floor(exact + 0.5));
  EXPECT_EQ(opened.scale.pixelStep, spacing);
  EXPECT_EQ(values[1], DraggedValue(1.0, 0.5, spacing, 30, false));
  EXPECT_LT(values[1], 1.0);  // dragging the scale right lowers the value
  EXPECT_EQ(values[2], DraggedValue(values[1], 0.5, seen[1].scale.pixelStep, 30, true));
  EXPECT_EQ(seen[3].scale.valueStep, 2.0);
  EXPECT_EQ(seen[3].halfRange, 4.0);
  EXPECT_EQ(seen[3].scale.low, values[3] - 4.0);
  EXPECT_EQ(seen[3].speed, 0);
  EXPECT_NE(seen[4].speed, 0);
  EXPECT_EQ(seen[5].speed, 0);
  EXPECT_EQ(values[6], values[5]);
}

constexpr uint16_t kPlotScale = 3041;

void ScaleToZeroTenByTwo() {
  Record();
  os::Headless().Dialogs().Script(
      kScaleSliderTemplate,
      {os::DialogAction::Click(13), os::DialogAction::Type(3, "0"), os::DialogAction::Click(14),
       os::DialogAction::Type(4, "10"), os::DialogAction::Type(5, "2"),
       os::DialogAction::Type(6, "3"), os::DialogAction::Click(1)});
  QueueMenuCommand(kPlotScale);
}

// The value 1 lies below the new lower bound 5: it moves to the middle of 5 and 10.
void RaiseTheLowerBound() {
  Record();
  os::Headless().Dialogs().Script(kScaleSliderTemplate, {os::DialogAction::Type(3, "5"),
                                                        os::DialogAction::Click(1)});
  QueueMenuCommand(kPlotScale);
}

void RefusedThenCancelled() {
  Record();
  ClearAlertLogs();
  os::Headless().Dialogs().Script(
      kScaleSliderTemplate,
      {os::DialogAction::Type(3, "20"), os::DialogAction::Click(1),
       os::DialogAction::Type(6, "13"), os::DialogAction::Click(1), os::DialogAction::Click(2)});
  QueueMenuCommand(kPlotScale);
}

void BothBoxesOff() {
  Record();
  os::Headless().Dialogs().Script(kScaleSliderTemplate, {os::DialogAction::Click(13),
                                                        os::DialogAction::Click(14),
                                                        os::DialogAction::Click(1)});
  QueueMenuCommand(kPlotScale);
}

TEST(SliderRun, TheScaleDialogSetsBoundsIntervalAndPrecisionAndKeepsTheValueInside) {
  slider = kNoCell;
  seen.clear();
  values.clear();
  std::vector<std::string> alerts;
  bool limitsLeft = true;
  const ScenarioStep steps[] = {MakeAndOpen,  ScaleToZeroTenByTwo, Wait, RaiseTheLowerBound,
                                Wait,         RefusedThenCancelled, Wait, BothBoxesOff,
                                Wait,         Look};
  RunProgramScenario(1000, 700, steps, 11, {}, [&] {
    alerts = ProblemAlertTexts();
    limitsLeft = HasProperty(slider, kSliderLimitsKey);
  });
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].limitsOn, 0);  // a new slider has no limits
  const SliderStateBlock& scaled = seen[1];
  EXPECT_EQ(scaled.limitsOn, 1);
  EXPECT_EQ(scaled.scale.valueStep, 2.0);
  EXPECT_EQ(scaled.halfRange, 4.0);
  EXPECT_EQ(scaled.scale.digits, 3);
  EXPECT_EQ(scaled.scale.tickCount, 4);
  EXPECT_EQ(values[1], 1.0);
  EXPECT_EQ(seen[2].limitsOn, 1);
  EXPECT_EQ(values[2], 7.5);
  EXPECT_EQ(seen[2].scale.low, 7.5 - 4.0);
  // Refused twice and cancelled: nothing changed.
  EXPECT_EQ(values[3], 7.5);
  EXPECT_EQ(std::memcmp(&seen[3], &seen[2], sizeof seen[2]), 0);
  EXPECT_EQ(alerts, (std::vector<std::string>{
                        "The upper bound minus the lower bound must be positive.",
                        "The precision must be less than 13."}));
  EXPECT_EQ(seen[4].limitsOn, 0);
  EXPECT_FALSE(limitsLeft);
}

// Tool 11: a band from 70 pixels left of the pointer to 35 right of it.
void BandWithTheRectangleTool() {
  Record();
  MutablePreferenceOptions().selectedTool = 11;
  const int32_t h = content.left + seen.back().pointerH;
  QueueLeftDrag(h - 70, content.top + 20, h + 35, content.top + 30, 5);
}

TEST(SliderRun, TheRectangleToolsBandBecomesTheScalesRange) {
  slider = kNoCell;
  seen.clear();
  values.clear();
  const ScenarioStep steps[] = {MakeAndOpen, NoteContent, BandWithTheRectangleTool, Wait, Look};
  RunProgramScenario(1000, 700, steps, 6);
  MutablePreferenceOptions().selectedTool = 0;
  ASSERT_EQ(seen.size(), 3u);
  const AxisScale& before = seen[1].scale;
  const auto valueAt = [&](int32_t pixel) {
    return static_cast<double>(pixel - before.origin) / before.pixelStep * before.valueStep +
           before.firstValue;
  };
  const double low = valueAt(seen[1].pointerH - 70);
  const double high = valueAt(seen[1].pointerH + 35);
  EXPECT_EQ(seen[2].halfRange, (high - low) / 2);
  EXPECT_EQ(values[2], (low + high) / 2);
  EXPECT_EQ(seen[2].scale.low, values[2] - seen[2].halfRange);
  EXPECT_EQ(seen[2].scale.high, values[2] + seen[2].halfRange);
}

// Tool 6: a click in the middle third of the content widens the range, one outside it narrows
// it; Control with the left button does the same without the tool.
void ZoomInTheMiddle() {
  Record();
  MutablePreferenceOptions().selectedTool = 6;
  QueueLeftClick(content.left + (content.right - content.left) / 2,
                 content.top + (content.bottom - content.top) / 2);
}

void ZoomNearTheLeftEdge() {
  Record();
  QueueLeftClick(content.left + 5, content.top + (content.bottom - content.top) / 2);
}

void ControlClickInTheMiddle() {
  Record();
  MutablePreferenceOptions().selectedTool = 0;
  QueueControlClick(content.left + (content.right - content.left) / 2,
                    content.top + (content.bottom - content.top) / 2);
}

TEST(SliderRun, ZoomClicksWidenInTheMiddleThirdAndNarrowOutsideIt) {
  slider = kNoCell;
  seen.clear();
  values.clear();
  const ScenarioStep steps[] = {MakeAndOpen, NoteContent, ZoomInTheMiddle, Wait,
                                ZoomNearTheLeftEdge, Wait, ControlClickInTheMiddle, Wait, Look};
  RunProgramScenario(1000, 700, steps, 10);
  MutablePreferenceOptions().selectedTool = 0;
  ASSERT_EQ(seen.size(), 5u);
  const std::vector<double> intervals = {seen[0].scale.valueStep, seen[1].scale.valueStep,
                                         seen[2].scale.valueStep, seen[3].scale.valueStep,
                                         seen[4].scale.valueStep};
  EXPECT_EQ(intervals, (std::vector<double>{0.5, 0.5, 1.0, 0.5, 1.0}));
  EXPECT_EQ(seen[4].halfRange, 2.0);
  EXPECT_EQ(values[4], 1.0);
}

// A derived variable x * s over five cases of x (1 to 5), the window of its numbers view open
// beside the slider's.
CellId view = kNoCell;
std::vector<std::vector<std::string>> shownLines;

void MakeDerivedOverTheSlider() {
  MakeAndOpen();
  const CellId relationObject = RelationObjectForTest(5);
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  for (int32_t i = 1; i <= 5; ++i) {
    characters.push_back(static_cast<uint8_t>('0' + i));
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector text;
  CellId x = kNoCell;
  ASSERT_TRUE(NewTextVectorFromParts(characters, ends, &text));
  ASSERT_TRUE(MakeVariableFromText(relationObject, text, Counted("x"), &x));
  CellId times = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(72, &times));
  ASSERT_TRUE(LinkReference(times, x, kFirstArgumentKey));
  ASSERT_TRUE(LinkReference(times, slider, kSecondArgumentKey));
  CellId derived = kNoCell;
  ASSERT_TRUE(MakeDerivedVariable(times, Counted("d"), &derived));
  ASSERT_TRUE(GetCompanionVariable(derived, &view));
  // Its numbers follow every change only with automatic update on.
  SetAutomaticUpdate(view, 1);
  OpenOrSelectObjectWindow(view, true);
  SetObjectWindowContentRect(view, PixelRect{300, 40, 440, 200});
  OpenOrSelectObjectWindow(slider, true);
}

void RecordLines() {
  Record();
  SavedWindowState saved;
  EnterWindowPort(view);
  std::vector<std::string> lines;
  for (int32_t line = 0; line < LineCountOf(kShownLines); ++line) {
    CountedString text;
    if (LineText(line, &text)) lines.push_back(fixtures::TextOf(text));
  }
  shownLines.push_back(lines);
}

void NoteAndDragLeftHeldStill() {
  NoteContent();
  RecordLines();
  const int32_t h = content.left + seen.back().pointerH;
  QueueRightDrag(h, content.top + 10, h - 70, content.top + 10, 6, false, kStill);
}

TEST(SliderRun, TheNumbersOfADerivedVariableFollowTheSlider) {
  slider = kNoCell;
  seen.clear();
  values.clear();
  shownLines.clear();
  const ScenarioStep steps[] = {MakeDerivedOverTheSlider, Wait, NoteAndDragLeftHeldStill, Wait,
                                RecordLines};
  RunProgramScenario(1000, 700, steps, 6);
  ASSERT_EQ(shownLines.size(), 2u);
  EXPECT_EQ(shownLines[0], (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  const double s = values[2];
  std::vector<std::string> expected;
  for (int i = 1; i <= 5; ++i) {
    CountedString text;
    const double product = i * s;
    FormatNumberDefault(&product, &text);
    expected.push_back(fixtures::TextOf(text));
  }
  EXPECT_EQ(shownLines[1], expected);
}

// The frame's popup: only "Set Value" while the slider is up to date; 7.25 entered.
std::vector<std::string> popupTexts;

void SetValueThroughThePopup() {
  Record();
  os::Headless().ScriptPopupAnswer({1});
  os::Headless().Dialogs().Script(kEntryPromptTemplate, {os::DialogAction::Type(4, "7.25"),
                                                        os::DialogAction::Click(1)});
  // As a press on the frame's popup part runs it.
  SetClickPhase(kMouseDownPhase);
  RunInObjectWindow(slider, SliderFrameClick);
  popupTexts.clear();
  if (!os::Headless().PopupLog().empty()) {
    for (const os::MenuItem& item : os::Headless().PopupLog().back().popup.menus.front().items) {
      popupTexts.push_back(item.text);
    }
  }
}

TEST(SliderRun, SetValueInTheFramesPopupAsksForTheNumber) {
  slider = kNoCell;
  seen.clear();
  values.clear();
  const ScenarioStep steps[] = {MakeAndOpen, Wait, SetValueThroughThePopup, Wait, Look};
  RunProgramScenario(1000, 700, steps, 6);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(popupTexts, (std::vector<std::string>{"Set Value"}));
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 7.25);
}

// With "Auto Set Plot Tool" on, a slider made active while the zoom (6) or the rectangle
// tool (11) is chosen closes the symbols palette alone; other tools, or the flag off, leave
// every palette open. A fresh start shows the four grid palettes. The slider opens behind a
// variable window, the tool is chosen by a click in the tools palette (2 columns of 26 by 22
// cells), and a click on the slider's title brings it forward.
constexpr uint16_t kSymbolsShowAs = 2913;
bool autoTool = false;
int16_t chosenTool = 0;
CellId variable = kNoCell;

std::array<bool, kPaletteCount> OpenPalettes() {
  std::array<bool, kPaletteCount> open{};
  for (int32_t palette = 0; palette < kPaletteCount; ++palette) {
    open[static_cast<size_t>(palette)] = IsPaletteOpen(palette);
  }
  return open;
}

std::vector<std::array<bool, kPaletteCount>> openSeen;
std::vector<int16_t> toolsSeen;

void LookAtPalettes() {
  openSeen.push_back(OpenPalettes());
  toolsSeen.push_back(CurrentTool());
}

void OpenSliderAway() {
  MakeAndOpen();
  SetObjectWindowContentRect(slider, PixelRect{300, 300, 380, 600});
}

// After the slider's window has opened and come forward as a new object's does.
void OpenAVariableWindowInFront() {
  const CellId relationObject = RelationObjectForTest(3);
  TextVector text;
  if (!NewTextVectorFromParts(std::vector<uint8_t>{'1', '2', '3'}, std::vector<int32_t>{1, 2, 3},
                              &text) ||
      !MakeVariableFromText(relationObject, text, Counted("x"), &variable)) {
    return;
  }
  OpenOrSelectObjectWindow(variable, true);
  SetObjectWindowContentRect(variable, PixelRect{60, 20, 200, 160});
}

bool SliderIsActive();
bool activeBeforeTheClick = true;
PixelRect symbolsFrame;

void ChooseToolInItsPalette() {
  LookAtPalettes();
  activeBeforeTheClick = SliderIsActive();
  if (const OpenWindowRecord* symbols = WindowRecordOf(PaletteRecord(kSymbolsPalette))) {
    symbolsFrame = symbols->frameRect;
  }
  SetFlagPreference(kAutoSetPlotToolFlag, autoTool);
  const OpenWindowRecord* tools = WindowRecordOf(PaletteRecord(kToolsPalette));
  if (tools == nullptr) return;
  QueueLeftClick(tools->rect.left + (chosenTool % 2) * 26 + 13,
                 tools->rect.top + (chosenTool / 2) * 22 + 11);
}

void ClickTheTitleOf(CellId object) {
  LookAtPalettes();
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return;
  const PixelRect& rect = WindowRecordOf(record)->rect;
  QueueLeftClick((rect.left + rect.right) / 2, rect.top - 7);
}

void ClickTheSlidersTitle() { ClickTheTitleOf(slider); }

bool SliderIsActive() {
  WindowRecordId record = kNoWindowRecord;
  return GetObjectWindowRecord(slider, &record) && record == ActiveWindowRecord();
}

// Where the symbols palette was, a full repaint of the same windows would leave so many
// pixels otherwise than the screen shows; and whether the regions follow their formulas.
int64_t pixelsUnlikeRepaint = -1;
std::string regionMismatches;
bool sliderActive = false;

void CompareWithFullRepaint() {
  LookAtPalettes();
  sliderActive = SliderIsActive();
  regionMismatches = RegionFormulaMismatchesForTest();
  const os::Surface shown = os::ClientSurface();
  TemporaryRegion everything;
  SetRegionToClientArea(everything.get());
  InvalidateScreenRegion(everything.get());
  if (!RunUpdatePassesForTest()) return;
  const os::Surface repainted = os::ClientSurface();
  pixelsUnlikeRepaint = 0;
  for (int32_t v = symbolsFrame.top; v < symbolsFrame.bottom; ++v) {
    for (int32_t h = symbolsFrame.left; h < symbolsFrame.right; ++h) {
      if (os::SurfacePixel(shown, h, v) != os::SurfacePixel(repainted, h, v)) ++pixelsUnlikeRepaint;
    }
  }
}

void ClearSeen() {
  slider = kNoCell;
  variable = kNoCell;
  openSeen.clear();
  toolsSeen.clear();
  pixelsUnlikeRepaint = -1;
  sliderActive = false;
  activeBeforeTheClick = true;
  symbolsFrame = PixelRect{};
}

TEST(SliderRun, ZoomAndRectangleToolsCloseTheSymbolsPaletteAsASliderBecomesActive) {
  struct Case {
    bool autoTool;
    int16_t tool;
    bool symbolsClosed;
  };
  const Case cases[] = {{true, 6, true},   {true, 11, true}, {true, 4, false},
                        {true, 0, false},  {true, 10, false}, {false, 6, false},
                        {false, 11, false}};
  const std::array<bool, kPaletteCount> gridPalettes{true, true, true, true, false, false};
  for (const Case& c : cases) {
    ResetAllModulesForTest();
    ClearSeen();
    autoTool = c.autoTool;
    chosenTool = c.tool;
    const ScenarioStep steps[] = {OpenSliderAway, OpenAVariableWindowInFront,
                                  ChooseToolInItsPalette, ClickTheSlidersTitle, Wait};
    RunProgramScenario(1000, 700, steps, 5, {}, CompareWithFullRepaint);
    const std::string name = std::to_string(c.tool) + (c.autoTool ? " auto" : " chosen");
    ASSERT_EQ(openSeen.size(), 3u) << name;
    EXPECT_EQ(openSeen[0], gridPalettes) << name;
    EXPECT_EQ(openSeen[1], gridPalettes) << name;  // choosing the tool closes nothing
    EXPECT_EQ(toolsSeen[1], c.tool) << name;
    EXPECT_FALSE(activeBeforeTheClick) << name;
    EXPECT_FALSE(RectIsEmpty(symbolsFrame)) << name;
    std::array<bool, kPaletteCount> expected = gridPalettes;
    expected[kSymbolsPalette] = !c.symbolsClosed;
    EXPECT_EQ(openSeen[2], expected) << name;
    EXPECT_TRUE(sliderActive) << name;
    // Closed, the palette leaves no trace on the screen or in the regions.
    EXPECT_EQ(pixelsUnlikeRepaint, 0) << name;
    EXPECT_EQ(regionMismatches, "") << name;
  }
}

// Opened again, the symbols palette stays while the variable window is made active, and
// closes when the slider is brought forward again.
void ReopenSymbolsAndActivateTheVariableWindow() {
  QueueMenuCommand(kSymbolsShowAs);
  ClickTheTitleOf(variable);
}

TEST(SliderRun, TheSymbolsPaletteClosesAgainWhenTheSliderIsBroughtForwardAgain) {
  ClearSeen();
  autoTool = true;
  chosenTool = 11;
  const ScenarioStep steps[] = {OpenSliderAway,
                                OpenAVariableWindowInFront,
                                ChooseToolInItsPalette,
                                ClickTheSlidersTitle,
                                Wait,
                                ReopenSymbolsAndActivateTheVariableWindow,
                                Wait,
                                ClickTheSlidersTitle,
                                Wait};
  RunProgramScenario(1000, 700, steps, 9, {}, CompareWithFullRepaint);
  ASSERT_EQ(openSeen.size(), 5u);
  EXPECT_FALSE(openSeen[2][kSymbolsPalette]);  // the first click on the slider
  EXPECT_TRUE(openSeen[3][kSymbolsPalette]);   // shown again, the variable window active
  const std::array<bool, kPaletteCount> allButSymbols{true, true, false, true, false, false};
  EXPECT_EQ(openSeen[4], allButSymbols);
  EXPECT_TRUE(sliderActive);
  EXPECT_EQ(pixelsUnlikeRepaint, 0);
  EXPECT_EQ(regionMismatches, "");
}

}  // namespace
}  // namespace korvel
