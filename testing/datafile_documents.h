#pragma once
// A datafile taken through the document's life, for the fuzz target of the datafile and the
// tests that run its corpus: opened as the document, saved as a copy, the copy reopened,
// and imported into a new document. Each step makes its own document, closed after it; the
// main window, whose size a new desktop takes, must exist.

#include <cstdint>
#include <span>

namespace korvel {

// The promises after one input: an open that fails posts its error; what an open allocates
// stays within a small multiple of the input's size, besides 16 bytes for each block id up
// to the highest one a region names (not the capacity the map names); an opened document saves a copy that reopens to the same blocks; an
// import that fails leaves the document's tables, blocks and damage flags as they were; one
// that succeeds leaves no folder holding itself and every object that the file's desktop
// reached (its desktop and trash aside, which the import gives up) reached from the
// document's. nullptr when all were kept, else the one broken.
const char* CheckDatafileInput(std::span<const uint8_t> bytes);

// The highest block id a region of the input's block map names below the capacity the map
// names, as an open reads them; -1 when there is none or the map is cut short before them.
int64_t HighestRegionId(std::span<const uint8_t> bytes);
// An open makes the block-id arrays for the ids up to the highest region's, 9 bytes each:
// past this many they take more memory than a fuzz run may (opening such files is tested
// beside the block maps).
inline constexpr int64_t kLargestFuzzedRegionId = int64_t{1} << 22;

// The heap bytes the process holds: the sanitizer's count where it runs, else the C
// library's.
int64_t HeapBytesInUse();

}  // namespace korvel
