// The clipboard's text crossing between the program and another program on the desktop, a
// child process, both ways.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/system.h"

namespace korvel::os {
namespace {

std::string FromHex(const std::string& hex) {
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return text;
}

class GtkClipboardText : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    OpenWindow(50, 50, 400, 300);
  }

  // The other program's answer, read while this one serves the clipboard.
  bool ChildSays(const std::vector<std::string>& arguments, std::string* line, pid_t* child) {
    std::vector<std::string> words = {ExecutablePath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    int output = -1;
    *child = Spawn(words, {}, &output);
    if (*child < 0) return false;
    bool said = ReadLineWhilePumping(output, [this] { gtk().Pump(); }, 30000, line);
    close(output);
    return said;
  }

  static void EndChild(pid_t child) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }

  static bool Changed(const std::vector<Event>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const Event& e) { return e.kind == EventKind::ClipboardChanged; });
  }
};

TEST_F(GtkClipboardText, TheProgramsTextReachesAnotherProgramWithLfLineEnds) {
  ASSERT_TRUE(PutClipboardText("first line\r\nsecond caf\u00e9 \u2260\rthird\n"));
  EXPECT_TRUE(OwnsClipboard());
  EXPECT_EQ(ClipboardText(), std::optional<std::string>("first line\nsecond caf\u00e9 \u2260\nthird\n"));
  std::string line;
  pid_t child = -1;
  ASSERT_TRUE(ChildSays({"--clipboard-get"}, &line, &child));
  EndChild(child);
  EXPECT_EQ(FromHex(line), "first line\nsecond caf\u00e9 \u2260\nthird\n");
  // Being read takes nothing from the owner, and replacing its own text is no change.
  ASSERT_TRUE(PutClipboardText("again"));
  gdk_display_sync(gdk_display_get_default());
  std::vector<Event> events = TakeQueuedEvents();
  for (int i = 0; i < 20; ++i) {
    gtk().Pump();
    std::vector<Event> more = TakeQueuedEvents();
    events.insert(events.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(OwnsClipboard());
  EXPECT_FALSE(Changed(events));
}

TEST_F(GtkClipboardText, AnotherProgramTakingTheClipboardIsReportedAndItsTextRead) {
  ASSERT_TRUE(PutClipboardText("ours"));
  std::string line;
  pid_t child = -1;
  ASSERT_TRUE(ChildSays({"--clipboard-put", "from another\nprogram \u263A"}, &line, &child));
  EXPECT_EQ(line, "ready");
  std::vector<Event> events = GatherEventsUntil(Changed);
  EXPECT_TRUE(Changed(events));
  EXPECT_FALSE(OwnsClipboard());
  EXPECT_EQ(ClipboardText(), std::optional<std::string>("from another\nprogram \u263A"));
  // Taking it back ends the other program's ownership.
  ASSERT_TRUE(PutClipboardText("ours again"));
  EXPECT_TRUE(OwnsClipboard());
  int status = -1;
  const int64_t end = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  pid_t done = 0;
  while (done == 0 && g_get_monotonic_time() < end) {
    gtk().Pump();
    done = waitpid(child, &status, WNOHANG);
    g_usleep(5000);
  }
  if (done == 0) EndChild(child);
  EXPECT_EQ(done, child) << "the other program did not see the clipboard taken back";
}

}  // namespace
}  // namespace korvel::os
