/*
 * Both routines have empty bodies, so calling them changes nothing.
 */
#include "analyses/analysis_slots.h"

namespace korvel {

void ComputeAnalysisSlot(int32_t) {}

void SetDefaultCodeRecord() {}

}  // namespace korvel
