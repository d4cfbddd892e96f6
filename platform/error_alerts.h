#pragma once
// The error report of task level 24: clean-up, one alert for the pending code, and the
// question after a run of quick errors.

#include <cstdint>

#include <optional>
#include <string>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/hooks.h"

namespace korvel {

inline constexpr ErrorCode kKeptTextError = 701;

struct AlertState {
  uint16_t repeatedErrorCount = 0;
  uint32_t repeatedErrorWindowStart = 0;
  // The text error 701 shows (Mac Roman), and its help topic.
  std::optional<std::string> keptText;
  int16_t keptTopic = -1;
};

const AlertState& GetAlertState();
void ResetAlertState();

// The alert of error 709: the dialog of the pending syntax error, shown by the document's
// formula windows' owner; nothing while none is wired.
Upcall<void()>& ShowSyntaxErrorUpcall();

void ReportErrorTask();
// Keeps the text and posts 701, whose alert shows it; nothing while an error is pending.
void PostTextError(const CountedString& text, int16_t helpTopic);
// Forgets the pending updates and the queued events, then tells ErrorCleanUpHook.
void ErrorCleanUp();
// The deferred work that a failure may have left half done is dropped (after the shell's
// own): the statement interpreter, the linear-model iteration and the smoothers' messages.
Hook<>& ErrorCleanUpHook();
void ShowPendingError();
void ShowFileProblem(int item);
void ShowUnknownErrorAlert(ErrorCode code);
void ShowSystemErrorAlert();
void AskQuitAfterRepeatedErrors();
bool IsInputProblemError();

}  // namespace korvel
