#pragma once
// The numbered memory areas: fixed-size arrays of 8-, 16- or 32-bit elements carved once at
// start-up from one 81920-byte arena, addressed by (area, index), never resized or freed.
// The arena starts with the area table (bases as offsets into the arena, counts, element
// shifts); every area starts on a multiple of 4 bytes. Area numbers and indexes are
// checked: getters outside an area answer 0, setters store nothing and answer false.

#include <cstdint>
#include <span>

#include "foundation/hooks.h"

namespace korvel {

inline constexpr int32_t kAreaArenaBytes = 81920;
inline constexpr int32_t kMemoryAreaCount = 40;
inline constexpr int32_t kAreaTableBytes = kMemoryAreaCount * (4 + 4 + 2);
inline constexpr int32_t kAreaCounterCount = 12;

// The areas by owner.
inline constexpr int32_t kCounterArea = 0;
inline constexpr int32_t kStringPoolArea = 1;
inline constexpr int32_t kStringOffsetArea = 2;
inline constexpr int32_t kListFirstStringArea = 4;
inline constexpr int32_t kListStringCountArea = 5;
inline constexpr int32_t kGlyphPoolArea = 6;
inline constexpr int32_t kSymbolGlyphOffsetArea = 7;
inline constexpr int32_t kCharacterGlyphOffsetArea = 8;
inline constexpr int32_t kCharacterAdvanceArea = 9;
inline constexpr int32_t kColourTableArea = 10;
inline constexpr int32_t kBlockOpGroupArea = 13;       // 13 to 19: the block operation table
inline constexpr int32_t kPaletteRectSlotArea = 21;
inline constexpr int32_t kPaletteFlagSlotArea = 22;
inline constexpr int32_t kSummaryTableFirstArea = 23;  // 23 to 34: summary-statistic tables
inline constexpr int32_t kWindowsToMacRomanArea = 35;
inline constexpr int32_t kMacRomanToWindowsArea = 36;

// Who creates a row of the area list, in the order start-up runs them.
enum class AreaGroup : uint8_t { Builtin, BlockOperations, PaletteSlots, SummaryTables };

struct MemoryAreaSpec {
  int16_t area;
  int16_t shift;  // element size as a power of two: 0 byte, 1 16-bit word, 2 32-bit word
  int32_t count;
  int32_t fill;   // stored into every element, cut to the element's width
  AreaGroup group;
};

// Every area the program creates, in creation order.
std::span<const MemoryAreaSpec> MemoryAreaList();
// Creates the group's areas of the list with their counts and fills.
bool CreateAreaGroup(AreaGroup group);

// Makes the arena, then lets the area builder carve its areas and build the tables in them.
bool CreateAreaArena();
void ResetAreaArena();
bool AreaArenaExists();

// What carves the areas of a new arena and builds the built-in tables (the start-up module
// lists' CreateModuleAreas); false when an area could not be carved. Until one is wired a
// new arena stays empty.
Upcall<bool()>& AreaBuilderUpcall();
void ResetAreaBuilder();

// Carves the area at the cursor; false, with nothing carved, for an area number outside
// 0-39, a shift outside 0-2, a negative count, or no room left (which posts kOutOfMemory).
bool AllocateArea(int32_t count, int32_t shift, int32_t area, int32_t* baseOffset);
bool CreateByteArea(int32_t area, int32_t count, int32_t fill);
bool CreateWordArea(int32_t area, int32_t count, int32_t fill);
bool CreateLongArea(int32_t area, int32_t count, int32_t fill);

// The area's table entry; -1 base and 0 count for an area that was never created.
int32_t AreaBaseOffset(int32_t area);
int32_t AreaCount(int32_t area);
int32_t AreaElementShift(int32_t area);
int32_t AreaCursor();

// Element access. The index is checked against the area's size in bytes, so an area can
// be read in a wider unit than its elements, as its owner lays it out.
uint8_t* AreaBase(int32_t area);
std::span<uint8_t> AreaBytes(int32_t area);
uint8_t* AreaByteAddress(int32_t area, int32_t offset);
int16_t GetAreaWord(int32_t area, int32_t index);
bool SetAreaWord(int32_t area, int32_t index, int16_t value);
int16_t* AreaWordAddress(int32_t area, int32_t index);
int32_t GetAreaLong(int32_t area, int32_t index);
bool SetAreaLong(int32_t area, int32_t index, int32_t value);

// The twelve 16-bit counters of area 0, by which the table builders append in order.
int16_t GetCounter(int32_t k);
bool TakeCounterValue(int32_t k, int16_t* out);
bool TakeCounterValues(int32_t k, int32_t n, int16_t* out);

}  // namespace korvel
