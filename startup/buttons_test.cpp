// Buttons: Data > New > Button names one and puts it into a corkboard; a press runs its
// action only when released on its face; drops and the popup follow the lock, the selection
// and the marked slide.

#include "desktop/buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "action/interpreter.h"
#include "action/statement_nodes.h"
#include "desktop/corkboards.h"
#include "desktop/drop_hilite.h"
#include "desktop/slide_show.h"
#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "os/menu.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/window_opening.h"
#include "platform/window_operations.h"
#include "foundation/file_system.h"
#include "store/cell_constructors.h"
#include "store/clean_datafile.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"
#include "store/sub_objects.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

using Texts = std::vector<std::string>;

// The text prompt's edit field: ScriptName types into it, and the default name "Button" is read
// from it.
constexpr int16_t kNameField = 5;
constexpr int32_t kLockedBit = 0;
// The order is top, left, bottom, right: 160 - 40 gives the width of 120 and 100 - 60 the height
// of 40. The middle below is half of each, in the window's local points, so the three constants
// must change together.
constexpr PixelRect kButtonRect{60, 40, 100, 160};  // 120 by 40
constexpr int32_t kMiddleH = 60;
constexpr int32_t kMiddleV = 20;

// Filled by RecordRun in place of a real run. It is global because the upcall takes a plain
// function, which cannot carry the fixture with it; SetUp therefore empties it for each test.
std::vector<CellId> ran;
void RecordRun(CellId statement) { ran.push_back(statement); }

// Opens buttons in a test document and swaps the routine that runs a button's statement for a
// recorder. A press can so be checked by the statement it hands over, without the interpreter.
// ButtonActions below puts the real routine back.
class Buttons : public VariableWindowTest {
 protected:
  void SetUp() override {
    VariableWindowTest::SetUp();
    ran.clear();
    // The real routine has to be saved before the recorder replaces it; TearDown and ButtonActions
    // both restore from this copy.
    savedRun_ = ButtonStatements().run.Get();
    ButtonStatements().run.Set(RecordRun);
  }
  void TearDown() override {
    // The upcall outlives the fixture, so leaving the recorder in place would let later tests in
    // the same process press buttons without running anything.
    ButtonStatements().run.Set(savedRun_);
    VariableWindowTest::TearDown();
  }
  static CellId MakeButton(const char* name) {
    CellId button = kNoCell;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failure the test goes on with whatever id is there.
    EXPECT_TRUE(NewObjectOfType(kButtonTypeCode, &button));
    NameNewObject(button, fixtures::Counted(name));
    return button;
  }
  CellId OpenButton(const char* name) {
    const CellId button = MakeButton(name);
    OpenAt(button, kButtonRect);
    return button;
  }
  // A statement that does nothing as the action.
  static CellId GiveAction(CellId button) {
    CellId statement = kNoCell;
    EXPECT_TRUE(NewStatementCell(kEmptyStatement, &statement));
    EXPECT_TRUE(AttachSubObject(button, statement, kButtonActionKey));
    return statement;
  }
  // Reads the rectangle row by row, right and bottom edges excluded, in the client surface's
  // coordinates. Two results compare equal when no pixel in the rectangle changed.
  static std::vector<uint32_t> ContentPixels(const PixelRect& rect) {
    std::vector<uint32_t> pixels;
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      for (int32_t h = rect.left; h < rect.right; ++h) {
        pixels.push_back(os::SurfacePixel(os::ClientSurface(), h, v));
      }
    }
    return pixels;
  }
  static Texts Offered(size_t before) {
    Texts texts;
    // No new entry in the log means that no popup came up. Without this test the last popup of an
    // earlier press would be taken for the answer.
    if (os::Headless().PopupLog().size() == before) return texts;
    for (const os::MenuItem& entry : os::Headless().PopupLog().back().popup.menus.front().items) {
      texts.push_back(entry.text);
    }
    return texts;
  }
  // The right button pressed on the button's face: what its popup offered.
  Texts RightPress(CellId button, int answer = 0) {
    EnterWindowPort(button);
    // The answer has to be scripted before the press, because the popup is answered while
    // DragThrough runs. 0 scripts nothing; in the tests 1 picks Show Command View and 2 picks
    // Rename Button, the first two items offered.
    if (answer != 0) os::Headless().ScriptPopupAnswer({answer});
    const size_t before = os::Headless().PopupLog().size();
    DragThrough({{kMiddleV, kMiddleH}}, true);
    // The chosen command may have run a dialog or opened a window, so the button's port is entered
    // again for what the test does next.
    EnterWindowPort(button);
    return Offered(before);
  }
  // Walks the whole cell space, so the result is in order of cell id, which need not be the order
  // of creation. IsObjectCell comes first so that the window kind is asked of objects alone.
  static std::vector<CellId> ObjectsOfKind(uint16_t kind) {
    std::vector<CellId> found;
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && WindowKindOfObject(id) == kind) found.push_back(id);
    }
    return found;
  }
  static CellId BoardOf(CellId object) {
    return GetPropertyOr(object, kWindowParentKey, kNoCell);
  }
  static void OpenQueuedWindows() {
    const std::span<const int32_t> queued = PendingUpdateIds();
    // The ids are copied because the span looks into the queue that the next line clears. Clearing
    // before opening also keeps whatever the opened windows queue themselves.
    const std::vector<CellId> ids(queued.begin(), queued.end());
    ClearPendingUpdates();
    for (CellId id : ids) OpenOrSelectObjectWindow(id, true);
  }
  // Must be called before the command that asks for the name: the script is what types the text
  // and presses Enter when the dialog runs.
  static void ScriptName(const char* name) {
    os::Headless().Dialogs().Script(
        kTextPromptTemplate,
        {os::DialogAction::Type(kNameField, name), os::DialogAction::Enter()});
  }

  Upcall<void(CellId)>::Routine savedRun_ = nullptr;
};

// The content's outer ring in the background colour, the next in the fill colour (white and
// black by default), then the face.
TEST_F(Buttons, TheFaceLiesInsideABackgroundRingAndAFillColourRing) {
  const CellId button = OpenButton("");
  const PixelRect content = ContentOf(button);
  // Takes points relative to the content's corner and masks off the top byte, so the comparisons
  // see the three colour bytes alone.
  const auto pixel = [&](int32_t h, int32_t v) {
    return os::SurfacePixel(os::ClientSurface(), content.left + h, content.top + v) & 0xFFFFFF;
  };
  const int32_t width = content.right - content.left;
  const int32_t height = content.bottom - content.top;
  for (int32_t h = 0; h < width; ++h) {
    EXPECT_EQ(pixel(h, 0), 0xFFFFFFu) << h;
    EXPECT_EQ(pixel(h, height - 1), 0xFFFFFFu) << h;
    // The second ring starts one pixel in, so its row runs from 1 to width - 2; columns 0 and
    // width - 1 of that row belong to the outer ring. The vertical loop leaves out its ends for
    // the same reason.
    if (h >= 1 && h < width - 1) {
      EXPECT_EQ(pixel(h, 1), 0u) << h;
      EXPECT_EQ(pixel(h, height - 2), 0u) << h;
    }
  }
  for (int32_t v = 0; v < height; ++v) {
    EXPECT_EQ(pixel(0, v), 0xFFFFFFu) << v;
    EXPECT_EQ(pixel(width - 1, v), 0xFFFFFFu) << v;
    if (v >= 1 && v < height - 1) {
      EXPECT_EQ(pixel(1, v), 0u) << v;
      EXPECT_EQ(pixel(width - 2, v), 0u) << v;
    }
  }
  // Inside the rings, an unnamed button's face is its bevel alone: neither ring's colour at
  // its middle.
  EXPECT_NE(pixel(width / 2, height / 2), 0u);
  EXPECT_NE(pixel(width / 2, height / 2), 0xFFFFFFu);
}

// The hand's path after the press at the face's middle, in local points, and whether the
// release runs the action. The face is the content less 3 pixels on every side.
TEST_F(Buttons, APressRunsTheActionOnlyWhenReleasedOnTheFace) {
  struct Case {
    const char* what;
    std::vector<PixelPoint> path;  // the press first
    bool runs;
  };
  // Points are written v first, then h, in the content's local coordinates.
  const PixelPoint middle{kMiddleV, kMiddleH};
  const PixelPoint outside{kMiddleV, -10};
  const PixelPoint margin{kMiddleV, 2};  // inside the content, outside the face
  // With a content of 120 by 40 the face covers h 3 to 116 and v 3 to 36. So {36, 116} is its last
  // pixel, {37, 116} lies one row below it, and h = 2 is still in the margin on the left.
  const Case cases[] = {
      {"released where pressed", {middle}, true},
      {"moved out and released there", {middle, outside}, false},
      {"moved out and back in", {middle, outside, middle}, true},
      {"released in the 3-pixel margin", {middle, margin}, false},
      {"released on the face's last pixel", {middle, {36, 116}}, true},
      {"released just past it", {middle, {37, 116}}, false},
  };
  const CellId button = OpenButton("Go");
  const CellId action = GiveAction(button);
  const PixelRect content = ContentOf(button);
  // Taken before the first press, as the picture of the released face that the end of each case
  // must match.
  const std::vector<uint32_t> before = ContentPixels(content);
  for (const Case& c : cases) {
    ran.clear();
    EnterWindowPort(button);
    DragThrough(c.path);
    EXPECT_EQ(ran, c.runs ? std::vector<CellId>{action} : std::vector<CellId>{}) << c.what;
    // Whatever the path, the face is shown released again.
    EXPECT_EQ(ContentPixels(content), before) << c.what;
  }
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Buttons, APressOnAButtonWithoutAnActionDoesNothing) {
  const CellId button = OpenButton("Idle");
  DragThrough({{kMiddleV, kMiddleH}});
  EXPECT_TRUE(ran.empty());
  // An action naming a freed cell (a damaged file) runs nothing either.
  const CellId freed = IntegerCellForTest(2);
  // The cell is released before its id is stored, so the property names a cell that is already
  // free when the button is pressed.
  ReleaseCell(freed);
  ASSERT_TRUE(AddProperty(button, kButtonActionKey, freed));
  EnterWindowPort(button);
  DragThrough({{kMiddleV, kMiddleH}});
  EXPECT_TRUE(ran.empty());
  // Nor one naming a cell that is no statement.
  ASSERT_TRUE(SetProperty(button, kButtonActionKey, IntegerCellForTest(3)));
  EnterWindowPort(button);
  DragThrough({{kMiddleV, kMiddleH}});
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(ErrorPending());
}

// The lock stops drops, the button's own popup items and Set Destination, as the tests below show,
// but not the press itself.
TEST_F(Buttons, ALockedButtonStillRuns) {
  const CellId button = OpenButton("Locked");
  const CellId action = GiveAction(button);
  SetObjectFlagOf(button, kLockedBit, true);
  DragThrough({{kMiddleV, kMiddleH}});
  EXPECT_EQ(ran, std::vector<CellId>{action});
}

TEST_F(Buttons, ADropIsRefusedWhenLockedOrOnItsOwnSelectedIcon) {
  struct Case {
    bool locked;
    bool ownIconSelected;
    bool accepts;
  };
  for (const Case& c : {Case{false, false, true}, Case{true, false, false},
                        Case{false, true, false}, Case{true, true, false}}) {
    // A new button for each case, so that the lock and the selection set for one case do not leak
    // into the next through the button.
    const CellId button = MakeButton("b");
    SetObjectFlagOf(button, kLockedBit, c.locked);
    if (c.ownIconSelected) {
      SelectIconAsY(button);
    } else {
      DeselectAllIcons();
    }
    EnterWindowPort(button);
    EXPECT_EQ(ButtonAcceptsDrop(), c.accepts) << c.locked << c.ownIconSelected;
  }
}

TEST_F(Buttons, ThePopupOffersTheButtonItemsUnlessLockedAndSetDestinationOnlyWithAMarkedSlide) {
  const CellId button = OpenButton("Go");
  // The items that stay when the button is locked, apart from Lock turning into Unlock; the
  // button's own items come before them.
  const Texts noteItems = {"Lock", "Locate Icon", "Close", "Throw away"};
  Texts expected = {"Show Command View", "Rename Button"};
  expected.insert(expected.end(), noteItems.begin(), noteItems.end());
  EXPECT_EQ(RightPress(button), expected);

  const CellId slide = NamedObjectForTest("slide one");
  SetRoleObject(kMarkedSlideRole, slide);
  // Position 2 puts the item after Rename Button and before Lock. The slide stays marked for the
  // last check, which shows that the lock hides Set Destination even so.
  expected.insert(expected.begin() + 2, "Set Destination (m)");
  EXPECT_EQ(RightPress(button), expected);

  SetObjectFlagOf(button, kLockedBit, true);
  EXPECT_EQ(RightPress(button), (Texts{"Unlock", "Locate Icon", "Close", "Throw away"}));
}

TEST_F(Buttons, RenameButtonRenamesItThroughTheRenameDialog) {
  const CellId button = OpenButton("Go");
  // Scripted before the press, because the rename dialog runs inside RightPress while the popup's
  // command is carried out.
  ScriptName("Stop");
  RightPress(button, 2);
  EXPECT_EQ(NameOfObjectForTest(button), "Stop");
  EXPECT_EQ(os::Headless().Dialogs().RunCount(kTextPromptTemplate), 1);
}

// Show Command View opens the button's information window, which describes the button.
TEST_F(Buttons, ShowCommandViewOpensTheButtonsInformationWindow) {
  const CellId button = OpenButton("Go");
  RightPress(button, 1);
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  int32_t info = kNoCell;
  // The button holds its information window's object under -10, and that object points back to the
  // button under -16. Both links are checked, so a window describing some other object would fail.
  ASSERT_TRUE(GetProperty(button, -10, &info));
  ASSERT_TRUE(IsObjectCell(info));
  int32_t described = kNoCell;
  EXPECT_TRUE(GetProperty(info, -16, &described));
  EXPECT_EQ(described, button);
}

// Goes through the three places in turn: no corkboard at all, one that is queued but not open yet,
// and one open in front. The steps build on each other, so their order matters.
TEST_F(Buttons, ANewButtonIsNamedAndGoesIntoTheFrontCorkboardElseTheWaitingOneElseANewOne) {
  ASSERT_TRUE(ObjectsOfKind(kCorkboardKind).empty());
  ScriptName("First");
  NewButtonCommand();
  const os::DialogRunRecord* asked = os::Headless().Dialogs().LastRun(kTextPromptTemplate);
  ASSERT_NE(asked, nullptr);
  // The first snapshot shows the dialog as it came up, before the scripted name was typed; that is
  // why the field still holds "Button" and not "First".
  const std::vector<os::DialogItemState>& items = asked->snapshots.front().items;
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const os::DialogItemState& item) {
    return item.text == "Please name the new button.";
  }));
  EXPECT_EQ(asked->snapshots.front().Item(kNameField).text, "Button");
  std::vector<CellId> buttons = ObjectsOfKind(kButtonKind);
  std::vector<CellId> boards = ObjectsOfKind(kCorkboardKind);
  ASSERT_EQ(buttons.size(), 1u);
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(buttons[0]), "First");
  EXPECT_EQ(BoardOf(buttons[0]), boards[0]);
  EXPECT_EQ(WindowKindOfObject(buttons[0]), kButtonKind);
  EXPECT_EQ(GetPropertyOr(buttons[0], kFrameStyleKey, 0), 3);

  // The corkboard has not opened yet: the second joins it.
  ScriptName("Second");
  NewButtonCommand();
  EXPECT_EQ(ObjectsOfKind(kCorkboardKind).size(), 1u);
  EXPECT_EQ(IdsInProperty(boards[0], kCorkboardMembersKey).size(), 2u);
  OpenQueuedWindows();

  // A newer corkboard in front takes the third.
  CellId front = kNoCell;
  // Opened after the first board, this one is in front when the third button is made, so the
  // button must land here and not on the older board.
  ASSERT_TRUE(NewCorkboard(&front));
  OpenQueuedWindows();
  ScriptName("Third");
  NewButtonCommand();
  buttons = ObjectsOfKind(kButtonKind);
  ASSERT_EQ(buttons.size(), 3u);
  // Looked up by name, because the list is in order of cell id and the newest button need not be
  // last.
  const auto third = std::find_if(buttons.begin(), buttons.end(), [](CellId b) {
    return NameOfObjectForTest(b) == "Third";
  });
  ASSERT_NE(third, buttons.end());
  EXPECT_EQ(BoardOf(*third), front);

  // Cancelled, nothing is made.
  os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Escape()});
  NewButtonCommand();
  EXPECT_EQ(ObjectsOfKind(kButtonKind).size(), 3u);
  EXPECT_FALSE(ErrorPending());
}

// With the statement language wired: what a drop or the marked slide makes the action.
class ButtonActions : public Buttons {
 protected:
  // The base must run first: it saves the real routine and installs the recorder, and only then is
  // there a saved routine to put back.
  void SetUp() override {
    Buttons::SetUp();
    // The real run, so that the statement is scheduled and the interpreter runs it.
    ButtonStatements().run.Set(savedRun_);
  }
  void TearDown() override {
    // The selection and the interpreter's stacks are emptied before the base tears down, so
    // neither carries cells of this test into the next one.
    DeselectAllIcons();
    ResetInterpreter();
    Buttons::TearDown();
  }
  static CellId Slide() {
    const CellId slide = WindowObjectForTest(kAnalysisWindowKind, 32);
    // SetObjectCodeByte names no object and writes to the current one, so the slide is made
    // current for the rest of this function.
    CurrentObjectScope scope(slide);
    SetObjectCodeByte(0, kSlideSubkind);
    return slide;
  }
  // The drop phase on the button, as the drag loop sends it: whether the drop was taken.
  static bool Drop(CellId button) {
    // The order matters: the click goes to the current window, so the button's port comes first.
    // The hilite state is then reset so that WasDropTaken speaks of this drop and not an earlier
    // one, and the phase must be set before the click that reads it.
    EnterWindowPort(button);
    ResetDropHiliteState();
    SetClickPhase(kDropPhase);
    ClickCurrentWindowContent();
    return WasDropTaken();
  }
  static CellId Action(CellId button) {
    return GetPropertyOr(button, kButtonActionKey, kNoCell);
  }
  // Checks the statement's kind, its first argument and that its owner is the button. The ASSERT
  // leaves this helper but not the calling test, which goes on after a failure.
  static void ExpectAction(CellId button, uint16_t kind, CellId object) {
    const CellId action = Action(button);
    ASSERT_TRUE(IsStatementNode(action));
    EXPECT_EQ(GetCellCode(action), kind);
    EXPECT_EQ(GetPropertyOr(action, kFirstArgumentKey, kNoCell), object);
    EXPECT_EQ(GetPropertyOr(action, kOwnerKey, kNoCell), button);
  }
  // The interpreter's level run until its stacks are empty, then the windows it queued opened.
  static void RunTheAction() {
    // The limit of 20 slices keeps a statement that does not finish from hanging the test. Events
    // and updates come afterwards, since the window is opened from what the statement queued.
    for (int slice = 0; slice < 20 && GetInterpreterState().stateStack.count > 0; ++slice) {
      RunInterpreterSlice();
    }
    RunQueuedEvents();
    RunPendingUpdates();
  }
};

TEST_F(ButtonActions, ADroppedVariableIconMakesThePressedButtonOpenItsWindow) {
  const CellId variable = NewMember(NewRelation(3), 3);
  const CellId button = OpenButton("Open");
  // The drop itself carries no object; the button takes the one whose icon is selected, so the
  // selection must be made first.
  SelectIconAsY(variable);
  ASSERT_TRUE(Drop(button));
  ExpectAction(button, kOpenStatement, variable);
  // Makes sure that the window was closed until the press; otherwise the last check could pass
  // without the button doing anything.
  ASSERT_FALSE(ObjectHasWindow(variable));
  EnterWindowPort(button);
  DragThrough({{kMiddleV, kMiddleH}});
  RunTheAction();
  EXPECT_TRUE(ObjectHasWindow(variable));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ButtonActions, ASlidesIconMakesShowSlideAndAButtonsIconMakesCall) {
  const CellId button = MakeButton("b");
  const CellId slide = Slide();
  SelectIconAsY(slide);
  ASSERT_TRUE(Drop(button));
  ExpectAction(button, kShowSlideStatement, slide);
  // Without this the slide and the other button would both be selected, and a drop with two icons
  // is refused. The second drop also shows that a new action takes the place of the old one.
  DeselectAllIcons();
  const CellId other = MakeButton("other");
  SelectIconAsY(other);
  ASSERT_TRUE(Drop(button));
  ExpectAction(button, kCallObjectStatement, other);
}

TEST_F(ButtonActions, ADropWithNoneOrTwoIconsSelectedBeepsAndKeepsTheAction) {
  const CellId button = MakeButton("b");
  const CellId first = NamedObjectForTest("first");
  SelectIconAsY(first);
  ASSERT_TRUE(Drop(button));
  // The statement's own cell is remembered, so an equal statement built anew would also count as a
  // change.
  const CellId kept = Action(button);
  DeselectAllIcons();
  const int beeps = os::Headless().BeepCount();
  EXPECT_FALSE(Drop(button));
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(Action(button), kept);
  SelectIconAsY(NamedObjectForTest("a"));
  // One icon as Y and one as X make two selected icons: the two roles are counted together.
  SelectIconAsX(NamedObjectForTest("b"));
  EXPECT_FALSE(Drop(button));
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 2);
  EXPECT_EQ(Action(button), kept);
  ExpectAction(button, kOpenStatement, first);
}

TEST_F(ButtonActions, SetDestinationOpensTheMarkedSlideUnlessLockedOrNoneIsMarked) {
  const CellId button = MakeButton("b");
  EnterWindowPort(button);
  SetButtonDestination();
  EXPECT_EQ(Action(button), kNoCell);
  const CellId slide = Slide();
  SetRoleObject(kMarkedSlideRole, slide);
  SetObjectFlagOf(button, kLockedBit, true);
  EnterWindowPort(button);
  SetButtonDestination();
  EXPECT_EQ(Action(button), kNoCell);
  SetObjectFlagOf(button, kLockedBit, false);
  EnterWindowPort(button);
  SetButtonDestination();
  // The marked slide gives an open statement, while the same kind of object dropped as an icon
  // gives show slide.
  ExpectAction(button, kOpenStatement, slide);
}

// Saved and reopened, the action is the same statement of the same object; pressed, it opens
// the variable's window; the datafile's check finds nothing wrong.
TEST_F(ButtonActions, AnActionOutlivesASaveAndReopen) {
  const CellId variable = NewMember(NewRelation(3), 3);
  // The name is what finds the variable again after the reopening, where the test does not rely on
  // its old cell id.
  NameNewObject(variable, fixtures::Counted("height"));
  const CellId made = MakeButton("Open");
  SelectIconAsY(variable);
  ASSERT_TRUE(Drop(made));
  DeselectAllIcons();
  ScratchFolderForTest folder;
  const std::string path = folder.PathOf("button.kvl");
  ASSERT_TRUE(SaveDatafileCopy(path));
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));

  const std::vector<CellId> buttons = ObjectsOfKind(kButtonKind);
  ASSERT_EQ(buttons.size(), 1u);
  const CellId button = buttons[0];
  CellId reopened = kNoCell;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && WindowKindOfObject(id) == 25 && NameOfObjectForTest(id) == "height") {
      reopened = id;
    }
  }
  ASSERT_NE(reopened, kNoCell);
  ExpectAction(button, kOpenStatement, reopened);
  // Cleared first, so that the damaged flag read below can come only from CheckDocument.
  ClearDamageFlags();
  EXPECT_TRUE(CheckDocument());
  EXPECT_FALSE(GetDamageFlags().damaged);
  EXPECT_FALSE(ErrorPending());

  // Closes the variable's window in case it is open in the reopened datafile; the last check then
  // proves that the press opened it.
  CloseWindowsWhere([](CellId object) { return WindowKindOfObject(object) == 25; });
  ASSERT_FALSE(ObjectHasWindow(reopened));
  OpenAt(button, kButtonRect);
  DragThrough({{kMiddleV, kMiddleH}});
  RunTheAction();
  EXPECT_TRUE(ObjectHasWindow(reopened));
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
