#pragma once
// The string-list store: every built-in message, menu word and keyword, named by list
// number and 1-based item. The lists are built once at start-up into memory areas 1, 2, 4
// and 5 (the pool of counted strings, each string's pool offset, each list's first string
// and its count) with counter 0 of area 0 counting the strings, and never change after.
//
// Fetches are checked: a list or item that does not exist reads as the empty string.

#include <cstdint>
#include <span>
#include <string>

#include "foundation/counted_strings.h"

namespace korvel {

inline constexpr int32_t kStringPoolBytes = 40960;
inline constexpr int32_t kStringOffsetCount = 2500;
inline constexpr int32_t kStringListCapacity = 128;
inline constexpr uint16_t kNoStringList = 0xFFFF;
inline constexpr int32_t kStringCounter = 0;
inline constexpr int16_t kWordList = 90;

struct StringListBuilderState {
  uint32_t poolCursor = 0;             // bytes of the pool in use
  uint16_t openList = kNoStringList;   // the list being built
};

const StringListBuilderState& GetStringListBuilderState();
// No open list and an empty pool; the lists' tables keep what they hold.
void ResetStringListBuilder();

// Building. A string that would end past the pool, or one past the offsets table, is
// dropped, and its list ends up one item shorter.
void OpenStringList(int16_t list);
void AddListString(const char* literal);
void CloseStringList();

// The strings stored so far, and a list's first string (0xFFFF for a list never built)
// and its count.
int32_t StoredStringCount();
uint16_t StringListFirst(int16_t list);
uint16_t StringListCount(int16_t list);

// The counted string in the pool, its length byte first; read-only, valid for the life of
// the program. index is 0-based.
std::span<const uint8_t> ListStringAt(int16_t list, int32_t index);
void CopyListString(CountedString* destination, int16_t list, int16_t item);
void AppendListString(CountedString* destination, int16_t list, int16_t item);
std::span<const uint8_t> WordString(int16_t item);
std::span<const uint8_t> EmptyWordString();

// The item's Mac Roman text, for the os layer's boxes.
std::string ListStringText(int16_t list, int16_t item);

// The start-up builders: every list of the catalogue, once.
void BuildStringLists0To36();
void BuildStringLists37To90();

}  // namespace korvel
