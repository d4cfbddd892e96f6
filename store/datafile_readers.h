#pragma once
// The small readers through which the block map and every table reader of the datafile
// take bytes, 32-bit words and arrays from the current read file (the file being opened or
// merged), swapped by the file's byte order. A short read or file error is posted by the
// file layer.

#include <cstdint>
#include <span>

#include "foundation/file_system.h"
#include "foundation/handles.h"

namespace korvel {

void SetDatafileReadFile(FileHandle file);
FileHandle DatafileReadFile();

bool ReadDatafileLong(std::span<uint8_t, 4> out);
bool ReadDatafileBytes(std::span<uint8_t> buffer);
// A new handle filled by one read; freed again on a short read.
bool ReadDatafileHandle(int32_t count, MemHandle* out);
bool ReadBigEndianLong(uint32_t* out);
// Swapped unless the input stream's byte order is little-endian.
bool ReadFileOrderLong(uint32_t* out);
bool ReadLongArray(int32_t count, MemHandle* out);
// Grows the handle by count and reads that many bytes into the new tail; on a short read
// the handle is shrunk back.
bool AppendStreamToHandle(int32_t count, MemHandle handle);

}  // namespace korvel
