#pragma once
// A send of the collected columns, as the send entry points' flags ask.

#include <cstdint>

#include "addin/failure_codes.h"

namespace tolvex {

// The flags argument of KVMSend, KVBSend and KVVSend; higher bits are ignored.
inline constexpr int32_t kFirstRowHoldsData = 1;  // names off for as long as the add-in is loaded
inline constexpr int32_t kDoNotOpen = 2;
inline constexpr int32_t kMergeIntoFile = 4;
inline constexpr int32_t kShowSendDialog = 8;
inline constexpr int32_t kShowNoAlert = 16;

// Decides the columns' kinds, writes the file (or runs the Send dialog) and opens what was
// written. A failure is alerted with "transfer the data" unless the flags say not to, and
// returned.
FailureCode SendColumns(int32_t flags);

}  // namespace tolvex
