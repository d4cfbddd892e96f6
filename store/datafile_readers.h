#pragma once
// The small readers through which the block map and every table reader of the datafile
// take bytes, 32-bit words and arrays from the current read file (the file being opened or
// merged), swapped by the file's byte order. A short read or file error is posted by the
// file layer.
//
// Counts come from the file: a read of more bytes than are left between the file's position
// and its end fails with the short-read error (65535) before anything is allocated.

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

// The bytes from the read file's position to its end.
bool DatafileBytesLeft(int64_t* left);
// A table's record count, in file order, and the bytes its records take in the file, computed
// once in 64 bits: a negative count, or records that would not fit in what is left of the
// file, shows list 38 item 19 and fails; records that fit the file but not one handle post
// the out-of-memory error and fail.
bool ReadTableCount(int32_t recordBytes, int32_t* count, int32_t* bytes);
// The bytes of count records of recordBytes each, computed in 64 bits: more than one handle
// holds posts the out-of-memory error and fails.
bool TableBytes(int32_t count, int32_t recordBytes, int32_t* bytes);

}  // namespace korvel
