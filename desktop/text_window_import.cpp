/*
 * Reads the properties of a text window from an interchange stream and gives the window its text.
 * Headers are read until none is left; property 0 is turned into bytes, wrapped in a string cell
 * and set as the text, while other numbers go to the common reader. A value that can't be taken as
 * text is noted as ignored, and the window keeps what it had.
 */
#include "desktop/text_window_import.h"

#include <vector>

#include "desktop/text_window_display.h"
#include "lang/value_coercions.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/interchange_reader.h"
#include "store/owned_value.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;

// The items joined by carriage returns, CR LF and lone LF made CR.
bool TextOfValue(CellId value, std::vector<uint8_t>* out) {
  OwnedValue text;
  TextVector vector;
  if (!TextVectorOfValue(value, text.out(), &vector)) return false;
  const LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!locked.ok()) return false;
  for (int32_t i = 0; i < locked.count(); ++i) {
    if (i > 0) out->push_back(kCarriageReturn);
    const std::span<const uint8_t> chars = locked.Item(i);
    for (size_t k = 0; k < chars.size(); ++k) {
      if (chars[k] == kLineFeed) {
        // The return before a line feed is already in the output, so CR LF yields one return, and
        // only a lone line feed adds its own.
        if (k == 0 || chars[k - 1] != kCarriageReturn) out->push_back(kCarriageReturn);
      } else {
        out->push_back(chars[k]);
      }
    }
  }
  return true;
}

void SetTextFromValue(CellId object, CellId value) {
  std::vector<uint8_t> text;
  if (!TextOfValue(value, &text)) {
    NoteInterchangeIgnored();
    return;
  }
  BlockId block = kNoBlock;
  CellId cell = kNoCell;
  if (!NewBlockFromBytes(text, static_cast<int32_t>(text.size()), &block)) return;
  if (!NewStringCell(block, &cell)) {
    // Without a cell the block has no other owner, so it is freed here.
    FreeBlock(block);
    return;
  }
  SetObjectWindowText(object, cell);
  ReleaseCell(cell);
}

}  // namespace

void ReadTextWindowProperties(CellId object) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    if (number == 0) {
      CellId value = kNoCell;
      // A value that can't be read is skipped, and the loop goes on to the next header.
      if (!ReadValue(&value)) continue;
      SetTextFromValue(object, value);
      ReleaseCell(value);
    } else {
      ReadCommonProperty(object, number);
    }
  }
}

}  // namespace korvel
