#pragma once
// The error report of task level 24: clean-up, one alert for the pending code, and the
// question after a run of quick errors.

#include <cstdint>

#include "foundation/error_state.h"

namespace korvel {

struct AlertState {
  uint16_t repeatedErrorCount = 0;
  uint32_t repeatedErrorWindowStart = 0;
};

const AlertState& GetAlertState();
void ResetAlertState();

void ReportErrorTask();
void ErrorCleanUp();
void ShowPendingError();
void ShowFileProblem(int item);
void ShowUnknownErrorAlert(ErrorCode code);
void ShowSystemErrorAlert();
void AskQuitAfterRepeatedErrors();
bool IsInputProblemError();

}  // namespace korvel
