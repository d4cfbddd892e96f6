#pragma once
// Cut, Copy and Paste of the front text through the text engine's scrap, which is the
// clipboard's text-scrap form (platform/scrap.h), and the scrap's conversions to and from the
// clipboard's text block that the clipboard runs when another form is asked for.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

// The selection becomes the scrap (the old scrap kept when memory runs out), and the scrap
// the clipboard's content. Cut then deletes the selection.
void CopyFrontTextSelection();
void CutFrontTextSelection();
// The selection replaced by the clipboard's text; nothing when it has none.
void PasteIntoFrontText();
// Refused when the clipboard has no text or the text would not stay below the limit.
bool PasteIntoFrontTextWithinLimit(int32_t limit);
// The clipboard's text as the scrap: its length (0 when none), and its first 255 bytes
// (false when none).
int32_t TextScrapLength();
bool TextScrapAsCountedString(CountedString* out);
// The conversions: the clipboard's text block into a new scrap, and the scrap into a new
// text block; false when memory runs out or there is no block.
bool TakeClipboardTextIntoScrap();
bool PublishTextScrapAsBlock();

}  // namespace korvel
