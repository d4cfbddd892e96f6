// The floating palettes in whole runs of the program on the headless backend: opened at
// start-up by the flags and places the last run saved, Modify > Palettes twice, a symbol
// cell pressed by the user's hand giving the selected cases its symbol and selecting by it,
// and the clipboard palette grown by its corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "desktop/variable_relations.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/floating_palettes.h"
#include "platform/palette_records.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/block_views.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 400;
constexpr uint16_t kPalettesCommand = 289;
constexpr uint16_t kToolsCommand = 290;
constexpr uint16_t kShowClipboardCommand = 112;
constexpr uint16_t kSymbolsShowAsCommand = 2913;
constexpr int32_t kCases = 6;

PixelRect RectOfPalette(int32_t palette) {
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(palette));
  return record != nullptr ? record->rect : PixelRect{};
}

std::array<bool, kPaletteCount> OpenPalettes() {
  std::array<bool, kPaletteCount> open{};
  for (int32_t palette = 0; palette < kPaletteCount; ++palette) open[palette] = IsPaletteOpen(palette);
  return open;
}

// What the steps and looks saw.
struct Seen {
  std::array<bool, kPaletteCount> open{};
  std::array<bool, kPaletteCount> openBefore{};
  PixelRect tools;
  PixelRect clipboard;
  PixelRect grown;
  std::vector<uint16_t> words;
  std::vector<int32_t> toldBits;  // the change bits each window was told
};
Seen seen;

void Look() {
  seen.open = OpenPalettes();
  seen.tools = RectOfPalette(kToolsPalette);
  seen.clipboard = RectOfPalette(kClipboardPalette);
}

class PalettesRun : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    seen = Seen{};
  }
  void TearDown() override { ResetAllModulesForTest(); }
};

// Run 1 starts with the four grid palettes (their flags' defaults), closes them, opens the
// tools and clipboard palettes and drags the tools palette by its title; run 2 finds them
// where run 1 left them, from the preferences file.
void OpenToolsAndClipboard() {
  seen.openBefore = OpenPalettes();
  PaletteDefaultRect(kToolsPalette, &seen.grown);
  QueueMenuCommand(kPalettesCommand);
  QueueMenuCommand(kToolsCommand);
  QueueMenuCommand(kShowClipboardCommand);
}
void DragToolsByTitle() {
  const PixelRect tools = RectOfPalette(kToolsPalette);
  QueueLeftDrag(tools.left + 20, tools.top - 6, tools.left - 80, tools.top + 24, 8);
}

TEST_F(PalettesRun, PalettesOpenAtStartUpByTheirFlagsAndPlacesWhichSurviveShutDown) {
  const ScenarioStep first[] = {OpenToolsAndClipboard, DragToolsByTitle};
  RunProgramScenario(kWidth, kHeight, first, 2, {}, Look);
  const Seen firstRun = seen;
  EXPECT_EQ(firstRun.openBefore, (std::array<bool, kPaletteCount>{true, true, true, true, false, false}));
  EXPECT_EQ(firstRun.open, (std::array<bool, kPaletteCount>{true, false, false, false, true, false}));
  const PixelRect& defaultTools = firstRun.grown;
  EXPECT_EQ(firstRun.tools.left, defaultTools.left - 100);
  EXPECT_EQ(firstRun.tools.top, defaultTools.top + 30);

  seen = Seen{};
  RunProgramScenario(kWidth, kHeight, {}, 0, {}, Look);
  EXPECT_EQ(seen.open, firstRun.open);
  EXPECT_EQ(seen.tools, firstRun.tools);
  EXPECT_EQ(seen.clipboard, firstRun.clipboard);
}

void TogglePalettesByCommand() {
  seen.openBefore = OpenPalettes();
  QueueMenuCommand(kPalettesCommand);
}
void LookAfterFirstToggle() {
  seen.open = OpenPalettes();
  QueueMenuCommand(kPalettesCommand);
}

// A fresh start shows the four grid palettes: the command closes them, and opens them again.
TEST_F(PalettesRun, PalettesCommandTwiceClosesThenOpensTheGridPalettes) {
  const ScenarioStep steps[] = {TogglePalettesByCommand, LookAfterFirstToggle};
  std::array<bool, kPaletteCount> openAgain{};
  RunProgramScenario(kWidth, kHeight, steps, 2, {}, [&] { openAgain = OpenPalettes(); });
  const std::array<bool, kPaletteCount> gridPalettes{true, true, true, true, false, false};
  EXPECT_EQ(seen.openBefore, gridPalettes);
  EXPECT_EQ(seen.open, (std::array<bool, kPaletteCount>{}));
  EXPECT_EQ(openAgain, gridPalettes);
}

// A relation object of six cases with one member, its window open, cases 1 and 3 selected,
// the symbols palette open, and every window told of a change noted.
CellId relationObject = kNoCell;

bool CaseWords(std::vector<uint16_t>* out) {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!GetCachedRelation(relationObject, relation.out()) ||
      !GetRelationCaseStates(relation.id(), &count, &states)) {
    return false;
  }
  LockedBlock locked(states, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const uint16_t> words = ElementsOf<const uint16_t>(locked.bytes());
  out->assign(words.begin(), words.begin() + std::min<size_t>(words.size(), count));
  return true;
}

void SelectOnly(std::initializer_list<int32_t> cases) {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!GetCachedRelation(relationObject, relation.out()) ||
      !OpenCaseFlagsForChange(relation.id(), &states, &count)) {
    return;
  }
  DeselectAllInStateBlock(states, count);
  for (int32_t index : cases) ToggleSelectionInStateBlock(states, index, index + 1);
  NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
}

void NoteWindowTold(CellId) {
  const auto* change = CallbackRecord<CaseFlagChangeRecord>(CallbackRecordKind::CaseFlagChange);
  if (change != nullptr) seen.toldBits.push_back(change->changeBits);
}

void MakeCasesAndOpenSymbols() {
  relationObject = RelationObjectForTest(kCases);
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  for (int32_t i = 0; i < kCases; ++i) {
    characters.push_back(static_cast<uint8_t>('0' + i));
    ends.push_back(i + 1);
  }
  TextVector text;
  CellId variable = kNoCell;
  if (!NewTextVectorFromParts(characters, ends, &text) ||
      !MakeVariableFromText(relationObject, text, fixtures::Counted("v"), &variable)) {
    return;
  }
  OpenOrSelectObjectWindow(variable, true);
  SetObjectWindowContentRect(variable, PixelRect{60, 20, 200, 160});
  SelectOnly({1, 3});
  QueueMenuCommand(kSymbolsShowAsCommand);
}

void QueueHand(os::EventKind kind, int32_t h, int32_t v, bool down, bool control) {
  os::Event event = os::LeftButtonEvent(kind, h, v, down);
  event.controlDown = control;
  os::Headless().QueueHandEvent(event);
}

// Symbol 5 lies in column 1, row 2 of 18 by 18 cells: pressed, left, re-entered, released.
void PressSymbolFiveLeavingAndComingBack() {
  WindowCaseFlagsChangedHook().Register(NoteWindowTold);
  const PixelRect symbols = RectOfPalette(kSymbolsPalette);
  const int32_t h = symbols.left + 27;
  const int32_t v = symbols.top + 45;
  QueueHand(os::EventKind::MouseDown, h, v, true, false);
  QueueHand(os::EventKind::MouseMove, h, v + 20, true, false);
  QueueHand(os::EventKind::MouseMove, h - 30, v + 20, true, false);
  QueueHand(os::EventKind::MouseMove, h + 1, v - 1, true, false);
  QueueHand(os::EventKind::MouseUp, h + 1, v - 1, false, false);
}

// Under mode 2 (add) Control selects the cases of symbol 5 besides case 0.
void ControlPressSymbolFiveUnderModeTwo() {
  CaseWords(&seen.words);
  SelectOnly({0});
  SetSelectionMode(2);
  const PixelRect symbols = RectOfPalette(kSymbolsPalette);
  QueueHand(os::EventKind::MouseDown, symbols.left + 27, symbols.top + 45, true, true);
  QueueHand(os::EventKind::MouseUp, symbols.left + 27, symbols.top + 45, false, true);
}

TEST_F(PalettesRun, ASymbolCellPressedLeftAndReenteredGivesTheSelectedCasesItsSymbol) {
  const ScenarioStep steps[] = {MakeCasesAndOpenSymbols, PressSymbolFiveLeavingAndComingBack,
                                ControlPressSymbolFiveUnderModeTwo};
  std::vector<uint16_t> afterSelecting;
  RunProgramScenario(kWidth, kHeight, steps, 3, {}, [&] { CaseWords(&afterSelecting); });
  ASSERT_EQ(seen.words.size(), static_cast<size_t>(kCases));
  for (int32_t index = 0; index < kCases; ++index) {
    const int32_t symbol = (seen.words[index] & kCaseSymbolBits) >> kCaseSymbolShift;
    const bool selected = index == 1 || index == 3;
    // The new cases' symbol is 2 (DefaultCaseWord).
    EXPECT_EQ(symbol, selected ? 5 : 2) << index;
    EXPECT_EQ((seen.words[index] & kCaseSelectedBit) != 0, selected) << index;
  }
  // The variable window was told of the symbols, then of the two selections.
  ASSERT_FALSE(seen.toldBits.empty());
  EXPECT_EQ(seen.toldBits.front(), kSymbolFlags);
  EXPECT_EQ(seen.toldBits.back(), kSelectionFlags);
  ASSERT_EQ(afterSelecting.size(), static_cast<size_t>(kCases));
  for (int32_t index = 0; index < kCases; ++index) {
    const bool selected = index == 0 || index == 1 || index == 3;
    EXPECT_EQ((afterSelecting[index] & kCaseSelectedBit) != 0, selected) << index;
  }
}

void ShowClipboard() { QueueMenuCommand(kShowClipboardCommand); }
void GrowClipboardByCorner() {
  seen.clipboard = RectOfPalette(kClipboardPalette);
  const PixelRect& rect = seen.clipboard;
  QueueLeftDrag(rect.right - 5, rect.bottom - 5, rect.right + 55, rect.bottom + 35, 6);
}
void ShrinkClipboardPastTheLimit() {
  seen.grown = RectOfPalette(kClipboardPalette);
  const PixelRect& rect = seen.grown;
  QueueLeftDrag(rect.right - 5, rect.bottom - 5, rect.left + 20, rect.top + 20, 6);
}

TEST_F(PalettesRun, TheClipboardPaletteGrowsByItsCornerNotBelowEightyByEighty) {
  const ScenarioStep steps[] = {ShowClipboard, GrowClipboardByCorner, ShrinkClipboardPastTheLimit};
  PixelRect shrunk;
  RunProgramScenario(kWidth, kHeight, steps, 3, {}, [&] { shrunk = RectOfPalette(kClipboardPalette); });
  const PixelRect& start = seen.clipboard;
  ASSERT_GT(start.right, start.left);
  EXPECT_EQ(seen.grown.right - seen.grown.left, start.right - start.left + 60);
  EXPECT_EQ(seen.grown.bottom - seen.grown.top, start.bottom - start.top + 40);
  EXPECT_EQ(seen.grown.left, start.left);
  EXPECT_EQ(seen.grown.top, start.top);
  EXPECT_EQ(shrunk.right - shrunk.left, 80);
  EXPECT_EQ(shrunk.bottom - shrunk.top, 80);
}

}  // namespace
}  // namespace korvel
