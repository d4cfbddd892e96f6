#include "addin/error_report.h"

#include <iterator>

#include "addin/addin_strings.h"
#include "addin/host_calls.h"
#include "addin/host_text.h"

namespace tolvex {

namespace {

struct ListedCode {
  FailureCode code;
  int32_t string;
};

// System errors and shell answers with a text of their own; first match first.
constexpr ListedCode kListedCodes[] = {
    {2, 3009},   // the file was not found
    {3, 3019},   // the path was not found
    {4, 3010},   // too many open files
    {5, 3000},   // access denied (is the file read-only?)
    {6, 3015},   // invalid handle
    {8, 3017},   // out of memory
    {13, 3012},  // invalid data
    {14, 3017},  // out of memory
    {15, 3013},  // invalid drive
    {26, 3028},  // there has been a sharing violation
    {27, 3001},  // the file name association is incomplete or invalid
    {28, 3006},  // the DDE transaction ... timed out
    {29, 3052},  // a write fault occurred
    {30, 3005},  // the DDE transaction ... other DDE transactions
    {31, 3011},  // of a general failure
    {32, 3028},  // there has been a sharing violation
    {33, 3016},  // the file, folder, or volume is locked
    {39, 3007},  // the disk is full
    {112, 3007},  // the disk is full
    {123, 3014},  // the file name is invalid
};

bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

int32_t FailureStringId(FailureCode code) {
  if (IsUnlistedSystemError(code)) return 0;
  for (const ListedCode& listed : kListedCodes) {
    if (listed.code == code) return listed.string;
  }
  return code;
}

std::string ComposeFailureMessage(FailureCode code, int32_t operation) {
  std::string message;
  const int32_t id = FailureStringId(code);
  if (id == 0 || !LoadAddInString(id, &message) || message.empty()) {
    const FailureCode shown =
        IsUnlistedSystemError(code) ? code & kUnlistedSystemErrorMask : code;
    message = "of error " + FormatInteger(shown);
  }
  std::string operationText;
  if (IsSmallLetter(message[0]) && operation != 0 &&
      LoadAddInString(operation, &operationText)) {
    std::string couldNot;
    std::string because;
    LoadAddInString(kCouldNotString, &couldNot);
    LoadAddInString(kBecauseString, &because);
    message = couldNot + operationText + because + message;
  }
  if (message.back() != '.') message += '.';
  return message;
}

void ReportAddInError(FailureCode code, int32_t operation) {
  ShowHostAlert(ComposeFailureMessage(code, operation));
}

}  // namespace tolvex
