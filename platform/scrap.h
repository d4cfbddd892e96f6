#pragma once
// The program's private scrap beside the system clipboard. It can hold one content in several
// forms; one form is the owner, the form in which the content was last put there, and every
// other form is made from the owner when it is asked for and then marked available. What the
// program copies is published to the system clipboard at once; when another program takes
// the clipboard, the system clipboard becomes the owner and is read lazily, in the form a
// paste asks for. The private blocks hold block ids of the open document.

#include <array>
#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"
#include "store/block_store.h"

namespace korvel {

enum class ScrapForm : int16_t {
  System = 0,       // the system clipboard
  TextScrap = 1,    // the text engine's text scrap
  Cases = 2,        // cases copied from a relation (the variable windows' case scrap)
  Text = 3,         // text in the program's own form, a block
  Picture = 4,      // a picture, a block
  Interchange = 5,  // interchange data as the clipboard's "Vosk" bytes, a block
};
inline constexpr int32_t kScrapFormCount = 6;

struct ClipboardState {
  ScrapForm owner = ScrapForm::System;
  std::array<uint8_t, kScrapFormCount> available{};
  BlockId textBlock = kNoBlock;
  BlockId pictureBlock = kNoBlock;
  BlockId interchangeBlock = kNoBlock;
  int16_t displayForm = -1;  // the form the Clipboard window shows, -1 until worked out
};

const ClipboardState& GetClipboardState();
void ResetClipboardState();

// The conversions that belong to the owners of forms 1 and 2; each marks its result form
// available when it succeeds (SetScrapBlock does so for the text block).
struct ScrapOwnerRoutines {
  Upcall<bool()> publishTextScrapAsBlock;     // text scrap -> text block
  Upcall<bool()> takeClipboardTextIntoScrap;  // text block -> text scrap
  Upcall<int32_t()> textScrapLength;
  Upcall<bool(CountedString*)> textScrapAsCountedString;
  Upcall<bool()> casesToTextBlock;
  Upcall<bool()> textToCases;
};
ScrapOwnerRoutines& ScrapOwnerConversions();

// The form becomes the owner, alone available, and is published.
void SetScrapKind(ScrapForm form);
// Another program took the system clipboard.
void ClipboardChangedExternally();
// The clipboard format of another program's interchange data.
inline constexpr const char* kInterchangeClipboardTarget = "Vosk";

// The block becomes form 3 or 4 (the previous one freed), the owner.
void SetTextScrapBlock(BlockId block);
void SetPictureScrapBlock(BlockId block);
// The block becomes the form (3, 4 or 5; the previous one freed) and available; the owner
// stays.
void SetScrapBlock(ScrapForm form, BlockId block);
// The form made available from the owner, then its block; false when it has none.
bool GetScrapBlock(ScrapForm form, BlockId* out);
// Makes the form available from the owner; whether it is.
bool SyncClipboard(ScrapForm form);
// A copy of the picture (form 4, made from the owner when it can be); false when none.
bool CopyPictureScrap(BlockId* out);
// The form the Clipboard window shows: the system clipboard's text, else its image, else its
// interchange data, else text; the text engine's scrap as text; any other owner itself.
ScrapForm ClipboardDisplayForm();
// The display form's content in the rect of the current port: "cases from relation", the
// text wrapped, the picture, or "Interchange data"; nothing when there is none.
void DrawClipboardContent(const PixelRect& rect);

// The clipboard's text: its length in bytes (0 when none), and its first 255 bytes as a
// counted string (false when none).
int32_t TextScrapBlockLength();
bool TextScrapBlockAsCountedString(CountedString* out);

// Hands a content the program owns to the system clipboard, then frees the private blocks;
// run when a document is opened or closed and before the whole-store passes.
void ReleaseScrapHandles();

}  // namespace korvel
