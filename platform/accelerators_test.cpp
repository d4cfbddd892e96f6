#include "platform/accelerators.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "os/menu.h"
#include "platform/dialog_templates.h"
#include "platform/event_pump.h"
#include "platform/palette_records.h"
#include "platform/main_window.h"
#include "platform/menu_handlers.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"

namespace korvel {
namespace {

os::Event Key(char32_t character, bool control, bool shift, bool alt,
              os::VirtualKey key = os::VirtualKey::Other) {
  os::Event event;
  event.kind = os::EventKind::KeyDown;
  event.key = key;
  event.codePoint = character;
  event.controlDown = control;
  event.shiftDown = shift;
  event.altDown = alt;
  return event;
}

os::Event Ctrl(char32_t c) { return Key(c, true, false, false); }
os::Event CtrlShift(char32_t c) { return Key(c, true, true, false); }
os::Event Alt(char32_t c) { return Key(c, false, false, true); }

os::Event Typed(char32_t c) {
  os::Event event;
  event.kind = os::EventKind::Char;
  event.codePoint = c;
  return event;
}

TEST(Accelerators, KeysMatchWithExactlyTheirModifiers) {
  struct Case {
    os::Event key;
    int command;  // 0: no shortcut
  };
  const Case cases[] = {
      {Ctrl('s'), 69},        {Ctrl('S'), 69},         {CtrlShift('S'), 0},
      {Key('s', true, false, true), 0},                {Key('s', false, false, false), 0},
      {CtrlShift('G'), 1089}, {Ctrl('g'), 1089},       {CtrlShift('T'), 1091},
      {CtrlShift('M'), 289},  {CtrlShift('w'), 133},   {Ctrl('1'), 8011},
      {Ctrl('6'), 8016},      {Ctrl('7'), 0},          {Alt('5'), 8002},
      {Alt('8'), 8001},       {Key('8', false, true, true), 0},
      {Ctrl('8'), 0},         {Alt('='), 136},         {Key('=', false, true, true), 136},
      {Key('+', false, true, true), 0},                {Key('=', true, false, true), 0},
      {Alt('-'), 3140},       {Alt('['), 2918},        {Ctrl('['), 0},
      {Key(0, true, false, false, os::VirtualKey::F4), 133},
      {Key(0, false, false, false, os::VirtualKey::F4), 0},
      {Ctrl('z'), 97},        {Ctrl('Q'), 80},
  };
  for (const Case& c : cases) {
    const AcceleratorEntry* entry = MatchAccelerator(c.key);
    EXPECT_EQ(entry == nullptr ? 0 : entry->command, c.command)
        << static_cast<uint32_t>(c.key.codePoint) << " ctrl " << c.key.controlDown << " shift "
        << c.key.shiftDown << " alt " << c.key.altDown;
  }
  // Every key of the table once, with the commands its two columns list.
  EXPECT_EQ(MainAccelerators().size(), 42u);
  int toClose = 0;
  for (const AcceleratorEntry& entry : MainAccelerators()) toClose += entry.command == 133;
  EXPECT_EQ(toClose, 3);  // Ctrl+W, Ctrl+Shift+W, Ctrl+F4
  os::Event up = Ctrl('s');
  up.kind = os::EventKind::KeyUp;
  EXPECT_EQ(MatchAccelerator(up), nullptr);
}

class AcceleratorKeys : public testing::Test {
 protected:
  void SetUp() override {
    os::Headless().SetClockStep(0);
    CreateMainWindow();
  }

  // Hands the events to the pump as the system would, one message at a time.
  static void Deliver(std::initializer_list<os::Event> events) {
    for (const os::Event& event : events) os::Headless().QueueEvent(event);
    while (os::Headless().QueuedEventCount() > 0 || GetShellState().messageWaiting) {
      if (!GetShellState().messageWaiting) FetchMessage();
      DispatchWindowMessage();
    }
  }
};

TEST_F(AcceleratorKeys, AltEightTypesTheBulletAndNotTheDigit) {
  Deliver({Alt('8'), Typed('8')});
  EXPECT_EQ(GetEventModifiers().keyCharacter, 165);
  Deliver({Alt('5'), Typed('5')});
  EXPECT_EQ(GetEventModifiers().keyCharacter, 176);
  // A digit typed without the shortcut is a digit.
  Deliver({Key('8', false, false, false), Typed('8')});
  EXPECT_EQ(GetEventModifiers().keyCharacter, '8');
}

TEST_F(AcceleratorKeys, AGreyedItemSwallowsItsShortcut) {
  // No document is open: Save and Info are grey, and their keys do nothing at all.
  Deliver({Ctrl('s'), Ctrl('i'), Alt('=')});
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(PendingSpecialCommand(), kNoSpecialCommand);
  EXPECT_TRUE(os::Headless().Dialogs().Log().empty());
  // Each still brought the menu bar up to date: the Windows submenu lost its placeholder.
  EXPECT_EQ(os::FindMenuItem(161), nullptr);

  // New > Derived Variable is enabled: its key asks for the new variable's name.
  os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Click(2)});
  Deliver({Ctrl('e')});
  EXPECT_EQ(os::Headless().Dialogs().RunCount(kTextPromptTemplate), 1);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(AcceleratorKeys, CommandsInNoMenuAndEnabledItemsRun) {
  Deliver({Ctrl('1')});
  EXPECT_EQ(PendingSpecialCommand(), 0);
  ResetSpecialCommand();
  Deliver({Ctrl('q')});
  EXPECT_EQ(PendingSpecialCommand(), 20);
  ResetSpecialCommand();
  Deliver({Key(0, true, false, false, os::VirtualKey::F4)});  // Close: no window in front
  EXPECT_FALSE(ErrorPending());
  Deliver({Ctrl('m')});  // Palettes stays enabled: the grid palettes open
  EXPECT_FALSE(ErrorPending());
  EXPECT_TRUE(IsPaletteOpen(0));
}

TEST(AcceleratorsBeforeTheWindow, KeysAreNotTranslatedUntilTheTableIsLoaded) {
  EXPECT_FALSE(GetAcceleratorState().loaded);
  EXPECT_FALSE(TranslateAccelerator(Ctrl('q')));
  EXPECT_FALSE(TranslateAccelerator(Typed('q')));
  LoadAccelerators();
  EXPECT_TRUE(TranslateAccelerator(Ctrl('q')));
  EXPECT_TRUE(TranslateAccelerator(Typed('q')));   // the key's own character
  EXPECT_FALSE(TranslateAccelerator(Typed('q')));  // the next is typed
}

}  // namespace
}  // namespace korvel
