/*
 * Loads a palette bitmap into two memory handles, one for the information header with its colours
 * and one for the pixel rows. The headers are read first, and CheckHeaders turns them into a
 * BitmapLayout that supplies the sizes and the file position for the later steps. A scope guard
 * closes the file on each way out.
 */
#include "foundation/library_picture.h"

#include <array>
#include <cstring>

#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"

namespace korvel {

namespace {

constexpr int32_t kHeadersBytes = kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes;

uint16_t Word(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Low byte first, whatever the machine's own order. Each byte is widened before its shift, since a
// byte of 128 or more shifted by 24 as an int would run into the sign bit.
uint32_t Long(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Lets the early returns in ReadBitmapFile go without a close of their own. It can't be copied, as
// two owners would close the same handle twice.
class FileCloser {
 public:
  explicit FileCloser(FileHandle file) : file_(file) {}
  ~FileCloser() { CloseFileHandle(file_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  FileHandle file_;
};

// The layout the headers promise, checked against the file's real length.
struct BitmapLayout {
  int32_t width = 0;
  int32_t height = 0;
  int16_t bitCount = 0;
  int32_t tableBytes = 0;
  int32_t rowBytes = 0;
  int32_t imageBytes = 0;
  // Counted from the start of the file, so the file header is included.
  int64_t bitsOffset = 0;
};

// Writes the layout only after the last check has passed. For 5 by 3 pixels of 8 bits, a row takes
// 8 bytes, the image 24 and the table 1024, so the bits start at 1078 or later and the file needs
// at least 1102 bytes.
bool CheckHeaders(const std::array<uint8_t, kHeadersBytes>& headers, int64_t fileLength,
                  BitmapLayout* layout) {
  const uint8_t* info = headers.data() + kBitmapFileHeaderBytes;
  uint32_t infoSize = Long(info);
  int32_t width = static_cast<int32_t>(Long(info + 4));
  int32_t height = static_cast<int32_t>(Long(info + 8));
  uint16_t planes = Word(info + 12);
  uint16_t bitCount = Word(info + 14);
  uint32_t compression = Long(info + 16);
  uint32_t coloursUsed = Long(info + 32);
  int64_t bitsOffset = Long(headers.data() + 10);

  if (infoSize != static_cast<uint32_t>(kBitmapInfoHeaderBytes) || planes != 1 ||
      compression != 0) {
    return false;
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
  int64_t colours = int64_t{1} << bitCount;
  // Zero also means the full table. A shorter one is refused because tableBytes below counts all
  // 2^bitCount colours.
  if (coloursUsed != 0 && coloursUsed != colours) return false;
  if (width < 1 || width > kLargestBitmapSide) return false;
  if (height == 0 || height < -kLargestBitmapSide || height > kLargestBitmapSide) return false;

  // Rounds the row up to whole 32-bit units: 9 pixels of 1 bit give (9 + 31) / 32 = 1 unit, thus 4
  // bytes.
  int64_t rowBytes = ((int64_t{width} * bitCount + 31) / 32) * 4;
  int64_t imageBytes = rowBytes * (height < 0 ? -int64_t{height} : int64_t{height});
  int64_t tableBytes = colours * 4;
  if (bitsOffset < kHeadersBytes + tableBytes || bitsOffset > fileLength) return false;
  // The line before keeps bitsOffset within the file, so this difference is never negative.
  if (imageBytes > fileLength - bitsOffset) return false;

  layout->width = width;
  layout->height = height;
  layout->bitCount = static_cast<int16_t>(bitCount);
  layout->tableBytes = static_cast<int32_t>(tableBytes);
  layout->rowBytes = static_cast<int32_t>(rowBytes);
  // Even 32767 by 32767 pixels of 8 bits take 32768 * 32767 = 1073709056 bytes, which still fits
  // 32 bits.
  layout->imageBytes = static_cast<int32_t>(imageBytes);
  layout->bitsOffset = bitsOffset;
  return true;
}

}  // namespace

bool ReadBitmapFile(const std::string& path, LibraryBitmap* out) {
  FileHandle file = kNoFile;
  if (!OpenFileForReading(path, &file)) return false;
  FileCloser closer(file);

  int64_t length = 0;
  if (!GetFileLength(file, &length)) return false;
  std::array<uint8_t, kHeadersBytes> headers{};
  if (length < kHeadersBytes) {
    PostUnknownSystemError();
    return false;
  }
  if (!ReadFileBytes(file, headers)) return false;
  BitmapLayout layout;
  if (!CheckHeaders(headers, length, &layout)) {
    PostUnknownSystemError();
    return false;
  }

  // Built in a local so that out keeps its old content on failure. On success both handles pass to
  // the caller, who gives them back through FreeLibraryBitmap.
  LibraryBitmap bitmap;
  bitmap.width = layout.width;
  bitmap.height = layout.height;
  bitmap.bitCount = layout.bitCount;
  bitmap.rowBytes = layout.rowBytes;
  if (!AllocMemHandle(kBitmapInfoHeaderBytes + layout.tableBytes, &bitmap.headerAndTable)) {
    return false;
  }
  std::span<uint8_t> headerAndTable = MemHandleBytes(bitmap.headerAndTable);
  std::memcpy(headerAndTable.data(), headers.data() + kBitmapFileHeaderBytes,
              kBitmapInfoHeaderBytes);
  // The table follows the headers directly; the bits may start after a gap.
  bool ok = ReadFileBytes(file, headerAndTable.subspan(kBitmapInfoHeaderBytes)) &&
            SetFilePosition(file, layout.bitsOffset) &&
            AllocMemHandle(layout.imageBytes, &bitmap.bits) &&
            ReadFileBytes(file, MemHandleBytes(bitmap.bits));
  // The chain stops at the first step that fails, so bits may still be kNoMemHandle here while
  // headerAndTable is already allocated.
  if (!ok) {
    FreeLibraryBitmap(&bitmap);
    return false;
  }
  *out = bitmap;
  return true;
}

bool ReadLibraryBitmap(const CountedString& name, LibraryBitmap* out) {
  std::string path;
  return LibraryFilePath(name, ".bmp", &path) && ReadBitmapFile(path, out);
}

void FreeLibraryBitmap(LibraryBitmap* bitmap) {
  FreeMemHandleVar(&bitmap->headerAndTable);
  FreeMemHandleVar(&bitmap->bits);
}

}  // namespace korvel
