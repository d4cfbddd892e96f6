// A picture of the Library folder: the input is the ".bmp" file.
//
// A read bitmap is what its headers say, taken from inside the file: the 40-byte header and
// its full colour table as they follow the file header, and rows of the promised size from
// the bits offset. A sound uncompressed palette bitmap of 1, 4 or 8 bits is read; anything
// else is refused with the short-read error, allocating nothing. The file is closed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/library_picture.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

uint32_t Long(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Whether the file is a sound palette bitmap: the fields of the two headers, each as the
// format defines it, and everything they promise inside the file.
bool SoundBitmap(std::span<const uint8_t> file) {
  if (file.size() < 54) return false;
  const int64_t width = static_cast<int32_t>(Long(file, 18));
  const int64_t height = static_cast<int32_t>(Long(file, 22));
  const uint16_t bits = Word(file, 28);
  const int64_t colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  const uint32_t used = Long(file, 46);
  if (Long(file, 14) != 40 || Word(file, 26) != 1 || Long(file, 30) != 0 || colours == 0 ||
      (used != 0 && used != colours) || width < 1 || width > kLargestBitmapSide ||
      height == 0 || height < -kLargestBitmapSide || height > kLargestBitmapSide) {
    return false;
  }
  const int64_t bitsOffset = Long(file, 10);
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  const int64_t size = static_cast<int64_t>(file.size());
  return bitsOffset >= 54 + 4 * colours && bitsOffset + rowBytes * (height < 0 ? -height : height) <= size;
}

bool SameBytes(MemHandle handle, std::span<const uint8_t> file, int64_t at, int64_t count) {
  std::span<const uint8_t> bytes = MemHandleBytes(handle);
  return static_cast<int64_t>(bytes.size()) == count && at >= 0 &&
         at + count <= static_cast<int64_t>(file.size()) &&
         std::equal(bytes.begin(), bytes.end(), file.begin() + at);
}

void CheckInput(std::span<const uint8_t> file) {
  const int32_t handles = LiveMemHandleCount();
  LibraryBitmap bitmap;
  const bool read = ReadBitmapFile(WriteFuzzFile("picture.bmp", file), &bitmap);
  Promise(read == SoundBitmap(file), "a bitmap is read exactly when it is sound");
  if (!read) {
    Promise(bitmap.headerAndTable == kNoMemHandle && bitmap.bits == kNoMemHandle &&
                LiveMemHandleCount() == handles,
            "a refused bitmap allocates nothing");
    Promise(ErrorPending() && GetErrorState().errorCode == kSystemError &&
                GetErrorState().systemErrorNumber == kUnknownSystemErrorNumber,
            "a refused bitmap posts the short-read error");
    return;
  }
  Promise(!ErrorPending(), "a bitmap read posts nothing");
  const int64_t height = bitmap.height < 0 ? -int64_t{bitmap.height} : bitmap.height;
  Promise(bitmap.width == static_cast<int32_t>(Long(file, 18)) &&
              bitmap.height == static_cast<int32_t>(Long(file, 22)) &&
              bitmap.bitCount == Word(file, 28) &&
              bitmap.rowBytes == (int64_t{bitmap.width} * bitmap.bitCount + 31) / 32 * 4,
          "the bitmap's fields are its headers'");
  Promise(SameBytes(bitmap.headerAndTable, file, 14, 40 + 4 * (int64_t{1} << bitmap.bitCount)),
          "the header and the full colour table follow the file header");
  Promise(SameBytes(bitmap.bits, file, Long(file, 10), bitmap.rowBytes * height),
          "the rows are the promised bytes from the bits offset");
  FreeLibraryBitmap(&bitmap);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, nullptr, 0)
