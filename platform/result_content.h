#pragma once
// The content routines of result windows by analysis subkind: the routine that lays out a
// result window's content, which the result-layout emitter runs in its build and hit-test
// passes. The rows are filled at start-up; a subkind nobody filled, and any subkind outside
// the table, gets the routine that does nothing.

#include <cstddef>
#include <cstdint>

#include "foundation/hooks.h"

namespace korvel {

using ResultContent = void (*)();
// Subkinds 0 to 30.
inline constexpr size_t kResultSubkindRows = 31;
using ResultContentTable = KindTable<ResultContent, kResultSubkindRows>;

ResultContentTable& ResultContentBySubkind();
void ResetResultContentRoutines();
ResultContent ResultContentRoutine(int32_t subkind);

}  // namespace korvel
