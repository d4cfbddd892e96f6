// The transforms, Substitute Y for X and New Derived Variable chosen from the menu bar on the
// screen: the command each item queues, run as the main loop runs it, makes what the
// headless runs make.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "foundation/scratch_file.h"
#include "os/gtk/testing/generated_data_typing.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/dialog_buttons.h"
#include "os/gtk/testing/idle_steps.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/gtk/testing/menu_bar_reading.h"
#include "os/gtk/testing/screen_script.h"
#include "platform/command_handlers.h"
#include "platform/main_window.h"
#include "platform/menu_bar.h"
#include "platform/menu_commands.h"
#include "platform/menu_state.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "platform/window_operations.h"
#include "platform/window_manager.h"
#include "startup/startup.h"
#include "store/document.h"
#include "store/role_slots.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/desktop_program_scenario.h"
#include "testing/object_store.h"
#include "testing/transform_program_scenario.h"

namespace korvel::os {
namespace {

using Shown = ScreenScript::Shown;

std::string TreeOf(CellId variable) {
  return fixtures::TreeText(GetPropertyOr(variable, kComputedObjectKey, kNoCell));
}

// The command item of the bar, its states adjusted as opening its menu adjusts them; nullptr
// when the bar shows none or shows it dimmed.
GtkWidget* EnabledItemOnTheBar(GtkWidget* bar, unsigned id) {
  AdjustMenus();
  const ShownBar shown = ReadMenuBar(bar);
  const ShownMenuItem* item = FindShown(shown, id);
  return item != nullptr && item->sensitive ? item->widget : nullptr;
}

class GtkTransformMenus : public ProgramOnGtkTest {
 protected:
  void SetUp() override {
    ProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(InitWindowManager());
    ASSERT_TRUE(CreateScratchFile());
    ASSERT_TRUE(NewDocument());
    InstallMenuBar();
    SetMenuOpeningHandler(AdjustMenus);
    script_ = std::make_unique<ScreenScript>(x());
  }
  void TearDown() override {
    script_.reset();
    CloseDocument();
    CloseScratchFile();
    ProgramOnGtkTest::TearDown();
  }
  ScreenScript& Script() { return *script_; }

  // The item activated on the bar; the command it queues handled as the main loop handles
  // it, a special command it posts run as task level 23 runs it.
  void Choose(unsigned id) {
    GtkWidget* item = EnabledItemOnTheBar(gtk().MenuBarWidget(), id);
    ASSERT_NE(item, nullptr) << id;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    Event command;
    ASSERT_TRUE(GatherFirst(EventKind::Command, &command));
    ASSERT_EQ(command.command, id);
    HandleMenuCommand((CommandWord{static_cast<int32_t>(id / 32)} << 16) |
                      static_cast<int32_t>(id % 32));
    RunSpecialCommand();
  }
  // The first event of the kind that the screen sends, as the program's fetch takes it.
  bool GatherFirst(EventKind kind, Event* out) {
    const auto ofKind = [kind](const Event& e) { return e.kind == kind; };
    const std::vector<Event> events = GatherEventsUntil([&](const std::vector<Event>& gathered) {
      return std::any_of(gathered.begin(), gathered.end(), ofKind);
    });
    const auto found = std::find_if(events.begin(), events.end(), ofKind);
    if (found == events.end()) return false;
    *out = *found;
    return true;
  }

 private:
  std::unique_ptr<ScreenScript> script_;
};

TEST_F(GtkTransformMenus, LogOfThreeFromTheMenuTakesEachOnesLog) {
  const CellId a = fixtures::NumberVariable("a", {1, 2, 3});
  const CellId b = fixtures::NumberVariable("b", {4, 5, 6});
  const CellId c = fixtures::NumberVariable("c", {7, 8, 9});
  SelectIconAsY(a);
  SelectIconAsX(b);
  SelectIconAsY(c);
  Choose(1923);  // Manip > Transform > Log(y)
  ASSERT_FALSE(ErrorPending());
  std::vector<std::string> trees;
  for (const CellId made : SelectedIcons()) trees.push_back(TreeOf(made));
  std::sort(trees.begin(), trees.end());
  EXPECT_EQ(trees, (std::vector<std::string>{"log('a')", "log('b')", "log('c')"}));
}

TEST_F(GtkTransformMenus, SubstituteFromTheMenuMovesTheUsersToY) {
  const CellId y = fixtures::NumberVariable("y", {1, 2, 3});
  const CellId x = fixtures::NumberVariable("x", {4, 5, 6});
  const CellId user = NamedObjectForTest("user");
  ASSERT_TRUE(SetFirstArgument(user, x));
  SelectIconAsY(y);
  SelectIconAsX(x);
  Choose(137);  // Data > Substitute Y for X
  ASSERT_FALSE(ErrorPending());
  EXPECT_EQ(GetPropertyOr(user, kFirstArgumentKey, kNoCell), y);
}

TEST_F(GtkTransformMenus, NewDerivedVariableFromTheMenuAsksForItsName) {
  Script().When("Prompt for Text", [this](const Shown& shown) {
    Script().Tap(shown, GDK_KEY_Return);
  });
  Choose(1921);  // Manip > Transform > New Derived Variable
  EXPECT_TRUE(Script().Finished());
  ASSERT_FALSE(ErrorPending());
  const std::vector<CellId> cells = LiveCells();
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(),
                          [](CellId cell) {
                            return IsObjectCell(cell) && NameOfObjectForTest(cell) == "Derived1";
                          }),
            1);
}

// The program's own main loop on the screen, in this process, with no document but the one
// it starts with.
class GtkTransformsInTheMainLoop : public FreshProgramOnGtkTest {
 protected:
  // The steps run, then the program told to close, its close question answered Don't Save.
  void RunProgramThrough(IdleSteps& steps) {
    steps.Then("the program told to close", [this] {
      x().SendDeleteWindow(Toplevel());
      return true;
    });
    // The question runs its own loop, inside a task level, where the steps wait.
    answer_ = g_timeout_add(100, AnswerDontSave, this);
    steps.Start();
    EXPECT_EQ(ProgramEntry({}), 0);
    if (answer_ != 0) g_source_remove(answer_);
    answer_ = 0;
    EXPECT_EQ(steps.Stuck(), "");
    EXPECT_TRUE(steps.Finished());
  }

 private:
  // Answered through GTK, whatever has the focus: the question is not what this run tests,
  // and a key that went astray would leave it open for ever.
  static gboolean AnswerDontSave(gpointer self) {
    auto& test = *static_cast<GtkTransformsInTheMainLoop*>(self);
    if (!ClickButtonOfShownWindow("Closing Datafile", "Don't Save")) return G_SOURCE_CONTINUE;
    test.answer_ = 0;
    return G_SOURCE_REMOVE;
  }

  guint answer_ = 0;
};

// "l" typed on the screen goes as a user's key goes: through the event queue and the task
// levels to the active folder window's key routine, which takes the log of the selected y.
TEST_F(GtkTransformsInTheMainLoop, AnLTypedIntoAFolderWindowTakesTheLogOfY) {
  CellId y = kNoCell;
  std::vector<CellId> made;
  std::string tree;
  IdleSteps steps;
  steps
      .Then("the main window shows the desktop, focused",
            [&] {
              if (Toplevel() == 0 || !x().IsWindowViewable(Toplevel())) return false;
              x().FocusWindow(Toplevel());
              CellId desktop = kNoCell;
              return GetRoleObject(kRootFolderRole, &desktop) && ScreenShowsSurface();
            })
      .Then("y made and selected as Y, and l typed",
            [&] {
              y = fixtures::NumberVariable("y", {1, 10, 100});
              SelectIconAsY(y);
              x().TapKey(GDK_KEY_l);
              x().Sync();
              return true;
            })
      .Then("the log of y made and selected", [&] {
        made = SelectedIcons();
        if (made.size() != 1 || made[0] == y) return false;
        // Read while the document is open: the program's end closes it.
        tree = TreeOf(made[0]);
        return true;
      });
  RunProgramThrough(steps);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(tree, "log('y')");
}

// Random and patterned data typed into their dialogs, Log(y) and Substitute Y for X chosen on
// the bar, "l" typed and New Derived Variable chosen, one after another in the program's own
// main loop: after each step the screen shows that step's headless golden, and what the step
// made holds the values and formulas its dialog and command ask for.
class GtkTransformProgram : public GtkTransformsInTheMainLoop {
 protected:
  void SetUp() override {
    GtkTransformsInTheMainLoop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(ReadStepGoldens(TransformProgramSteps(), &goldens_), "") << "a golden is missing";
    script_ = std::make_unique<ScreenScript>(x());
  }
  void TearDown() override {
    script_.reset();
    GtkTransformsInTheMainLoop::TearDown();
  }

  // The step's selection, then its item activated on the bar (the dialog it opens answered on
  // the screen) or its key typed; false when the item is not there to choose.
  bool Act(const TransformProgramStep& step) {
    if (step.select != nullptr) step.select();
    if (step.command != 0) {
      GtkWidget* item = EnabledItemOnTheBar(gtk().MenuBarWidget(), step.command);
      if (item == nullptr) return false;
      AnswerDialogOf(step.command);
      gtk_menu_item_activate(GTK_MENU_ITEM(item));
    }
    if (step.typed != 0) {
      x().FocusWindow(Toplevel());
      x().TapKey(gdk_unicode_to_keyval(step.typed));
      x().Sync();
    }
    return true;
  }

  void AnswerDialogOf(uint16_t command) {
    ScreenScript& script = *script_;
    switch (command) {
      case kRandomNumbersCommand:
        script.When("Generate Random Data",
                    [&script](const Shown& shown) { TypeRandomNumbersDialog(script, shown); });
        break;
      case kPatternedDataCommand:
        script.When("Generate Patterned Data",
                    [&script](const Shown& shown) { TypePatternedDataDialog(script, shown); });
        break;
      case kNewDerivedVariableCommand:
        script.When("Prompt for Text",
                    [&script](const Shown& shown) { script.Tap(shown, GDK_KEY_Return); });
        break;
      default:
        break;
    }
  }

  std::vector<Surface> goldens_;
  std::unique_ptr<ScreenScript> script_;
};

// What the steps made, read while the document is open.
struct MadeBySteps {
  std::vector<double> norms;  // Norm1, Norm2 and Norm3's cases one after another
  std::vector<double> plainDraws;
  std::vector<double> pattern;
  std::string logTree;
  std::string substitutedTree;
  std::string typedTree;
  bool derivedMade = false;
};

void ReadWhatTheStepMade(size_t step, MadeBySteps* made) {
  switch (step) {
    case 1:
      for (const char* name : {"Norm1", "Norm2", "Norm3"}) {
        const std::vector<double> cases = fixtures::NumbersOfObject(DocumentObjectNamed(name));
        made->norms.insert(made->norms.end(), cases.begin(), cases.end());
      }
      made->plainDraws = PlainLoopOfTypedRandomNumbers();
      break;
    case 2: made->pattern = fixtures::NumbersOfObject(DocumentObjectNamed("Pattern")); break;
    case 3: made->logTree = TreeOf(DocumentObjectNamed("LNr1")); break;
    case 4: made->substitutedTree = TreeOf(DocumentObjectNamed("LNr1")); break;
    case 5: made->typedTree = TreeOf(DocumentObjectNamed("LNr2")); break;
    case 6: made->derivedMade = DocumentObjectNamed("Derived1") != kNoCell; break;
    default: break;
  }
}

std::vector<uint64_t> Bits(const std::vector<double>& values) {
  std::vector<uint64_t> bits;
  for (const double x : values) bits.push_back(std::bit_cast<uint64_t>(x));
  return bits;
}

TEST_F(GtkTransformProgram, EachStepShowsItsHeadlessGoldenAndMakesWhatItsDialogsAndMenusAsk) {
  const std::span<const TransformProgramStep> program = TransformProgramSteps();
  std::vector<Surface> shown(program.size());
  std::vector<std::string> differences(program.size(), "never compared");
  MadeBySteps made;
  IdleSteps steps;
  steps.Then("the main window shows, focused, its client area sized to the goldens'", [&] {
    if (Toplevel() == 0 || !x().IsWindowViewable(Toplevel())) return false;
    x().FocusWindow(Toplevel());
    return ClientAreaSizedTo(kTransformProgramWidth, kTransformProgramHeight) &&
           ScreenShowsSurface();
  });
  for (size_t step = 0; step < program.size(); ++step) {
    const std::string name = program[step].name;
    steps.Then(name + " acted", [this, &program, step] { return Act(program[step]); })
        .Then(name + " shown", [this, &shown, &differences, &made, step] {
          // The bar may take another height as the items change: the window follows.
          if (!script_->Finished() ||
              !ClientAreaSizedTo(kTransformProgramWidth, kTransformProgramHeight) ||
              !ScreenShowsSurface()) {
            return false;
          }
          differences[step] = DifferenceFromGolden(goldens_[step], &shown[step]);
          if (!differences[step].empty()) return false;
          ReadWhatTheStepMade(step, &made);
          return true;
        });
  }
  RunProgramThrough(steps);
  for (size_t step = 0; step < program.size(); ++step) {
    EXPECT_EQ(differences[step], "") << program[step].name;
    if (!shown[step].pixels.empty()) {
      WriteScreenshot(shown[step], std::string("gtk_") + program[step].name + ".png");
    }
  }
  EXPECT_FALSE(script_->TimedOut());

  ASSERT_EQ(made.plainDraws.size(), 150u);
  EXPECT_EQ(Bits(made.norms), Bits(made.plainDraws));
  EXPECT_EQ(made.pattern,
            (std::vector<double>{10, 10, 7, 7, 4, 4, 1, 1, 10, 10, 7, 7, 4, 4, 1, 1}));
  EXPECT_EQ(made.logTree, "log('Norm1')");
  EXPECT_EQ(made.substitutedTree, "log('Norm3')");
  EXPECT_EQ(made.typedTree, "log('Norm2')");
  EXPECT_TRUE(made.derivedMade);
}

}  // namespace
}  // namespace korvel::os
