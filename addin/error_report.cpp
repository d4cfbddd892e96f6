#include "addin/error_report.h"

#include <string>

#include "addin/addin_strings.h"
#include "addin/host_calls.h"
#include "addin/host_text.h"

namespace tolvex {

void ReportAddInError(FailureCode code) {
  std::string message;
  if (!LoadAddInString(code, &message) || message.empty()) {
    message = "of error " + FormatInteger(code);
  }
  if (message.back() != '.') message += '.';
  ShowHostAlert(message);
}

}  // namespace tolvex
