#pragma once
// What the analysis classes compute for the current analysis object's slots: a missing
// cell or value slot, and the default code record of a new analysis.

#include <cstdint>

namespace korvel {

// Computes cell slot or value slot i of the current analysis object and stores it; nothing
// for a slot it does not know. FIXME: no analysis class exists yet, so nothing is computed.
void ComputeAnalysisSlot(int32_t slot);
// Sets the current analysis object's code record to its class's defaults. FIXME: no class
// has defaults yet; the record stays zero.
void SetDefaultCodeRecord();

}  // namespace korvel
