// The program itself on the test desktop, and the desktop finding it through the file types
// it registered: everything here runs in child processes, as a user's desktop would.

#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/preferences_file.h"
#include "foundation/preferences_store.h"
#include "os/client_surface.h"
#include "os/file_types.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/headless.h"
#include "os/headless/png_reader.h"
#include "platform/program_icons.h"
#include "testing/arrangement_scenario.h"
#include "testing/blank_variable_scenario.h"
#include "testing/drawing_scenes.h"
#include "testing/window_manager_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

std::string ProgramOfThisTest() { return ExecutablePath(); }

TEST_F(KorvelProgram, ShowsTheDesktopResizesAndSavesItsPlacementWhenTheDesktopClosesIt) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  pid_t korvel = StartKorvel(preferences, &window);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  ASSERT_NE(window, 0u);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(x().WindowSize(window, &width, &height));
  Surface shown;
  EXPECT_TRUE(WaitUntil([&] { return DesktopTop(window, width, height, &shown) >= 0; }));
  WriteScreenshot(shown, "korvel_window.png");

  // Shrunk, then grown: the desktop follows, its pattern to the new edges below the same
  // menu bar, and no grey.
  int top = -1;
  for (auto [wanted, high] : {std::pair{1000, 700}, std::pair{1400, 900}}) {
    const int w = wanted;
    const int h = high;
    ASSERT_TRUE(RunToEnd({"xdotool", "windowsize", std::to_string(window), std::to_string(w),
                          std::to_string(h)})
                    .exited);
    EXPECT_TRUE(WaitUntil([&] {
      if (!WindowHasSize(window, w, h)) return false;
      const int shownTop = DesktopTop(window, w, h, &shown);
      if (top < 0 && shownTop > 0) top = shownTop;
      return shownTop > 0 && shownTop == top;
    })) << w << "x" << h;
  }
  WriteScreenshot(shown, "korvel_window_grown.png");

  x().SendDeleteWindow(window);
  Finished finished = WaitFor(korvel, -1, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited);
  EXPECT_EQ(finished.status, 0);

  ResetAllModulesForTest();
  SetPreferencesFolder(preferences.Path());
  LoadPreferences();
  const PreferenceTables& saved = GetPreferenceTables();
  ASSERT_GT(saved.flagCount, 66);
  ASSERT_GT(saved.rectCount, 7);
  EXPECT_FALSE(GetFlagPreference(66));  // nothing maximises without a window manager
  PixelRect rect;
  GetRectPreference(7, &rect);
  EXPECT_EQ(rect, (PixelRect{0, 0, 900, 1400}));

  // The desktop knows the types the program registered, in a process of its own.
  std::string data = UserDataFolder();
  std::ifstream entry(data + kDesktopEntryPath);
  std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Exec=" + DesktopEntryExecArgument(KORVEL_PROGRAM_PATH) + " %f\n"),
            std::string::npos)
      << text;
  Finished query = RunToEnd({ProgramOfThisTest(), "--query-file-type", "/tmp/some data.kvl"});
  EXPECT_EQ(query.output, "application/x-korvel-datafile\nkorvel.desktop\n");
  query = RunToEnd({ProgramOfThisTest(), "--query-file-type", "/tmp/sent.vsk"});
  EXPECT_EQ(query.output, "application/x-korvel-vosk\nkorvel.desktop\n");

  // Its theme shows the program's icon and each type's at every size from what the program
  // installed, each a picture of that size.
  const std::pair<const char*, const char*> documents[] = {
      {"/tmp/some data.kvl", "application-x-korvel-datafile"},
      {"/tmp/sent.vsk", "application-x-korvel-vosk"}};
  for (auto [document, typeIcon] : documents) {
    std::string expected;
    for (int32_t size : kIconThemeSizes) {
      const std::string typeFile = data + IconThemePath(size, "mimetypes", typeIcon);
      const std::string programFile = data + IconThemePath(size, "apps", kProgramIconName);
      expected += std::to_string(size) + " " + typeFile + " " + programFile + "\n";
      for (const std::string& file : {typeFile, programFile}) {
        Surface picture;
        EXPECT_TRUE(ReadSurfaceFromPng(file, &picture)) << file;
        EXPECT_EQ(picture.width, size) << file;
        EXPECT_EQ(picture.height, size) << file;
      }
    }
    query = RunToEnd({ProgramOfThisTest(), "--query-icons", document});
    EXPECT_EQ(query.output, expected) << document;
  }
}

// The client area sized to the headless golden shows it pixel for pixel; a window of another
// client laid over it and taken away leaves the server showing exactly the same.
TEST_F(KorvelProgram, ShowsTheHeadlessDesktopGoldenAlsoAfterAnotherWindowCoveredIt) {
  ASSERT_GT(DesktopGolden().width, 0) << "the golden startup_desktop.png could not be read";
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  pid_t korvel = StartKorvel(preferences, &window);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  ASSERT_NE(window, 0u);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(x().WindowSize(window, &width, &height));
  Surface shown;
  ASSERT_TRUE(RunToEnd({"xdotool", "windowsize", std::to_string(window), "1000", "700"}).exited);
  int top = -1;
  ASSERT_TRUE(WaitUntil([&] {
    return WindowHasSize(window, 1000, 700) && (top = DesktopTop(window, 1000, 700, &shown)) > 0;
  }));
  const int w = DesktopGolden().width;
  const int h = top + DesktopGolden().height;
  ASSERT_TRUE(RunToEnd({"xdotool", "windowsize", std::to_string(window), std::to_string(w),
                        std::to_string(h)})
                  .exited);
  // The golden's File window is active: the program's window must hold the focus, which a
  // pointer left outside the shrunk window would take from it.
  x().FocusWindow(window);
  EXPECT_TRUE(WaitUntil([&] {
    return WindowHasSize(window, w, h) && ShowsDesktopGolden(window, top, &shown);
  }));
  WriteScreenshot(shown, "korvel_desktop_golden.png");

  int left = 0;
  int upper = 0;
  ASSERT_TRUE(x().WindowOrigin(window, &left, &upper));
  const unsigned long cover = x().MakeWindow(left + 40, upper + top + 30, 200, 120, true);
  ASSERT_NE(cover, 0u);
  x().Sync();
  EXPECT_TRUE(WaitUntil([&] { return !ShowsDesktopGolden(window, top, &shown); }))
      << "the covering window never showed";
  x().DestroyWindow(cover);
  x().Sync();
  // The cover took the focus, which deactivated the File folder's window: the focus given back
  // activates it again.
  ASSERT_TRUE(RunToEnd({"xdotool", "windowfocus", std::to_string(window)}).exited);
  EXPECT_TRUE(WaitUntil([&] { return ShowsDesktopGolden(window, top, &shown); }));
  WriteScreenshot(shown, "korvel_desktop_uncovered.png");

  x().SendDeleteWindow(window);
  Finished finished = WaitFor(korvel, -1, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited);
  EXPECT_EQ(finished.status, 0);
}



// Korvel on a datafile that reopens two folder windows, driven by the pointer as the headless
// scenario drives it: after each step the server shows that step's headless golden. The
// headless run in this process gives the datafile and the points the steps pressed.
class KorvelOnTwoFolders : public KorvelProgram {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("two folders.kvl");
    ASSERT_TRUE(WriteTwoFolderDatafile(datafile_));
    ResetAllModulesForTest();
    RunTwoFolderScenario(datafile_, kTwoFolderStepCount, &drags_);
    ResetAllModulesForTest();
    ASSERT_EQ(drags_.size(), kTwoFolderStepCount - 1);
    ASSERT_EQ(ReadStepGoldens(TwoFolderSteps(), &goldens_), "") << "a golden is missing";
    KorvelProgram::SetUp();
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  std::vector<ScenarioDrag> drags_;
  std::vector<Surface> goldens_;
};

TEST_F(KorvelOnTwoFolders, DraggedZoomedTwiceAndClosedTheServerShowsEachStepsHeadlessGolden) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  pid_t korvel =
      StartSizedKorvel(preferences, kTwoFolderWidth, kTwoFolderHeight, {datafile_}, &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window);
  const std::span<const TwoFolderStep> steps = TwoFolderSteps();
  for (size_t step = 0; step < steps.size(); ++step) {
    if (step > 0) Drag(window, top, drags_[step - 1]);
    ExpectShowsStep(window, top, goldens_[step], steps[step].name);
  }

  // The moved windows changed the document: its closing question is answered Don't Save.
  ExpectEndsAnsweringDontSave(window, &running);
}

// Korvel on a datafile that reopens five plots and two variable windows, arranged from the
// menu bar with the keyboard and zoomed by a Control-click, as the headless run does: after
// each step the server shows the headless run's picture of that step.
class KorvelOnArrangedWindows : public KorvelProgram {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("arranged.kvl");
    ASSERT_TRUE(WriteArrangementDatafile(datafile_));
    for (size_t step = 1; step <= kArrangementStepCount; ++step) {
      ResetAllModulesForTest();
      // The page bounds a Control-zoom: the headless printer is GTK's default one.
      Headless().SetDefaultPrinter(GtkDefaultPrinterPage());
      ArrangementRun run = RunArrangementScenario(datafile_, step);
      ASSERT_EQ(run.client.width, kArrangementWidth);
      expected_.push_back(std::move(run.client));
      zoomBox_ = run.zoomBox;
    }
    ResetAllModulesForTest();
    ASSERT_NE(zoomBox_.h, 0) << "the headless run found no plot's zoom box";
    KorvelProgram::SetUp();
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  std::vector<Surface> expected_;
  PixelPoint zoomBox_;
};


TEST_F(KorvelOnArrangedWindows, TiledStackedAndZoomedTheServerShowsEachStepOfTheHeadlessRun) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  pid_t korvel = StartSizedKorvel(preferences, kArrangementWidth, kArrangementHeight, {datafile_},
                                   &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window);
  const std::span<const ArrangementStep> steps = ArrangementSteps();
  for (size_t step = 0; step < steps.size(); ++step) {
    switch (step) {
      case 1:  // Special, its last item up to Arrange, into it, Tile Windows above the last
        KeysOneByOne({"alt+s", "End", "Up", "Up", "Up", "Up", "Right", "End", "Up", "Return"});
        break;
      case 2:  // the same, Stack Windows, the last
        KeysOneByOne({"alt+s", "End", "Up", "Up", "Up", "Up", "Right", "End", "Return"});
        break;
      case 3:
        PointerTo(window, top, zoomBox_.h, zoomBox_.v);
        RunToEnd({"xdotool", "keydown", "ctrl"});
        RunToEnd({"xdotool", "click", "1"});
        RunToEnd({"xdotool", "keyup", "ctrl"});
        break;
      default:
        break;
    }
    ExpectShowsStep(window, top, expected_[step], steps[step].name);
  }

  // The arranged windows changed the document: its closing question is answered Don't Save.
  ExpectEndsAnsweringDontSave(window, &running);
}


TEST_F(KorvelProgram, SavingTheUntouchedDocumentOpensNothingAboutOpensAndControlQEndsIt) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  pid_t korvel = StartKorvel(preferences, &window);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  ASSERT_NE(window, 0u);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(x().WindowSize(window, &width, &height));
  Surface shown;
  ASSERT_TRUE(WaitUntil([&] { return DesktopTop(window, width, height, &shown) >= 0; }));
  // The menu bar drawn above the client area.
  EXPECT_TRUE(WaitUntil([&] {
    return x().ReadPixels(window, 0, 0, width, height, &shown) &&
           SurfacePixel(shown, 2, 2) != kUnmadePixel;
  }));
  WriteScreenshot(shown, "korvel_window_with_menu_bar.png");
  x().FocusWindow(window);

  // Save is greyed for the document as it started, so its shortcut does nothing; the About
  // box opening after it shows that the program handled it.
  Keys("ctrl+s");
  Keys("alt+h");
  Keys("a");
  unsigned long about = 0;
  ASSERT_TRUE(WaitUntil([&] { return (about = x().FindWindowNamed("About")) != 0; }))
      << "Help > About opened nothing; the screen shows "
      << testing::PrintToString(x().ViewableWindowNames());
  std::vector<std::string> names = x().ViewableWindowNames();
  std::sort(names.begin(), names.end());
  // The main window's title names the program and the initial, untitled document.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "About");
  EXPECT_EQ(names[1].substr(0, 6), "Korvel");
  EXPECT_EQ(names[1].substr(names[1].size() - 11), " - Untitled");
  int aboutWidth = 0;
  int aboutHeight = 0;
  ASSERT_TRUE(x().WindowSize(about, &aboutWidth, &aboutHeight));
  Surface picture;
  ASSERT_TRUE(WaitUntil([&] {
    return x().ReadPixels(about, 0, 0, aboutWidth, aboutHeight, &picture) &&
           SurfacePixel(picture, aboutWidth / 2, aboutHeight / 2) != kUnmadePixel &&
           SurfacePixel(picture, 2, 2) != kUnmadePixel;
  }));
  WriteScreenshot(picture, "korvel_about.png");

  x().FocusWindow(about);
  Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(about); }));
  x().FocusWindow(window);
  Keys("ctrl+q");
  Finished finished = WaitFor(korvel, -1, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited);
  EXPECT_EQ(finished.status, 0);
}

// A path typed into the Import chooser's location field at a user's pace, down folders that
// the entry's completion reads as the path reaches them, raises no GTK critical (fatal in
// the program here), and the program then ends as usual.
TEST_F(KorvelProgram, APathTypedIntoTheImportChoosersLocationRaisesNoCritical) {
  ScratchFolderForTest preferences;
  ScratchFolderForTest documents;
  const std::string path = documents.Make("inner/deeper/d.kvl", "");
  pid_t korvel = Spawn({KORVEL_PROGRAM_PATH}, {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path(),
                                               "G_DEBUG=fatal-criticals"},
                       nullptr);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = x().FindWindowNameStarting("Korvel")) != 0; }));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(x().WindowSize(window, &width, &height));
  Surface shown;
  ASSERT_TRUE(WaitUntil([&] { return DesktopTop(window, width, height, &shown) >= 0; }));
  ASSERT_TRUE(WaitUntil([&] {  // the menu bar, whose shortcuts the keys use
    return x().ReadPixels(window, 0, 0, width, height, &shown) &&
           SurfacePixel(shown, 2, 2) != kUnmadePixel;
  }));
  x().FocusWindow(window);
  Keys("alt+f");  // File > Import..., whose chooser opens files as Open's does
  Keys("i");
  unsigned long chooser = 0;
  ASSERT_TRUE(WaitUntil([&] { return (chooser = x().FindWindowNamed("Open")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  x().FocusWindow(chooser);
  Keys("ctrl+l");
  RunToEnd({"xdotool", "type", "--delay", "60", path});
  // The first Escape may close only the completion's list, whose popup may also hold the
  // focus on a loaded machine: each try gives it back to the chooser.
  for (int tries = 0; tries < 10 && x().IsWindowViewable(chooser); ++tries) {
    x().FocusWindow(chooser);
    Keys("Escape");
    PumpUntil([&] { return !x().IsWindowViewable(chooser); }, 5000);
  }
  // What is tested is the typing; a chooser that kept its completion's focus is closed as
  // the window manager closes it.
  if (x().IsWindowViewable(chooser)) {
    x().SendDeleteWindow(chooser);
    PumpUntil([&] { return !x().IsWindowViewable(chooser); }, 10000);
  }
  ASSERT_FALSE(x().IsWindowViewable(chooser)) << testing::PrintToString(x().ViewableWindowNames());
  x().FocusWindow(window);
  Keys("ctrl+q");
  Finished finished = WaitFor(korvel, -1, 60000);
  if (finished.exited) running.pid = 0;
  EXPECT_TRUE(finished.exited) << "Korvel did not end by itself: a GTK critical stops it";
  EXPECT_EQ(finished.status, 0);
}

// Data > New > Blank Variable from its shortcut: dialog 601 takes the name and Return makes
// the variable in a new relation. The untouched document ends at Ctrl+Q without a question;
// this one has changed, so Ctrl+Q asks the closing question.
TEST_F(KorvelProgram, ControlBNamesANewBlankVariableAndTheChangedDocumentAsksToBeSaved) {
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  pid_t korvel = StartKorvel(preferences, &window);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  ASSERT_NE(window, 0u);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(x().WindowSize(window, &width, &height));
  Surface shown;
  ASSERT_TRUE(WaitUntil([&] { return DesktopTop(window, width, height, &shown) >= 0; }));
  x().FocusWindow(window);
  Keys("ctrl+b");
  unsigned long prompt = 0;
  ASSERT_TRUE(WaitUntil([&] { return (prompt = x().FindWindowNamed("Prompt for Text")) != 0; }))
      << "Ctrl+B asked nothing; the screen shows "
      << testing::PrintToString(x().ViewableWindowNames());
  x().FocusWindow(prompt);
  // The name field starts with "Var" selected: the typed name replaces it.
  RunToEnd({"xdotool", "type", "--delay", "30", "height"});
  Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(prompt); }));
  x().FocusWindow(window);
  Keys("ctrl+q");
  unsigned long closing = 0;
  ASSERT_TRUE(WaitUntil([&] { return (closing = x().FindWindowNamed("Closing Datafile")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  x().FocusWindow(closing);
  // Don't Save, two buttons before the default Save.
  for (const char* key : {"shift+Tab", "shift+Tab", "space"}) Keys(key);
  Finished finished = WaitFor(korvel, -1, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

// Ctrl+B, a name typed, Return; then double clicks on the icon that shows the new relation
// (its holder's, in the File folder) and on the relation's own icon bring its folder forward
// showing the variable's icon: after the name and after the clicks the server shows the
// headless run's picture.
class KorvelOnABlankVariable : public KorvelProgram {
 protected:
  // The headless run first: it takes the backend that the GTK fixture then opens.
  void SetUp() override {
    expected_ = RunBlankVariableScenario();
    ResetAllModulesForTest();
    KorvelProgram::SetUp();
  }

  BlankVariableRun expected_;
};

TEST_F(KorvelOnABlankVariable, ItsIconShowsInItsRelationsFolderReachedByDoubleClicks) {
  const BlankVariableRun& expected = expected_;
  ASSERT_NE(expected.secondClick.h, 0) << "the headless run found no relation's icon";
  ScratchFolderForTest preferences;
  unsigned long window = 0;
  int top = -1;
  pid_t korvel =
      StartSizedKorvel(preferences, kBlankVariableWidth, kBlankVariableHeight, {}, &window, &top);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  Surface shown;
  x().FocusWindow(window);
  Keys("ctrl+b");
  unsigned long prompt = 0;
  ASSERT_TRUE(WaitUntil([&] { return (prompt = x().FindWindowNamed("Prompt for Text")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  x().FocusWindow(prompt);
  RunToEnd({"xdotool", "type", "--delay", "30", kBlankVariableName});
  Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(prompt); }));
  x().FocusWindow(window);
  EXPECT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, expected.named, &shown); }))
      << "named: " << FirstDifference(expected.named, ClientRows(shown, top, expected.named.height));
  WriteScreenshot(shown, "korvel_blank_variable_named.png");

  for (const PixelPoint& at : {expected.firstClick, expected.secondClick}) {
    PointerTo(window, top, at.h, at.v);
    RunToEnd({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    g_usleep(300000);
  }
  EXPECT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, expected.opened, &shown); }))
      << "opened: "
      << FirstDifference(expected.opened, ClientRows(shown, top, expected.opened.height));
  WriteScreenshot(shown, "korvel_blank_variable_opened.png");

  ExpectEndsAnsweringDontSave(window, &running);
}

// A converted file whose window no conversion knows: the conversion's question once, its
// damage reported once, and the first Ctrl+Q asks the closing question and ends the program.
TEST_F(KorvelProgram, AConvertedFileAsksOnceReportsOnceAndControlQEndsIt) {
  ScratchFolderForTest preferences;
  ScratchFolderForTest documents;
  const std::string file =
      documents.Make("kind30.kvl", ReadWholeFileForTest(
                                       SourceTreePath("store/testdata/conversion/kind30_46f.kvl")));
  pid_t korvel = Spawn({KORVEL_PROGRAM_PATH, file},
                       {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path()}, nullptr);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  std::vector<std::string> seen;
  // Answers the window with the name by its keys, once it shows; false when it never does.
  auto answer = [&](const std::string& name, const std::vector<std::string>& keys) {
    unsigned long shown = 0;
    if (!WaitUntil([&] { return (shown = x().FindWindowNamed(name)) != 0; })) return false;
    seen.push_back(name);
    x().FocusWindow(shown);
    for (const std::string& key : keys) Keys(key);
    return WaitUntil([&] { return !x().IsWindowViewable(shown); });
  };
  ASSERT_TRUE(answer("ConvertFile", {"Return"})) << testing::PrintToString(x().ViewableWindowNames());
  ASSERT_TRUE(answer("Korvel", {"Return"})) << testing::PrintToString(x().ViewableWindowNames());
  ASSERT_TRUE(answer("Problem", {"Return"})) << testing::PrintToString(x().ViewableWindowNames());
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = x().FindWindowNameStarting("Korvel")) != 0; }));
  x().FocusWindow(window);
  Keys("ctrl+q");
  // Don't Save, two buttons before the default Save.
  ASSERT_TRUE(answer("Closing Datafile", {"shift+Tab", "shift+Tab", "space"}))
      << testing::PrintToString(x().ViewableWindowNames());
  Finished finished = WaitFor(korvel, -1, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"ConvertFile", "Korvel", "Problem",
                                            "Closing Datafile"}));
}

// A file cut short: its alert is up over the title of the untitled document, never the
// file's, and Ctrl+Q then ends the program.
TEST_F(KorvelProgram, TheTitleNamesNoFileThatFailedToOpen) {
  ScratchFolderForTest preferences;
  ScratchFolderForTest documents;
  std::vector<uint8_t> bytes =
      ReadWholeFileForTest(SourceTreePath("store/testdata/datafile/current46.kvl"));
  ASSERT_GT(bytes.size(), 100U);
  bytes.resize(100);
  const std::string file = documents.Make("truncated.kvl", bytes);
  pid_t korvel = Spawn({KORVEL_PROGRAM_PATH, file},
                       {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path()}, nullptr);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  unsigned long alert = 0;
  ASSERT_TRUE(WaitUntil([&] { return (alert = x().FindWindowNamed("Problem")) != 0; }))
      << testing::PrintToString(x().ViewableWindowNames());
  const unsigned long window = x().FindWindowNameStarting("Korvel");
  ASSERT_NE(window, 0u) << testing::PrintToString(x().ViewableWindowNames());
  // The server gives the names in Latin-1, where the registered sign is AE.
  std::vector<std::string> names = x().ViewableWindowNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Korvel\xAE 6.3.1 - Untitled"), names.end())
      << testing::PrintToString(names);
  x().FocusWindow(alert);
  Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(alert); }));
  x().FocusWindow(window);
  Keys("ctrl+q");
  Finished finished = WaitFor(korvel, -1, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

TEST_F(KorvelProgram, WithoutADisplayItSaysSoInOneLineAndRunsHeadless) {
  ScratchFolderForTest preferences;
  int output = -1;
  pid_t korvel = Spawn({KORVEL_PROGRAM_PATH},
                       {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path(), "DISPLAY",
                        "WAYLAND_DISPLAY", "GDK_BACKEND"},
                       &output, true);
  ASSERT_GT(korvel, 0);
  ChildEndedOnExit running{korvel};
  Finished finished = WaitFor(korvel, output, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited);
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.output,
            "korvel: no display (DISPLAY, WAYLAND_DISPLAY); running headless, which shows "
            "nothing\n");

  // Asked for, headless says nothing and opens no window.
  output = -1;
  korvel = Spawn({KORVEL_PROGRAM_PATH, "--headless"},
                 {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path()}, &output, true);
  ASSERT_GT(korvel, 0);
  running.pid = korvel;
  finished = WaitFor(korvel, output, 60000);
  if (finished.exited) running.pid = 0;
  ASSERT_TRUE(finished.exited);
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.output, "");
  EXPECT_EQ(x().FindWindowNameStarting("Korvel"), 0u);
}

// The Exec key read back as the Desktop Entry Specification says: the string escapes undone
// (GLib's key file), then the quoting (GLib's shell parser), then the field codes.
std::vector<std::string> ExecArguments(const std::string& entry) {
  std::vector<std::string> arguments;
  GKeyFile* file = g_key_file_new();
  if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    gchar** argv = nullptr;
    if (exec != nullptr && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
      for (gchar** at = argv; *at != nullptr; ++at) {
        std::string argument;
        for (const char* c = *at; *c != '\0'; ++c) {
          if (c[0] == '%' && c[1] == '%') ++c;
          argument += *c;
        }
        arguments.push_back(argument);
      }
      g_strfreev(argv);
    }
    g_free(exec);
  }
  g_key_file_free(file);
  return arguments;
}

const std::vector<FileTypeEntry> kDatafileType = {
    {"application/x-korvel-datafile", "Korvel Document", "*.kvl", DrawDatafileIcon}};

TEST(FreedesktopFileTypes, AProgramPathWithBlankQuoteDollarAndPercentIsValidAndReadsBackWhole) {
  ScratchFolderForTest folder;
  const std::string program = folder.PathOf("ko rvel \"quoted\" $HOME 100% `x` a\\b");
  const std::string data = folder.PathOf("data/");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, program, DrawProgramIcon, kDatafileType));
  const std::string entry = data + kDesktopEntryPath;

  Finished validation = RunToEnd({"desktop-file-validate", entry});
  EXPECT_TRUE(validation.exited);
  EXPECT_EQ(validation.status, 0) << validation.output;
  EXPECT_EQ(validation.output.find("error"), std::string::npos) << validation.output;
  EXPECT_EQ(ExecArguments(entry), (std::vector<std::string>{program, "%f"}));
}

// GIO finds the program before it expands the field codes, so it cannot start one with a '%'
// in its path; every other character comes through.
TEST(FreedesktopFileTypes, TheDesktopStartsAProgramWithAnAwkwardPathOnTheDocument) {
  ScratchFolderForTest folder;
  const std::string program = folder.PathOf("ko rvel \"quoted\" $HOME `x` a\\b");
  {
    std::ofstream script(program);
    script << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$1\" > \"$KORVEL_LAUNCH_RECORD\"\n";
  }
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string data = folder.PathOf("data/");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, program, nullptr, kDatafileType));
  const std::string entry = data + kDesktopEntryPath;

  const std::string record = folder.PathOf("launched");
  EnvironmentVariableForTest recordVariable("KORVEL_LAUNCH_RECORD", record.c_str());
  const std::string document = folder.Make("a document.kvl", "");
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  ASSERT_NE(info, nullptr);
  GFile* file = g_file_new_for_path(document.c_str());
  GList* files = g_list_append(nullptr, file);
  GError* error = nullptr;
  EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), files, nullptr, &error))
      << (error != nullptr ? error->message : "");
  if (error != nullptr) g_error_free(error);
  g_list_free(files);
  g_object_unref(file);
  g_object_unref(info);

  std::string launched;
  for (int i = 0; i < 3000 && std::count(launched.begin(), launched.end(), '\n') < 2; ++i) {
    g_usleep(10000);
    std::ifstream in(record);
    launched.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(launched, program + "\n" + document + "\n");
}

}  // namespace
}  // namespace korvel::os
