// Two variable windows typed into by a user's keys on the whole program: values with Tab and
// Return, a range copied with Ctrl+C and read by this process as another program reads the
// clipboard, and this process's own text pasted with Ctrl+V. After each step the server shows
// the headless golden of that step.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "os/gtk/testing/korvel_program_fixture.h"
#include "os/headless/png_reader.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/typing_program_scenario.h"

namespace korvel::os {
namespace {

// The clipboard's text as another program reads it: the bytes GTK hands over, unconverted.
std::optional<std::string> OtherProgramReadsClipboard() {
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (text == nullptr) return std::nullopt;
  std::string read = text;
  g_free(text);
  return read;
}

class KorvelTyping : public KorvelProgramOnSteps<TypingProgramPoints, ScenarioPicture> {
 protected:
  KorvelTyping()
      : KorvelProgramOnSteps({"typing.kvl", WriteTypingProgramDatafile,
                              [](const std::string& datafile, TypingProgramPoints* points) {
                                RunTypingProgramScenario(datafile, TypingProgramActCount(), points);
                              },
                              TypingProgramSteps}) {}

  void TearDown() override {
    // This process's text leaves the clipboard with the test.
    if (tookClipboard_) gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    KorvelProgram::TearDown();
  }

  static void Type(const char* text) {
    RunToEnd({"xdotool", "type", "--delay", "30", text});
  }

  bool tookClipboard_ = false;
};

TEST_F(KorvelTyping, TabReturnCopyAndAnotherProgramsPasteShowEachStepsHeadlessGolden) {
  ASSERT_NE(points_.caseTwo.h, 0) << "the headless run found no window of x";
  ScratchFolderForTest preferences;
  const pid_t korvel = StartSizedKorvel(preferences, kTypingProgramWidth, kTypingProgramHeight,
                                        {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  // Without a window manager the keys reach the window under the pointer.
  PointerTo(window_, top_, kTypingProgramWidth - 20, kTypingProgramHeight - 20);
  x().FocusWindow(window_);
  Keys("ctrl+m");  // the palettes put away, as the headless run does
  Shows(0);

  ClickAt(points_.caseTwo);
  Type(kTypingProgramIntoX);
  Shows(1);
  Keys("Tab");
  Shows(2);
  Type(kTypingProgramIntoY);
  Keys("Return");
  Shows(3);
  ClickAt(points_.caseFour);
  ClickAt(points_.caseSix, "shift");
  Shows(4);

  // The copy reaches this process, another program, as UTF-8 with LF ends.
  Keys("ctrl+c");
  std::optional<std::string> copied;
  EXPECT_TRUE(WaitUntil([&] {
    copied = OtherProgramReadsClipboard();
    return copied == std::optional<std::string>(kTypingProgramCopied);
  })) << (copied ? *copied : "no text");

  // This process's own text, served while the program reads it at Ctrl+V. Once the server has
  // made this process the owner, the program's notice of it comes before any later key.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), kTypingProgramPasted, -1);
  tookClipboard_ = true;
  gdk_display_sync(gdk_display_get_default());
  Keys("ctrl+v");
  Shows(5);

  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
