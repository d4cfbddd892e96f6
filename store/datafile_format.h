#pragma once
// The datafile's version stamp and the checks made on it, and the table part of the size
// estimate. The block area and its map are the block store's (block_maps.h, written by
// block_area_writer.h).

#include <cstdint>

#include "store/block_table.h"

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
inline constexpr int16_t kUnknownFormatMessage = 27;

// Reads the version stamp at the read file's position: tag 2, length 16 and the header
// block, or a legacy word (4000 or more: version 24; 3 to 3999: 16; below 3: 0; always the
// other platform). Tag 2 with another length shows list 38 item 24 and fails.
bool ReadDatafileHeader(int32_t* version, uint8_t* platform);
// For a datafile being merged: the three map words must be zero and the stamp version 46
// of this platform; each refusal shows its message. On success the input stream is set to
// version 46, little-endian.
bool CheckFileVersion();
// For a datafile opened as the document: below 16 is refused as older (list 38 item 19),
// above 46 as newer (item 24), 46 of this platform is accepted. Anything else is converted
// when the user agrees in the "ConvertFile" dialog (asked once for each open).
bool AcceptVersion(int32_t version, uint8_t platform);
// Reads the version stamp at the read file's position, keeps its version and byte order as
// the input stream's, and accepts it or not as AcceptVersion does.
bool AcceptOrConvertVersion();
// After the block map of the document's datafile: for an older map or a stamped version
// below 45, the second stamp; then the state block id (-1, or a block the store holds;
// another id marks the file damaged and reads as -1) and the cell, property, name and link
// tables. A table that fails frees those read before it.
bool LoadDocumentTables(BlockId* stateBlock);
// A new, empty document: version 46, little-endian.
void SetCurrentDatafileVersion();
// Adds the header, the state block id and the four tables to a size estimate.
void AddTableSpace(int64_t* bytes);
// The Problem alert with a file message of list 38 (the document's title for ^0, the
// program's name for ^1), told through DatafileRefusedHook, then error 701.
void ShowDatafileProblem(int16_t item);

}  // namespace korvel
