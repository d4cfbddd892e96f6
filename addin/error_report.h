#pragma once
// The one alert by which the add-in shows a failure or a warning.

#include <cstdint>
#include <string>

#include "addin/failure_codes.h"

namespace tolvex {

// The string id of a code: a system error the table lists becomes its string, any other
// code is a string id itself (an unlisted system error names no string).
int32_t FailureStringId(FailureCode code);

// The message of the code: its string (else "of error <number>"), led by "Could not ", the
// operation and " because " when it begins with a small letter and an operation is given,
// ending in ".".
std::string ComposeFailureMessage(FailureCode code, int32_t operation = 0);

// Shows the composed message in the host's information alert.
void ReportAddInError(FailureCode code, int32_t operation = 0);

}  // namespace tolvex
