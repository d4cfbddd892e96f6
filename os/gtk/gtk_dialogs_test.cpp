// The message boxes, answered through XTest from a second client while their own loop runs.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/surface_damage.h"

namespace korvel::os {
namespace {

// Answers message boxes from inside their own loop, since ShowMessageBox does not return until the
// box is closed. Run sets a timer and opens the box; the timer's callback finds the dialog, copies
// what it shows into the DialogScript and then sends a key or a close request. The box's answer
// comes back through Run, and the test compares it and the copied text. The script is passed by
// address, so it must live until the box has closed.
enum class Answer { Key, CloseBox };

// The test fills in the answer and the key, Run the client, and the callback the tick count and
// the shown fields.
struct DialogScript {
  XClient* x = nullptr;
  Answer answer = Answer::Key;
  unsigned keysym = 0;
  std::string screenshot;  // a file name, or none
  int viewableTicks = 0;
  std::string shownText;
  std::string shownTitle;
  // Starts as true so that a callback that never ran fails the markup test.
  bool shownAsMarkup = true;
  Surface picture;
};

// Returns null while no message box is mapped. The list is freed but not its widgets, to which it
// holds no references.
GtkWidget* ShownMessageDialog() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* at = toplevels; at != nullptr; at = at->next) {
    auto* widget = static_cast<GtkWidget*>(at->data);
    if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_mapped(widget)) found = widget;
  }
  g_list_free(toplevels);
  return found;
}

// Runs inside the dialog's loop: once the box has been on the screen for a few frames, it is
// read, pictured and answered.
gboolean AnswerTheDialog(gpointer data) {
  auto* script = static_cast<DialogScript*>(data);
  GtkWidget* dialog = ShownMessageDialog();
  unsigned long window = dialog != nullptr ? ToplevelXWindow(dialog) : 0;
  if (window == 0 || !script->x->IsWindowViewable(window)) return G_SOURCE_CONTINUE;
  // The count rises only on ticks that find the box viewable, so with a 20 ms timer the answer
  // comes about 60 ms after the first such tick.
  if (++script->viewableTicks < 4) return G_SOURCE_CONTINUE;
  gchar* text = nullptr;
  gboolean markup = TRUE;
  g_object_get(dialog, "text", &text, "use-markup", &markup, nullptr);
  // The text property is a fresh copy and is freed here, while the title below belongs to the
  // window and must not be.
  script->shownText = text != nullptr ? text : "";
  script->shownAsMarkup = markup == TRUE;
  g_free(text);
  const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
  script->shownTitle = title != nullptr ? title : "";
  int width = 0;
  int height = 0;
  script->x->WindowSize(window, &width, &height);
  script->x->ReadPixels(window, 0, 0, width, height, &script->picture);
  // Synthetic keys go to the window with the focus, so the box must have it before the key is
  // tapped.
  script->x->FocusWindow(window);
  if (script->answer == Answer::CloseBox) {
    script->x->SendDeleteWindow(window);
  } else {
    script->x->TapKey(script->keysym);
  }
  // Removing the timer keeps a second answer from being sent to this box or a later one.
  return G_SOURCE_REMOVE;
}

class GtkMessageBoxes : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    OpenWindow(0, 0, 640, 480);
  }

  MessageBoxAnswer Run(MessageBoxKind kind, const std::string& text, DialogScript& script) {
    script.x = &x();
    // The timer must be set before the box opens, as nothing after the call runs until the box is
    // answered.
    g_timeout_add(20, AnswerTheDialog, &script);
    MessageBoxAnswer answer = ShowMessageBox(kind, text);
    return answer;
  }
};

TEST_F(GtkMessageBoxes, AQuestionAnswersYesToReturnAndNoToEscapeAndTheCloseBox) {
  const std::string question = "Save changes to \"Untitled\" before closing?";
  DialogScript byReturn;
  byReturn.keysym = GDK_KEY_Return;
  EXPECT_EQ(Run(MessageBoxKind::WarningYesNo, question, byReturn), MessageBoxAnswer::Yes);
  EXPECT_EQ(byReturn.shownText, question);
  WriteScreenshot(byReturn.picture, "message_box.png");

  DialogScript byEscape;
  byEscape.keysym = GDK_KEY_Escape;
  EXPECT_EQ(Run(MessageBoxKind::WarningYesNo, question, byEscape), MessageBoxAnswer::No);

  DialogScript byCloseBox;
  byCloseBox.answer = Answer::CloseBox;
  EXPECT_EQ(Run(MessageBoxKind::WarningYesNo, question, byCloseBox), MessageBoxAnswer::No);
}

TEST_F(GtkMessageBoxes, AStopBoxAnswersOk) {
  DialogScript script;
  script.keysym = GDK_KEY_Return;
  EXPECT_EQ(Run(MessageBoxKind::StopOk, "The file could not be read.", script),
            MessageBoxAnswer::Ok);
}

// Not an empty title bar: the main window's first caption, the program's name.
TEST_F(GtkMessageBoxes, ABoxIsTitledWithTheProgramsName) {
  DialogScript script;
  script.keysym = GDK_KEY_Return;
  Run(MessageBoxKind::WarningYesNo, "Go on?", script);
  EXPECT_EQ(script.shownTitle, "Korvel test");
}

TEST_F(GtkMessageBoxes, TheTextIsShownAsItStandsNeitherFormatNorMarkup) {
  // The sample holds conversions a format would consume, tags and a bare ampersand that markup
  // would interpret, and a byte that is invalid in UTF-8.
  const std::string text = "100% <b>sure</b> of %s and %n & \xff";
  DialogScript script;
  script.keysym = GDK_KEY_Escape;
  Run(MessageBoxKind::StopOk, text, script);
  EXPECT_FALSE(script.shownAsMarkup);
  // Invalid UTF-8 is replaced, the rest kept.
  EXPECT_EQ(script.shownText, "100% <b>sure</b> of %s and %n & \xef\xbf\xbd");
}

// damageLeft starts as true, so the test fails if the idle callback never runs.
struct ScreenBeforeTheBox {
  GtkBackendTest* test = nullptr;
  bool damageLeft = true;
  Surface shown;
};

TEST_F(GtkMessageBoxes, TheDamageReachesTheScreenBeforeTheBoxOpens) {
  // Only the surface is painted here, with no pump before the box, so the colour can reach the
  // screen only through ShowMessageBox.
  FillSurfaceRect(ClientSurface(), 10, 10, 60, 90, 0xAA5500);
  ScreenBeforeTheBox seen;
  seen.test = this;
  // The first thing the box's own loop runs.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* before = static_cast<ScreenBeforeTheBox*>(data);
        before->damageLeft = !SurfaceDamage().rects.empty();
        before->test->ReadClientAreaForTest(&before->shown);
        return G_SOURCE_REMOVE;
      },
      &seen);
  DialogScript script;
  script.keysym = GDK_KEY_Return;
  Run(MessageBoxKind::StopOk, "Done.", script);
  EXPECT_FALSE(seen.damageLeft);
  // The point 50, 30 lies inside the filled rectangle.
  EXPECT_EQ(SurfacePixel(seen.shown, 50, 30), 0xAA5500u);
}

}  // namespace
}  // namespace korvel::os
