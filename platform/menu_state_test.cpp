/*
 * Tests the menu pass at three levels. The MenuState tests install the bar, apply hand-made facts
 * and compare the items found by command id, which is the menu number times 32 plus the item
 * number. MenuFactsGathered opens real window objects in a test store and checks what
 * GatherMenuFacts reads from them. The last test opens a menu through the headless backend to see
 * that the pass runs before the menu shows. Item states carry over from one applied set of facts
 * to the next, so the order of steps inside a test can matter.
 */
#include "platform/menu_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/shared_helpers.h"
#include "foundation/string_lists.h"
#include "foundation/text_encoding.h"
#include "os/headless/headless.h"
#include "os/menu.h"
#include "platform/display_globals.h"
#include "platform/main_window.h"
#include "platform/menu_bar.h"
#include "store/current_window.h"
#include "store/slot_lists.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using fixtures::Counted;

// What one item should show after a pass; an unset field is not looked at. The text is the
// part before the shortcut's.
struct Shows {
  // Menu number times 32 plus item: 65 is item 1 of menu 2, and 1093 is item 5 of menu 34.
  uint16_t id;
  std::optional<bool> enabled;
  const char* text = nullptr;
  std::optional<bool> checked = std::nullopt;
};

class MenuState : public testing::Test {
 protected:
  // Installed anew before each test, because some expectations are about the resource's own texts
  // and would fail on a bar that an earlier test had renamed.
  void SetUp() override { InstallMenuBar(); }

  // Runs one full pass and then checks only the listed items. Nothing is reset in between, so a
  // second call in the same test starts from the states the first one left, which several tests
  // use to show that a setting does not linger.
  static void Expect(const MenuFacts& facts, std::initializer_list<Shows> items,
                     const std::string& label) {
    ApplyMenuRules(facts);
    for (const Shows& shows : items) {
      const os::MenuItem* item = os::FindMenuItem(shows.id);
      // A missing item ends this call only, not the calling test, and keeps the lines below from
      // following a null pointer.
      ASSERT_NE(item, nullptr) << label << ": " << shows.id;
      if (shows.enabled) {
        EXPECT_EQ(item->enabled, *shows.enabled) << label << ": " << shows.id;
      }
      if (shows.text) {
        // Text without a tab is compared whole, since find then returns npos and substr takes
        // everything.
        EXPECT_EQ(item->text.substr(0, item->text.find('\t')), shows.text)
            << label << ": " << shows.id;
      }
      if (shows.checked) {
        EXPECT_EQ(item->checked, *shows.checked) << label << ": " << shows.id;
      }
    }
  }

  // Makes a window of this kind current and derives only frontIsPlot. The analysis flag and
  // plotWindowOpen stay false, so tests that depend on them set them by hand.
  static MenuFacts Front(uint16_t kind) {
    MenuFacts facts;
    facts.windowRecordCurrent = true;
    facts.frontKind = kind;
    facts.frontIsPlot = kind == 19 || kind == 22 || kind == 23 || kind == 24 || kind == 26 ||
                        kind == 27 || kind == 29;
    return facts;
  }

  // Icons selected with no window in front: frontKind stays at the desktop's 10.
  static MenuFacts Selected(int32_t count) {
    MenuFacts facts;
    facts.selectedIcons = count;
    return facts;
  }
};

TEST_F(MenuState, File) {
  MenuFacts open;
  open.documentActive = true;
  // Each set of facts copies the one before and adds a single flag, so a changed expectation can
  // be put down to that flag.
  MenuFacts dirty = open;
  dirty.documentDirty = true;
  MenuFacts saved = dirty;
  saved.hasDatafile = true;
  // Id 66 is item 2, which the rules leave alone; it is enabled because the resource has it so.
  Expect(MenuFacts{}, {{65, true}, {66, true}, {68, false}, {69, false}, {70, false},
                       {71, false}, {72, false}, {74, false}, {75, false}, {78, false},
                       {80, true}},
         "no document");
  Expect(open, {{68, true}, {69, false}, {70, true}, {71, false}, {72, true}, {74, true},
                {75, true}},
         "unchanged");
  Expect(dirty, {{69, true}, {71, false}}, "changed, never saved");
  Expect(saved, {{69, true}, {71, true}}, "changed since saved");
  Expect(Selected(1), {{78, true}}, "an icon selected");
  // A changed document that is not active (the program is in the background) is not saved.
  MenuFacts background;
  background.documentDirty = true;
  Expect(background, {{69, false}}, "in the background");
}

TEST_F(MenuState, UndoByItsOwner) {
  struct Case {
    int16_t owner;
    int16_t code;
    bool enabled;
    const char* text;
  };
  // Owners 1, 2 and 4 ignore the code, as the row with owner 2 and code -3 shows. For owner 3,
  // code -3 picks item 5 + 3 = 8, "Can't Undo", while -22, -18 and 5 lie outside the range and
  // give the plain "Undo".
  const Case cases[] = {
      {0, 0, false, "Undo"},       {1, 0, true, "Undo"},      {2, -3, true, "Undo"},
      {4, 0, true, "Undo"},        {3, 0, true, "Undo"},      {3, -22, true, "Undo"},
      {3, -3, true, "Can\xe2\x80\x99t Undo"},
      {3, -4, true, "Undo Cut"},   {3, -5, true, "Redo Cut"}, {3, -8, true, "Undo Paste"},
      {3, -16, true, "Undo Typing"}, {3, -17, true, "Redo Typing"},
      {3, -18, true, "Undo"},      {3, 5, true, "Undo"},
  };
  for (const Case& c : cases) {
    MenuFacts facts;
    facts.undoOwner = c.owner;
    facts.variableUndoCode = c.code;
    Expect(facts, {{97, c.enabled, c.text}},
           "owner " + std::to_string(c.owner) + " code " + std::to_string(c.code));
  }
  // Every code from -17 to -1 names list 46's item 5 - code.
  for (int16_t code = -17; code <= -1; ++code) {
    MenuFacts facts;
    facts.undoOwner = 3;
    facts.variableUndoCode = code;
    ApplyMenuRules(facts);
    CountedString text;
    CopyListString(&text, 46, static_cast<int16_t>(5 - code));
    // Compares the full text, shortcut included, because renaming must leave the part after the
    // tab in place.
    EXPECT_EQ(os::FindMenuItem(97)->text, CountedToUtf8(text) + "\tCtrl+Z") << code;
  }
  // An owner the rules do not know keeps the text of the last pass.
  MenuFacts cut;
  // First gives the item a recognisable text; if the unknown owner renamed the item at all, "Undo
  // Cut" would be gone.
  cut.undoOwner = 3;
  cut.variableUndoCode = -4;
  ApplyMenuRules(cut);
  MenuFacts unknown;
  unknown.undoOwner = 9;
  Expect(unknown, {{97, true, "Undo Cut"}}, "unknown owner");
}

TEST_F(MenuState, CopyPasteCutAndClearByTheFrontWindow) {
  MenuFacts variable = Front(25);
  MenuFacts variableLines = variable;
  variableLines.linesSelected = true;
  // Keeps linesSelected from the copy, so this case shows that editing a line takes precedence
  // over the selected lines.
  MenuFacts variableEditing = variableLines;
  variableEditing.editingLine = true;
  MenuFacts folder = Front(11);
  MenuFacts folderSelected = folder;
  folderSelected.selectedIcons = 2;
  MenuFacts folderNaming = folder;
  folderNaming.editingIconName = true;
  Expect(variable, {{99, true, "Cut Cases"}, {100, true, "Copy Cases"},
                    {101, true, "Paste Cases"}, {102, true, "Clear Cases"}, {105, false},
                    {106, false}, {110, false}},
         "variable window");
  Expect(variableLines, {{105, true}, {106, true}, {110, true}}, "lines selected");
  Expect(variableEditing, {{99, true, "Cut"}, {100, true, "Copy"}, {101, true, "Paste"},
                           {102, true, "Clear"}, {105, false}, {106, false}, {110, false}},
         "editing a line");
  // Cut is grey here and enabled again in the naming case below, which holds only because each
  // pass enables the Edit items before narrowing them.
  Expect(folder, {{99, false, "Cut"}, {100, false, "Copy Variables"},
                  {101, true, "Paste Variables"}, {102, true, "Clear"}, {110, false}},
         "folder, nothing selected");
  Expect(folderSelected, {{100, true, "Copy Variables"}}, "folder, two selected");
  Expect(folderNaming, {{99, true, "Cut"}, {100, true, "Copy"}, {101, true, "Paste"}},
         "folder naming an icon");
  Expect(Front(13), {{100, true, "Copy"}, {101, true, "Paste"}}, "note");
  Expect(Front(28), {{100, true, "Copy"}}, "scratch pad");
  Expect(Front(22), {{100, true, "Copy Window"}, {101, true, "Paste"}}, "plot");
  // With no window record the kind is 10, which falls to the default branch for Copy and to the
  // variables text for Paste.
  Expect(MenuFacts{}, {{100, true, "Copy Window"}, {101, true, "Paste Variables"},
                       {103, true}, {111, true}},
         "nothing in front");
  MenuFacts palette;
  palette.clipboardPaletteOpen = true;
  Expect(palette, {{112, true, "Hide Clipboard"}}, "clipboard shown");
  Expect(MenuFacts{}, {{112, true, "Show Clipboard"}}, "clipboard hidden");
}

TEST_F(MenuState, FindAndGoTo) {
  Expect(Front(25), {{1057, true}, {1058, true}, {1089, true}, {1092, true}, {1093, true}},
         "variable window");
  // A plot gets only the last Go To item: 1093 is enabled again after the range 1089 to 1093 was
  // greyed.
  Expect(Front(23), {{1057, false}, {1058, false}, {1089, false}, {1093, true}}, "plot");
  Expect(Front(13), {{1057, false}, {1091, false}, {1093, false}}, "note");
}

TEST_F(MenuState, DataAndSpecial) {
  MenuFacts open;
  open.documentActive = true;
  open.trashHoldsSomething = true;
  Expect(MenuFacts{}, {{130, false}, {131, false}, {132, false}, {133, false}, {136, false},
                       {137, false}, {138, false}, {162, false}, {164, false}},
         "nothing");
  Expect(Selected(1), {{130, true}, {131, true}, {136, true}, {137, true}, {138, true}},
         "selected");
  // Close, 133, follows from having a window record at all; 136 is enabled by the scratch pad's
  // kind, with no icon selected.
  Expect(Front(28), {{133, true}, {136, true}}, "scratch pad");
  Expect(open, {{132, true}, {162, true}, {164, true}}, "document open, trash full");
}

TEST_F(MenuState, SelectorGroupAndResultsLog) {
  MenuFacts one = Selected(1);
  Expect(one, {{1761, true}, {1793, true}, {1825, true}}, "one selected");
  // Assigning takes one object, so a second selected icon greys item 1 in all three menus.
  Expect(Selected(2), {{1761, false}, {1793, false}, {1825, false}}, "two selected");
  MenuFacts roles;
  roles.selectorSet = true;
  roles.groupSet = true;
  roles.resultsLogSet = true;
  roles.selectorButtonOn = true;
  roles.groupButtonOn = true;
  // The selector's commands need an open document too; the group's do not.
  Expect(roles, {{1762, false}, {1764, false, nullptr, true}, {1794, true}, {1795, true},
                 {1796, true, nullptr, true}, {1826, true}, {1827, true}},
         "roles set, no document");
  roles.documentActive = true;
  Expect(roles, {{1762, true}, {1763, true}, {1764, true, nullptr, true}}, "with a document");
  // The check mark must go while the item stays enabled, which shows that the two are set
  // independently.
  roles.groupButtonOn = false;
  Expect(roles, {{1796, true, nullptr, false}}, "group button off");
  Expect(MenuFacts{}, {{1762, false}, {1764, false, nullptr, false}, {1796, false, nullptr, false},
                       {1826, false}},
         "no roles");
}

TEST_F(MenuState, TheWindowsSubmenuIsRebuiltAtEveryPass) {
  // Reads the submenu's entries as "id text", so one comparison covers ids, indentation and order
  // together.
  auto entries = [] {
    std::vector<std::string> texts;
    os::MenuHandle windows = os::SubmenuAt(os::BarMenu(3), 0);
    for (const os::MenuItem& item : os::CurrentMenuBar().menus[static_cast<size_t>(windows)].items) {
      texts.push_back(std::to_string(item.id) + " " + item.text);
    }
    return texts;
  };
  // Before the first pass the submenu holds only the resource's placeholder, whose id is not among
  // the submenu's own; clearing the menu removes it.
  EXPECT_EQ(entries(), std::vector<std::string>{"161 * not implemented *"});
  MenuFacts facts;
  // Kind 11 is a folder and is listed flush; kind 23 gets the two-space prefix. Ids start at 51 *
  // 32 + 1 = 1633.
  facts.windows = {{Counted("Data"), 11}, {Counted("Histogram of x"), 23}};
  ApplyMenuRules(facts);
  EXPECT_EQ(entries(), (std::vector<std::string>{"1633 Data", "1634   Histogram of x"}));
  // Removing the first window moves the other up to id 1633, so an entry's id says where it stands
  // in the list and not which window it is.
  facts.windows.erase(facts.windows.begin());
  ApplyMenuRules(facts);
  EXPECT_EQ(entries(), std::vector<std::string>{"1633   Histogram of x"});

  // Only 31 entries have ids of the submenu; Arrange's first item keeps its own.
  facts.windows.assign(40, {Counted("w"), 22});
  ApplyMenuRules(facts);
  std::vector<std::string> texts = entries();
  ASSERT_EQ(texts.size(), 31u);
  EXPECT_EQ(texts.back(), "1663   w");
  EXPECT_EQ(os::FindMenuItem(1665)->text, "Align Editing Windows");
  MenuFacts variables;
  variables.variableWindowOpen = true;
  Expect(variables, {{1665, true}}, "a variable window open");
  Expect(MenuFacts{}, {{1665, false}}, "none open");
}

TEST_F(MenuState, ManipCalcAndPlot) {
  MenuFacts some = Selected(3);
  MenuFacts pairs = some;
  pairs.selectionPairsUp = true;
  // Must be the first pass of this test: the ampersand belongs to the resource's text, and the
  // rename made once icons are selected replaces it with the list's text, which has none.
  Expect(MenuFacts{}, {{196, false}, {197, false}, {198, true}, {199, true}, {203, false,
                       "Appe&nd and Make Group Variable"}, {206, false}, {209, false},
                       {227, false}, {234, true}, {239, false}, {258, false}, {271, false},
                       {274, true}},
         "nothing selected");
  Expect(some, {{196, true}, {203, true, "Append and Make Group Variable"}, {206, true},
                {208, true}, {227, true}, {236, true}, {258, true}, {262, true}, {272, true}},
         "selected");
  Expect(pairs, {{203, true, "Parallel Append"}}, "pairs");
  MenuFacts white = Front(22);
  white.whiteOnBlack = true;
  white.printBlackOnWhite = true;
  // The texts name what choosing the item would do, so a white-on-black plot offers
  // black-on-white.
  Expect(white, {{2625, true, "Show Black-on-White"}, {2626, true, "Print Black-on-White"}},
         "white on black");
  Expect(MenuFacts{}, {{2625, true, "Show White-on-Black"}, {2626, true, "Print White-on-Black"}},
         "black on white");
}

TEST_F(MenuState, SelectionSymbolsAndColors) {
  MenuFacts analysis = Front(20);
  analysis.frontIsAnalysisOrPlot = true;
  // Items 2913 and 2945 are the first of their menus and not touched by the rules, so they stay
  // enabled when their neighbours are greyed.
  Expect(MenuFacts{}, {{3169, false}, {3171, false}, {3175, false}, {3177, false,
                       "Show Identifying Text"}, {3178, false}, {2914, false}, {2919, false},
                       {2946, false}, {2952, false}, {2913, true}, {2945, true}},
         "nothing");
  // A result window gets the hot set items 3175 and 3176 through its kind, but not 3177, which
  // belongs to three plot kinds.
  Expect(analysis, {{3169, true}, {3170, true}, {3172, true}, {3173, true}, {3178, true},
                    {3175, true}, {3176, true}, {3177, false}, {2915, true}, {2918, true},
                    {2920, true}, {2947, true}, {2951, true}},
         "result window");
  MenuFacts xy = Front(22);
  xy.identifyingText = true;
  // Item 3169 is grey although an XY plot is in front, because Front leaves the analysis flag
  // clear and the rules do not work it out from the kind.
  Expect(xy, {{3177, true, "Hide Identifying Text"}, {3175, true}, {3169, false}}, "XY plot");
  MenuFacts histogram = Front(23);
  histogram.identifyingText = true;
  Expect(histogram, {{3177, false, "Show Identifying Text"}}, "histogram");
  Expect(Selected(1), {{3171, true}}, "selected");
}

TEST_F(MenuState, Axes) {
  MenuFacts xy = Front(22);
  xy.axesShown = true;
  xy.axisNamesShown = true;
  xy.yGridlines = true;
  xy.xGuide = true;
  Expect(xy, {{3009, true, "Hide Axes"}, {3010, true, "Hide Axis Names"},
              {3011, true, nullptr, true}, {3012, true, nullptr, false},
              {3013, true, nullptr, true}, {3014, true, nullptr, false}},
         "XY plot");
  MenuFacts rotating = Front(19);
  // Set on purpose for a kind without gridlines: item 3011 must come out both greyed and
  // unchecked.
  rotating.yGridlines = true;
  rotating.yGuide = true;
  Expect(rotating, {{3009, true, "Show Axes"}, {3010, true, "Show Axis Names"},
                    {3011, false, nullptr, false}, {3012, false}, {3013, true, nullptr, false},
                    {3014, true, nullptr, true}},
         "rotating plot");
  Expect(Front(23), {{3009, true}, {3011, false, nullptr, false}, {3013, false}}, "histogram");
  // Runs after plots with checked guides, so it also shows that their check marks are cleared once
  // nothing is in front.
  Expect(MenuFacts{}, {{3009, false, "Show Axes"}, {3014, false, nullptr, false}}, "nothing");
}

TEST_F(MenuState, ScaleAndVisibility) {
  MenuFacts histogram = Front(23);
  histogram.plotWindowOpen = true;
  Expect(histogram, {{3041, true}, {3042, false}, {3043, false}, {3044, true}, {3073, true},
                     {3075, true}, {3077, false, nullptr, false}},
         "histogram");
  MenuFacts rotating = Front(19);
  rotating.plotWindowOpen = true;
  rotating.hidesPointsInBack = true;
  Expect(rotating, {{3041, false}, {3042, true}, {3043, true}, {3077, true, nullptr, true}},
         "rotating plot");
  MenuFacts slider = Front(34);
  // A slider is no plot, yet the first Scale item applies to it; the items for plots stay grey.
  Expect(slider, {{3041, true}, {3044, false}, {3076, false}}, "slider");
  MenuFacts xyAlone = Front(22);  // its window not counted among the open plots
  Expect(xyAlone, {{3042, false}, {3044, false}, {3073, false}, {3075, true}}, "XY plot");
}

TEST_F(MenuState, LinesDimensionsAndEquations) {
  MenuFacts xy = Front(22);
  xy.linesShown = true;
  // Item 5537 is grey because the Add submenu, 173, also needs a selected icon; the next case
  // selects one and enables it.
  Expect(xy, {{3140, true, "Hide Lines"}, {3137, true}, {3139, true}, {5537, false}},
         "XY plot, lines shown");
  // A renamed item keeps its shortcut's text.
  EXPECT_EQ(os::FindMenuItem(3140)->text, "Hide Lines\tAlt+-");
  EXPECT_EQ(os::FindMenuItem(100)->text, "Copy Window\tCtrl+C");
  xy.linesShown = false;
  xy.selectedIcons = 1;
  Expect(xy, {{3140, true, "Show Lines"}, {5537, true}, {5539, true}}, "lines hidden");
  // Side-by-side plots share only the show-or-hide item with the other two kinds.
  Expect(Front(24), {{3140, true, "Show Lines"}, {3137, false}, {3139, false}, {5538, false}},
         "side-by-side");
  Expect(Front(23), {{3140, false}, {3137, false}}, "histogram");
  MenuFacts rotating = Front(19);
  rotating.showsEquations = true;
  rotating.equationsDuringRotation = true;
  Expect(rotating, {{2977, true}, {2978, true}, {3265, true, "Hide Equations"},
                    {3266, true, nullptr, true}},
         "rotating plot");
  // Follows the rotating plot directly, so the text must go back from "Hide Equations" and the
  // check mark must disappear along with the enabled state.
  Expect(Front(22), {{2977, false}, {3265, false, "Show Equations"},
                     {3266, false, nullptr, false}},
         "XY plot");
}

class MenuFactsGathered : public ObjectStoreTest {};

TEST_F(MenuFactsGathered, WhatIsNotBuiltYetAnswersAsTheProgramWithoutIt) {
  MenuFacts facts;
  // A leftover value that gathering has to wipe, since it fills a fresh MenuFacts and not the one
  // handed in.
  facts.selectedIcons = 7;
  GatherMenuFacts(&facts);
  EXPECT_FALSE(facts.windowRecordCurrent);
  EXPECT_EQ(facts.frontKind, 10);
  EXPECT_EQ(facts.selectedIcons, 0);
  EXPECT_FALSE(facts.documentActive);
  EXPECT_TRUE(facts.windows.empty());

  SetEditState(4);
  SetPrintBlackOnWhite(true);
  CellId plot = WindowObjectForTest(22, 376);
  ASSERT_NE(OpenFrontWindowForTest(plot), kNoWindowRecord);
  // These bytes live in the window's own state and reach the facts through an upcall, so the
  // checks on them also need an owner to be wired.
  GetCurrentWindowState()[14] = 1;  // white on black
  GetCurrentWindowState()[61] = 2;  // identifying text
  GatherMenuFacts(&facts);
  EXPECT_TRUE(facts.windowRecordCurrent);
  EXPECT_EQ(facts.frontKind, 22);
  EXPECT_TRUE(facts.frontIsPlot);
  EXPECT_TRUE(facts.frontIsAnalysisOrPlot);
  EXPECT_TRUE(facts.whiteOnBlack);
  EXPECT_TRUE(facts.identifyingText);
  EXPECT_FALSE(facts.linesShown);
  EXPECT_TRUE(facts.printBlackOnWhite);
  EXPECT_EQ(facts.undoOwner, 4);

  // A result window is an analysis by its subkind.
  CellId result = WindowObjectForTest(20, 56);
  ASSERT_NE(OpenFrontWindowForTest(result), kNoWindowRecord);
  // The subkind is byte 0 of the object's code record.
  auto setSubkind = [result](uint8_t subkind) {
    CurrentObjectScope scope(result);
    SetObjectCodeByte(0, subkind);
  };
  setSubkind(9);  // plot information: no analysis
  // Gathered again after each change: the facts are a snapshot and do not follow the object.
  GatherMenuFacts(&facts);
  EXPECT_FALSE(facts.frontIsAnalysisOrPlot);
  setSubkind(15);  // Reports
  GatherMenuFacts(&facts);
  EXPECT_TRUE(facts.frontIsAnalysisOrPlot);
  EXPECT_FALSE(facts.frontIsPlot);
}

TEST(MenuOpening, TheBarIsBroughtUpToDateBeforeAMenuShows) {
  CreateMainWindow();
  os::HeadlessBackend& headless = os::Headless();
  // Searches the bar as last presented, not the one being edited, so a pass that failed to present
  // its changes would be noticed. It looks the item up afresh at each call, and the kind test
  // keeps an entry that is not a command from matching by id.
  auto shown = [&headless](uint16_t id) -> const os::MenuItem* {
    for (const os::Menu& menu : headless.PresentedMenuBar().menus) {
      for (const os::MenuItem& item : menu.items) {
        if (item.kind == os::MenuItemKind::Command && item.id == id) return &item;
      }
    }
    return nullptr;
  };
  // As installed, the resource's own states show.
  ASSERT_NE(shown(69), nullptr);
  // Save starts out enabled by the resource; with no document open, the pass run by opening File
  // greys it.
  EXPECT_TRUE(shown(69)->enabled);
  ASSERT_NE(shown(161), nullptr);
  ASSERT_TRUE(headless.OpenMenu(0));  // File
  EXPECT_FALSE(shown(69)->enabled);
  // The placeholder sits in another menu than File, so its absence shows that opening one menu
  // updates the whole bar.
  EXPECT_EQ(shown(161), nullptr);
  // Choosing a greyed item is not possible; an enabled one reaches the program.
  EXPECT_FALSE(headless.ChooseMenuItem(69));
  EXPECT_TRUE(headless.ChooseMenuItem(80));
}

}  // namespace
}  // namespace korvel
