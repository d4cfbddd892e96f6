/*
 * Keeps the string lists in memory areas: a pool of length-prefixed strings, a table of their
 * offsets, and each list's first string and count. Building runs OpenStringList, AddListString for
 * each item, then CloseStringList, with the string counter and the pool cursor advancing together.
 * A fetch goes from the list to its first string, adds the index, looks up the offset and answers
 * a view into the pool.
 */
#include "foundation/string_lists.h"

#include <cstring>

#include "foundation/memory_areas.h"
#include "foundation/string_list_catalogue.h"
#include "foundation/windows_text.h"

namespace korvel {

namespace {

// A lone zero length byte, answered by a failed fetch, so callers can skip the length byte without
// a check of their own.
constexpr uint8_t kEmptyCountedString[1] = {0};

StringListBuilderState builder;

bool ValidList(int16_t list) { return list >= 0 && list < kStringListCapacity; }

void SetCounter(int32_t value) {
  SetAreaWord(kCounterArea, kStringCounter, static_cast<int16_t>(value));
}

// Builds the lists of a table, each from its first entry to the next list's.
void BuildFrom(std::span<const StringListSource> table) {
  int16_t current = -1;
  for (const StringListSource& entry : table) {
    if (entry.list < 0) break;
    // A new number closes the list before it, so a list's entries must be adjacent. A number met
    // again later would overwrite that list's first string and count.
    if (entry.list != current) {
      if (current >= 0) CloseStringList();
      OpenStringList(entry.list);
      current = entry.list;
    }
    AddListString(entry.text);
  }
  // No later entry closes the last list; an empty table has opened none.
  if (current >= 0) CloseStringList();
}

}  // namespace

const StringListBuilderState& GetStringListBuilderState() { return builder; }

void ResetStringListBuilder() {
  builder = StringListBuilderState{};
  // The counter lives outside builder and must be cleared with it, or new strings would be
  // numbered after the old ones while the pool is refilled from 0.
  SetCounter(0);
}

int32_t StoredStringCount() {
  return static_cast<uint16_t>(GetCounter(kStringCounter));
}

uint16_t StringListFirst(int16_t list) {
  if (!ValidList(list)) return kNoStringList;
  return static_cast<uint16_t>(GetAreaWord(kListFirstStringArea, list));
}

uint16_t StringListCount(int16_t list) {
  if (!ValidList(list)) return 0;
  return static_cast<uint16_t>(GetAreaWord(kListStringCountArea, list));
}

void OpenStringList(int16_t list) {
  if (!ValidList(list)) return;
  // The index that the next stored string will get. The count is written only when the list is
  // closed.
  SetAreaWord(kListFirstStringArea, list, static_cast<int16_t>(StoredStringCount()));
  builder.openList = static_cast<uint16_t>(list);
}

void AddListString(const char* literal) {
  CountedString text;
  CountedFromCString(&text, literal);
  uint32_t end = builder.poolCursor + CountedLength(text) + 1;
  int32_t stored = StoredStringCount();
  std::span<uint8_t> pool = AreaBytes(kStringPoolArea);
  // Tested before any write, so a dropped string leaves pool, counter and cursor unchanged. end is
  // one past the last byte and may therefore equal kStringPoolBytes.
  if (end > kStringPoolBytes || end > pool.size() || stored >= kStringOffsetCount) return;
  std::memcpy(pool.data() + builder.poolCursor, text.bytes.data(), CountedLength(text) + 1u);
  SetAreaLong(kStringOffsetArea, stored, static_cast<int32_t>(builder.poolCursor));
  SetCounter(stored + 1);
  builder.poolCursor = end;
}

void CloseStringList() {
  if (builder.openList == kNoStringList) return;
  int16_t list = static_cast<int16_t>(builder.openList);
  // Whatever was stored since the list was opened: with a first string of 9 and 30 strings stored,
  // the count is 21.
  int32_t count = StoredStringCount() - StringListFirst(list);
  SetAreaWord(kListStringCountArea, list, static_cast<int16_t>(count));
  builder.openList = kNoStringList;
}

std::span<const uint8_t> ListStringAt(int16_t list, int32_t index) {
  uint16_t first = StringListFirst(list);
  // StringListFirst also answers kNoStringList for numbers outside 0 to 127, so those end here
  // too.
  if (first == kNoStringList || index < 0 || index >= StringListCount(list)) {
    return kEmptyCountedString;
  }
  int32_t offset = GetAreaLong(kStringOffsetArea, first + index);
  std::span<const uint8_t> pool = AreaBytes(kStringPoolArea);
  if (offset < 0 || static_cast<size_t>(offset) >= pool.size()) return kEmptyCountedString;
  size_t length = pool[static_cast<size_t>(offset)];
  // The length byte and the text must both lie inside the pool before a view of them is handed
  // out.
  if (static_cast<size_t>(offset) + 1 + length > pool.size()) return kEmptyCountedString;
  return pool.subspan(static_cast<size_t>(offset), length + 1);
}

void CopyListString(CountedString* destination, int16_t list, int16_t item) {
  // Item 1 is index 0; item 0 becomes -1 and reads as empty. subspan(1) drops the length byte.
  CountedFromBytes(ListStringAt(list, item - 1).subspan(1), destination);
}

void AppendListString(CountedString* destination, int16_t list, int16_t item) {
  CountedString text;
  CopyListString(&text, list, item);
  AppendCountedString(destination, text);
}

std::span<const uint8_t> WordString(int16_t item) { return ListStringAt(kWordList, item - 1); }

// Relies on the first item of kWordList being an empty text.
std::span<const uint8_t> EmptyWordString() { return WordString(1); }

std::string ListStringText(int16_t list, int16_t item) {
  std::span<const uint8_t> text = ListStringAt(list, item - 1).subspan(1);
  return std::string(text.begin(), text.end());
}

void BuildStringLists0To36() { BuildFrom(StringListTable0To36()); }
void BuildStringLists37To90() { BuildFrom(StringListTable37To90()); }

}  // namespace korvel
