#include "os/clipboard.h"

#include <gtest/gtest.h>

#include "os/headless/headless.h"

namespace korvel::os {
namespace {

TEST(Clipboard, TheProgramOwnsWhatItPutsUntilAnotherProgramTakesIt) {
  HeadlessBackend& headless = Headless();
  EXPECT_FALSE(ClipboardText());
  EXPECT_FALSE(OwnsClipboard());
  ASSERT_TRUE(PutClipboardText("a\tb\nc"));
  EXPECT_EQ(ClipboardText(), std::optional<std::string>("a\tb\nc"));
  EXPECT_TRUE(OwnsClipboard());
  EXPECT_EQ(headless.QueuedEventCount(), 0u);

  headless.OtherProgramTakesClipboard("theirs");
  EXPECT_FALSE(OwnsClipboard());
  EXPECT_EQ(ClipboardText(), std::optional<std::string>("theirs"));
  std::optional<Event> event = headless.TakeEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, EventKind::ClipboardChanged);

  headless.SetClipboardFails(true);
  EXPECT_FALSE(PutClipboardText("mine"));
  EXPECT_FALSE(OwnsClipboard());
}

}  // namespace
}  // namespace korvel::os
