// The menu bar on the screen: the GTK bar mirrors the program's model after every change,
// a menu of the bar shows only once the program has brought the model up to date, and a
// choice reaches the program as its command.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/menu_bar_reading.h"
#include "platform/menu_bar.h"
#include "platform/menu_state.h"
#include "testing/counted_text.h"

namespace korvel::os {
namespace {

using fixtures::Counted;

// Drives the program's menu bar on an X display and compares the GTK widgets with the model behind
// them. A test gives the program a bar, reads the widgets back as a ShownBar and compares that
// with what CurrentMenuBar leads one to expect. Menus are opened by key and pointer input sent
// through the X server, so a test pumps the loop until the menu is viewable before it looks. The
// opening tests add a handler that changes the model, which shows whether the update came before
// the menu.
class GtkMenus : public ProgramOnGtkTest {
 protected:
  // Read anew at each call: a menu whose shape changed is rebuilt, so widgets from an earlier
  // reading may be gone.
  ShownBar Shown() { return ReadMenuBar(gtk().MenuBarWidget()); }

  void ExpectBarMirrorsModel(const std::string& label) {
    EXPECT_EQ(Shown(), ExpectedMenuBar(CurrentMenuBar())) << label;
  }

  // Null past the end of the bar, which lets BarMenu and MenuShows answer for a missing title
  // without a check of their own.
  GtkWidget* BarTitle(size_t position) {
    ShownBar bar = Shown();
    return position < bar.size() ? bar[position].widget : nullptr;
  }

  GtkWidget* BarMenu(size_t position) {
    GtkWidget* title = BarTitle(position);
    return title != nullptr ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(title)) : nullptr;
  }

  // GTK marks a menu mapped on its own side, before the server need have shown it, so the server
  // is asked as well.
  bool MenuShows(size_t position) {
    GtkWidget* menu = BarMenu(position);
    if (menu == nullptr || !gtk_widget_get_mapped(menu)) return false;
    unsigned long window = ToplevelXWindow(menu);
    return window != 0 && x().IsWindowViewable(window);
  }

  // What the screen shows of the window and the menus below its bar.
  void PictureOfTheOpenMenu(const std::string& name) {
    // The loop first draws what is pending, and the sync waits until the server has carried it
    // out. The pixels come from the root window because an open menu is a window of its own,
    // outside the main window's.
    for (int i = 0; i < 5; ++i) gtk().Pump();
    gdk_display_sync(gdk_display_get_default());
    int left = 0;
    int top = 0;
    x().WindowOrigin(Toplevel(), &left, &top);
    Surface shown;
    ASSERT_TRUE(x().ReadPixels(x().Root(), left, top, 1000, 700, &shown));
    WriteScreenshot(shown, name);
  }

  void ClickTitle(size_t position) {
    GtkWidget* title = BarTitle(position);
    ASSERT_NE(title, nullptr);
    // A bar given after the window showed is laid out by the loop.
    ASSERT_TRUE(PumpUntil([title] { return gtk_widget_get_allocated_width(title) > 1; }));
    int x0 = 0;
    int y0 = 0;
    x().WindowOrigin(Toplevel(), &x0, &y0);
    GtkAllocation allocation;
    gtk_widget_get_allocation(title, &allocation);
    int dx = 0;
    int dy = 0;
    // The title's middle goes from its own coordinates to the main window's, and the window's
    // origin then makes it a root point. A title 40 by 20 placed at (10, 0) in a window at (100,
    // 50) is clicked at (130, 60).
    gtk_widget_translate_coordinates(title, gtk().MainWindowWidget(), allocation.width / 2,
                                     allocation.height / 2, &dx, &dy);
    x().MovePointer(x0 + dx, y0 + dy);
    x().PressButton(1);
    x().ReleaseButton(1);
  }

  // Deactivating the bar closes the whole chain of menus. The wait matters because the next
  // ClickTitle must find a closed bar, or its click would act on the menu still open.
  void CloseMenus() {
    for (size_t i = 0; i < Shown().size(); ++i) {
      if (MenuShows(i)) gtk_menu_shell_deactivate(GTK_MENU_SHELL(gtk().MenuBarWidget()));
    }
    ASSERT_TRUE(PumpUntil([this] {
      for (size_t i = 0; i < Shown().size(); ++i) {
        if (MenuShows(i)) return false;
      }
      return true;
    }));
  }
};

// The text carries the model's own marks: an ampersand before the mnemonic and a tab before the
// shortcut.
MenuItem Command(MenuCommandId id, std::string text, bool enabled = true, bool checked = false) {
  MenuItem item;
  item.id = id;
  item.text = std::move(text);
  item.enabled = enabled;
  item.checked = checked;
  return item;
}

MenuItem Separator() {
  MenuItem item;
  item.kind = MenuItemKind::Separator;
  return item;
}

MenuItem Submenu(std::string text, MenuHandle menu) {
  MenuItem item;
  item.kind = MenuItemKind::Submenu;
  item.text = std::move(text);
  item.submenu = menu;
  return item;
}

// Handles are places in the list of menus. Menu 2 has no title in the bar and is reached only
// through the Windows item, so the bar has two entries for three menus.
MenuBar SmallBar() {
  MenuBar bar;
  bar.bar = {{"&File", 0}, {"&Edit && More", 1}};
  bar.menus.resize(3);
  bar.menus[0].items = {Command(69, "&Save Datafile\tCtrl+S", false), Separator(),
                        Command(80, "E&xit\tCtrl+Q")};
  bar.menus[1].items = {Command(97, "&Undo Typing_Now\tCtrl+Z", true, true),
                        Submenu("&Windows", 2)};
  bar.menus[2].items = {Command(1633, "Data")};
  return bar;
}

TEST_F(GtkMenus, EachItemShowsItsMnemonicShortcutTextGreyAndCheck) {
  SetMenuBar(SmallBar());
  ShownBar bar = Shown();
  ASSERT_EQ(bar.size(), 2u);
  // GTK marks a mnemonic with an underscore, so the model's single ampersand becomes one, a
  // doubled ampersand becomes a plain one, and an underscore in the text is doubled to show as
  // itself, as in Typing__Now below.
  EXPECT_EQ(bar[0].label, "_File");
  EXPECT_EQ(bar[1].label, "_Edit & More");
  ASSERT_EQ(bar[0].submenu.size(), 3u);
  const ShownMenuItem& save = bar[0].submenu[0];
  EXPECT_EQ(save.id, 69u);
  EXPECT_EQ(save.label, "_Save Datafile");
  EXPECT_EQ(save.shortcut, "Ctrl+S");
  EXPECT_FALSE(save.sensitive);
  EXPECT_FALSE(save.checked);
  EXPECT_EQ(bar[0].submenu[1].kind, MenuItemKind::Separator);
  const ShownMenuItem& undo = bar[1].submenu[0];
  EXPECT_EQ(undo.label, "_Undo Typing__Now");
  EXPECT_EQ(undo.shortcut, "Ctrl+Z");
  EXPECT_TRUE(undo.sensitive);
  EXPECT_TRUE(undo.checked);
  const ShownMenuItem& windows = bar[1].submenu[1];
  EXPECT_EQ(windows.kind, MenuItemKind::Submenu);
  ASSERT_EQ(windows.submenu.size(), 1u);
  EXPECT_EQ(windows.submenu[0].label, "Data");
  EXPECT_EQ(windows.submenu[0].shortcut, "");
  ExpectBarMirrorsModel("the small bar");
}

// Menus that keep their shape keep their widgets, so a menu about to open never loses the
// item under the pointer; the Windows submenu changes its shape at every pass.
TEST_F(GtkMenus, TheResourceBarMirrorsTheModelAfterEveryPass) {
  InstallMenuBar();
  ExpectBarMirrorsModel("as installed");
  // The address is kept to compare after the passes; the reading it comes from is a temporary.
  GtkWidget* saveItem = FindShown(ReadMenuBar(gtk().MenuBarWidget()), 69)->widget;

  // Each set of facts starts as a copy of an earlier one: dirty and undo from open, plot from
  // dirty.
  MenuFacts open;
  open.documentActive = true;
  MenuFacts dirty = open;
  dirty.documentDirty = true;
  dirty.hasDatafile = true;
  dirty.windows = {{Counted("Data"), 11}, {Counted("Histogram of x"), 23}};
  MenuFacts plot = dirty;
  plot.windowRecordCurrent = true;
  plot.frontKind = 22;
  plot.frontIsPlot = true;
  plot.frontIsAnalysisOrPlot = true;
  plot.axesShown = true;
  plot.linesShown = true;
  plot.selectorSet = true;
  plot.selectorButtonOn = true;
  // Forty entries replace the two copied from dirty.
  plot.windows.assign(40, {Counted("w"), 22});
  MenuFacts undo = open;
  undo.undoOwner = 3;
  undo.variableUndoCode = -5;
  undo.selectedIcons = 2;
  // The last pass repeats the first, so the bar must also shrink back: the Windows submenu is
  // expected to be empty at the end.
  const std::vector<std::pair<const char*, MenuFacts>> passes = {
      {"nothing", MenuFacts{}}, {"a document", open}, {"changed, two windows", dirty},
      {"a plot in front", plot}, {"undo by a variable window", undo}, {"nothing again", {}}};
  for (const auto& [label, facts] : passes) {
    ApplyMenuRules(facts);
    PresentMenuBarIfChanged();
    ExpectBarMirrorsModel(label);
  }
  ShownBar bar = Shown();
  EXPECT_EQ(FindShown(bar, 69)->widget, saveItem);
  ASSERT_GT(bar.size(), 3u);
  ASSERT_FALSE(bar[3].submenu.empty());
  EXPECT_EQ(bar[3].label, "_Special");
  EXPECT_EQ(bar[3].submenu[0].label, "_Windows");
  EXPECT_TRUE(bar[3].submenu[0].submenu.empty());
}

class GtkMenuOpening;
// The opening handler captures nothing, so it reaches the running test and leaves its findings
// through these variables.
int openings = 0;
// Starts as true so that a handler that never ran cannot pass for one that found File closed.
bool fileShowedAtOpening = true;
GtkMenuOpening* runningTest = nullptr;

class GtkMenuOpening : public GtkMenus {
 protected:
  void SetUp() override {
    GtkMenus::SetUp();
    // A skip or a fatal failure in the base SetUp only returns here, so it is checked before the
    // display is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Without a window manager the keys reach the window under the pointer: it is put in
    // this window, wherever a test before left it.
    x().MovePointer(600, 400);
    openings = 0;
    fileShowedAtOpening = true;
    runningTest = this;
    SetMenuBar(SmallBar());
    // Notes whether File is already on the screen, then changes the greying, text and check of
    // items that SmallBar set otherwise. The new values can be seen in the widgets only if this
    // ran and the view took the changes over.
    SetMenuOpeningHandler([] {
      ++openings;
      fileShowedAtOpening = runningTest->FileShows();
      EnableMenuItem(69, true);
      SetMenuItemText(69, "&Save Datafile Now\tCtrl+S");
      CheckMenuItem(80, true);
    });
  }
  void TearDown() override {
    // The handler uses this pointer without a check, so no menu may be opened from here on.
    runningTest = nullptr;
    GtkMenus::TearDown();
  }

 public:
  bool FileShows() { return MenuShows(0); }

  // One opening must call the handler exactly once, before File is viewable, and the shown items
  // must then carry the handler's changes.
  void ExpectFileShowsTheUpdatedModel() {
    ASSERT_TRUE(PumpUntil([this] { return FileShows(); })) << "File did not open";
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(fileShowedAtOpening);
    ShownBar bar = Shown();
    const ShownMenuItem* save = FindShown(bar, 69);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->sensitive);
    EXPECT_EQ(save->label, "_Save Datafile Now");
    EXPECT_TRUE(FindShown(bar, 80)->checked);
    ExpectBarMirrorsModel("after the opening");
  }
};

TEST_F(GtkMenuOpening, AltAndTheMnemonicShowFileOnlyAfterTheUpdateAndTypeNothing) {
  x().PressKey(GDK_KEY_Alt_L);
  x().TapKey(GDK_KEY_f);
  x().ReleaseKey(GDK_KEY_Alt_L);
  ExpectFileShowsTheUpdatedModel();
  PictureOfTheOpenMenu("menu_small_file.png");
  // The press of Alt itself may be in the queue; only typed characters and the press of f are
  // refused, since the bar has used that key.
  for (const Event& event : TakeQueuedEvents()) {
    EXPECT_FALSE(event.kind == EventKind::Char);
    EXPECT_FALSE(event.kind == EventKind::KeyDown && event.codePoint == U'f');
  }
  // A menu already open does not open again.
  x().PressKey(GDK_KEY_Right);
  x().ReleaseKey(GDK_KEY_Right);
  ASSERT_TRUE(PumpUntil([this] { return MenuShows(1); }));
  EXPECT_EQ(openings, 1);
}

TEST_F(GtkMenuOpening, F10ShowsTheFirstMenuAfterTheUpdate) {
  x().TapKey(GDK_KEY_F10);
  ExpectFileShowsTheUpdatedModel();
}

TEST_F(GtkMenuOpening, AClickOnATitleShowsItsMenuAfterTheUpdate) {
  ClickTitle(0);
  ExpectFileShowsTheUpdatedModel();
}

TEST_F(GtkMenuOpening, AltWithAKeyThatIsNoMnemonicReachesTheProgram) {
  x().PressKey(GDK_KEY_Alt_L);
  x().TapKey(GDK_KEY_8);
  x().TapKey(GDK_KEY_z);
  x().ReleaseKey(GDK_KEY_Alt_L);
  // Stops at the second key pressed with Alt down, counted over everything gathered so far.
  std::vector<Event> events = GatherEventsUntil([](const std::vector<Event>& gathered) {
    return std::count_if(gathered.begin(), gathered.end(), [](const Event& e) {
             return e.kind == EventKind::KeyDown && e.altDown;
           }) >= 2;
  });
  // The comparison is exact and in order, so a key that came twice, or Alt counted as a key of its
  // own, would fail it.
  std::vector<char32_t> keys;
  for (const Event& event : events) {
    if (event.kind == EventKind::KeyDown && event.altDown) keys.push_back(event.codePoint);
  }
  EXPECT_EQ(keys, (std::vector<char32_t>{U'8', U'z'}));
  EXPECT_EQ(openings, 0);
  EXPECT_FALSE(FileShows());
}

TEST_F(GtkMenus, ChoosingAnItemQueuesItsCommandAndLeavesItsCheckToTheProgram) {
  SetMenuBar(SmallBar());
  ClickTitle(1);
  ASSERT_TRUE(PumpUntil([this] { return MenuShows(1); }));
  // Undo is checked in SmallBar, and GTK flips a check item when it is activated. The check
  // expected after the choice therefore shows that the view put the program's state back.
  GtkWidget* undo = FindShown(ReadMenuBar(gtk().MenuBarWidget()), 97)->widget;
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(BarMenu(1)), undo, TRUE);
  std::vector<Event> events = GatherEventsUntil([](const std::vector<Event>& gathered) {
    return std::any_of(gathered.begin(), gathered.end(),
                       [](const Event& e) { return e.kind == EventKind::Command; });
  });
  auto command = std::find_if(events.begin(), events.end(),
                              [](const Event& e) { return e.kind == EventKind::Command; });
  ASSERT_NE(command, events.end());
  EXPECT_EQ(command->command, 97);
  ShownBar bar = Shown();
  EXPECT_TRUE(FindShown(bar, 97)->checked);
  ExpectBarMirrorsModel("after the choice");
}

// Every menu of the bar open, as the program shows it with nothing open.
TEST_F(GtkMenus, PicturesOfTheOpenMenus) {
  InstallMenuBar();
  SetMenuOpeningHandler(AdjustMenus);
  const size_t count = Shown().size();
  ASSERT_EQ(count, 9u);
  for (size_t position = 0; position < count; ++position) {
    ClickTitle(position);
    ASSERT_TRUE(PumpUntil([&] { return MenuShows(position); })) << position;
    std::string name = Shown()[position].label;
    // The mnemonic's underscore is dropped from the file name: _Special gives menu_Special.png.
    std::erase(name, '_');
    PictureOfTheOpenMenu("menu_" + name + ".png");
    // Closed before the next round, whose click has to open its menu from a closed bar.
    CloseMenus();
  }
  ExpectBarMirrorsModel("after the openings");
}

}  // namespace
}  // namespace korvel::os
