/*
 * Moves one copied content between the program, its private blocks and the system clipboard. A
 * copy enters through SetScrapKind, which names the owner, clears the flags of the other forms and
 * tries to publish. Later requests go through SyncClipboard, which calls MakeForm only for a form
 * that is neither the owner nor marked available; text is the halfway form for the text scrap and
 * cases. The functions share one clipboard state and one set of owner routines, and a private
 * block belongs to its slot until it is replaced or released.
 */
#include "platform/scrap.h"

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/text_encoding.h"
#include "os/clipboard.h"
#include "platform/floating_palettes.h"
#include "platform/frame_buffer.h"
#include "platform/pictures.h"
#include "platform/text_drawing.h"
#include "store/block_content.h"

namespace korvel {

namespace {

// Until an owner installs its routines these answer for it: a conversion fails and the text scrap
// has length 0.
bool NoConversion() { return false; }
int32_t NoTextScrap() { return 0; }
bool NoTextScrapString(CountedString*) { return false; }

ClipboardState clipboard;
ScrapOwnerRoutines owners{Upcall<bool()>(NoConversion),
                          Upcall<bool()>(NoConversion),
                          Upcall<int32_t()>(NoTextScrap),
                          Upcall<bool(CountedString*)>(NoTextScrapString),
                          Upcall<bool()>(NoConversion),
                          Upcall<bool()>(NoConversion)};

size_t Index(ScrapForm form) { return static_cast<size_t>(form); }
bool Available(ScrapForm form) { return clipboard.available[Index(form)] != 0; }
void MarkAvailable(ScrapForm form) { clipboard.available[Index(form)] = 1; }

// Null for the forms that have no block here: the system clipboard, the text scrap and cases.
// Callers test for it, except where the form is fixed to one of the three with a slot.
BlockId* BlockOf(ScrapForm form) {
  switch (form) {
    case ScrapForm::Text: return &clipboard.textBlock;
    case ScrapForm::Picture: return &clipboard.pictureBlock;
    case ScrapForm::Interchange: return &clipboard.interchangeBlock;
    default: return nullptr;
  }
}

void StoreBlock(ScrapForm form, BlockId block) {
  BlockId* slot = BlockOf(form);
  if (slot == nullptr) return;
  // Storing the block already in the slot must not free it, or the slot would name a freed block.
  if (*slot != block) FreeBlockIfAny(*slot);
  *slot = block;
}

// Publishing text: the form-3 block as the system clipboard's text.
bool PublishText() {
  if (clipboard.textBlock == kNoBlock) return false;
  const int32_t size = BlockSize(clipboard.textBlock);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!ReadBlockBytes(bytes, clipboard.textBlock, 0, size)) return false;
  if (!os::PutClipboardText(TextBlockToWindows(bytes))) {
    PostLastSystemError();
    return false;
  }
  // Reached only after the system took the text. On failure the flag stays clear, so a later
  // SyncClipboard(System) tries again.
  MarkAvailable(ScrapForm::System);
  return true;
}

// The system clipboard's text as form 3; nothing when it holds no text.
bool ReadSystemText() {
  const std::optional<std::string> text = os::ClipboardText();
  if (!text) return false;
  const std::vector<uint8_t> inside = TextBlockFromWindows(*text);
  if (inside.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    PostError(kOutOfMemory);
    return false;
  }
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(inside, static_cast<int32_t>(inside.size()), &block)) return false;
  SetScrapBlock(ScrapForm::Text, block);
  return true;
}

// Publishing a picture: the form-4 picture rendered, transparent pixels white.
bool PublishPicture() {
  IndexedBitmap bitmap;
  if (clipboard.pictureBlock == kNoBlock || !PictureToBitmap(clipboard.pictureBlock, &bitmap)) {
    return false;
  }
  const std::vector<uint32_t> rgb = IndexedBitmapRgb(bitmap);
  if (!os::PutClipboardImage(bitmap.width, bitmap.height, rgb)) {
    PostLastSystemError();
    return false;
  }
  MarkAvailable(ScrapForm::System);
  return true;
}

// The system clipboard's image as form 4; nothing when it holds none or one past the size a
// picture allows.
bool ReadSystemPicture() {
  const std::optional<os::ClipboardImageData> image = os::ClipboardImage();
  if (!image || image->width <= 0 || image->height <= 0 || image->width > kLargestPictureSide ||
      image->height > kLargestPictureSide) {
    return false;
  }
  const size_t pixels = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
  // Four bytes a pixel are read below, so a 20 by 15 image needs at least 1200; extra bytes are
  // ignored.
  if (image->rgba.size() < pixels * 4) return false;
  std::vector<uint32_t> rgb(pixels);
  std::vector<uint8_t> alpha(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* pixel = image->rgba.data() + 4 * i;
    rgb[i] = uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
    alpha[i] = pixel[3];
  }
  BlockId block = kNoBlock;
  if (!BitmapToPicture(ImageView{image->width, image->height, rgb, alpha}, &block)) return false;
  SetScrapBlock(ScrapForm::Picture, block);
  return true;
}

// Another program's interchange data as form 5; nothing past what a block holds.
bool ReadSystemInterchange() {
  const std::optional<std::string> bytes = os::ClipboardTargetData(kInterchangeClipboardTarget);
  if (!bytes || bytes->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  BlockId block = kNoBlock;
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()),
                                      bytes->size());
  if (!NewBlockFromBytes(data, static_cast<int32_t>(data.size()), &block)) return false;
  SetScrapBlock(ScrapForm::Interchange, block);
  return true;
}

// Form 3 from the owner, on the way to another form.
bool TextBlockFromOwner() { return SyncClipboard(ScrapForm::Text); }

// The text scrap and cases are first turned into the text block, and then that block is published.
// When the first step fails, the && keeps an older block in the slot from being published in its
// place.
bool MakeSystemForm() {
  switch (clipboard.owner) {
    case ScrapForm::TextScrap:
    case ScrapForm::Cases:
      return TextBlockFromOwner() && PublishText();
    case ScrapForm::Text:
      return PublishText();
    case ScrapForm::Picture:
      return PublishPicture();
    default:
      return false;
  }
}

bool MakeTextForm() {
  switch (clipboard.owner) {
    case ScrapForm::System:
      return ReadSystemText();
    case ScrapForm::TextScrap:
      // The routine's true is not enough: the text form must also have been marked available,
      // which SetScrapBlock does.
      if (owners.publishTextScrapAsBlock() && Available(ScrapForm::Text)) return true;
      // The engine's scrap gave nothing while the system clipboard holds the content.
      return Available(ScrapForm::System) && ReadSystemText();
    case ScrapForm::Cases:
      return owners.casesToTextBlock() && Available(ScrapForm::Text);
    default:
      return false;
  }
}

bool MakeForm(ScrapForm form) {
  switch (form) {
    case ScrapForm::System:
      return MakeSystemForm();
    case ScrapForm::TextScrap:
      if (clipboard.owner == ScrapForm::Picture) return false;
      // The text block comes first because it is what the routine takes in. With cases as the
      // owner, the content goes from cases to text block to text scrap.
      return TextBlockFromOwner() && owners.takeClipboardTextIntoScrap();
    case ScrapForm::Cases:
      if (clipboard.owner == ScrapForm::Picture) return false;
      return TextBlockFromOwner() && owners.textToCases();
    case ScrapForm::Text:
      return MakeTextForm();
    case ScrapForm::Picture:
      // Pictures and interchange data are read only from the system clipboard; no other owner can
      // be turned into them.
      return clipboard.owner == ScrapForm::System && ReadSystemPicture();
    case ScrapForm::Interchange:
      return clipboard.owner == ScrapForm::System && ReadSystemInterchange();
  }
  return false;
}

}  // namespace

const ClipboardState& GetClipboardState() { return clipboard; }

void ResetClipboardState() {
  clipboard = ClipboardState{};
  owners.publishTextScrapAsBlock.Clear();
  owners.takeClipboardTextIntoScrap.Clear();
  owners.textScrapLength.Clear();
  owners.textScrapAsCountedString.Clear();
  owners.casesToTextBlock.Clear();
  owners.textToCases.Clear();
}

ScrapOwnerRoutines& ScrapOwnerConversions() { return owners; }

// The order matters. The flags are cleared before the sync, since a System flag left from the
// previous content would make SyncClipboard return at once and nothing would be published. The
// owner is set before it because MakeSystemForm chooses its route by the owner. If publishing
// fails, the owner still stands. With System as the owner, the sync has nothing to do.
void SetScrapKind(ScrapForm form) {
  clipboard.displayForm = -1;
  clipboard.available = {};
  clipboard.owner = form;
  MarkAvailable(form);
  SyncClipboard(ScrapForm::System);
  RefreshClipboardPalette();
}

void ClipboardChangedExternally() { SetScrapKind(ScrapForm::System); }

void SetTextScrapBlock(BlockId block) {
  // Stored first, since SetScrapKind publishes whatever the slot holds at that moment.
  StoreBlock(ScrapForm::Text, block);
  SetScrapKind(ScrapForm::Text);
}

void SetPictureScrapBlock(BlockId block) {
  StoreBlock(ScrapForm::Picture, block);
  SetScrapKind(ScrapForm::Picture);
}

bool CopyPictureScrap(BlockId* out) {
  *out = kNoBlock;
  BlockId picture = kNoBlock;
  // The caller gets a duplicate, so replacing or releasing the scrap leaves it intact.
  return GetScrapBlock(ScrapForm::Picture, &picture) && DuplicateBlock(picture, out);
}

ScrapForm ClipboardDisplayForm() {
  // Worked out on the first request and then kept until SetScrapKind puts it back to -1, so the
  // system clipboard is asked for its offers at most once between resets.
  if (clipboard.displayForm < 0) {
    ScrapForm form = clipboard.owner;
    if (form == ScrapForm::System) {
      const os::ClipboardOffer offer = os::ClipboardOffers(kInterchangeClipboardTarget);
      form = offer.text      ? ScrapForm::Text
             : offer.image   ? ScrapForm::Picture
             : offer.target  ? ScrapForm::Interchange
                             : ScrapForm::Text;
    } else if (form == ScrapForm::TextScrap) {
      form = ScrapForm::Text;
    }
    clipboard.displayForm = static_cast<int16_t>(form);
  }
  return static_cast<ScrapForm>(clipboard.displayForm);
}

void DrawClipboardContent(const PixelRect& rect) {
  auto words = [&rect](std::string_view text) {
    DrawWrappedText(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), rect);
  };
  BlockId block = kNoBlock;
  switch (ClipboardDisplayForm()) {
    case ScrapForm::Cases:
      words("cases from relation");
      break;
    case ScrapForm::Text:
      if (GetScrapBlock(ScrapForm::Text, &block) && BlockSize(block) > 0) {
        const LockedBlock text(block, LockedBlock::Access::Read);
        if (text.ok()) DrawWrappedText(text.bytes(), rect);
      }
      break;
    case ScrapForm::Picture:
      if (GetScrapBlock(ScrapForm::Picture, &block)) DrawPicture(rect, block);
      break;
    case ScrapForm::Interchange:
      words("Interchange data");
      break;
    default:
      break;
  }
}

void SetScrapBlock(ScrapForm form, BlockId block) {
  // A form without a slot is ignored; otherwise it would be marked available with no content
  // stored.
  if (BlockOf(form) == nullptr) return;
  StoreBlock(form, block);
  MarkAvailable(form);
}

bool GetScrapBlock(ScrapForm form, BlockId* out) {
  *out = kNoBlock;
  const BlockId* slot = BlockOf(form);
  if (slot == nullptr) return false;
  SyncClipboard(form);
  *out = *slot;
  return *out != kNoBlock;
}

bool SyncClipboard(ScrapForm form) {
  const auto index = static_cast<int32_t>(form);
  if (index < 0 || index >= kScrapFormCount) return false;
  // The owner counts as available whatever its flag says; ReleaseScrapHandles may have cleared
  // that flag.
  if (form == clipboard.owner || Available(form)) return true;
  // A failed try leaves the flag clear, so a later request tries again.
  if (MakeForm(form)) MarkAvailable(form);
  return Available(form);
}

int32_t TextScrapBlockLength() {
  // The text engine is asked directly, so no text block is made just to measure it.
  if (clipboard.owner == ScrapForm::TextScrap) return owners.textScrapLength();
  SyncClipboard(ScrapForm::Text);
  return clipboard.textBlock == kNoBlock ? 0 : BlockSize(clipboard.textBlock);
}

bool TextScrapBlockAsCountedString(CountedString* out) {
  if (clipboard.owner == ScrapForm::TextScrap) return owners.textScrapAsCountedString(out);
  SyncClipboard(ScrapForm::Text);
  if (clipboard.textBlock == kNoBlock) return false;
  const int32_t length =
      std::min<int32_t>(BlockSize(clipboard.textBlock), kCountedStringMaxLength);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!ReadBlockBytes(bytes, clipboard.textBlock, 0, length)) return false;
  CountedFromBytes(bytes, out);
  return true;
}

void ReleaseScrapHandles() {
  // Cases too: the windows whose lines they are close with the document.
  const ScrapForm owner = clipboard.owner;
  // The system becomes the owner only when its clipboard has the content, either from the earlier
  // publish, when SyncClipboard returns at once, or from a new try now. If that fails the owner
  // stays, but the blocks are still freed below. A text scrap owner is left alone, because its
  // content is the text engine's and not one of these blocks.
  if ((owner == ScrapForm::Cases || owner == ScrapForm::Text || owner == ScrapForm::Picture) &&
      SyncClipboard(ScrapForm::System)) {
    SetScrapKind(ScrapForm::System);
  }
  for (ScrapForm form : {ScrapForm::Text, ScrapForm::Picture, ScrapForm::Interchange}) {
    FreeBlockIfAny(*BlockOf(form));
    *BlockOf(form) = kNoBlock;
    // Cleared with the slot, so a form that is not the owner is made again on the next request.
    clipboard.available[Index(form)] = 0;
  }
}

}  // namespace korvel
