/*
 * Exercises the clipboard through the free functions, with the headless backend behind them also
 * playing the other program that takes the clipboard or offers data.
 */
#include "os/clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
  // The program's own put queues no event; ClipboardChanged comes only from the other program's
  // taking below.
  EXPECT_EQ(headless.QueuedEventCount(), 0u);

  headless.OtherProgramTakesClipboard("theirs");
  EXPECT_FALSE(OwnsClipboard());
  EXPECT_EQ(ClipboardText(), std::optional<std::string>("theirs"));
  std::optional<Event> event = headless.TakeEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, EventKind::ClipboardChanged);

  headless.SetClipboardFails(true);
  EXPECT_FALSE(PutClipboardText("mine"));
  // A failed put leaves the other program as the owner.
  EXPECT_FALSE(OwnsClipboard());
}

TEST(Clipboard, ImagesAndAnotherProgramsOwnDataReplaceWhatWasThere) {
  HeadlessBackend& headless = Headless();
  ASSERT_TRUE(PutClipboardText("text"));
  const uint32_t pixels[] = {0x102030, 0xFFFFFF};
  ASSERT_TRUE(PutClipboardImage(2, 1, pixels));
  EXPECT_FALSE(ClipboardText());
  std::optional<ClipboardImageData> image = ClipboardImage();
  ASSERT_TRUE(image);
  // Each pixel comes back as four bytes with alpha filled in as 255: 0x102030 gives 0x10, 0x20,
  // 0x30, 255.
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{0x10, 0x20, 0x30, 255, 255, 255, 255, 255}));
  // A 2 x 2 image needs four pixels and the span holds two.
  EXPECT_FALSE(PutClipboardImage(2, 2, pixels)) << "fewer pixels than the size";

  // The length 2 is given because the data starts with a NUL byte, where a plain C string would
  // end.
  headless.OtherProgramOffersData("Vosk", std::string("\0b", 2));
  EXPECT_FALSE(OwnsClipboard());
  EXPECT_FALSE(ClipboardImage());
  const ClipboardOffer offer = ClipboardOffers("Vosk");
  EXPECT_TRUE(offer.target);
  EXPECT_FALSE(offer.text || offer.image);
  EXPECT_EQ(ClipboardTargetData("Vosk"), std::optional<std::string>(std::string("\0b", 2)));
  EXPECT_FALSE(ClipboardTargetData("Other"));
  EXPECT_FALSE(ClipboardOffers("Other").target);

  headless.OtherProgramOffersImage(ClipboardImageData{1, 1, {1, 2, 3, 4}});
  EXPECT_TRUE(ClipboardOffers("Vosk").image);
  // The image has replaced the data offered under this target.
  EXPECT_FALSE(ClipboardTargetData("Vosk"));
  EXPECT_EQ(ClipboardImage()->rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace korvel::os
