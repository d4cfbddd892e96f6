#pragma once
// The one alert by which the add-in shows a failure or a warning.

#include "addin/failure_codes.h"

namespace tolvex {

// Shows the text of the code's string (else "of error <code>"), ending in ".", in the
// host's information alert. Failures with an operation come with the send.
void ReportAddInError(FailureCode code);

}  // namespace tolvex
