/*
 * Reads raw bytes, words, arrays and record counts from the datafile set as the read file in the
 * block store's state. Reads start at the file's current position and advance it, so callers must
 * follow the order of the layout. The file-order readers also need the stream's byte order set
 * beforehand. Sizes that lead to an allocation here are first compared with the bytes left, so a
 * damaged count fails before memory is requested.
 */
#include "store/datafile_readers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "foundation/byte_moves.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_table.h"
#include "store/datafile_format.h"

namespace korvel {

// Words are copied from the file with memcpy and swapped only when big-endian, which is right only
// on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

bool FileOrderIsLittleEndian() { return GetStreamState().byteOrder == kLittleEndianInput; }

// False, with the short-read error, when the file holds fewer than count more bytes.
bool FileHolds(int64_t count) {
  int64_t left = 0;
  if (!DatafileBytesLeft(&left)) return false;
  if (count >= 0 && count <= left) return true;
  PostUnknownSystemError();
  return false;
}

}  // namespace

// The readers below take their file from here, so it must be set before they are called.
void SetDatafileReadFile(FileHandle file) { MutableBlockTable().readFile = file; }
FileHandle DatafileReadFile() { return GetBlockStoreState().readFile; }

bool ReadDatafileLong(std::span<uint8_t, 4> out) {
  return ReadFileBytes(DatafileReadFile(), out);
}

bool ReadDatafileBytes(std::span<uint8_t> buffer) {
  return ReadFileBytes(DatafileReadFile(), buffer);
}

// On success the caller owns the handle. A failed read frees it and leaves the output untouched.
bool ReadDatafileHandle(int32_t count, MemHandle* out) {
  if (!FileHolds(count)) return false;
  MemHandle handle = kNoMemHandle;
  if (!AllocMemHandle(count, &handle)) return false;
  if (!ReadDatafileBytes(MemHandleBytes(handle))) {
    FreeMemHandle(handle);
    return false;
  }
  *out = handle;
  return true;
}

bool ReadBigEndianLong(uint32_t* out) {
  std::array<uint8_t, 4> bytes{};
  if (!ReadDatafileLong(bytes)) return false;
  std::memcpy(out, bytes.data(), 4);
  // Bytes 00 00 00 02 load as 0x02000000 here, and the swap makes them 2.
  SwapLong(out);
  return true;
}

bool ReadFileOrderLong(uint32_t* out) {
  std::array<uint8_t, 4> bytes{};
  if (!ReadDatafileLong(bytes)) return false;
  std::memcpy(out, bytes.data(), 4);
  if (!FileOrderIsLittleEndian()) SwapLong(out);
  return true;
}

bool ReadLongArray(int32_t count, MemHandle* out) {
  // Widened before multiplying: a count of 0x40000000 would give 2^32, too large for 32 bits.
  if (!FileHolds(int64_t{count} * 4)) return false;
  MemHandle handle = kNoMemHandle;
  if (!AllocLongMemHandle(count, &handle)) return false;
  std::span<uint8_t> bytes = MemHandleBytes(handle);
  if (!ReadDatafileBytes(bytes)) {
    FreeMemHandle(handle);
    return false;
  }
  if (!FileOrderIsLittleEndian()) SwapLongBytes(bytes, count);
  *out = handle;
  return true;
}

bool AppendStreamToHandle(int32_t count, MemHandle handle) {
  const int32_t oldSize = MemHandleSize(handle);
  const int64_t newSize = static_cast<int64_t>(oldSize) + count;
  if (!FileHolds(count)) return false;
  if (newSize > std::numeric_limits<int32_t>::max()) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!ResizeMemHandle(handle, static_cast<int32_t>(newSize))) return false;
  // The span is taken after the resize, so it covers the new size. With 100 old bytes and a count
  // of 20, bytes 100 to 119 are filled.
  if (ReadDatafileBytes(MemHandleBytes(handle).subspan(static_cast<size_t>(oldSize)))) return true;
  // Back to the old size, so a failed read leaves no partial data at the end.
  ResizeMemHandle(handle, oldSize);
  return false;
}

bool DatafileBytesLeft(int64_t* left) {
  const FileHandle file = DatafileReadFile();
  int64_t length = 0;
  int64_t position = 0;
  if (!GetFileLength(file, &length) || !GetFilePosition(file, &position)) return false;
  *left = std::max<int64_t>(0, length - position);
  return true;
}

// The 64-bit product cannot overflow. 0x20000000 records of 4 bytes make 2^31, one more than an
// int32_t holds, and are refused.
bool TableBytes(int32_t count, int32_t recordBytes, int32_t* bytes) {
  const int64_t total = int64_t{count} * recordBytes;
  if (count < 0 || recordBytes < 0 || total > std::numeric_limits<int32_t>::max()) {
    PostError(kOutOfMemory);
    return false;
  }
  *bytes = static_cast<int32_t>(total);
  return true;
}

bool ReadTableCount(int32_t recordBytes, int32_t* count, int32_t* bytes) {
  uint32_t word = 0;
  int64_t left = 0;
  if (!ReadFileOrderLong(&word) || !DatafileBytesLeft(&left)) return false;
  const auto value = static_cast<int32_t>(word);
  // The bytes left are counted after the count word: 10 records of 12 bytes need 120, so with 100
  // left the file is reported as damaged.
  if (value < 0 || int64_t{value} * recordBytes > left) {
    ShowDatafileProblem(kDamagedDatafileMessage);
    return false;
  }
  if (!TableBytes(value, recordBytes, bytes)) return false;
  *count = value;
  return true;
}

}  // namespace korvel
