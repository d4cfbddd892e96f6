#pragma once
// The datafile's version stamp and the checks made on it, and the table part of the size
// estimate. The block area and its map are the block store's (block_maps.h, written by
// block_area_writer.h).

#include <cstdint>

namespace korvel {

inline constexpr int32_t kCurrentDatafileVersion = 46;
inline constexpr int32_t kOldestConvertibleVersion = 16;
inline constexpr int32_t kFirstVersionWithMapTriple = 45;
inline constexpr int32_t kVersionOfUnstampedMap = 44;
inline constexpr uint32_t kDatafileHeaderTag = 2;
inline constexpr uint32_t kDatafileHeaderLength = 16;
inline constexpr uint8_t kThisPlatform = 1;
// Tag, length and the header block.
inline constexpr int64_t kDatafileHeaderBytes = 24;

// File messages of string list 38.
inline constexpr int16_t kDamagedDatafileMessage = 19;
inline constexpr int16_t kNewerDatafileMessage = 24;

// Reads the version stamp at the read file's position: tag 2, length 16 and the header
// block, or a legacy word (4000 or more: version 24; 3 to 3999: 16; below 3: 0; always the
// other platform). Tag 2 with another length shows list 38 item 24 and fails.
bool ReadDatafileHeader(int32_t* version, uint8_t* platform);
// For a datafile being merged: the three map words must be zero and the stamp version 46
// of this platform; each refusal shows its message. On success the input stream is set to
// version 46, little-endian.
bool CheckFileVersion();
// A new, empty document: version 46, little-endian.
void SetCurrentDatafileVersion();
// Adds the header and the state block id to a size estimate. The tables' own part joins
// when the cell, property, name and link tables exist.
void AddTableSpace(int64_t* bytes);
// The Problem alert with a file message of list 38 (the document's title for ^0, the
// program's name for ^1), then error 701.
void ShowDatafileProblem(int16_t item);

}  // namespace korvel
