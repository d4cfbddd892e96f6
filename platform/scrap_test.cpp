/*
 * Tests the scrap against the headless clipboard, following a content from a copy or another
 * program's offer to the forms made from it. Another program's change is only queued by the
 * backend, so a test calls DeliverQueuedEvents before it expects the system clipboard to be the
 * owner. The Scrap fixture serves text, cases and interchange data; ScrapPictures adds a client
 * area and the interface palette. Small fake routines act for the text engine and the cases.
 */
#include "platform/scrap.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/error_state.h"
#include "os/clipboard.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/pictures.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::BlockStoreTest;

class Scrap : public BlockStoreTest {
 protected:
  os::HeadlessBackend& headless() { return os::Headless(); }
  static std::string TextOfForm3() {
    BlockId block = kNoBlock;
    // Differs from the empty string, so a missing block and an empty one can be told apart.
    if (!GetScrapBlock(ScrapForm::Text, &block)) return "<none>";
    const std::vector<uint8_t> bytes = BlockBytesForTest(block);
    return std::string(bytes.begin(), bytes.end());
  }
  // Delivers what the backend queued for the main window, as the pump would.
  void DeliverQueuedEvents() {
    while (std::optional<os::Event> event = headless().TakeEvent()) MainWindowProc(*event);
  }
};

TEST_F(Scrap, CopiedTextIsPublishedAtOnceWithOneLineFeedPerLine) {
  // CR LF and a lone CR each count as one line end, so both are published as LF; the byte 0xA5
  // comes out as the UTF-8 bullet.
  SetTextScrapBlock(BlockOfForTest(std::string("one\r\ntwo\r\xA5")));
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::Text);
  EXPECT_EQ(os::ClipboardText(), std::optional<std::string>("one\ntwo\n\xE2\x80\xA2"));
  EXPECT_TRUE(GetClipboardState().available[0]);
  EXPECT_TRUE(os::OwnsClipboard());
  // Publishing is no change by another program: the program's text stays the owner.
  DeliverQueuedEvents();
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::Text);
  // The block keeps its own bytes: 3 + 2 + 3 + 1 + 1 = 10, with the CR LF still two of them.
  EXPECT_EQ(TextScrapBlockLength(), 10);
}

TEST_F(Scrap, AnotherProgramsTextIsReadOnceAPasteAsksForIt) {
  SetTextScrapBlock(BlockOfForTest(std::string("mine")));
  headless().OtherProgramTakesClipboard("x\r\ny\nz");
  DeliverQueuedEvents();
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::System);
  EXPECT_FALSE(GetClipboardState().available[3]);
  // This request is what reads the clipboard. CR LF and LF each become one CR, so the 6 bytes
  // offered are 5 in the block.
  EXPECT_EQ(TextScrapBlockLength(), 5);
  EXPECT_TRUE(GetClipboardState().available[3]);
  EXPECT_EQ(TextOfForm3(), "x\ry\rz");
  CountedString text;
  ASSERT_TRUE(TextScrapBlockAsCountedString(&text));
  EXPECT_EQ(fixtures::TextOf(text), "x\ry\rz");

  // Longer text gives its first 255 bytes as a counted string.
  headless().OtherProgramTakesClipboard(std::string(300, 'q'));
  DeliverQueuedEvents();
  ASSERT_TRUE(TextScrapBlockAsCountedString(&text));
  EXPECT_EQ(fixtures::TextOf(text), std::string(255, 'q'));
  EXPECT_EQ(TextScrapBlockLength(), 300);
}

TEST_F(Scrap, AnEmptySystemClipboardHasNoText) {
  // Any id but kNoBlock will do: it shows that a failing GetScrapBlock still writes its output.
  BlockId block = 7;
  EXPECT_FALSE(GetScrapBlock(ScrapForm::Text, &block));
  EXPECT_EQ(block, kNoBlock);
  EXPECT_EQ(TextScrapBlockLength(), 0);
  CountedString text;
  EXPECT_FALSE(TextScrapBlockAsCountedString(&text));
  EXPECT_FALSE(GetScrapBlock(ScrapForm::Picture, &block));
  EXPECT_FALSE(SyncClipboard(ScrapForm::Interchange));
  // Finding no text, picture or interchange data is an ordinary answer and posts no error.
  EXPECT_FALSE(ErrorPending());
}

// A copy the system would not take stays the program's, and reaches the system clipboard as
// soon as the program stops being the active one.
TEST_F(Scrap, AFailedPublishIsRetriedWhenTheProgramIsDeactivated) {
  headless().SetClipboardFails(true);
  SetTextScrapBlock(BlockOfForTest(std::string("later")));
  EXPECT_TRUE(ErrorPending());
  ClearError();
  EXPECT_FALSE(GetClipboardState().available[0]);
  EXPECT_EQ(TextScrapBlockLength(), 5);
  headless().SetClipboardFails(false);
  // Losing activation is what triggers the new try. The clipboard works again by now, so the text
  // goes out without another copy.
  os::Event deactivated;
  deactivated.kind = os::EventKind::Activate;
  deactivated.active = false;
  MainWindowProc(deactivated);
  EXPECT_EQ(os::ClipboardText(), std::optional<std::string>("later"));
  EXPECT_TRUE(GetClipboardState().available[0]);
}

// The owners of forms 1 and 2 make the text block; the scrap publishes it.
int32_t fakeScrapLength = 0;
bool PublishFakeScrap() {
  // SetScrapBlock also marks the text form available, which MakeTextForm demands besides the true
  // returned here.
  SetScrapBlock(ScrapForm::Text, BlockOfForTest(std::string("scrap\r")));
  return true;
}
bool CasesAsRows() {
  SetScrapBlock(ScrapForm::Text, BlockOfForTest(std::string("1\t2\r3\t4\r")));
  return true;
}
int32_t FakeScrapLength() { return fakeScrapLength; }

TEST_F(Scrap, TheTextScrapAndCasesArePublishedThroughTheTextBlock) {
  ScrapOwnerConversions().publishTextScrapAsBlock.Set(PublishFakeScrap);
  ScrapOwnerConversions().textScrapLength.Set(FakeScrapLength);
  ScrapOwnerConversions().casesToTextBlock.Set(CasesAsRows);
  // Differs from the 6 bytes of the fake text block, so a 42 can only come from the routine.
  fakeScrapLength = 42;
  SetScrapKind(ScrapForm::TextScrap);
  EXPECT_EQ(os::ClipboardText(), std::optional<std::string>("scrap\n"));
  // The engine answers for its own scrap's length.
  EXPECT_EQ(TextScrapBlockLength(), 42);

  // The change of owner clears the flags, so the text block is made anew from the cases and the
  // scrap's text is not published again.
  SetScrapKind(ScrapForm::Cases);
  EXPECT_EQ(os::ClipboardText(), std::optional<std::string>("1\t2\n3\t4\n"));
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::Cases);
  // Pictures cannot be made from cases.
  EXPECT_FALSE(SyncClipboard(ScrapForm::Picture));
}

TEST_F(Scrap, ReleasingHandsTheProgramsContentOverAndFreesTheBlocks) {
  ScrapOwnerConversions().casesToTextBlock.Set(CasesAsRows);
  struct Case {
    ScrapForm owner;
    bool clipboardFails;
    ScrapForm ownerAfter;
  };
  // The third case fails both at the copy and at the release: the owner stays Text, yet the blocks
  // are freed all the same.
  for (const Case& c : {Case{ScrapForm::Text, false, ScrapForm::System},
                        // Cases too: their windows close with the document.
                        Case{ScrapForm::Cases, false, ScrapForm::System},
                        Case{ScrapForm::Text, true, ScrapForm::Text}}) {
    SCOPED_TRACE(static_cast<int>(c.owner));
    headless().SetClipboardFails(false);
    // Known content that differs from what is released, so the last check cannot pass on text left
    // by an earlier round.
    os::PutClipboardText("before");
    const BlockId text = BlockOfForTest(std::string("kept"));
    // SetScrapKind later clears this form's flag but leaves its block in the slot, so the check
    // below shows that the release frees blocks whatever their flags say.
    SetScrapBlock(ScrapForm::Interchange, BlockOfForTest(std::string("vsk")));
    if (c.owner == ScrapForm::Text) {
      headless().SetClipboardFails(c.clipboardFails);
      SetTextScrapBlock(text);
      headless().SetClipboardFails(false);
      ClearError();
      // Published again now unless it failed at the copy.
      if (c.clipboardFails) headless().SetClipboardFails(true);
    } else {
      FreeBlockIfAny(text);
      SetScrapKind(c.owner);
    }
    ReleaseScrapHandles();
    ClearError();
    EXPECT_EQ(GetClipboardState().owner, c.ownerAfter);
    EXPECT_EQ(GetClipboardState().textBlock, kNoBlock);
    EXPECT_EQ(GetClipboardState().interchangeBlock, kNoBlock);
    EXPECT_FALSE(HoldsBlock(text));
    if (!c.clipboardFails) {
      EXPECT_EQ(os::ClipboardText(),
                std::optional<std::string>(c.owner == ScrapForm::Text ? "kept" : "1\t2\n3\t4\n"));
    }
  }
}

class ScrapPictures : public Scrap {
 protected:
  void SetUp() override {
    Scrap::SetUp();
    os::Headless().SetClientSize(100, 100);
    ASSERT_TRUE(CreateInterfacePalette());
  }
  static BlockId PictureOf(const PixelRect& frame, const std::vector<uint8_t>& pixels) {
    const BlockId source = BlockOfForTest(pixels);
    BlockId picture = kNoBlock;
    EXPECT_TRUE(PictureFromPixels(&picture, frame, source));
    FreeBlock(source);
    return picture;
  }
};

TEST_F(ScrapPictures, ACopiedPictureIsPublishedAsAnImageItsTransparentPixelsWhite) {
  // The rect is top, left, bottom, right: one row of three pixels.
  SetPictureScrapBlock(PictureOf(PixelRect{0, 0, 1, 3}, {33, kTransparentPixel, kBlack}));
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::Picture);
  EXPECT_TRUE(GetClipboardState().available[0]);
  std::optional<os::ClipboardImageData> image = os::ClipboardImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  // Red for index 33, white for the transparent pixel, then black, each with alpha 255.
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}));
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Picture);
  BlockId copy = kNoBlock;
  ASSERT_TRUE(CopyPictureScrap(&copy));
  EXPECT_NE(copy, GetClipboardState().pictureBlock);
  EXPECT_EQ(BlockBytesForTest(copy), BlockBytesForTest(GetClipboardState().pictureBlock));
  // Text cannot be made from a picture.
  EXPECT_EQ(TextScrapBlockLength(), 0);
}

// 300 colours: the first 92 exactly the colours of the indices (some indices share one), then
// others; every seventh pixel nearly clear.
TEST_F(ScrapPictures, AnotherProgramsImageBecomesAPictureByTheNearestColours) {
  os::ClipboardImageData image{20, 15, {}};
  std::vector<uint8_t> expected;
  for (int32_t i = 0; i < 300; ++i) {
    // Past the indices the colour is spread by multiplication: i = 100 gives 0x64C92C. Bits above
    // the low 24 are lost in the byte casts below.
    const uint32_t rgb = i < kColourIndexCount ? ColourTableRgb(ColourTablePosition(i))
                                               : static_cast<uint32_t>(i * 0x010203);
    // The two sides of the cut: 127 counts as clear, 128 as opaque. Pixels 3, 10, 17 and so on get
    // 127.
    const uint8_t alpha = i % 7 == 3 ? 127 : 128;
    image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(rgb >> 16),
                                         static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                                         alpha});
    if (i >= kColourIndexCount) continue;
    // Indices of one colour give the first of them.
    int32_t first = 0;
    while (ColourTableRgb(ColourTablePosition(first)) != rgb) ++first;
    // Opaque white is expected as transparent too, not as an index of its own.
    expected.push_back(alpha < 128 || first == kWhite ? kTransparentPixel
                                                      : static_cast<uint8_t>(first));
  }
  headless().OtherProgramOffersImage(image);
  DeliverQueuedEvents();
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Picture);
  BlockId picture = kNoBlock;
  ASSERT_TRUE(GetScrapBlock(ScrapForm::Picture, &picture));
  PixelRect frame;
  ASSERT_TRUE(GetPictureBounds(picture, &frame));
  EXPECT_EQ(frame, (PixelRect{0, 0, 15, 20}));
  const std::vector<uint8_t> bytes = BlockBytesForTest(picture);
  // Row bytes 20: the first 92 pixels are the first 4 rows and 12 of the fifth.
  ASSERT_GE(bytes.size(), 16u + 92u);
  // Only the pixels with an exact colour are compared; the other 208 take part in the conversion
  // but have no expected index here.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 16 + 92), expected);
}

TEST_F(ScrapPictures, AnImagePastTheLargestSideIsNotConverted) {
  os::ClipboardImageData image{kLargestPictureSide + 1, 1, {}};
  // Filled to full size, so that the side limit and not a short buffer is what turns the image
  // away.
  image.rgba.assign(static_cast<size_t>(image.width) * 4, 0);
  headless().OtherProgramOffersImage(image);
  DeliverQueuedEvents();
  // Taken after the delivery, so that an equal total shows the refused read left no block behind.
  const int64_t before = LiveBlockBytes();
  BlockId picture = kNoBlock;
  EXPECT_FALSE(GetScrapBlock(ScrapForm::Picture, &picture));
  EXPECT_FALSE(GetClipboardState().available[4]);
  EXPECT_EQ(LiveBlockBytes(), before);
}

TEST_F(Scrap, AnotherProgramsInterchangeDataReturnsByteForByte) {
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  const std::string bytes("\x00\x01vsk\xff", 6);
  headless().OtherProgramOffersData(kInterchangeClipboardTarget, bytes);
  DeliverQueuedEvents();
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Interchange);
  BlockId block = kNoBlock;
  ASSERT_TRUE(GetScrapBlock(ScrapForm::Interchange, &block));
  const std::vector<uint8_t> read = BlockBytesForTest(block);
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
  EXPECT_FALSE(GetScrapBlock(ScrapForm::Picture, &block));
  EXPECT_EQ(TextScrapBlockLength(), 0);
}

TEST_F(Scrap, TheDisplayFormFollowsTheOwnerAndWhatTheSystemOffers) {
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Text) << "an empty clipboard";
  // Cached until the owner changes.
  headless().OtherProgramOffersData(kInterchangeClipboardTarget, "x");
  // The event for the new offer is still queued, so SetScrapKind has not yet reset the kept form.
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Text);
  DeliverQueuedEvents();
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Interchange);
  headless().OtherProgramTakesClipboard("text");
  DeliverQueuedEvents();
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Text);
  // This test sets no cases routine, so no text block can be made and nothing is published; the
  // owner alone decides the form.
  SetScrapKind(ScrapForm::Cases);
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Cases) << "even when publishing failed";
  SetScrapKind(ScrapForm::TextScrap);
  EXPECT_EQ(ClipboardDisplayForm(), ScrapForm::Text);
}

}  // namespace
}  // namespace korvel
