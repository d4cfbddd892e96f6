#pragma once
// The add-in's own string table: messages and words, in Windows-1252.

#include <cstdint>
#include <string>

namespace tolvex {

inline constexpr size_t kAddInStringLimit = 259;

// The string of the id, at most 259 characters; false when the table has none.
bool LoadAddInString(int32_t id, std::string* text);

}  // namespace tolvex
