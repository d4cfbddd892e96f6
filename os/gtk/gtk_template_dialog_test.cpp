// The program's dialogs on the screen, answered through XTest from a second client while
// their own loops run: Return, Escape and the close box, the user's hits and none from the
// program's own changes, centring and nesting, and the shell's dialogs as the user sees them.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/preferences_store.h"
#include "os/gtk/gtk_window_rect.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/screen_script.h"
#include "platform/about_box.h"
#include "platform/dialog_templates.h"
#include "platform/message_boxes.h"
#include "platform/modal_dialogs.h"
#include "platform/preferences_dialog.h"
#include "platform/shell_dialogs.h"
#include "testing/counted_text.h"

namespace korvel::os {
namespace {

using fixtures::Counted;
using fixtures::TextOf;
using Shown = ScreenScript::Shown;

// Drives real dialogs with a script. The calls that run a dialog do not return until it ends, so
// each test registers its steps first, makes the call, and checks afterwards what the steps noted
// down.
class GtkDialogs : public ProgramOnGtkTest {
 protected:
  void SetUp() override {
    ProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Not reached when the base fixture skipped or failed; TearDown then resets an empty pointer,
    // which does nothing.
    script_ = std::make_unique<ScreenScript>(x());
  }
  void TearDown() override {
    // The script works through the fixture's x(), so it goes before the base class takes that
    // down.
    script_.reset();
    ProgramOnGtkTest::TearDown();
  }

  ScreenScript& Script() { return *script_; }

  // The dialog with the title once the alert it ran has gone.
  void WhenAlertGone(const std::string& title, ScreenScript::Action action) {
    // The outer dialog stays on the screen beneath its alert, so its title alone would match too
    // early; the step also waits until no window titled "Problem" is shown. The title is captured
    // by value because the test runs later than this call.
    Script().WhenWindow(
        [title](GtkWindow* window) {
          const gchar* shown = gtk_window_get_title(window);
          return shown != nullptr && title == shown && ShownWindowTitled("Problem") == nullptr;
        },
        std::move(action));
  }

  void Picture(const Shown& shown, const std::string& name) {
    Surface picture;
    Script().Picture(shown, &picture);
    WriteScreenshot(picture, name);
  }

  // Looks in the innermost dialog, so the same number means another widget while an alert is up:
  // Item(3) is then the alert's text, not the outer dialog's item.
  static GtkWidget* Item(int16_t item) {
    GtkTemplateDialog* dialog = static_cast<GtkBackend&>(CurrentBackend()).InnermostDialog();
    return dialog != nullptr ? dialog->ItemWidget(item) : nullptr;
  }
  // A missing item or one that is no label gives an empty text, so a wrong number fails a
  // comparison instead of crashing.
  static std::string LabelText(int16_t item) {
    GtkWidget* label = Item(item);
    return label != nullptr && GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "";
  }
  // The item must exist and be a toggle button, since the widget is used unchecked.
  static bool Active(int16_t item) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Item(item))) == TRUE;
  }

 private:
  std::unique_ptr<ScreenScript> script_;
};

// A handler that keeps every hit; unless told otherwise, the first hit ends the dialog.
struct HitLog : DialogDescriptor {
  std::vector<int32_t> hits;
  std::function<void(HitLog&)> onOpen;
  std::function<void(HitLog&)> onHit;
};

// Casts the descriptor to HitLog, so this handler may only be set on one. Message 0 is the opening
// call and is not logged; anything else counts as a hit.
void LogHits(DialogDescriptor& descriptor) {
  auto& log = static_cast<HitLog&>(descriptor);
  if (descriptor.message == 0) {
    if (log.onOpen) log.onOpen(log);
    return;
  }
  log.hits.push_back(descriptor.item);
  if (log.onHit) {
    log.onHit(log);
  } else {
    // Without an onHit the dialog ends at its first hit, so a test that needs several must set one
    // and end the dialog itself.
    descriptor.end = true;
  }
}

// Compares the template's raw text, ampersand included: "&Cancel" does not match "Cancel". Answers
// 0 when no button has the text.
int16_t ItemWithText(const DialogTemplate& dialogTemplate, const std::string& text) {
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    if (item.kind == DialogItemKind::Button && item.text == text) return item.id;
  }
  return 0;
}

enum class Answer { Return, Escape, CloseBox };

struct TemplateAnswers {
  int16_t templateId;
  const char* returnPresses;
  const char* escapePresses;  // the close box too
};

// Each template's cancel button: Escape never presses Help, nor Yes in the question whose
// Yes goes on after repeated errors.
const TemplateAnswers kTemplateAnswers[] = {
    {kProblemAlertTemplate, "OK", "OK"},     {kSaveChangesTemplate, "Save", "&Cancel"},
    {kYesNoTemplate, "&No", "&No"},          {kTextPromptTemplate, "OK", "&Cancel"},
    {kEntryPromptTemplate, "OK", "Cancel"},  {kCreditsTemplate, "OK", "OK"},
    {kAboutTemplate, "OK", "OK"},            {kPreferencesTemplate, "Done", "&Cancel"},
    {kSyntaxErrorDialog, "OK", "OK"},        {kDuplicateNameDialog, "O&K", "O&K"},
    {kConvertFileTemplate, "Convert", "Cancel"}, {kCleanDatafileTemplate, "OK", "&Cancel"},
    {kCleanDatafileShortTemplate, "Complete Check", "&Cancel"},
    {kIconInUseTemplate, "Cancel", "Cancel"}, {kRelationInUseTemplate, "Cancel", "Cancel"},
    {kGoToCaseTemplate, "OK", "Cancel"},     {kLocateIconTemplate, "OK", "Cancel"},
    {kScaleSliderTemplate, "OK", "Cancel"},
    {kFindTemplate, "OK", "Cancel"},
    {kPatternedDataTemplate, "OK", "Cancel"},
    {kImportVariablesTemplate, "&Use these variable names", "&Cancel"},
    {kFixedFormatTemplate, "Next", "Cancel"}, {kCopyTableTemplate, "OK", "&Cancel"},
    {kSetDelimitersTemplate, "OK", "Cancel"},
    {kRepeatVariablesTemplate, "OK", "Cancel"},
    {kSortingOptionsTemplate, "OK", "Cancel"}, {kRankingOptionsTemplate, "OK", "Cancel"},
    {kSamplingTemplate, "OK", "Cancel"},
    {kRandomDataTemplate, "OK", "Cancel"},
};

TEST_F(GtkDialogs, EveryTemplateAnswersReturnEscapeAndTheCloseBoxWithItsButtons) {
  // A template added without a row in the table fails here, before any dialog runs.
  ASSERT_EQ(DialogTemplates().size(), std::size(kTemplateAnswers));
  for (const TemplateAnswers& answers : kTemplateAnswers) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(answers.templateId);
    ASSERT_NE(dialogTemplate, nullptr) << answers.templateId;
    // Each row is run three times with a fresh log, so the 29 rows make 87 dialogs.
    for (Answer answer : {Answer::Return, Answer::Escape, Answer::CloseBox}) {
      HitLog log;
      log.templateId = answers.templateId;
      log.handler = LogHits;
      Script().When(dialogTemplate->title, [this, answer](const Shown& shown) {
        if (answer == Answer::Return) Script().Tap(shown, GDK_KEY_Return);
        if (answer == Answer::Escape) Script().Tap(shown, GDK_KEY_Escape);
        if (answer == Answer::CloseBox) Script().CloseBox(shown);
      });
      EXPECT_EQ(RunModalDialog(log), kDialogEndedByHandler);
      int16_t expected = ItemWithText(*dialogTemplate, answer == Answer::Return
                                                           ? answers.returnPresses
                                                           : answers.escapePresses);
      // A text in the table that matches no button gives 0 and is caught here, apart from a wrong
      // answer by the dialog.
      EXPECT_NE(expected, 0);
      // The whole list is compared, so a second hit from the same key would fail as well as a
      // wrong one.
      EXPECT_EQ(log.hits, std::vector<int32_t>{expected})
          << answers.templateId << " answered by " << static_cast<int>(answer);
    }
  }
}

TEST_F(GtkDialogs, TheProgramsOwnChangesSendNoHitsAndARadioCountsWhenTurnedOn) {
  HitLog log;
  log.templateId = kPreferencesTemplate;
  log.handler = LogHits;
  bool noneChosen = false;
  int16_t zoom = 0;
  // Every change here is the program's, made before the user acts; none may appear in the log
  // checked at the end.
  log.onOpen = [&noneChosen](HitLog&) {
    CountedString text = Counted("50");
    PutItemText(14, text);
    SetCheckBox(15, true);
    SetCheckBox(16, false);
    // On and then off again must leave neither 5 nor 6 chosen, the state that a plain group of
    // radio buttons cannot be put back into.
    SetCheckBox(5, true);
    SetCheckBox(5, false);
    noneChosen = !Active(5) && !Active(6);
    SetCheckPair(3, 4, true);
    int16_t selection = 0;
    FillComboBox(17, 4, ZoomName, &selection, 2);
    // Selects the text "50", so that the key typed in the first step replaces it.
    FocusItemSelectAll(14);
  };
  log.onHit = [&zoom](HitLog& hit) {
    // Its own answers to a hit send nothing either.
    if (hit.item == 4) SetCheckPair(3, 4, false);
    if (hit.item == 17) GetComboSelection(17, &zoom);
    if (hit.item == 15) SetCheckBox(15, false);
    // Only item 2 ends the dialog, so the hits before it can gather in the log.
    if (hit.item == 2) hit.end = true;
  };
  Script()
      .When("Preferences",
            [this](const Shown& shown) {
              EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(Item(14))), std::string("50"));
              EXPECT_EQ(gtk_window_get_focus(shown.window), Item(14));
              Script().Type(shown, "7");   // replaces the selected text
              Script().Click(Item(4));     // tab: on
              Script().Click(Item(4));     // already on: nothing
              Script().Click(Item(15));    // the check box
              Script().Click(Item(17), 5);  // the wheel chooses the next entry
            })
      .When("Preferences", [this](const Shown& shown) { Script().Tap(shown, GDK_KEY_Escape); });
  EXPECT_EQ(RunModalDialog(log), kDialogEndedByHandler);
  EXPECT_TRUE(noneChosen);
  // One wheel step on the list filled at opening leads to 3, read by the handler during the hit
  // itself.
  EXPECT_EQ(zoom, 3);
  // Typing 7 over the selected "50" deletes and inserts but gives a single 14. The first click on
  // 4 counts and the second does not, as it is already on; then come 15 and 17, and Escape gives
  // 2. The changes made at opening and inside the hits add nothing.
  EXPECT_EQ(log.hits, (std::vector<int32_t>{14, 4, 15, 17, 2}));
}

TEST_F(GtkDialogs, ADialogIsCentredOverItsOwnerAndANestedOneOverTheOuterDialog) {
  WindowRect main;
  ASSERT_TRUE(MainWindowRect(&main));
  WindowRect outer;
  WindowRect inner;
  GtkWindow* innerOwner = nullptr;
  GtkWindow* outerWindow = nullptr;
  std::string promptAfterNesting;
  HitLog log;
  log.templateId = kEntryPromptTemplate;
  log.handler = LogHits;
  // Item 1 runs an alert inside the outer dialog's hit, so two dialog loops are nested; any other
  // item ends the outer dialog.
  log.onHit = [](HitLog& hit) {
    if (hit.item == 1) {
      ShowAlertWithHelp("A nested alert.", -1);
      // The helpers act on the outer dialog again.
      PutItemText(3, Counted("After the alert"));
    } else {
      hit.end = true;
    }
  };
  Script()
      .When("Prompt for Entry",
            [&](const Shown& shown) {
              outerWindow = shown.window;
              outer = PlacedWindowRect(shown.window);
              EXPECT_EQ(gtk_window_get_transient_for(shown.window),
                        GTK_WINDOW(gtk().MainWindowWidget()));
              Script().Tap(shown, GDK_KEY_Return);
            })
      .When("Problem",
            [&](const Shown& shown) {
              inner = PlacedWindowRect(shown.window);
              innerOwner = gtk_window_get_transient_for(shown.window);
              EXPECT_TRUE(gtk_window_get_modal(shown.window));
              Script().Tap(shown, GDK_KEY_Return);
            })
;
  // The label can be read only now: while the alert is up, LabelText would look in the alert.
  WhenAlertGone("Prompt for Entry", [&](const Shown& shown) {
    promptAfterNesting = LabelText(3);
    Script().Tap(shown, GDK_KEY_Escape);
  });
  RunModalDialog(log);
  // Return on the outer dialog gave 1 and the later Escape 2. The alert's own Return is not in
  // this log.
  EXPECT_EQ(log.hits, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(promptAfterNesting, "After the alert");
  EXPECT_EQ(innerOwner, outerWindow);
  // Halves are rounded down: from 10 to 111 the size is 101 and the centre 10 + 50 = 60.
  auto centre = [](const WindowRect& r) {
    return std::pair{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
  };
  // Integer halves of the sizes make a pixel of difference at most.
  for (auto [owner, dialog] : {std::pair{main, outer}, std::pair{outer, inner}}) {
    EXPECT_LE(std::abs(centre(owner).first - centre(dialog).first), 1);
    EXPECT_LE(std::abs(centre(owner).second - centre(dialog).second), 1);
  }
  // A dialog starts at its owner's top left corner, so strictly greater values show that it was
  // moved from there.
  EXPECT_GT(outer.left, main.left);
  EXPECT_GT(outer.top, main.top);
}

TEST_F(GtkDialogs, EmptyingWarnAtShowsThePleaseEnterSentenceAndSelectsTheField) {
  // A known value to compare with at the end, when Escape must have left it as it was.
  SetLongPreference(0, 75);
  std::string complaint;
  GtkWindow* alertOwner = nullptr;
  GtkWindow* preferences = nullptr;
  bool fieldFocused = false;
  Script()
      .When("Preferences",
            [&](const Shown& shown) {
              preferences = shown.window;
              Picture(shown, "dialog_680_preferences.png");
              Script().Click(Item(14));
              // Control+A and BackSpace empty the field. No button is pressed, so the alert comes
              // from the edit's own hit.
              Script().TapWith(shown, GDK_KEY_Control_L, GDK_KEY_a);
              Script().Tap(shown, GDK_KEY_BackSpace);
            })
      .When("Problem",
            [&](const Shown& shown) {
              // The alert is the innermost dialog at this point, so item 3 is its sentence.
              complaint = LabelText(3);
              alertOwner = gtk_window_get_transient_for(shown.window);
              Picture(shown, "dialog_701_problem.png");
              Script().Tap(shown, GDK_KEY_Return);
            })
;
  WhenAlertGone("Preferences", [&](const Shown& shown) {
    // Read once the alert has gone: the focus must be back on the field it complained about.
    fieldFocused = gtk_window_get_focus(shown.window) == Item(14);
    Script().Tap(shown, GDK_KEY_Escape);
  });
  PreferencesCommand();
  // Were a step never reached, the variables would hold their starting values; this tells that
  // case from a wrong answer.
  EXPECT_TRUE(Script().Finished());
  EXPECT_EQ(complaint, "Please enter the category warning level.");
  EXPECT_EQ(alertOwner, preferences);
  EXPECT_TRUE(fieldFocused);
  EXPECT_EQ(GetLongPreference(0), 75);
}

TEST_F(GtkDialogs, MacRomanTextKeepsItsCurlyQuotesAndEllipsis) {
  std::string shown;
  Script().When("Closing Datafile", [&](const Shown& dialog) {
    shown = LabelText(4);
    // Taken while the dialog is up, before Escape closes it.
    Picture(dialog, "dialog_600_closing_datafile.png");
    Script().Tap(dialog, GDK_KEY_Escape);
  });
  // Save changes to "Untitled"...? with the curly quotes and the ellipsis of Mac Roman.
  EXPECT_EQ(AskSaveChanges(Counted("Save changes to \xD2Untitled\xD3\xC9?")), 2);
  // The bytes D2, D3 and C9 must come out as U+201C, U+201D and U+2026; taken as UTF-8 they would
  // not be valid text.
  EXPECT_EQ(shown, "Save changes to \u201CUntitled\u201D\u2026?");
}

TEST_F(GtkDialogs, AnEditHoldsAndReadsBackAtMost255Characters) {
  CountedString text = Counted(std::string(255, 'a'));
  Script().When("Prompt for Text", [this](const Shown& dialog) {
    // Moves the caret behind the text and drops any selection, so that the letters would be added
    // and not replace it.
    Script().Tap(dialog, GDK_KEY_End);
    Script().Type(dialog, "bc");
    Script().Tap(dialog, GDK_KEY_Return);
  });
  EXPECT_TRUE(AskForTextWithPrompt(&text, Counted("Please enter a title:")));
  // The edit is already full with 255 letters, so "bc" is refused and the text comes back
  // unchanged.
  EXPECT_EQ(TextOf(text), std::string(255, 'a'));
}

TEST_F(GtkDialogs, TheShellsDialogsAnswerAsTheUserPressed) {
  struct Run {
    const char* title;
    const char* picture;
    std::function<int()> run;
    // What the call answers after Return; the other number serves both Escape and the close box.
    int onReturn;
    int onEscape;
  };
  // The functions below hold these by reference, so their values carry over from one run to the
  // next.
  double number = 3.5;
  int32_t slide = 4;
  CountedString title = Counted("Old title");
  const std::vector<Run> runs = {
      {"YesNo", "dialog_605_yes_no.png",
       [] { return AskYesNoDialog("Quit after these repeated errors?"); }, 1, 1},
      {"Closing Datafile", nullptr,
       [] { return static_cast<int>(AskSaveChanges(Counted("Save changes?"))); }, 1, 2},
      {"Prompt for Text", "dialog_601_prompt_for_text.png",
       [&title] { return AskForText(20, 0, 0, &title) ? 1 : 0; }, 1, 0},
      {"Prompt for Entry", "dialog_1043_prompt_for_entry.png",
       [&slide] { return AskForItemNumber(1, 1, &slide, 10) ? 1 : 0; }, 1, 0},
      {"Prompt for Entry", nullptr,
       [&number] { return AskForNumber(1, 2, &number) ? 1 : 0; }, 1, 0},
  };
  for (const Run& run : runs) {
    for (Answer answer : {Answer::Return, Answer::Escape, Answer::CloseBox}) {
      // The step may hold the loop's entry by reference, because run.run() below returns before
      // the loop moves on.
      Script().When(run.title, [this, answer, &run](const Shown& shown) {
        // One picture for each dialog that names a file, taken in the Return pass only.
        if (answer == Answer::Return && run.picture != nullptr) Picture(shown, run.picture);
        if (answer == Answer::Return) Script().Tap(shown, GDK_KEY_Return);
        if (answer == Answer::Escape) Script().Tap(shown, GDK_KEY_Escape);
        if (answer == Answer::CloseBox) Script().CloseBox(shown);
      });
      // YesNo expects 1 either way, since Return and Escape both press its No button; the others
      // tell the two apart, as 1 and 2 do for Closing Datafile.
      EXPECT_EQ(run.run(), answer == Answer::Return ? run.onReturn : run.onEscape)
          << run.title << " answered by " << static_cast<int>(answer);
    }
  }
  EXPECT_EQ(slide, 4);  // shown 1-based as 5, entered back 0-based
  // Return accepts the number as the dialog showed it, so 3.5 must survive the way to text and
  // back.
  EXPECT_EQ(number, 3.5);
}

TEST_F(GtkDialogs, PicturesOfTheAlertTheCreditsAndTheAboutBox) {
  // Each step is registered just before the call that opens its dialog, so the three run one after
  // the other.
  Script().When("Problem", [this](const Shown& shown) {
    EXPECT_TRUE(gtk_widget_get_visible(Item(2)));  // Help
    Picture(shown, "dialog_701_problem_with_help.png");
    Script().Tap(shown, GDK_KEY_Escape);
  });
  ShowAlertWithHelp("The variable \xD2Income\xD3 holds no numbers.", 12);
  Script().When("Credits", [this](const Shown& shown) {
    Picture(shown, "dialog_505_credits.png");
    Script().Tap(shown, GDK_KEY_Return);
  });
  ShowCreditsDialog();
  std::string version;
  Script().When("About", [&](const Shown& shown) {
    version = LabelText(4);
    Picture(shown, "dialog_502_about.png");
    Script().Tap(shown, GDK_KEY_Escape);
  });
  AboutCommand();
  EXPECT_TRUE(Script().Finished());
  // On failure the whole version text is printed, as find alone would not show what was there.
  EXPECT_NE(version.find(" (Linux)"), std::string::npos) << version;
}

// What the server holds for a dialog of fixed size, as a window manager reads it: a dialog,
// neither minimised nor maximised nor resized, and not larger than the screen's work area.
struct FixedDialogHints {
  // The starting values are the failing ones, so a property that could not be read fails the test
  // instead of passing it.
  bool dialogType = false;
  bool minimiseOrMaximise = true;
  bool fixedSize = false;
  bool insideScreen = false;
};

FixedDialogHints ReadFixedDialogHints(XClient& x, unsigned long xid) {
  // Motif's hint words: flags, functions, decorations; function bits 8 minimise, 16
  // maximise, and 1 "all but those named".
  constexpr unsigned long kFunctionsGiven = 1;
  constexpr unsigned long kAllBut = 1;
  constexpr unsigned long kMinimise = 8;
  constexpr unsigned long kMaximise = 16;
  FixedDialogHints hints;
  const std::vector<unsigned long> type = x.LongProperty(xid, "_NET_WM_WINDOW_TYPE");
  hints.dialogType = !type.empty() && type[0] == x.AtomNamed("_NET_WM_WINDOW_TYPE_DIALOG");
  const std::vector<unsigned long> motif = x.LongProperty(xid, "_MOTIF_WM_HINTS");
  // Two words are needed because the second holds the functions, and it means something only when
  // the first has the bit that says so.
  if (motif.size() >= 2 && (motif[0] & kFunctionsGiven) != 0) {
    const bool named = (motif[1] & (kMinimise | kMaximise)) != 0;
    // With the "all but" bit the named functions are the ones taken away: 1 + 8 + 16 = 25 leaves
    // neither, so the result is false. 8 alone offers minimise, and 1 alone takes nothing away;
    // both give true.
    hints.minimiseOrMaximise = (motif[1] & kAllBut) != 0 ? !named : named;
  }
  const XClient::SizeHints size = x.NormalHints(xid);
  // Hints that were never set are zero and would compare equal, so a real maximum is asked for
  // first.
  hints.fixedSize = size.maxWidth > 0 && size.minWidth == size.maxWidth &&
                    size.minHeight == size.maxHeight;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // The reads come first in the chain, so a failed one gives false before the numbers are used.
  // 1920 by 1200 is the screen the dialog must fit.
  hints.insideScreen = x.WindowOrigin(xid, &left, &top) && x.WindowSize(xid, &width, &height) &&
                       left >= 0 && top >= 0 && left + width <= 1920 && top + height <= 1200;
  return hints;
}

TEST_F(GtkDialogs, FixedDialogsAndMessageBoxesOfferNoMinimiseOrMaximise) {
  std::vector<std::pair<std::string, FixedDialogHints>> read;
  // Both steps are registered before either dialog opens. Each holds its title by value, as the
  // loop variable is gone when the step runs.
  for (const char* title : {"About", "Problem"}) {
    Script().When(title, [&, title](const Shown& shown) {
      // Read while the window is on the screen, as the dialog is gone once the calls below return.
      read.emplace_back(title, ReadFixedDialogHints(x(), shown.xid));
      Script().Tap(shown, GDK_KEY_Escape);
    });
  }
  AboutCommand();
  ShowAlertWithHelp("A problem.", -1);
  EXPECT_TRUE(Script().Finished());
  // Stops here if a dialog was not read, since the loop below would pass on an empty list.
  ASSERT_EQ(read.size(), 2U);
  for (const auto& [title, hints] : read) {
    EXPECT_TRUE(hints.dialogType) << title;
    EXPECT_FALSE(hints.minimiseOrMaximise) << title;
    EXPECT_TRUE(hints.fixedSize) << title;
    EXPECT_TRUE(hints.insideScreen) << title;
  }
}

}  // namespace
}  // namespace korvel::os
