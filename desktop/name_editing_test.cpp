// Editing an icon's name in place: the field over the label, the typing and pasting limits,
// the keys that end it or move it, the edit commands and Undo, and what ends it from outside.
// Every expected name and count is worked by hand from the limits: typing is refused once
// the text is longer than 32 bytes, a paste must leave it below 33.

#include "desktop/name_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "foundation/shared_helpers.h"
#include "os/headless/headless.h"
#include "platform/interface_palette.h"
#include "platform/menu_state.h"
#include "platform/scrap.h"
#include "platform/shell_state.h"
#include "platform/text_editing.h"
#include "platform/text_engine_state.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kVariableKind = 25;
constexpr uint8_t kEnter = 3;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kLeft = 28;
constexpr int16_t kCut = 3;
constexpr int16_t kCopy = 4;
constexpr int16_t kPaste = 5;
constexpr int16_t kClear = 6;

int32_t Packed(int16_t v, int16_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

std::string NameOf(CellId object) {
  CountedString name;
  ObjectNameText(object, &name);
  return fixtures::TextOf(name);
}

class NameEditing : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(640, 400);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    desktop_ = OpenDesktopForTest();
    ResetTextEngineState();
    ASSERT_TRUE(InitTextEngine());
    ResetClipboardState();
    ScrapOwnerRoutines& scrap = ScrapOwnerConversions();
    scrap.publishTextScrapAsBlock.Set(PublishTextScrapAsBlock);
    scrap.takeClipboardTextIntoScrap.Set(TakeClipboardTextIntoScrap);
    scrap.textScrapLength.Set(TextScrapLength);
    scrap.textScrapAsCountedString.Set(TextScrapAsCountedString);
    WindowKindRoutines().undoByOwner.Fill(2, UndoNameEditing);
    MutableEventModifiers().xModifier = false;
    first_ = OnDesktop("Height", 60, 40);
    second_ = OnDesktop("Weight", 60, 120);
    SetActiveRecord(DesktopRecord());
    EnterWindowPort(desktop_);
  }

  void TearDown() override {
    AbandonNameEditing();
    MutableEventModifiers().xModifier = false;
    ResetClipboardState();
    WindowManagerTest::TearDown();
  }

  CellId OnDesktop(const char* name, int16_t v, int16_t h) {
    const CellId object = NamedObjectForTest(name, kVariableKind);
    MoveObjectToFolder(object, desktop_);
    EXPECT_TRUE(SetProperty(object, -107, Packed(v, h)));
    return object;
  }

  // Keys as the window takes them.
  static void Type(const std::string& keys) {
    for (const char key : keys) {
      MutableEventModifiers().keyCharacter = static_cast<uint8_t>(key);
      IconWindowKey();
    }
  }
  static void Key(uint8_t key) { Type(std::string(1, static_cast<char>(key))); }

  // The field's text, read in its window.
  static std::string Field() {
    std::string text;
    const CellId window = GetIconWindowState().renamingWindow;
    if (window == kNoCell) return text;
    const SavedWindowState saved;
    EnterWindowPort(window);
    const std::span<const uint8_t> bytes = FrontTextBytes();
    return std::string(bytes.begin(), bytes.end());
  }

  static std::pair<int32_t, int32_t> Selection() {
    const SavedWindowState saved;
    EnterWindowPort(GetIconWindowState().renamingWindow);
    int32_t start = 0;
    int32_t end = 0;
    GetFrontTextSelection(&start, &end);
    return {start, end};
  }

  static void Select(int32_t start, int32_t end) {
    const SavedWindowState saved;
    EnterWindowPort(GetIconWindowState().renamingWindow);
    SetFrontTextSelection(start, end);
  }

  // The field's text replaced by the text, the caret after it.
  static void Retype(const std::string& text) {
    Select(0, 32767);
    Type(text);
  }

  static int Beeps() { return os::Headless().BeepCount(); }

  CellId desktop_ = kNoCell;
  CellId first_ = kNoCell;
  CellId second_ = kNoCell;
};

// The field holds the full name, all of it selected, over the label, centred on it; the
// selection is given up and the edit state says the icons own Undo.
TEST_F(NameEditing, StartingOpensAFieldOverTheLabelWithTheNameSelected) {
  SelectIconAsY(second_);
  StartNameEditing(first_);
  EXPECT_EQ(GetIconWindowState().renamingIcon, first_);
  EXPECT_EQ(GetIconWindowState().renamingWindow, desktop_);
  EXPECT_EQ(CountSelectedIcons(), 0);
  EXPECT_EQ(GetEditState(), 2);
  EXPECT_TRUE(IsEditingIconName());
  EXPECT_EQ(Field(), "Height");
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>{0, 6}));
  PixelRect picture;
  CellId window = kNoCell;
  ASSERT_TRUE(FindIconPicture(first_, &window, &picture));
  CountedString name;
  ObjectNameText(first_, &name);
  const PixelRect label = IconLabelRect(picture, FitIconLabel(&name));
  PixelRect shown;
  GetFrontTextVisibleRect(&shown);
  EXPECT_EQ(shown.top, label.top);
  EXPECT_EQ(shown.bottom, label.bottom);
  EXPECT_EQ(shown.left + shown.right, label.left + label.right) << "one centre";
}

// Return and Enter end the editing with the typed name; an unchanged text renames nothing.
TEST_F(NameEditing, ReturnAndEnterEndTheEditingWithTheTypedName) {
  for (const uint8_t end : {kReturn, kEnter}) {
    StartNameEditing(first_);
    Retype(end == kReturn ? "Tall" : "Short");
    Key(end);
    EXPECT_EQ(NameOf(first_), end == kReturn ? "Tall" : "Short") << int{end};
    EXPECT_FALSE(IsEditingIconName());
    EXPECT_EQ(GetEditState(), 0);
    int32_t attribute = 0;
    EXPECT_FALSE(GetRuntimeAttribute(desktop_, kEditableTextAttribute, &attribute))
        << "the field is gone with its record";
  }
  StartNameEditing(second_);
  Key(kReturn);
  EXPECT_EQ(NameOf(second_), "Weight");
}

// Typing is refused once the text is longer than 32: the 33rd byte is taken, the 34th beeps;
// with a range selected typing replaces it, and Backspace always deletes.
TEST_F(NameEditing, ATypedNameReachesThirtyThreeAndTheThirtyFourthBeeps) {
  StartNameEditing(first_);
  const std::string thirtyTwo(32, 'n');
  Retype(thirtyTwo);
  const int before = Beeps();
  Type("3");
  EXPECT_EQ(Field(), thirtyTwo + "3");
  EXPECT_EQ(Beeps(), before);
  Type("4");
  EXPECT_EQ(Field(), thirtyTwo + "3") << "the 34th is refused";
  EXPECT_EQ(Beeps(), before + 1);
  Key(kLeft);
  EXPECT_EQ(Beeps(), before + 2) << "at 33 every key but Backspace is refused, arrows too";
  Select(0, 2);
  Type("x");
  EXPECT_EQ(Field(), "x" + std::string(30, 'n') + "3") << "a range is always replaced";
  Key(kBackspace);
  EXPECT_EQ(Field(), std::string(30, 'n') + "3") << "the x before the caret";
  Key(kReturn);
  EXPECT_EQ(NameOf(first_), std::string(30, 'n') + "3");
}

// Escape, Delete and the other control bytes would land in the name as they are: they beep.
TEST_F(NameEditing, ControlBytesBeepAndStayOutOfTheName) {
  StartNameEditing(first_);
  Select(6, 6);
  const int before = Beeps();
  for (const uint8_t key : {kEscape, uint8_t{1}, uint8_t{7}, uint8_t{127}}) Key(key);
  EXPECT_EQ(Beeps(), before + 4);
  EXPECT_EQ(Field(), "Height");
}

// A paste must leave the text below 33 bytes: 5 over 2 of 30 makes 33 and beeps, 5 over 4
// makes 31, and 5 over 2 of 29 makes exactly 32, which is taken.
TEST_F(NameEditing, APasteKeepsWithinTheLimit) {
  StartNameEditing(first_);
  Retype("fives");
  Select(0, 5);
  ASSERT_TRUE(NameEditingCommand(kCopy));
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  struct Case {
    std::string text;
    int32_t start, end;
    bool taken;
    std::string after;
  };
  const Case cases[] = {
      {thirty, 10, 12, false, thirty},
      {thirty, 10, 14, true, "abcdefghijfivesopqrstuvwxyz0123"},
      {thirty.substr(0, 29), 10, 12, true, "abcdefghijfivesmnopqrstuvwxyz012"},
  };
  for (const Case& c : cases) {
    Retype(c.text);
    Select(c.start, c.end);
    const int before = Beeps();
    ASSERT_TRUE(NameEditingCommand(kPaste));
    EXPECT_EQ(Field(), c.after) << c.text.size() << " " << c.start << "-" << c.end;
    EXPECT_EQ(Beeps(), before + (c.taken ? 0 : 1));
  }
}

// Cut and Clear take the selection out of the field; Copy leaves it; Select All selects the
// field's text while it is edited. Outside an editing only Clear is the window's (the trash).
TEST_F(NameEditing, TheEditCommandsActOnTheField) {
  StartNameEditing(first_);
  Select(0, 2);
  ASSERT_TRUE(NameEditingCommand(kCut));
  EXPECT_EQ(Field(), "ight");
  Select(3, 4);
  ASSERT_TRUE(NameEditingCommand(kClear));
  EXPECT_EQ(Field(), "igh");
  ASSERT_TRUE(NameEditingCommand(kPaste));
  EXPECT_EQ(Field(), "ighHe");
  SelectAllInIconWindow();
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>{0, 5}));
  EXPECT_FALSE(NameEditingCommand(7));
  AbandonNameEditing();
  EXPECT_FALSE(NameEditingCommand(kCut));
}

// Undo while editing closes the field and keeps the old name.
TEST_F(NameEditing, UndoClosesTheFieldWithoutRenaming) {
  StartNameEditing(first_);
  Retype("Changed");
  UndoCommand();
  EXPECT_FALSE(IsEditingIconName());
  EXPECT_EQ(NameOf(first_), "Height");
  EXPECT_EQ(GetEditState(), 0);
}

// Selecting another icon, starting on another, or the icon leaving its folder ends the
// editing with the typed name.
TEST_F(NameEditing, WhatEndsTheEditingFromOutsideKeepsTheTypedName) {
  StartNameEditing(first_);
  Retype("One");
  SelectIconAsY(second_);
  EXPECT_FALSE(IsEditingIconName());
  EXPECT_EQ(NameOf(first_), "One");
  StartNameEditing(first_);
  Retype("Two");
  StartNameEditing(second_);
  EXPECT_EQ(NameOf(first_), "Two");
  EXPECT_EQ(GetIconWindowState().renamingIcon, second_);
  Retype("Three");
  EndNameEditingOfIcon(second_, desktop_);
  EXPECT_EQ(NameOf(second_), "Three");
  EXPECT_FALSE(IsEditingIconName());
}

// The menu bar hears of the editing (a folder then keeps Cut and plain Paste) and of the
// icons' owning Undo.
TEST_F(NameEditing, TheMenuBarKnowsANameIsEdited) {
  EditingIconNameUpcall().Set(IsEditingIconName);
  MenuFacts facts;
  GatherMenuFacts(&facts);
  EXPECT_FALSE(facts.editingIconName);
  StartNameEditing(first_);
  GatherMenuFacts(&facts);
  EXPECT_TRUE(facts.editingIconName);
  EXPECT_EQ(facts.undoOwner, 2);
  ResetMenuFactUpcalls();
}

class FolderNameEditing : public NameEditing {
 protected:
  void SetUp() override {
    NameEditing::SetUp();
    folder_ = NamedObjectForTest("folder", kFolderKind);
    MoveObjectToFolder(folder_, desktop_);
    for (const char* name : {"a", "b", "c", "d"}) {
      icons_.push_back(NamedObjectForTest(name, kVariableKind));
      MoveObjectToFolder(icons_.back(), folder_);
    }
    const WindowRecordId record = OpenWindowRecordForTest(folder_, PixelRect{40, 0, 140, 120});
    ASSERT_NE(record, kNoWindowRecord);
    EnterWindowPort(folder_);
    uint8_t open = 0;
    OpenCloseFolderWindow(&open);
    ASSERT_EQ(open, 1);
    SetActiveRecord(record);
  }

  CellId folder_ = kNoCell;
  std::vector<CellId> icons_;
};

// Tab on the folder's last icon moves the editing to the first, Shift-Tab on the first to the
// last; each name typed on the way is kept, and the folder scrolls the new icon into view.
TEST_F(FolderNameEditing, TabOnTheLastIconMovesToTheFirst) {
  StartNameEditing(icons_[2]);
  Retype("C");
  Key(kTab);
  EXPECT_EQ(NameOf(icons_[2]), "C");
  EXPECT_EQ(GetIconWindowState().renamingIcon, icons_[3]);
  EXPECT_EQ(FolderScrollPosition(folder_), 12) << "d from 169 to 201 centred in 120: 250 / 20";
  Retype("D");
  Key(kTab);
  EXPECT_EQ(NameOf(icons_[3]), "D");
  EXPECT_EQ(GetIconWindowState().renamingIcon, icons_[0]) << "wrapped to the first";
  EXPECT_EQ(FolderScrollPosition(folder_), 0) << "a from -101 to -69: 12 - 290 / 20, at least 0";
  EXPECT_EQ(Field(), "a");
  MutableEventModifiers().xModifier = true;
  Key(kTab);
  MutableEventModifiers().xModifier = false;
  EXPECT_EQ(GetIconWindowState().renamingIcon, icons_[3]) << "Shift goes back, wrapping";
}

// Scrolling or closing the folder ends the editing of its icon; Select All there without an
// editing selects every icon.
TEST_F(FolderNameEditing, ScrollingOrClosingTheFolderEndsTheEditing) {
  StartNameEditing(icons_[0]);
  Retype("moved");
  ScrollFolderBy(2);
  EXPECT_FALSE(IsEditingIconName());
  EXPECT_EQ(NameOf(icons_[0]), "moved");
  ScrollFolderBy(-2);
  SelectAllInIconWindow();
  EXPECT_EQ(CountSelectedIcons(), 4);
  StartNameEditing(icons_[1]);
  Retype("closed");
  uint8_t open = 1;
  OpenCloseFolderWindow(&open);
  EXPECT_FALSE(IsEditingIconName());
  EXPECT_EQ(NameOf(icons_[1]), "closed");
  int32_t attribute = 0;
  EXPECT_FALSE(GetRuntimeAttribute(folder_, kEditableTextAttribute, &attribute));
}

}  // namespace
}  // namespace korvel
