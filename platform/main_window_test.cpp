/*
 * Drives the main window through the headless backend: preferences and shell state are set up, the
 * code under test runs, and the backend's recorded requests, title and cursor count are compared
 * with what is expected. Window placement is followed in both directions, from saved preferences
 * into the creation request and from the window's rectangle back into preferences. Input tests
 * feed events straight to MainWindowProc and read the input state and event modifiers it leaves
 * behind.
 */
#include "platform/main_window.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "os/system.h"
#include "platform/file_types.h"
#include "platform/main_window_geometry.h"
#include "platform/shell_state.h"
#include "startup/startup.h"

namespace korvel {
namespace {

os::HeadlessBackend& headless() { return os::Headless(); }

const os::MainWindowRequest& LastRequest() {
  EXPECT_FALSE(headless().MainWindowRequests().empty());
  return headless().MainWindowRequests().back();
}

// Flag preference 66 is the maximised flag and overrides the rectangle in preference 7, so it has
// to be cleared for the rectangle to count.
void SaveRect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  PixelRect rect{top, left, bottom, right};
  SetRectPreference(7, &rect);
  SetFlagPreference(66, false);
}

// Nothing is saved first, so the request carries no placement. The activation has to be applied by
// the time CreateMainWindow returns, as the test hands on no event itself.
TEST(CreateMainWindow, WithoutASavedPlaceTheWindowIsMaximisedAndCaptionedKorvel) {
  CreateMainWindow();
  EXPECT_TRUE(GetShellState().mainWindowMade);
  EXPECT_TRUE(GetShellState().maximised);
  EXPECT_EQ(LastRequest().title, "Korvel");
  EXPECT_TRUE(LastRequest().maximised);
  EXPECT_FALSE(LastRequest().placement.has_value());
  EXPECT_TRUE(GetShellState().activationApplied);
  EXPECT_TRUE(GetShellState().windowActive);
}

// The strip's last row is top + 14: a top of -14 puts it on row 0, while -15 leaves it at -1, off
// the screen. Sideways the strip runs from left + 4 to right - 4, so a left of 1019 starts at
// column 1023, the last of 1024, and a right of 5 ends at 1, leaving column 0 visible.
TEST(CreateMainWindow, ASavedRectangleWhoseTitleStripIsOnTheScreenPlacesTheWindow) {
  headless().SetScreenSize(1024, 768);
  struct Case {
    PixelRect saved;
    bool placed;
  };
  const Case cases[] = {
      {{40, 60, 540, 860}, true},
      {{-100, 60, 540, 860}, false},   // the strip is above the screen
      {{-14, 60, 540, 860}, true},     // its last row is on it
      {{-15, 60, 540, 860}, false},
      {{40, 1019, 540, 1500}, true},   // 4 pixels come off each end of the strip
      {{40, 1020, 540, 1500}, false},
      {{40, -500, 540, 4}, false},
      {{40, -500, 540, 5}, true},
      {{40, 60, 540, 60}, false},      // no width: nothing saved
  };
  // Each row saves its own rectangle and creates the window again; LastRequest then reads the
  // newest request, so an earlier row cannot satisfy a later one.
  for (const Case& c : cases) {
    SaveRect(c.saved.top, c.saved.left, c.saved.bottom, c.saved.right);
    CreateMainWindow();
    EXPECT_EQ(GetShellState().maximised, !c.placed) << c.saved.top << "," << c.saved.left;
    EXPECT_EQ(LastRequest().maximised, !c.placed);
    if (c.placed) {
      ASSERT_TRUE(LastRequest().placement.has_value());
      EXPECT_EQ(*LastRequest().placement,
                (os::WindowRect{c.saved.top, c.saved.left, c.saved.bottom, c.saved.right}));
    } else {
      EXPECT_FALSE(LastRequest().placement.has_value());
    }
  }
}

TEST(CreateMainWindow, TheMaximisedPreferenceIgnoresTheSavedRectangle) {
  SaveRect(40, 60, 540, 860);
  SetFlagPreference(66, true);
  CreateMainWindow();
  EXPECT_TRUE(LastRequest().maximised);
  EXPECT_FALSE(LastRequest().placement.has_value());
}

// Both types travel in a single registration, hence the count of one, and their order in the list
// is part of the expectation.
TEST(CreateMainWindow, RegistersBothFileTypesForTheProgramsOwnPath) {
  CreateMainWindow();
  ASSERT_EQ(headless().FileTypeRegistrations().size(), 1u);
  const os::FileTypeRegistration& registration = headless().FileTypeRegistrations()[0];
  EXPECT_EQ(registration.programPath, os::ExecutablePath());
  EXPECT_EQ(registration.programIcon, DrawProgramIcon);
  EXPECT_EQ(registration.types,
            (std::vector<os::FileTypeEntry>{
                {"application/x-korvel-datafile", "Korvel Document", "*.kvl", DrawDatafileIcon},
                {"application/x-korvel-vosk", "Korvel Vosk Document", "*.vsk",
                 DrawInterchangeIcon}}));
}

TEST(SaveMainWindowPlacement, KeepsTheFlagAndTheRectangleOfAWindowThatIsNotMaximised) {
  CreateMainWindow();
  headless().SetMainWindowRect(os::WindowRect{30, 20, 630, 820});
  // With no saved rectangle the window was made maximised, so the flag is cleared by hand to reach
  // the case that stores the rectangle.
  MutableShellState().maximised = false;
  SaveMainWindowPlacement();
  EXPECT_FALSE(GetFlagPreference(66));
  PixelRect rect;
  GetRectPreference(7, &rect);
  EXPECT_EQ(rect, (PixelRect{30, 20, 630, 820}));

  // Maximised: only the flag changes.
  headless().SetMainWindowRect(os::WindowRect{0, 0, 768, 1024});
  // The full-screen rectangle must not replace the stored one, or the window's size from before it
  // was maximised would be lost.
  MutableShellState().maximised = true;
  SaveMainWindowPlacement();
  EXPECT_TRUE(GetFlagPreference(66));
  GetRectPreference(7, &rect);
  EXPECT_EQ(rect, (PixelRect{30, 20, 630, 820}));
}

// GetMainWindowRect fails here and posts the system error; the saved 1, 2, 3, 4 must survive
// instead of being overwritten by a rectangle that was never read.
TEST(SaveMainWindowPlacement, AWindowThatCannotBeReadKeepsTheSavedRectangle) {
  SaveRect(1, 2, 3, 4);
  MutableShellState().maximised = false;
  SaveMainWindowPlacement();  // no window was made
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  PixelRect rect;
  GetRectPreference(7, &rect);
  EXPECT_EQ(rect, (PixelRect{1, 2, 3, 4}));
}

TEST(StartUp, SavesThePlacementAtShutDownAndRequestsTheCommandLinesDocument) {
  // The document's path comes second, after a switch, and must still lead to an open request.
  MutableShellState().commandLine = {"/p", "/srv/survey.kvl"};
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(GetFileState().openRequested);
  // Flag and rectangle change between StartUp and ShutDown, so the rectangle read at the end can
  // only have been stored by ShutDown.
  MutableShellState().maximised = false;
  headless().SetMainWindowRect(os::WindowRect{10, 10, 410, 610});
  ShutDown();
  PixelRect rect;
  GetRectPreference(7, &rect);
  EXPECT_EQ(rect, (PixelRect{10, 10, 410, 610}));
}

TEST(MainWindowProc, TypedCharactersReachTheWindowsAsMacRoman) {
  struct Case {
    char32_t typed;
    uint8_t macRoman;
  };
  // Code 3 passes through as a control character. Slot 219 holds the currency sign in this
  // mapping, which leaves the euro sign without a place, so it becomes '?' just like the character
  // beyond 16 bits.
  const Case cases[] = {{U'a', 'a'},   {3, 3},         {0xE9, 0x8E}, {0xA4, 219},
                        {0xF8FF, 240}, {0x20AC, '?'}, {0x1F600, '?'}};
  for (const Case& c : cases) {
    os::Event typed;
    typed.kind = os::EventKind::Char;
    typed.codePoint = c.typed;
    MainWindowProc(typed);
    // The cast makes a failing case print its code point as a number.
    EXPECT_EQ(GetEventModifiers().keyCharacter, c.macRoman) << static_cast<uint32_t>(c.typed);
  }
}

os::Event KeyEvent(os::EventKind kind, os::VirtualKey key) {
  os::Event event;
  event.kind = kind;
  event.key = key;
  return event;
}

// Shift and Control are held from their key down to their key up, through the arrow keys
// pressed and released meanwhile, each of which is delivered with its key code.
TEST(MainWindowProc, ShiftAndControlAreDownFromTheirPressToTheirRelease) {
  using os::EventKind;
  using os::VirtualKey;
  struct Step {
    EventKind kind;
    VirtualKey key;
    bool shift, control;  // held after the step
    uint8_t keyCharacter;  // what the step delivered last
  };
  // The steps form one sequence, each starting from the state the last one left. Pressing Control
  // keeps keyCharacter at 28, since a modifier delivers no character of its own. The final release
  // of Up has no press before it and still delivers 30, which shows that releases are delivered in
  // their own right.
  const Step steps[] = {
      {EventKind::KeyDown, VirtualKey::Shift, true, false, 0},
      {EventKind::KeyDown, VirtualKey::Left, true, false, 28},
      {EventKind::KeyDown, VirtualKey::Control, true, true, 28},
      {EventKind::KeyUp, VirtualKey::Left, true, true, 28},
      {EventKind::KeyUp, VirtualKey::Shift, false, true, 28},
      {EventKind::KeyDown, VirtualKey::Down, false, true, 31},
      {EventKind::KeyUp, VirtualKey::Control, false, false, 31},
      {EventKind::KeyUp, VirtualKey::Up, false, false, 30},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    MainWindowProc(KeyEvent(step.kind, step.key));
    EXPECT_EQ(IsShiftKeyDown(), step.shift) << "step " << i;
    EXPECT_EQ(GetInputState().controlKeyDown, step.control) << "step " << i;
    EXPECT_EQ(GetEventModifiers().keyCharacter, step.keyCharacter) << "step " << i;
    // The modifiers hold only while a key's delivery runs.
    EXPECT_FALSE(GetEventModifiers().xModifier) << "step " << i;
  }
}

// The event carries h = 40, so a mouse point that is still at its default shows that the wheel's
// position was not recorded.
TEST(MainWindowProc, TheWheelOverNoWindowChangesNothing) {
  os::Event wheel;
  wheel.kind = os::EventKind::Wheel;
  wheel.wheelNotches = 1;
  wheel.h = 40;
  MainWindowProc(wheel);
  EXPECT_EQ(GetInputState().mousePoint, PixelPoint{});
  EXPECT_FALSE(ErrorPending());
}

TEST(MainWindowGeometry, ReadsTheClientAreaTheScreenAndTheWindow) {
  PixelRect rect;
  GetMainClientRect(&rect);  // no window yet
  EXPECT_EQ(rect, (PixelRect{0, 0, 256, 256}));
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  // The failed read above left an error pending; without clearing it the last check of this test
  // could not pass.
  ClearError();

  headless().SetScreenSize(1280, 1024);
  SaveRect(100, 200, 400, 600);
  CreateMainWindow();
  GetMainClientRect(&rect);
  // 400 - 100 gives the height and 600 - 200 the width: the headless window has no frame, so its
  // client area is as large as the window.
  EXPECT_EQ(rect, (PixelRect{0, 0, 300, 400}));
  // Row 299, column 399 is the client area's last pixel; a rectangle starting at row 300 lies just
  // below it.
  EXPECT_TRUE(RectTouchesClientArea(PixelRect{299, 399, 310, 410}));
  EXPECT_FALSE(RectTouchesClientArea(PixelRect{300, 0, 310, 10}));
  GetScreenRect(&rect);
  EXPECT_EQ(rect, (PixelRect{0, 0, 1024, 1280}));
  ASSERT_TRUE(GetMainWindowRect(&rect));
  EXPECT_EQ(rect, (PixelRect{100, 200, 400, 600}));
  EXPECT_FALSE(ErrorPending());
}

TEST(MainWindowGeometry, TheCaptionIsTheMacRomanTitleInUtf8) {
  CreateMainWindow();
  CountedString title;
  // Byte 0 is the length, and the text follows. The five Mac Roman bytes become six in UTF-8,
  // because 0x8E turns into the pair C3 A9.
  title.bytes[0] = 5;
  title.bytes[1] = 'C';
  title.bytes[2] = 'a';
  title.bytes[3] = 'f';
  title.bytes[4] = 0x8E;
  title.bytes[5] = '!';
  SetMainWindowText(title);
  EXPECT_EQ(headless().MainWindowTitle(), "Caf\xC3\xA9!");
  ShowMainWindow();
  EXPECT_TRUE(headless().MainWindowShown());
  EXPECT_TRUE(OperationMayProceed());
}

// Two hides and one show leave the count at -1, so each hide needs a show of its own to bring it
// back to 0.
TEST(MainWindowGeometry, HidingThePointerNestsAsShowAndHideAreCounted) {
  HideSystemCursor();
  HideSystemCursor();
  ShowSystemCursor();
  EXPECT_EQ(headless().CursorShowCount(), -1);
  ShowSystemCursor();
  EXPECT_EQ(headless().CursorShowCount(), 0);
}

}  // namespace
}  // namespace korvel
