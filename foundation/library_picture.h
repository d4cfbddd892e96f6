#pragma once
// Pictures of the Library folder: uncompressed palette bitmaps (".bmp" files with 1, 4 or 8
// bits per pixel and a full colour table). Every header field is checked against the
// file's real size before anything is allocated or read; a damaged file gives the short
// read error (65535). Turning the bitmap into a picture belongs to the graphics layer.

#include <cstdint>
#include <string>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"

namespace korvel {

inline constexpr int32_t kBitmapFileHeaderBytes = 14;
inline constexpr int32_t kBitmapInfoHeaderBytes = 40;
inline constexpr int32_t kLargestBitmapSide = 32767;

struct LibraryBitmap {
  // The 40-byte information header followed by the 2^bitCount four-byte colours.
  MemHandle headerAndTable = kNoMemHandle;
  // The pixel rows, each padded to a multiple of 4 bytes, bottom row first unless the
  // height is negative.
  MemHandle bits = kNoMemHandle;
  int32_t width = 0;
  int32_t height = 0;  // negative: top row first
  int16_t bitCount = 0;
  int32_t rowBytes = 0;
};

// Reads and checks the bitmap file at the path; on failure nothing stays allocated. The
// file is closed in every case.
bool ReadBitmapFile(const std::string& path, LibraryBitmap* out);
// The bitmap of that name with the ending ".bmp" in the Library folder (LibraryFilePath).
bool ReadLibraryBitmap(const CountedString& name, LibraryBitmap* out);
void FreeLibraryBitmap(LibraryBitmap* bitmap);

}  // namespace korvel
