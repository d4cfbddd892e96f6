// The clipboard's text and images crossing between the program and another program on the
// desktop, a child process, both ways, and another program's own target read as bytes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "os/clipboard.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/system.h"

namespace korvel::os {
namespace {

// Passes text, an image or raw bytes between this process and a child that plays the other
// program, and compares what arrives. A test starts the child with a --clipboard switch and reads
// the single line it prints, pumping this program's loop meanwhile. The get switches print the
// contents they read, text as hex so that its line breaks fit in one line. The put switches print
// "ready" once the child holds the clipboard, and the child must then stay alive until this side
// has read it.
std::string FromHex(const std::string& hex) {
  std::string text;
  // Two digits make one byte, so "0a" gives a line feed. An odd last digit is dropped, and an
  // empty string gives an empty result.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return text;
}

class GtkClipboard : public GtkBackendTest {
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
    // The pump has to run during the wait: a child asking for the clipboard is answered from this
    // process's own loop, so a plain blocking read would leave both sides waiting.
    bool said = ReadLineWhilePumping(output, [this] { gtk().Pump(); }, 30000, line);
    close(output);
    return said;
  }

  // The pid must come from a successful Spawn, since kill with -1 signals far more than one
  // process. The wait reaps the child, so none is left as a zombie.
  static void EndChild(pid_t child) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }

  static bool Changed(const std::vector<Event>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const Event& e) { return e.kind == EventKind::ClipboardChanged; });
  }
};

TEST_F(GtkClipboard, TheProgramsTextReachesAnotherProgramWithLfLineEnds) {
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
  // The round trip makes the server handle the new claim before the queue is read, so a notice it
  // causes is not missed.
  gdk_display_sync(gdk_display_get_default());
  std::vector<Event> events = TakeQueuedEvents();
  // An event that must not come cannot be waited for, so a fixed number of pumps gives it the
  // chance to appear.
  for (int i = 0; i < 20; ++i) {
    gtk().Pump();
    std::vector<Event> more = TakeQueuedEvents();
    events.insert(events.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(OwnsClipboard());
  EXPECT_FALSE(Changed(events));
}

TEST_F(GtkClipboard, AnotherProgramTakingTheClipboardIsReportedAndItsTextRead) {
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
  // The child should exit by itself on losing the clipboard. WNOHANG keeps this loop pumping while
  // it does, and done stays 0 until the child is reaped or the 30 seconds run out.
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

TEST_F(GtkClipboard, AnotherProgramsImageIsReadWithItsAlpha) {
  std::string line;
  pid_t child = -1;
  ASSERT_TRUE(ChildSays({"--clipboard-put-image"}, &line, &child));
  EXPECT_EQ(line, "ready");
  EXPECT_TRUE(Changed(GatherEventsUntil(Changed)));
  const ClipboardOffer offer = ClipboardOffers("Vosk");
  EXPECT_TRUE(offer.image);
  EXPECT_FALSE(offer.target);
  // The image is read before the child is ended, because the owner of the clipboard supplies the
  // data.
  std::optional<ClipboardImageData> image = ClipboardImage();
  EndChild(child);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  // Colours are not multiplied by alpha: the second pixel keeps green 255 at alpha 100, and the
  // third keeps blue 255 at alpha 0.
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{255, 0,   0,   255, 0, 255, 0, 100, 0,   0,   255, 0,
                                               255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 255}));
}

TEST_F(GtkClipboard, TheProgramsImageReachesAnotherProgramAsAnImage) {
  const uint32_t pixels[] = {0xFF0000, 0x0000FF, 0x123456, 0xFFFFFF};
  ASSERT_TRUE(PutClipboardImage(2, 2, pixels));
  EXPECT_TRUE(OwnsClipboard());
  EXPECT_FALSE(ClipboardText());
  EXPECT_TRUE(ClipboardOffers("Vosk").image);
  std::string line;
  pid_t child = -1;
  ASSERT_TRUE(ChildSays({"--clipboard-get-image"}, &line, &child));
  EndChild(child);
  // Width, height, then four bytes a pixel: 0x123456 went in without alpha and comes out as
  // 123456ff, opaque.
  EXPECT_EQ(line, "2 2 ff0000ff0000ffff123456ffffffffff");
}

TEST_F(GtkClipboard, AnotherProgramsOwnTargetIsReadAsItsBytes) {
  std::string line;
  pid_t child = -1;
  // A zero byte, a byte invalid in UTF-8 and a reversed line end would each be damaged if the data
  // were handled as text.
  ASSERT_TRUE(ChildSays({"--clipboard-put-data", "Vosk", "000161ff0a0d"}, &line, &child));
  EXPECT_EQ(line, "ready");
  EXPECT_TRUE(Changed(GatherEventsUntil(Changed)));
  const ClipboardOffer offer = ClipboardOffers("Vosk");
  EXPECT_TRUE(offer.target);
  EXPECT_FALSE(offer.text);
  EXPECT_FALSE(offer.image);
  std::optional<std::string> bytes = ClipboardTargetData("Vosk");
  EXPECT_FALSE(ClipboardTargetData("Other"));
  EndChild(child);
  // The length 6 keeps the leading zero byte, and the literal is split because "a" would otherwise
  // be read as part of the \x01 escape.
  EXPECT_EQ(bytes, std::optional<std::string>(std::string("\x00\x01" "a\xff\n\r", 6)));
}

}  // namespace
}  // namespace korvel::os
