// Popup menus on the headless backend, which answers each popup from a script (the item
// number at each level) and logs what it showed.

#include "platform/popup_menus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "os/headless/headless.h"
#include "os/menu.h"
#include "platform/interface_palette.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "testing/counted_text.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

using os::MenuItemKind;

// Routines and builders are plain function pointers, so their lambdas cannot capture; they report
// by appending a name here, in the order they ran. SetUp empties it for each test.
std::vector<std::string> ran;

// Uses EXPECT, so one call reports every field that differs. The routines are compared as a
// handle: the state must hold the same block again, not one with equal contents.
void SameState(const PopupState& a, const PopupState& b, const char* what) {
  EXPECT_EQ(a.menu, b.menu) << what;
  EXPECT_EQ(a.routines, b.routines) << what;
  EXPECT_EQ(a.itemCounter, b.itemCounter) << what;
  EXPECT_EQ(a.menuNumber, b.menuNumber) << what;
}

void Append(const char* text) { AppendPopupItem(fixtures::Counted(text)); }

// Gives each test a screen, the interface palette, an open desktop and a finished update pass. A
// failed ASSERT in SetUp keeps the test body from running.
class PopupMenus : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(400, 300);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    OpenDesktopForTest();
    ASSERT_TRUE(RunUpdatePassesForTest());
    ran.clear();
  }
  static const std::vector<os::PopupRecord>& Log() { return os::Headless().PopupLog(); }
};

// An id is menu * 32 + number, so the first item gets 238 * 32 + 1 = 7617. The separator uses up
// number 2, but the submenu entry takes none, so "last" is the fifth entry and number 4. The
// submenu counts from 1 again under its own menu: 240 * 32 + 1 = 7681.
TEST_F(PopupMenus, ItemsAreNumberedByMenuSeparatorsCountAndSubmenusDoNot) {
  RunPopupAtPoint(40, 50, [] {
    // The bytes c9, d2 and d3 are expected back as a UTF-8 ellipsis and curly quotes, so the text
    // is converted on its way to the menu.
    Append("Prob Plots of \xc9");
    AppendPopupSeparator();
    Append("R&D_1");
    AppendPopupSubmenu(240, [] {
      Append("Residuals");
      AppendPopupSeparator();
      Append("\xd2quoted\xd3");
    });
    Append("last");
  });
  ASSERT_EQ(Log().size(), 1u);
  const os::PopupMenu& popup = Log()[0].popup;
  ASSERT_EQ(popup.menus.size(), 2u);
  const std::vector<os::MenuItem>& top = popup.menus[0].items;
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0].id, 238 * 32 + 1);
  EXPECT_EQ(top[0].text, "Prob Plots of \u2026");
  EXPECT_EQ(top[1].kind, MenuItemKind::Separator);
  EXPECT_EQ(top[2].id, 238 * 32 + 3);
  EXPECT_EQ(top[2].text, "R&D_1");  // shown as it stands
  EXPECT_EQ(top[3].kind, MenuItemKind::Submenu);
  EXPECT_EQ(top[3].text, "Prob Plots of \u2026");  // list 80 item 8
  // An index into popup.menus, not a menu number: entry 1 is the menu built for 240.
  EXPECT_EQ(top[3].submenu, 1);
  EXPECT_EQ(top[4].id, 238 * 32 + 4);
  const std::vector<os::MenuItem>& sub = popup.menus[1].items;
  ASSERT_EQ(sub.size(), 3u);
  EXPECT_EQ(sub[0].id, 240 * 32 + 1);
  EXPECT_EQ(sub[2].id, 240 * 32 + 3);
  EXPECT_EQ(sub[2].text, "\u201cquoted\u201d");
  // The top left 1 pixel up and left of the point, in the client area.
  const PortGeometry& port = GetPortGeometry();
  EXPECT_EQ(Log()[0].placement.h, port.originH + 39);
  EXPECT_EQ(Log()[0].placement.v, port.originV + 49);
  EXPECT_EQ(Log()[0].placement.itemUnderPoint, 1);
  EXPECT_FALSE(Log()[0].placement.rightButton);
}

void ThirtyOneItems() {
  for (int i = 1; i <= 31; ++i) Append(("item " + std::to_string(i)).c_str());
}

// Number 31 has the id 238 * 32 + 31 = 7647; a 32nd would be 7648, which is 239 * 32. A separator
// is refused as well, since it takes a number like an item. In a debug build the death statement
// runs in a child process, which leaves this log alone; with NDEBUG it runs right here.
TEST_F(PopupMenus, APopupHoldsThirtyOneItemsAndRefusesTheThirtySecond) {
  RunPopupAtPoint(10, 10, ThirtyOneItems);
  ASSERT_EQ(Log().size(), 1u);
  ASSERT_EQ(Log()[0].popup.menus[0].items.size(), 31u);
  EXPECT_EQ(Log()[0].popup.menus[0].items.back().id, 238 * 32 + 31);
  // The 32nd's id would be menu 239's item 0.
  EXPECT_DEBUG_DEATH(RunPopupAtPoint(10, 10,
                                     [] {
                                       ThirtyOneItems();
                                       AppendPopupSeparator();
                                     }),
                     "more than 31 items");
#ifdef NDEBUG
  RunPopupAtPoint(10, 10, [] {
    ThirtyOneItems();
    AppendPopupItemFlagged(fixtures::Counted("extra"), [] { ran.push_back("extra"); });
  });
  // Uses back() because with NDEBUG the statement above has logged a popup of its own. The extra
  // item is dropped and the first 31 still show.
  EXPECT_EQ(Log().back().popup.menus[0].items.size(), 31u);
#endif
}

// A path gives the position chosen at each level, counting entries as shown, so 4 reaches the
// submenu although it has no item number. Path {4, 2} then answers (241 << 16) | 2 = 15794178.
TEST_F(PopupMenus, TheAnswerIsTheMenuAndItemAndNothingChosenIsZero) {
  struct Case {
    std::vector<int> path;
    int32_t answer;
  };
  const Case cases[] = {
      {{3}, (238 << 16) | 3},
      {{4, 2}, (241 << 16) | 2},
      {{}, 0},
      {{2}, 0},     // the separator
      {{4}, 0},     // the submenu itself
      {{9}, 0},     // no such item
      {{4, 7}, 0},
  };
  // The builder tracks its own popup, so the answer can be seen before any dispatch.
  static int32_t answer;
  for (const Case& c : cases) {
    // Differs from every expected answer, so a builder that never reached TrackPopup would not
    // pass for the 0 cases.
    answer = -1;
    os::Headless().ScriptPopupAnswer(c.path);
    RunPopupAtPoint(10, 10, [] {
      Append("one");
      AppendPopupSeparator();
      Append("three");
      AppendPopupSubmenu(241, [] {
        Append("a");
        Append("b");
      });
      answer = TrackPopup(10, 10, 1);
    });
    EXPECT_EQ(answer, c.answer);
    SameState(GetPopupState(), PopupState{}, "after");
  }
}

TEST_F(PopupMenus, ATopLevelChoiceRunsItsItemsRoutineAndSubmenusReachTheirEntries) {
  const auto builder = [] {
    AppendPopupItemFlagged(fixtures::Counted("first"), [] { ran.push_back("first"); });
    AppendPopupItem(fixtures::Counted("none"));
    AppendPopupSeparator();
    AppendPopupItemFlagged(fixtures::Counted("fourth"), [] { ran.push_back("fourth"); });
  };
  // Items 2 and 3, a plain item and a separator, have no routine, so choosing them runs nothing.
  // Item 4 reaches its own routine because the separator holds a place in the numbering.
  for (int item : {1, 2, 3, 4}) {
    os::Headless().ScriptPopupAnswer({item});
    RunPopupAtPoint(10, 10, builder);
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "fourth"}));

  static std::vector<std::pair<int, int32_t>> reached;
  reached.clear();
  PopupSubmenuRoutines& rows = PopupSubmenus();
  using Table = decltype(rows.choice);
  // Row n of the table belongs to submenu 239 + n, and each lambda records that menu number with
  // the index it was given.
  const SwappedRow<Table, PopupChoiceRoutine> a(rows.choice, 0, [](int32_t i) { reached.push_back({239, i}); });
  const SwappedRow<Table, PopupChoiceRoutine> b(rows.choice, 1, [](int32_t i) { reached.push_back({240, i}); });
  const SwappedRow<Table, PopupChoiceRoutine> c(rows.choice, 2, [](int32_t i) { reached.push_back({241, i}); });
  const SwappedRow<Table, PopupChoiceRoutine> d(rows.choice, 3, [](int32_t i) { reached.push_back({242, i}); });
  const SwappedRow<Table, PopupChoiceRoutine> e(rows.choice, 4, [](int32_t i) { reached.push_back({243, i}); });
  static uint16_t submenu;
  for (uint16_t m = 239; m <= 243; ++m) {
    submenu = m;
    os::Headless().ScriptPopupAnswer({2, 3});
    RunPopupAtPoint(10, 10, [] {
      Append("before");
      AppendPopupSubmenu(submenu, [] {
        Append("x");
        Append("y");
        Append("z");
      });
    });
  }
  // Position 3 in the submenu is "z", which arrives as the 0-based index 2, except from submenu
  // 241, whose routine gets 3 more: 5.
  EXPECT_EQ(reached, (std::vector<std::pair<int, int32_t>>{
                         {239, 2}, {240, 2}, {241, 5}, {242, 2}, {243, 2}}));
}

// A submenu's flagged item used to land in the enclosing popup's routines under its own
// number, so that choosing the enclosing popup's item of that number ran it.
TEST_F(PopupMenus, OnlyARunPopupsOwnItemsTakeRoutines) {
  os::Headless().ScriptPopupAnswer({1});
  RunPopupAtPoint(10, 10, [] {
    AppendPopupItemFlagged(fixtures::Counted("outer"), [] { ran.push_back("outer"); });
    AppendPopupSubmenu(239, [] {
      AppendPopupItemFlagged(fixtures::Counted("inner"), [] { ran.push_back("inner"); });
    });
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));

  // An index popup opened by a routine keeps no routines of its own either.
  ran.clear();
  static int32_t index;
  index = -1;
  // Answers are used in order: the first chooses "opens" in the outer popup, the second "flagged"
  // in the index popup that the routine opens.
  os::Headless().ScriptPopupAnswer({1});
  os::Headless().ScriptPopupAnswer({1});
  RunPopupAtPoint(10, 10, [] {
    AppendPopupItemFlagged(fixtures::Counted("opens"), [] {
      EXPECT_TRUE(ChoosePopupIndex(0, 5, 5,
                                   [] {
                                     AppendPopupItemFlagged(fixtures::Counted("flagged"),
                                                            [] { ran.push_back("flagged"); });
                                   },
                                   &index));
    });
  });
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(ran.empty());
}

TEST_F(PopupMenus, NestedPopupsAndFailuresLeaveTheStateAsItWas) {
  static PopupState outer;
  static PopupState inRoutine;
  static PopupState afterNested;
  static PopupState inBuilder;
  static PopupState afterSubmenu;
  os::Headless().ScriptPopupAnswer({1});
  os::Headless().ScriptPopupAnswer({1});
  RunPopupAtPoint(10, 10, [] {
    AppendPopupItemFlagged(fixtures::Counted("nest"), [] {
      inRoutine = GetPopupState();
      RunPopupAtPoint(20, 20, [] {
        AppendPopupItemFlagged(fixtures::Counted("inner"), [] { ran.push_back("inner"); });
      });
      afterNested = GetPopupState();
    });
    // One item has been appended by now. Building submenu 243 needs a menu and counter of its own,
    // and the outer values must be back before the next item can get the right number.
    inBuilder = GetPopupState();
    AppendPopupSubmenu(243, [] { Append("s"); });
    afterSubmenu = GetPopupState();
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"inner"}));
  SameState(afterNested, inRoutine, "a routine's popup");
  SameState(afterSubmenu, inBuilder, "a submenu");
  outer = GetPopupState();
  SameState(outer, PopupState{}, "at the end");

  // No routine array: nothing shown, the state untouched.
  const size_t shown = Log().size();
  // The one failure has to hit the routine array, so nothing between this call and the popup may
  // allocate.
  FailNextAllocations(1);
  RunPopupAtPoint(10, 10, [] { Append("never"); });
  ClearAllocationFailures();
  EXPECT_EQ(Log().size(), shown);
  EXPECT_TRUE(ErrorPending());  // out of memory
  ClearError();
  SameState(GetPopupState(), PopupState{}, "no routine array");

  // The system fails: a system error, answer 0, nothing run.
  os::Headless().SetPopupFails(true);
  RunPopupAtPoint(10, 10, [] {
    AppendPopupItemFlagged(fixtures::Counted("fails"), [] { ran.push_back("fails"); });
  });
  os::Headless().SetPopupFails(false);
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  ClearError();
  // Still only the name from the first part, so the failed popup's routine did not run.
  EXPECT_EQ(ran, (std::vector<std::string>{"inner"}));
  SameState(GetPopupState(), PopupState{}, "a failed popup");
}

TEST_F(PopupMenus, AnEmptyBuilderShowsNothing) {
  RunPopupAtPoint(10, 10, [] {});
  int32_t index = 7;
  EXPECT_FALSE(ChoosePopupIndex(0, 10, 10, [] {}, &index));
  EXPECT_EQ(index, 7);
  EXPECT_TRUE(Log().empty());
  SameState(GetPopupState(), PopupState{}, "empty");
}

TEST_F(PopupMenus, AnIndexPopupPutsTheSelectedItemUnderThePoint) {
  const auto builder = [] {
    AppendPopupListText(80, 9);
    for (const char* text : {"b", "c", "d", "e"}) Append(text);
  };
  int32_t index = -1;
  os::Headless().ScriptPopupAnswer({1});
  EXPECT_TRUE(ChoosePopupIndex(0, 30, 100, builder, &index));
  EXPECT_EQ(index, 0);
  os::Headless().ScriptPopupAnswer({4});
  EXPECT_TRUE(ChoosePopupIndex(3, 30, 100, builder, &index));
  EXPECT_EQ(index, 3);
  os::Headless().ScriptPopupAnswer({});
  EXPECT_FALSE(ChoosePopupIndex(3, 30, 100, builder, &index));
  ASSERT_EQ(Log().size(), 3u);
  // Both popups open at v 100, but the second must have index 3 under the point, so its top is 3 *
  // kPopupItemHeight = 3 * 17 = 51 pixels higher. The index is 0-based and itemUnderPoint 1-based,
  // hence the 4 below.
  EXPECT_EQ(Log()[0].placement.v - Log()[1].placement.v, 51);
  EXPECT_EQ(Log()[1].placement.itemUnderPoint, 4);
  EXPECT_EQ(Log()[0].popup.menus[0].items[0].text, "Selector");
}

TEST_F(PopupMenus, ARectCornerIsHighlightedOnlyWhileThePopupIsOpen) {
  const PixelRect rect{40, 50, 60, 90};
  const os::Surface& surface = os::ClientSurface();
  const PortGeometry& port = GetPortGeometry();
  // The pixel at h 60, v 45 in port coordinates lies within the rect; adding the origin gives its
  // place in the client surface.
  const size_t inside =
      static_cast<size_t>((port.originV + 45) * surface.width + port.originH + 60);
  const uint32_t before = surface.pixels[inside];
  static uint32_t whileOpen;
  static size_t at;
  at = inside;
  // The hook runs while the popup is open, when the inverted pixel can be read. It cannot capture,
  // so the offset reaches it through a static.
  os::Headless().SetPopupOpenHook([] { whileOpen = os::ClientSurface().pixels[at]; });
  os::Headless().ScriptPopupAnswer({});
  RunPopupAtRectCorner(rect, true, [] { Append("x"); });
  os::Headless().SetPopupOpenHook(nullptr);
  EXPECT_NE(whileOpen, before);
  EXPECT_EQ(surface.pixels[inside], before);
  // The top right corner; with the flag clear the bottom left.
  EXPECT_EQ(Log()[0].placement.h, port.originH + 90 - 1);
  EXPECT_EQ(Log()[0].placement.v, port.originV + 40 - 1);
  int32_t index = -1;
  // Reaches the popup's placement as rightButton. It is shared state, so it is cleared right after
  // the call.
  MutableEventModifiers().rightButtonModifier = true;
  os::Headless().ScriptPopupAnswer({1});
  EXPECT_TRUE(ChoosePopupIndexAtRect(0, rect, false, [] { Append("y"); }, &index));
  MutableEventModifiers().rightButtonModifier = false;
  EXPECT_EQ(Log()[1].placement.h, port.originH + 50 - 1);
  EXPECT_EQ(Log()[1].placement.v, port.originV + 60 - 1);
  EXPECT_TRUE(Log()[1].placement.rightButton);
}

}  // namespace
}  // namespace korvel
