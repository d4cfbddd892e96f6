#pragma once
// The built-in texts of the string lists, as the start-up builders read them: two tables of
// StringListSource entries, each ended by kStringListEnd.

#include <span>

#include "foundation/string_list_source.h"

namespace korvel {

inline constexpr int kStringListCatalogueSize = 2283;

std::span<const StringListSource> StringListTable0To36();
std::span<const StringListSource> StringListTable37To90();

}  // namespace korvel
