// Input as the program receives it, typed and clicked through XTest by a second client.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "os/gtk/gtk_keys.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "platform/main_window.h"

namespace korvel::os {
namespace {

// Drives the GTK backend with X input from a second client and checks the Event values that come
// out. The fixture opens a window first, then a test sends keys, buttons or focus changes through
// x(), gathers events until a condition on them holds, and filters the result by kind before
// comparing. The wait has to come before the checks, because input crosses the X server and
// arrives some time after it is sent. The key rows in kRows feed one parameterized test, and a
// separate test holds them against KeyTable() so that a new table row needs a matching row here.
class GtkInput : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns only from that function, so it is
    // asked about here before a window is opened.
    if (IsSkipped() || HasFatalFailure()) return;
    OpenWindow(100, 100, 400, 300);
  }

  // Everything up to the release of the last key.
  std::vector<Event> EventsUntilKeyUps(size_t count) {
    // The condition looks at the whole gathered list, so it holds once at least count releases are
    // in it. Characters and key downs sent before the last release come along in the same list.
    return GatherEventsUntil([count](const std::vector<Event>& events) {
      return static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const Event& e) {
               return e.kind == EventKind::KeyUp;
             })) >= count;
    });
  }

  std::vector<Event> EventsUntil(EventKind kind, size_t count = 1) {
    // The result can hold other kinds of events and more than count of this one, so callers filter
    // it with OfKind and check the size themselves.
    return GatherEventsUntil([kind, count](const std::vector<Event>& events) {
      return static_cast<size_t>(std::count_if(events.begin(), events.end(), [kind](const Event& e) {
               return e.kind == kind;
             })) >= count;
    });
  }
};

std::vector<Event> OfKind(const std::vector<Event>& events, EventKind kind) {
  std::vector<Event> found;
  // Copying keeps the order of arrival, which lets the tests treat index 0 as the earliest event
  // of its kind.
  std::copy_if(events.begin(), events.end(), std::back_inserter(found),
               [kind](const Event& e) { return e.kind == kind; });
  return found;
}

std::vector<char32_t> Typed(const std::vector<Event>& events) {
  std::vector<char32_t> typed;
  for (const Event& event : OfKind(events, EventKind::Char)) typed.push_back(event.codePoint);
  return typed;
}

// One key press with what it must produce. The expectations are about the key itself, not about
// the modifiers held around it.
struct KeyRow {
  const char* name;
  // Pressed in this order and released in reverse, so the tapped key is always inside the held
  // ones.
  std::vector<unsigned> held;  // modifier keys held around the key
  unsigned keysym;
  VirtualKey key;
  char32_t keyCharacter;       // what the key down carries for the accelerators
  std::vector<char32_t> typed;  // the characters that follow
  // The modifier state expected on the key down. X reports the state from just before a key event,
  // so Shift tapped alone expects false here, while a letter under a held Shift expects true.
  bool shift;
  bool control;
  bool alt;
};

// GoogleTest finds this by the type's namespace and prints the row's name in a failure instead of
// its raw bytes.
void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

class GtkKeyTable : public GtkInput, public testing::WithParamInterface<KeyRow> {};

TEST_P(GtkKeyTable, TheKeyArrivesAsItsRowSays) {
  const KeyRow& row = GetParam();
  for (unsigned modifier : row.held) x().PressKey(modifier);
  x().TapKey(row.keysym);
  // For ControlShiftLetter the order is Control down, Shift down, g tapped, Shift up, Control up.
  for (auto it = row.held.rbegin(); it != row.held.rend(); ++it) x().ReleaseKey(*it);
  // The held keys are released too and each release counts: one held key means waiting for two key
  // ups, two held keys for three.
  std::vector<Event> events = EventsUntilKeyUps(row.held.size() + 1);

  std::vector<Event> downs = OfKind(events, EventKind::KeyDown);
  // Held modifiers send key downs of their own, so the key under test is the last one. The exact
  // size also makes back() valid and fails the test if a key repeated.
  ASSERT_EQ(downs.size(), row.held.size() + 1);
  const Event& down = downs.back();
  EXPECT_EQ(down.key, row.key);
  EXPECT_EQ(down.codePoint, row.keyCharacter);
  EXPECT_EQ(down.shiftDown, row.shift);
  EXPECT_EQ(down.controlDown, row.control);
  EXPECT_EQ(down.altDown, row.alt);
  EXPECT_FALSE(down.repeat);
  // Taken over the whole run, so a character typed by a held modifier would fail the row as well.
  EXPECT_EQ(Typed(events), row.typed);
  // A character follows its key down.
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind == EventKind::Char) {
      // Must stop the test when it fails: with i at 0 the index i - 1 below would wrap around to a
      // huge value.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(events[i - 1].kind, EventKind::KeyDown);
    }
  }
  std::vector<Event> ups = OfKind(events, EventKind::KeyUp);
  ASSERT_FALSE(ups.empty());
  EXPECT_EQ(ups[0].key, row.key);  // released before the keys held around it
}

const unsigned kShift = GDK_KEY_Shift_L;
const unsigned kControl = GDK_KEY_Control_L;
const unsigned kAlt = GDK_KEY_Alt_L;

// name, keys held around it, the key, its virtual key, the character its key down carries,
// the characters typed, Shift, Control, Alt.
const KeyRow kRows[] = {
    {"Shift", {}, GDK_KEY_Shift_L, VirtualKey::Shift, 0, {}, false, false, false},
    {"RightShift", {}, GDK_KEY_Shift_R, VirtualKey::Shift, 0, {}, false, false, false},
    {"Control", {}, GDK_KEY_Control_L, VirtualKey::Control, 0, {}, false, false, false},
    {"RightControl", {}, GDK_KEY_Control_R, VirtualKey::Control, 0, {}, false, false, false},
    {"Escape", {}, GDK_KEY_Escape, VirtualKey::Escape, 27, {27}, false, false, false},
    {"Left", {}, GDK_KEY_Left, VirtualKey::Left, 0, {}, false, false, false},
    {"Up", {}, GDK_KEY_Up, VirtualKey::Up, 0, {}, false, false, false},
    {"Right", {}, GDK_KEY_Right, VirtualKey::Right, 0, {}, false, false, false},
    {"Down", {}, GDK_KEY_Down, VirtualKey::Down, 0, {}, false, false, false},
    {"KeypadLeft", {}, GDK_KEY_KP_Left, VirtualKey::Left, 0, {}, false, false, false},
    {"KeypadUp", {}, GDK_KEY_KP_Up, VirtualKey::Up, 0, {}, false, false, false},
    {"KeypadRight", {}, GDK_KEY_KP_Right, VirtualKey::Right, 0, {}, false, false, false},
    {"KeypadDown", {}, GDK_KEY_KP_Down, VirtualKey::Down, 0, {}, false, false, false},
    {"F4", {}, GDK_KEY_F4, VirtualKey::F4, 0, {}, false, false, false},
    {"Letter", {}, GDK_KEY_a, VirtualKey::Other, U'a', {U'a'}, false, false, false},
    {"ShiftedLetter", {kShift}, GDK_KEY_a, VirtualKey::Other, U'A', {U'A'}, true, false, false},
    {"BackSpace", {}, GDK_KEY_BackSpace, VirtualKey::Other, 8, {8}, false, false, false},
    {"Tab", {}, GDK_KEY_Tab, VirtualKey::Other, 9, {9}, false, false, false},
    {"ShiftTab", {kShift}, GDK_KEY_Tab, VirtualKey::Other, 0, {9}, true, false, false},
    {"KeypadTab", {}, GDK_KEY_KP_Tab, VirtualKey::Other, 0, {9}, false, false, false},
    {"Return", {}, GDK_KEY_Return, VirtualKey::Other, 13, {13}, false, false, false},
    {"KeypadEnter", {}, GDK_KEY_KP_Enter, VirtualKey::Other, 0, {3}, false, false, false},
    {"Delete", {}, GDK_KEY_Delete, VirtualKey::Other, 127, {}, false, false, false},
    {"Home", {}, GDK_KEY_Home, VirtualKey::Other, 0, {}, false, false, false},
    {"ControlLetter", {kControl}, GDK_KEY_a, VirtualKey::Other, U'a', {}, false, true, false},
    {"AltDigit", {kAlt}, GDK_KEY_5, VirtualKey::Other, U'5', {}, false, false, true},
    {"ShiftedDigit", {kShift}, GDK_KEY_1, VirtualKey::Other, U'1', {U'!'}, true, false, false},
    {"ControlShiftLetter", {kControl, kShift}, GDK_KEY_g, VirtualKey::Other, U'G', {}, true, true,
     false},
    {"AltEquals", {kAlt}, GDK_KEY_equal, VirtualKey::Other, U'=', {}, false, false, true},
};

// The name of a row becomes part of the test's name, so GoogleTest needs it to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, GtkKeyTable, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<KeyRow>& row) {
                           return std::string(row.param.name);
                         });

// Shift and Tab reach GTK as ISO_Left_Tab.
TEST(GtkKeyTableRows, EveryRowOfTheKeyTableIsTypedAbove) {
  for (const KeyTableRow& row : KeyTable()) {
    // The rows above name the key that is tapped, so the table's ISO_Left_Tab is looked for under
    // Tab.
    unsigned keysym = row.keyval == GDK_KEY_ISO_Left_Tab ? GDK_KEY_Tab : row.keyval;
    const KeyRow* typed = std::find_if(std::begin(kRows), std::end(kRows), [&](const KeyRow& r) {
      // Compares the virtual key and only whether a character is typed, not which one; the
      // parameterized test checks the character. Keypad Enter has {3} here and 3 in the table, so
      // both sides are true; Left has {} and 0, so both are false.
      return r.keysym == keysym && r.key == row.key && !r.typed.empty() == (row.typed != 0);
    });
    // An expectation rather than an assertion, so one run lists every table row that has no match.
    EXPECT_NE(typed, std::end(kRows)) << row.keyval;
  }
}

TEST_F(GtkInput, AKeyHeldDownRepeatsItsKeyDownAndItsCharacter) {
  x().PressKey(GDK_KEY_b);  // held until the server repeats it
  // The key is pressed once, so a second key down can only come from the server's autorepeat.
  std::vector<Event> events = EventsUntil(EventKind::KeyDown, 2);
  x().ReleaseKey(GDK_KEY_b);
  // Joined to the first batch, so that index 0 is still the original press and the key up is
  // counted over the whole run.
  for (const Event& event : EventsUntilKeyUps(1)) events.push_back(event);
  std::vector<Event> downs = OfKind(events, EventKind::KeyDown);
  std::vector<Event> chars = OfKind(events, EventKind::Char);
  // More than two are allowed, since further repeats may come in before the release is handled.
  ASSERT_GE(downs.size(), 2u);
  EXPECT_FALSE(downs[0].repeat);
  EXPECT_TRUE(downs[1].repeat);
  // One character for each key down, repeats included. It also makes the index 1 below valid.
  ASSERT_EQ(chars.size(), downs.size());
  EXPECT_FALSE(chars[0].repeat);
  EXPECT_TRUE(chars[1].repeat);
  EXPECT_EQ(chars[1].codePoint, U'b');
  // X by default sends a release before each repeated press; the program must see only the real
  // one at the end.
  EXPECT_EQ(OfKind(events, EventKind::KeyUp).size(), 1u);
}

TEST_F(GtkInput, ADeadKeyComposesWithTheNextLetterIntoMacRomanE) {
  x().TapKey(GDK_KEY_dead_acute);
  x().TapKey(GDK_KEY_e);
  // Both keys are released, the dead one and the letter, hence two.
  std::vector<Event> events = EventsUntilKeyUps(2);
  // The dead key types nothing by itself, and the pair gives one character. The braces make a list
  // holding 0xE9, not a vector of that length.
  ASSERT_EQ(Typed(events), std::vector<char32_t>{0xE9});
  EXPECT_EQ(KeyCharacterFromCodePoint(0xE9), 0x8E);
}

TEST_F(GtkInput, ADragOutsideTheClientAreaReportsPointsBeyondItsEdges) {
  int rootX = 0;
  int rootY = 0;
  // The pointer is moved in root coordinates while events carry client ones, so moving to the
  // origin plus (50, 40) must be reported as h 50, v 40.
  ClientOrigin(&rootX, &rootY);
  x().MovePointer(rootX + 50, rootY + 40);
  x().PressKey(GDK_KEY_Shift_L);
  x().PressButton(1);
  // Shift is down for the press and up before the first move, so the press must report it and the
  // moves must not.
  x().ReleaseKey(GDK_KEY_Shift_L);
  // Each move is waited for: the queue keeps only the latest of moves in a row.
  auto movedTo = [](int h, int v) {
    // Captured by value, since the returned condition outlives the call that made it.
    return [h, v](const std::vector<Event>& gathered) {
      return std::any_of(gathered.begin(), gathered.end(), [h, v](const Event& e) {
        return e.kind == EventKind::MouseMove && e.h == h && e.v == v;
      });
    };
  };
  // X keeps sending pointer events to the client while a button is held, so points left of and
  // above the window arrive as negative coordinates.
  x().MovePointer(rootX - 30, rootY - 20);
  std::vector<Event> events = GatherEventsUntil(movedTo(-30, -20));
  // The window is 400 wide, so 1000 is well past its right edge while v stays inside.
  x().MovePointer(rootX + 1000, rootY + 20);
  for (const Event& event : GatherEventsUntil(movedTo(1000, 20))) events.push_back(event);
  x().ReleaseButton(1);
  for (const Event& event : EventsUntil(EventKind::MouseUp)) events.push_back(event);

  std::vector<Event> downs = OfKind(events, EventKind::MouseDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].button, MouseButton::Left);
  EXPECT_EQ(downs[0].h, 50);
  EXPECT_EQ(downs[0].v, 40);
  EXPECT_TRUE(downs[0].leftDown);  // a press counts its own button
  EXPECT_FALSE(downs[0].rightDown);
  EXPECT_TRUE(downs[0].shiftDown);

  std::vector<Event> moves = OfKind(events, EventKind::MouseMove);
  // Searched for rather than indexed, because other moves, such as the one to the starting point,
  // may be in the list.
  auto outside = std::find_if(moves.begin(), moves.end(),
                              [](const Event& e) { return e.h == -30 && e.v == -20; });
  // The iterator is dereferenced next, so a missing move has to end the test here.
  ASSERT_NE(outside, moves.end());
  EXPECT_TRUE(outside->leftDown);
  EXPECT_FALSE(outside->shiftDown);
  EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                          [](const Event& e) { return e.h == 1000 && e.v == 20; }));

  std::vector<Event> ups = OfKind(events, EventKind::MouseUp);
  ASSERT_EQ(ups.size(), 1u);
  // The pointer has not moved since the last drag point, so the release carries that point.
  EXPECT_EQ(ups[0].h, 1000);
  EXPECT_FALSE(ups[0].leftDown);  // a release does not
}

TEST_F(GtkInput, TheRightButtonCountsTheMiddleOneAndDoublePressesDoNot) {
  int rootX = 0;
  int rootY = 0;
  ClientOrigin(&rootX, &rootY);
  x().MovePointer(rootX + 10, rootY + 10);
  // X numbers the buttons 1 left, 2 middle, 3 right. The middle one goes first, so if it were
  // reported it would turn up in downs[0] and make the count four.
  x().PressButton(2);
  x().ReleaseButton(2);
  x().PressButton(3);
  x().ReleaseButton(3);
  x().PressButton(1);
  x().ReleaseButton(1);
  // A quick second press in the same place makes GDK send a double press event besides the
  // ordinary press. Reporting both would give one mouse down too many.
  x().PressButton(1);
  x().ReleaseButton(1);
  // Three releases are expected: one right and two left.
  std::vector<Event> events = EventsUntil(EventKind::MouseUp, 3);
  std::vector<Event> downs = OfKind(events, EventKind::MouseDown);
  std::vector<Event> ups = OfKind(events, EventKind::MouseUp);
  ASSERT_EQ(downs.size(), 3u);
  ASSERT_EQ(ups.size(), 3u);
  EXPECT_EQ(downs[0].button, MouseButton::Right);
  EXPECT_TRUE(downs[0].rightDown);
  EXPECT_FALSE(downs[0].leftDown);
  EXPECT_FALSE(ups[0].rightDown);
  EXPECT_EQ(downs[1].button, MouseButton::Left);
  EXPECT_EQ(downs[2].button, MouseButton::Left);
}

TEST_F(GtkInput, TheWheelTurnsOneNotchAtATime) {
  int rootX = 0;
  int rootY = 0;
  ClientOrigin(&rootX, &rootY);
  x().MovePointer(rootX + 20, rootY + 30);
  // X delivers wheel turns as presses of button 4 for up and 5 for down, so 4, 4, 5 must become 1,
  // 1, -1.
  for (unsigned button : {4u, 4u, 5u}) {
    x().PressButton(button);
    x().ReleaseButton(button);
  }
  std::vector<Event> events = EventsUntil(EventKind::Wheel, 3);
  std::vector<Event> wheels = OfKind(events, EventKind::Wheel);
  ASSERT_EQ(wheels.size(), 3u);
  EXPECT_EQ(wheels[0].wheelNotches, 1);
  EXPECT_EQ(wheels[1].wheelNotches, 1);
  EXPECT_EQ(wheels[2].wheelNotches, -1);
  EXPECT_EQ(wheels[2].h, 20);
  EXPECT_EQ(wheels[2].v, 30);
  // The wheel's button presses must not also show up as mouse downs.
  EXPECT_TRUE(OfKind(events, EventKind::MouseDown).empty());
}

TEST_F(GtkInput, EventsAreStampedWithTheClockWhenQueued) {
  // The clock is read before the key is sent and again after its events are gathered, so each
  // stamp must lie between the two. Equal values pass, as all of it may fit in one millisecond.
  uint32_t before = Milliseconds();
  x().TapKey(GDK_KEY_c);
  std::vector<Event> events = EventsUntilKeyUps(1);
  uint32_t after = Milliseconds();
  // Without this an empty list would pass the loop unchecked.
  ASSERT_FALSE(events.empty());
  for (const Event& event : events) {
    EXPECT_GE(event.timeMs, before);
    EXPECT_LE(event.timeMs, after);
  }
}

TEST_F(GtkInput, AnEscapeTapBetweenTwoReadsIsSeenOnce) {
  EXPECT_FALSE(IsEscapeDown());
  x().TapKey(GDK_KEY_Escape);
  // Waits until the release is in, so the key is already up when it is first asked about.
  EventsUntilKeyUps(1);
  // The finished tap is still reported by this read, which uses it up; the next one sees nothing.
  EXPECT_TRUE(IsEscapeDown());
  EXPECT_FALSE(IsEscapeDown());
}

TEST_F(GtkInput, AnotherClientTakingTheFocusDeactivatesAndAHeldEscapeReadsUp) {
  x().PressKey(GDK_KEY_Escape);
  // The press must have been handled before the focus moves, or it could go to the other window.
  EventsUntil(EventKind::KeyDown);
  EXPECT_TRUE(IsEscapeDown());

  // Placed clear of the window under test, which spans 100 to 500 across and 100 to 400 down.
  unsigned long other = x().MakeWindow(700, 700, 60, 60, false);
  x().FocusWindow(other);
  std::vector<Event> events = EventsUntil(EventKind::Activate);
  std::vector<Event> activations = OfKind(events, EventKind::Activate);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_FALSE(activations[0].active);
  // The key is still physically down, but without the focus it must read as up.
  EXPECT_FALSE(IsEscapeDown());

  x().FocusWindow(Toplevel());
  events = EventsUntil(EventKind::Activate);
  activations = OfKind(events, EventKind::Activate);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_TRUE(activations[0].active);
  EXPECT_TRUE(IsEscapeDown());  // still held: the server says so

  x().ReleaseKey(GDK_KEY_Escape);
  // The focus is back, so the release reaches this window and can be waited for.
  EventsUntil(EventKind::KeyUp);
  EXPECT_FALSE(IsEscapeDown());
  x().DestroyWindow(other);
}

}  // namespace
}  // namespace korvel::os
