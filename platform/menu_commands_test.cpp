#include "platform/menu_commands.h"

#include <gtest/gtest.h>

#include <utility>

#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/display_globals.h"
#include "platform/event_pump.h"
#include "platform/main_window.h"
#include "platform/menu_handlers.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

CommandWord WordOf(int id) { return (id >> 5) << 16 | (id & 31); }

bool SameTarget(const CommandTarget& a, const CommandTarget& b) {
  return a.kind == b.kind && a.plain == b.plain && a.command == b.command &&
         a.lists == b.lists && a.pair == b.pair && a.each == b.each && a.all == b.all &&
         a.number == b.number;
}

void Decode(uint16_t id) {
  ResetMenuCommandState();
  DecodeMenuCommand(static_cast<int16_t>(id >> 5), static_cast<int16_t>(id & 31));
}

// With no window in front and nothing selected, every row that applies decodes to its own
// mode and target, and decoding alone runs nothing.
TEST(MenuDecoding, EveryRowDecodesToItsModeAndTarget) {
  int decoded = 0;
  for (const CommandRow& row : CommandTable()) {
    if (row.condition == RowCondition::ScratchPadInFront ||
        row.condition == RowCondition::ListsPairUp || row.mode < 1) {
      continue;
    }
    Decode(row.id);
    EXPECT_EQ(GetDecodedCommand().commandMode, row.mode) << row.id;
    EXPECT_TRUE(SameTarget(GetDecodedCommand().commandTarget, row.target)) << row.id;
    EXPECT_FALSE(ErrorPending()) << row.id;
    ++decoded;
  }
  EXPECT_EQ(decoded, 285 - 2 - 10 - 6);
}

TEST(MenuDecoding, EditAndWindowsMenusDecodeByRule) {
  for (int16_t item = 0; item <= 31; ++item) {
    Decode(static_cast<uint16_t>(3 * 32 + item));
    const DecodedCommand& edit = GetDecodedCommand();
    if (item == 1 || item == 7 || item == 14 || item == 15 || item == 16) {
      const CommandRow* row = FindCommandRow(3, item);
      ASSERT_NE(row, nullptr) << item;
      EXPECT_EQ(edit.commandMode, row->mode) << item;
      EXPECT_TRUE(SameTarget(edit.commandTarget, row->target)) << item;
    } else {
      EXPECT_EQ(edit.commandMode, 2) << item;
      EXPECT_TRUE(SameTarget(edit.commandTarget, EditMenuRuleTarget())) << item;
    }
    Decode(static_cast<uint16_t>(51 * 32 + item));
    EXPECT_EQ(GetDecodedCommand().commandMode, 2) << item;
    EXPECT_EQ(GetDecodedCommand().commandTarget.command, SelectWindowFromMenu) << item;
  }
}

TEST(MenuDecoding, IdsWithoutAnEntryDoNothing) {
  for (int id : {0, 1, 32, 67, 139, 160, 161, 163, 2055, 2125, 8000}) {
    ResetSpecialCommand();
    HandleMenuCommand(WordOf(id));
    EXPECT_EQ(GetDecodedCommand().commandMode, 0) << id;
    EXPECT_EQ(PendingSpecialCommand(), kNoSpecialCommand) << id;
    EXPECT_FALSE(ErrorPending()) << id;
  }
  // Words that no menu id can make.
  HandleMenuCommand(-1);
  HandleMenuCommand(5 << 16 | 40);
  EXPECT_FALSE(ErrorPending());
}

TEST(MenuDecoding, AppendDependsOnWhetherTheSelectionPairsUp) {
  const CommandRow* row = FindCommandRow(6, 11);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->condition, RowCondition::ListsDoNotPairUp);  // nothing can be selected yet
}

class MenuCommandsInWindows : public ObjectStoreTest {
 protected:
  // A window object of the kind with its window open, made the current window.
  static CellId FrontWindow(uint16_t kind, int32_t stateSize) {
    CellId window = WindowObjectForTest(kind, stateSize);
    EXPECT_NE(OpenFrontWindowForTest(window), kNoWindowRecord);
    return window;
  }
};

TEST_F(MenuCommandsInWindows, EvaluateDerivedVariableFollowsTheFrontWindow) {
  EXPECT_EQ(FindCommandRow(4, 8)->condition, RowCondition::OtherWindowInFront);
  // An object without an open window is no window record.
  EnterWindowPort(WindowObjectForTest(28, 48));
  EXPECT_EQ(FrontWindowKind(), 10);
  EXPECT_EQ(FindCommandRow(4, 8)->condition, RowCondition::OtherWindowInFront);
  FrontWindow(28, 48);
  EXPECT_EQ(FrontWindowKind(), 28);
  EXPECT_EQ(FindCommandRow(4, 8)->condition, RowCondition::ScratchPadInFront);
}

TEST_F(MenuCommandsInWindows, WindowCommandsActOnTheFrontWindowWithoutShift) {
  FrontWindow(22, 376);
  auto flags = [] { return GetCurrentWindowState()[14]; };
  HandleCommandMessage(2625);  // Show White-On-Black
  EXPECT_EQ(flags(), 1);
  HandleCommandMessage(2625);
  EXPECT_EQ(flags(), 0);
  HandleCommandMessage(3140);  // Lines > Show
  EXPECT_EQ(GetCurrentWindowState()[60], 1);
  EXPECT_FALSE(ErrorPending());

  // With Shift held the command is for the windows of the selected icons: none selected,
  // nothing changes; the window's own icon selected, it changes there.
  MutableInputState().shiftKeyDown = true;
  HandleCommandMessage(2625);
  EXPECT_EQ(flags(), 0);
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(GetEventModifiers().xModifier);
  SelectIconAsY(GetCurrentWindow());
  MutableInputState().shiftKeyDown = true;
  HandleCommandMessage(2625);
  EXPECT_EQ(flags(), 1);
  EXPECT_FALSE(ErrorPending());
  DeselectAllIcons();
}

TEST_F(MenuCommandsInWindows, SideBySidePlotsWaitForTheirOwnToggles) {
  FrontWindow(24, 296);
  HandleCommandMessage(3140);
  EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError);
  EXPECT_EQ(GetCurrentWindowState()[60], 0);
  // A window that cannot show white on black keeps its flags, and the command says that it
  // is not there for it.
  FrontWindow(13, 48);
  ClearError();
  HandleCommandMessage(2625);
  EXPECT_EQ(GetCurrentWindowState()[14], 0);
  EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError);
}

TEST(MenuCommands, SpecialCommandsArePostedOutsideTheBusyState) {
  for (const CommandRow& row : CommandTable()) {
    if (row.mode != kSpecial) continue;
    ResetSpecialCommand();
    HandleMenuCommand(WordOf(row.id));
    EXPECT_EQ(PendingSpecialCommand(), row.target.number) << row.id;
    EXPECT_EQ(GetDecodedCommand().commandMode, 0) << row.id;
    EXPECT_FALSE(GetShellState().busy) << row.id;
  }
}

TEST(MenuCommands, HelpAndOpenDatafileRunAtTheSpecialCommandsLevel) {
  ProgramFolderWithHelpForTest program;
  HandleMenuCommand(WordOf(34));  // Korvel Help
  EXPECT_TRUE(os::Headless().AssociatedOpenLog().empty());
  RunSpecialCommand();
  ASSERT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
  EXPECT_TRUE(os::Headless().AssociatedOpenLog()[0].ends_with("Help/index.htm"));
  HandleMenuCommand(WordOf(66));  // Open Datafile...
  RunSpecialCommand();
  EXPECT_EQ(os::Headless().OpenFileDialogLog().size(), 1u);
  EXPECT_FALSE(ErrorPending());  // the user cancelled
}

TEST(MenuCommands, AtOnceStepsRunInsideTheDecoder) {
  for (const CommandRow& row : CommandTable()) {
    if (row.mode != kAtOnce) continue;
    ResetErrorState();
    Decode(row.id);
    // Their owners are not built: the step that ran is the report.
    EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError) << row.id;
    EXPECT_EQ(GetDecodedCommand().commandMode, 0) << row.id;
  }
}

TEST(MenuCommands, CommandsRunInTheBusyStateAndPutItBack) {
  bool busyInside = false;
  os::Headless().Dialogs().Script(kAboutTemplate, {os::DialogAction::Call([&busyInside] {
                                                     busyInside = GetShellState().busy;
                                                   }),
                                                   os::DialogAction::Click(1)});
  HandleMenuCommand(WordOf(33));  // About Korvel
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(GetShellState().busy);

  // A command run from inside a busy operation leaves it busy.
  ResetErrorState();  // the About box found no scratch file to measure
  SetBusyState(true);
  HandleMenuCommand(WordOf(78));  // Export..., not built yet
  EXPECT_TRUE(GetShellState().busy);
  EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError);
}

TEST(MenuCommands, ReportUnavailableCommandAnswersTheDataMenusUnusedIds) {
  for (int id : {140, 141, 142}) {
    ResetErrorState();
    HandleMenuCommand(WordOf(id));
    EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError) << id;
  }
}

// With nothing selected, a one-argument transform needs a variable (720) and a two-argument
// one two (721).
TEST(MenuCommands, TransformsOfNothingAskForVariables) {
  const std::pair<int, ErrorCode> cases[] = {{1922, 720}, {1985, 721}, {2405, 720}};
  for (const auto& [id, error] : cases) {
    ResetErrorState();
    HandleMenuCommand(WordOf(id));
    EXPECT_EQ(GetErrorState().errorCode, error) << id;
  }
}

TEST(MenuCommands, PrintBlackOnWhiteFlipsTheGlobalFlag) {
  HandleCommandMessage(2626);
  EXPECT_TRUE(PrintBlackOnWhite());
  HandleCommandMessage(2626);
  EXPECT_FALSE(PrintBlackOnWhite());
}

TEST(MenuCommands, TheWindowProcedureSplitsTheIdIntoMenuAndItem) {
  HandleCommandMessage(111);  // Edit > Preferences...
  EXPECT_EQ(os::Headless().Dialogs().RunCount(kPreferencesTemplate), 1);
  HandleCommandMessage(33);
  EXPECT_EQ(os::Headless().Dialogs().RunCount(kAboutTemplate), 1);
}

}  // namespace
}  // namespace korvel
