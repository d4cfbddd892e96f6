/*
 * Moves text between the front text record, the text engine's scrap handle and the clipboard's
 * text block. Copy and Cut fill the scrap and then name it as the clipboard's form. The paste and
 * query functions first call SyncClipboard for that form and read the scrap only when it succeeds.
 * The last two functions convert between scrap and block.
 */
#include "platform/text_scrap.h"

#include <algorithm>
#include <span>
#include <vector>

#include "foundation/handles.h"
#include "platform/scrap.h"
#include "platform/text_editing.h"
#include "platform/text_engine_state.h"
#include "platform/text_records.h"
#include "store/block_content.h"
#include "store/block_store.h"

namespace korvel {

namespace {

std::span<const uint8_t> ScrapBytes() { return MemHandleBytes(GetTextEngineState().textScrap); }

}  // namespace

void CopyFrontTextSelection() {
  const MemHandle scrap = GetTextEngineState().textScrap;
  if (scrap != kNoMemHandle) CopyFrontTextSelectionTo(scrap);
  if (HasFrontTextRecord()) SetScrapKind(ScrapForm::TextScrap);
}

void CutFrontTextSelection() {
  // Copying comes first because the deletion removes the very bytes to be copied.
  CopyFrontTextSelection();
  DeleteFrontTextSelection();
  SetScrapKind(ScrapForm::TextScrap);
}

void PasteIntoFrontText() {
  if (!SyncClipboard(ScrapForm::TextScrap) || !HasFrontTextRecord()) return;
  // The scrap is a handle of its own, which the splice of the text leaves where it is.
  InsertBytesIntoText(ScrapBytes());
}

bool PasteIntoFrontTextWithinLimit(int32_t limit) {
  // The length is measured and tested before anything is inserted, so a refusal never leaves part
  // of the text pasted.
  if (!SyncClipboard(ScrapForm::TextScrap) || !FrontTextFitsInsertion(TextScrapLength(), limit)) {
    return false;
  }
  PasteIntoFrontText();
  return true;
}

int32_t TextScrapLength() {
  if (!SyncClipboard(ScrapForm::TextScrap)) return 0;
  return MemHandleSize(GetTextEngineState().textScrap);
}

bool TextScrapAsCountedString(CountedString* out) {
  if (!SyncClipboard(ScrapForm::TextScrap)) return false;
  const std::span<const uint8_t> scrap = ScrapBytes();
  // The cap keeps first() within the span: a scrap of 300 bytes gives 255, one of 10 gives all 10.
  CountedFromBytes(scrap.first(std::min<size_t>(scrap.size(), kCountedStringMaxLength)), out);
  return true;
}

bool TakeClipboardTextIntoScrap() {
  const BlockId block = GetClipboardState().textBlock;
  if (block == kNoBlock) return false;
  const int32_t size = BlockSize(block);
  MemHandle scrap = kNoMemHandle;
  if (!AllocMemHandle(size, &scrap)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!ReadBlockBytes(bytes, block, 0, size) || !WriteMemHandleBytes(bytes, scrap, 0, size)) {
    FreeMemHandle(scrap);
    return false;
  }
  // The old scrap is freed only once the new handle holds the whole block, so a failure above
  // leaves the state's handle as it was.
  TextEngineState& state = MutableTextEngineState();
  FreeMemHandleIfAny(state.textScrap);
  state.textScrap = scrap;
  return true;
}

bool PublishTextScrapAsBlock() {
  const std::span<const uint8_t> scrap = ScrapBytes();
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(scrap, static_cast<int32_t>(scrap.size()), &block)) return false;
  SetScrapBlock(ScrapForm::Text, block);
  return true;
}

}  // namespace korvel
