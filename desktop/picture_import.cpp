/*
 * Reads a picture window's properties from an interchange stream and turns two recognised function
 * calls into stored picture data. ReadPictureProperties drives the loop and passes matching calls
 * to ReadLibraryName or ReadPixelPicture, which fetch their arguments through alias cells. Both
 * helpers examine their input before removing the stored picture and name, so a call whose
 * arguments cannot be read leaves earlier data alone. A Library picture is stored by name alone
 * here; nothing is loaded.
 */
#include "desktop/picture_import.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "foundation/counted_strings.h"
#include "platform/pictures.h"
#include "store/block_content.h"
#include "store/block_properties.h"
#include "store/block_store.h"
#include "store/cell_readers.h"
#include "store/interchange_internal.h"
#include "store/interchange_reader.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr PropertyKey kPictureKey = -132;
constexpr PropertyKey kLibraryNameKey = -110;
constexpr uint16_t kNamedPictureFunction = 286;
constexpr uint16_t kPixelPictureFunction = 166;
constexpr int32_t kContentProperty = 9;
constexpr int32_t kFrameBytes = 8;
constexpr int32_t kLargestSide = 32767;

// For a function call cell, fcdr holds the function number.
bool IsCallOf(CellId object, uint16_t function) {
  const Cell* cell = FindLiveCell(object);
  return cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindFunctionCall) &&
         cell->fcdr == function;
}

// The constant a call's argument holds: the value behind its alias.
CellId ConstantOf(CellId call, PropertyKey key) {
  // A missing argument and a target that is not an alias both come out as kNoCell, which callers
  // pass on without a check of their own.
  const Cell* alias = FindLiveCell(GetPropertyOr(call, key, kNoCell));
  if (alias == nullptr || alias->kind != static_cast<uint16_t>(CellKind::KindAlias)) return kNoCell;
  return alias->fcdr;
}

// Copies the bytes out, so callers hold no lock. A block that cannot be locked gives an empty
// vector, the same as an empty block.
std::vector<uint8_t> BlockBytes(BlockId block) {
  const LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return {};
  return {locked.bytes().begin(), locked.bytes().end()};
}

// The text of the argument: a text vector's first item, a string's characters, or a block
// of characters given as bytes.
bool ArgumentText(CellId call, std::vector<uint8_t>* out) {
  CellId lines = kNoCell;
  const CellId argument = GetPropertyOr(call, kFirstArgumentKey, kNoCell);
  CellId constant = ConstantOf(call, kFirstArgumentKey);
  // A text vector obtained from the node takes the place of the alias's constant and has to be
  // released at the end, hence no early return from here on.
  const bool fromNode = RawTextVectorOfNode(argument, &lines);
  if (fromNode) constant = lines;
  const Cell* cell = FindLiveCell(constant);
  bool found = false;
  if (cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindTextVector)) {
    CountedString item;
    found = GetTextCellItem(constant, 0, &item);
    // Byte 0 of a counted string is its length, so the characters start at 1.
    if (found) out->assign(item.bytes.begin() + 1, item.bytes.begin() + 1 + CountedLength(item));
  } else if (cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindString)) {
    *out = BlockBytes(cell->fcar);
    found = true;
  } else {
    ElementType type{};
    BlockId block = kNoBlock;
    found = GetVectorCellBlock(constant, &type, &block) &&
            (type == ElementType::UnsignedByte || type == ElementType::Byte);
    if (found) *out = BlockBytes(block);
  }
  if (fromNode) ReleaseCell(lines);
  return found;
}

bool ReadLibraryName(CellId picture, CellId call) {
  std::vector<uint8_t> text;
  if (!ArgumentText(call, &text)) return false;
  // Cuts at the first line end: "Logo", a CR and "old" give the four-character name "Logo", stored
  // as five bytes with its length byte.
  const auto end = std::find_if(text.begin(), text.end(),
                                [](uint8_t c) { return c == '\r' || c == '\n'; });
  CountedString name;
  CountedFromBytes(std::span<const uint8_t>(text.data(), static_cast<size_t>(end - text.begin())),
                   &name);
  // The picture goes along with the old name, because EnsurePicture takes a stored picture in
  // preference to loading by name.
  FreeBlockProperty(picture, kPictureKey);
  FreeBlockProperty(picture, kLibraryNameKey);
  // An empty name counts as used: it clears both properties and leaves the window without a
  // picture.
  if (CountedLength(name) == 0) return true;
  return WriteBlockProperty(picture, kLibraryNameKey, std::span(name.bytes),
                            CountedLength(name) + 1);
}

// The frame is checked before anything is made of it: sides 0-32767, and a pixel block that
// holds width x height bytes.
bool ReadPixelPicture(CellId picture, CellId call) {
  ElementType frameType{};
  ElementType pixelsType{};
  BlockId frameBlock = kNoBlock;
  BlockId pixels = kNoBlock;
  if (!GetVectorCellBlock(ConstantOf(call, kFirstArgumentKey), &frameType, &frameBlock) ||
      !GetVectorCellBlock(ConstantOf(call, kSecondArgumentKey), &pixelsType, &pixels) ||
      BlockSize(frameBlock) != kFrameBytes) {
    return false;
  }
  const std::vector<uint8_t> bytes = BlockBytes(frameBlock);
  // BlockBytes is empty when the lock fails, so the size is checked again before memcpy reads
  // eight bytes.
  if (bytes.size() != static_cast<size_t>(kFrameBytes)) return false;
  std::array<int16_t, 4> words{};
  std::memcpy(words.data(), bytes.data(), sizeof words);
  // The words run top, left, bottom, right. A frame of 10, 20, 30, 60 is 40 wide and 20 high and
  // needs at least 800 pixel bytes; spare bytes are allowed.
  const PixelRect frame{words[0], words[1], words[2], words[3]};
  // Subtracted in 32 bits, as the extremes -32768 and 32767 lie 65535 apart.
  const int32_t width = int32_t{frame.right} - frame.left;
  const int32_t height = int32_t{frame.bottom} - frame.top;
  if (width < 0 || height < 0 || width > kLargestSide || height > kLargestSide ||
      int64_t{width} * height > BlockSize(pixels)) {
    return false;
  }
  BlockId made = kNoBlock;
  if (!PictureFromPixels(&made, frame, pixels)) return false;
  FreeBlockProperty(picture, kPictureKey);
  FreeBlockProperty(picture, kLibraryNameKey);
  // The property takes the block over on success; otherwise it is still this function's to free.
  if (AddProperty(picture, kPictureKey, made)) return true;
  FreeBlock(made);
  return false;
}

}  // namespace

void ReadPictureProperties(CellId picture) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    // Property 9 goes the common way even when it holds an object.
    if (number == kContentProperty || LastPropertyForm() != InterchangeForm::Object) {
      ReadCommonProperty(picture, number);
      continue;
    }
    CellId call = kNoCell;
    if (!ReadPropertyTarget(&call)) continue;
    bool used = false;
    if (IsCallOf(call, kNamedPictureFunction)) {
      used = ReadLibraryName(picture, call);
    } else if (IsCallOf(call, kPixelPictureFunction)) {
      used = ReadPixelPicture(picture, call);
    }
    // An object that is neither call ends up here too. A read that has already failed is not also
    // reported as having ignored something.
    if (!used && !InterchangeFailed()) NoteInterchangeIgnored();
  }
}

}  // namespace korvel
