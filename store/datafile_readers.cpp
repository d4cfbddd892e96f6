#include "store/datafile_readers.h"

#include <bit>
#include <cstring>
#include <limits>

#include "foundation/byte_moves.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_table.h"

namespace korvel {

static_assert(std::endian::native == std::endian::little);

namespace {

bool FileOrderIsLittleEndian() { return GetStreamState().byteOrder == kLittleEndianInput; }

}  // namespace

void SetDatafileReadFile(FileHandle file) { MutableBlockTable().readFile = file; }
FileHandle DatafileReadFile() { return GetBlockStoreState().readFile; }

bool ReadDatafileLong(std::span<uint8_t, 4> out) {
  return ReadFileBytes(DatafileReadFile(), out);
}

bool ReadDatafileBytes(std::span<uint8_t> buffer) {
  return ReadFileBytes(DatafileReadFile(), buffer);
}

bool ReadDatafileHandle(int32_t count, MemHandle* out) {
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
  if (count < 0 || newSize > std::numeric_limits<int32_t>::max()) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!ResizeMemHandle(handle, static_cast<int32_t>(newSize))) return false;
  if (ReadDatafileBytes(MemHandleBytes(handle).subspan(static_cast<size_t>(oldSize)))) return true;
  ResizeMemHandle(handle, oldSize);
  return false;
}

}  // namespace korvel
