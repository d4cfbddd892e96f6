/*
 * Keeps the one table of result-content routines, with DoNothing as the answer for a subkind that
 * has none.
 */
#include "platform/result_content.h"

#include "foundation/handles.h"

namespace korvel {

namespace {

ResultContentTable routines{DoNothing};

}  // namespace

ResultContentTable& ResultContentBySubkind() { return routines; }
void ResetResultContentRoutines() { routines.Clear(); }
ResultContent ResultContentRoutine(int32_t subkind) { return routines.Lookup(subkind); }

}  // namespace korvel
