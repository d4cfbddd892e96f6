/*
 * Keeps numbered arrays in one arena whose first 400 bytes are a table of each area's base, count
 * and element shift. CreateAreaArena marks the whole table as uncreated and then runs the area
 * builder, which can call CreateAreaGroup to carve areas one after another at a shared cursor.
 * Element access goes through ElementAt, which checks the area number and the byte range against
 * that table. The arena must therefore exist before an area is carved, and the area must be carved
 * before its elements can be stored.
 */
#include "foundation/memory_areas.h"

#include <array>
#include <cstring>

#include "foundation/error_state.h"
#include "foundation/handles.h"

namespace korvel {

namespace {

// The table is three arrays in a row: 40 bases from byte 0, 40 counts from 160 and 40 shifts from
// 320, ending at 400.
constexpr int32_t kBasesAt = 0;
constexpr int32_t kCountsAt = kMemoryAreaCount * 4;
constexpr int32_t kShiftsAt = kMemoryAreaCount * 8;
static_assert(kShiftsAt + kMemoryAreaCount * 2 == kAreaTableBytes);
static_assert(kAreaTableBytes % 4 == 0);

using G = AreaGroup;

// Areas 3, 11, 12, 20 and 37 to 39 are never created.
constexpr std::array<MemoryAreaSpec, 33> kMemoryAreas = {{
    // area  shift   count   fill  group
    {0, 1, 12, 0, G::Builtin},         // the counters
    {1, 0, 40960, 0, G::Builtin},      // string pool
    {2, 2, 2500, 0, G::Builtin},       // offset of each string in area 1
    {4, 1, 128, -1, G::Builtin},       // first string of each list
    {5, 1, 128, 0, G::Builtin},        // number of strings of each list
    {6, 0, 16384, 0, G::Builtin},      // glyph pool
    {7, 2, 280, -1, G::Builtin},       // offset in area 6 of each symbol glyph
    {8, 2, 256, -1, G::Builtin},       // offset in area 6 of each character's glyph
    {9, 1, 256, 0, G::Builtin},        // advance width of each character
    {10, 1, 512, 0, G::Builtin},       // colour table, 128 entries of 4 words
    {35, 0, 128, -1, G::Builtin},      // Windows code page to Mac Roman, 128-255
    {36, 0, 128, -1, G::Builtin},      // Mac Roman to Windows code page, 128-255
    {13, 1, 3, -1, G::BlockOperations},   // first descriptor of each group
    {14, 1, 40, -1, G::BlockOperations},  // per descriptor
    {15, 1, 40, -1, G::BlockOperations},
    {16, 1, 40, -1, G::BlockOperations},
    {17, 1, 60, -1, G::BlockOperations},  // per block argument
    {18, 1, 60, -1, G::BlockOperations},
    {19, 1, 60, -1, G::BlockOperations},
    {21, 1, 6, -1, G::PaletteSlots},      // floating palettes' preference slots
    {22, 1, 6, -1, G::PaletteSlots},
    {23, 1, 8, -1, G::SummaryTables},     // summary-statistic tables
    {24, 1, 8, -1, G::SummaryTables},
    {25, 1, 8, -1, G::SummaryTables},
    {26, 1, 256, -1, G::SummaryTables},
    {27, 1, 256, -1, G::SummaryTables},
    {28, 1, 256, -1, G::SummaryTables},
    {29, 1, 256, -1, G::SummaryTables},
    {30, 1, 256, -1, G::SummaryTables},
    {31, 1, 256, -1, G::SummaryTables},
    {32, 1, 8, -1000, G::SummaryTables},
    {33, 1, 256, -1, G::SummaryTables},
    {34, 1, 256, -1, G::SummaryTables},
}};

// The cursor is the offset of the first free byte from the arena's start, not an address.
struct AreaArenaState {
  PlainBlock arena;
  int32_t cursor = 0;
};

AreaArenaState state;
Upcall<bool()> areaBuilder{[] { return true; }};

// Does no checking: the arena must exist and the area be in range, which callers establish with
// ValidArea. Copying the bytes avoids reading them through a pointer of another type.
template <typename Value>
Value TableField(int32_t at, int32_t area) {
  Value value{};
  std::memcpy(&value, state.arena.get() + at + area * static_cast<int32_t>(sizeof(Value)),
              sizeof value);
  return value;
}

template <typename Value>
void SetTableField(int32_t at, int32_t area, Value value) {
  std::memcpy(state.arena.get() + at + area * static_cast<int32_t>(sizeof(Value)), &value,
              sizeof value);
}

bool ValidArea(int32_t area) {
  return state.arena != nullptr && area >= 0 && area < kMemoryAreaCount;
}

// An uncreated area has a negative base and counts as 0 bytes. For area 2, 2500 elements with
// shift 2 give 2500 << 2 = 10000 bytes.
int32_t AreaByteSize(int32_t area) {
  if (!ValidArea(area) || TableField<int32_t>(kBasesAt, area) < 0) return 0;
  return TableField<int32_t>(kCountsAt, area) << TableField<int16_t>(kShiftsAt, area);
}

// The address of bytes [offset, offset + width) of the area, or nullptr outside it.
uint8_t* ElementAt(int32_t area, int64_t offset, int64_t width) {
  if (!ValidArea(area) || TableField<int32_t>(kBasesAt, area) < 0) return nullptr;
  // Offsets are 64-bit, so a large index times its width cannot wrap back into range. A width of 0
  // passes at offset 0 even for an area with no elements.
  if (offset < 0 || offset + width > AreaByteSize(area)) return nullptr;
  return state.arena.get() + TableField<int32_t>(kBasesAt, area) + offset;
}

template <typename Value>
constexpr int64_t kWidth = static_cast<int64_t>(sizeof(Value));

// The index is scaled by the width of Value and not by the area's own shift. Word 20479 of byte
// area 1 thus covers bytes 40958 and 40959, the last two of its 40960.
template <typename Value>
Value GetElement(int32_t area, int32_t index) {
  const uint8_t* at = ElementAt(area, static_cast<int64_t>(index) * kWidth<Value>, kWidth<Value>);
  Value value{};
  if (at != nullptr) std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename Value>
bool SetElement(int32_t area, int32_t index, Value value) {
  uint8_t* at = ElementAt(area, static_cast<int64_t>(index) * kWidth<Value>, kWidth<Value>);
  if (at == nullptr) return false;
  std::memcpy(at, &value, sizeof value);
  return true;
}

template <typename Value>
bool CreateFilledArea(int32_t area, int32_t count, int32_t shift, Value fill) {
  if (!AllocateArea(count, shift, area, nullptr)) return false;
  for (int32_t i = 0; i < count; ++i) SetElement<Value>(area, i, fill);
  return true;
}

}  // namespace

std::span<const MemoryAreaSpec> MemoryAreaList() { return kMemoryAreas; }

// Stops at the first area that cannot be carved; those already made for the group stay in place.
bool CreateAreaGroup(AreaGroup group) {
  for (const MemoryAreaSpec& spec : kMemoryAreas) {
    if (spec.group != group) continue;
    bool made = false;
    switch (spec.shift) {
      case 0: made = CreateByteArea(spec.area, spec.count, spec.fill); break;
      case 1: made = CreateWordArea(spec.area, spec.count, spec.fill); break;
      default: made = CreateLongArea(spec.area, spec.count, spec.fill); break;
    }
    if (!made) return false;
  }
  return true;
}

bool CreateAreaArena() {
  PlainBlock arena;
  if (!AllocPointer(kAreaArenaBytes, &arena)) return false;
  // All bits set make each base read as -1, the mark of an area not yet created. This has to
  // happen before the builder runs, or it would wipe the entries the builder writes.
  std::memset(arena.get(), 0xFF, kAreaArenaBytes);
  // The arena and cursor are stored before the builder is called because AllocateArea works on
  // this shared state. If the builder fails, the arena stays, with whatever was carved so far.
  state.arena = std::move(arena);
  state.cursor = kAreaTableBytes;
  return areaBuilder();
}

// The area builder is kept, so the next CreateAreaArena carves the same areas again. Addresses
// taken from the old arena must not be used after this.
void ResetAreaArena() { state = AreaArenaState{}; }

Upcall<bool()>& AreaBuilderUpcall() { return areaBuilder; }
void ResetAreaBuilder() { areaBuilder.Clear(); }

bool AreaArenaExists() { return state.arena != nullptr; }

bool AllocateArea(int32_t count, int32_t shift, int32_t area, int32_t* baseOffset) {
  if (!ValidArea(area) || shift < 0 || shift > 2 || count < 0) return false;
  // Rounds up to a multiple of 4: a cursor of 403 gives (403 + 3) & ~3 = 404, and 404 stays 404.
  const int32_t base = (state.cursor + 3) & ~3;
  // Widening the count before the shift keeps a huge count from overflowing and slipping under the
  // limit.
  const int64_t end = base + (static_cast<int64_t>(count) << shift);
  if (end > kAreaArenaBytes) return PostErrorIf(true, kOutOfMemory);
  // The table and cursor change only from here on, after the last check, so a refused area leaves
  // both as they were.
  SetTableField<int32_t>(kBasesAt, area, base);
  SetTableField<int32_t>(kCountsAt, area, count);
  SetTableField<int16_t>(kShiftsAt, area, static_cast<int16_t>(shift));
  state.cursor = static_cast<int32_t>(end);
  if (baseOffset != nullptr) *baseOffset = base;
  return true;
}

bool CreateByteArea(int32_t area, int32_t count, int32_t fill) {
  return CreateFilledArea<uint8_t>(area, count, 0, static_cast<uint8_t>(fill));
}

bool CreateWordArea(int32_t area, int32_t count, int32_t fill) {
  // The cast keeps the low 16 bits: a fill of -1000 is stored as 0xFC18, which GetAreaWord reads
  // back as -1000.
  return CreateFilledArea<uint16_t>(area, count, 1, static_cast<uint16_t>(fill));
}

bool CreateLongArea(int32_t area, int32_t count, int32_t fill) {
  return CreateFilledArea<int32_t>(area, count, 2, fill);
}

int32_t AreaBaseOffset(int32_t area) {
  if (!ValidArea(area)) return -1;
  return TableField<int32_t>(kBasesAt, area);
}

int32_t AreaCount(int32_t area) {
  // The base decides whether the area exists; the untouched count of an uncreated area would read
  // as -1, not 0.
  if (AreaBaseOffset(area) < 0) return 0;
  return TableField<int32_t>(kCountsAt, area);
}

int32_t AreaElementShift(int32_t area) {
  if (AreaBaseOffset(area) < 0) return 0;
  return TableField<int16_t>(kShiftsAt, area);
}

int32_t AreaCursor() { return state.cursor; }

// Asks for zero bytes, so a created area with a count of 0 still has a base address.
uint8_t* AreaBase(int32_t area) { return ElementAt(area, 0, 0); }

std::span<uint8_t> AreaBytes(int32_t area) {
  uint8_t* base = AreaBase(area);
  if (base == nullptr) return {};
  return {base, static_cast<size_t>(AreaByteSize(area))};
}

uint8_t* AreaByteAddress(int32_t area, int32_t offset) { return ElementAt(area, offset, 1); }

int16_t GetAreaWord(int32_t area, int32_t index) { return GetElement<int16_t>(area, index); }

bool SetAreaWord(int32_t area, int32_t index, int16_t value) {
  return SetElement<int16_t>(area, index, value);
}

int16_t* AreaWordAddress(int32_t area, int32_t index) {
  // Every base is a multiple of 4 in a block aligned for any type.
  return reinterpret_cast<int16_t*>(ElementAt(area, static_cast<int64_t>(index) * 2, 2));
}

int32_t GetAreaLong(int32_t area, int32_t index) { return GetElement<int32_t>(area, index); }

bool SetAreaLong(int32_t area, int32_t index, int32_t value) {
  return SetElement<int32_t>(area, index, value);
}

int16_t GetCounter(int32_t k) {
  if (k < 0 || k >= kAreaCounterCount) return 0;
  return GetAreaWord(kCounterArea, k);
}

bool TakeCounterValue(int32_t k, int16_t* out) { return TakeCounterValues(k, 1, out); }

// Hands out the first of n consecutive values and moves the counter past them: at 4 with n = 4,
// out gets 4 and the counter becomes 8. On failure out is left untouched.
bool TakeCounterValues(int32_t k, int32_t n, int16_t* out) {
  if (k < 0 || k >= kAreaCounterCount || AreaBase(kCounterArea) == nullptr) return false;
  const int16_t value = GetAreaWord(kCounterArea, k);
  *out = value;
  // The counters are 16-bit and wrap as such.
  SetAreaWord(kCounterArea, k, static_cast<int16_t>(static_cast<uint16_t>(value + n)));
  return true;
}

}  // namespace korvel
