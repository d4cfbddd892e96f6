#include "addin/send_columns.h"

#include "addin/error_report.h"
#include "addin/interchange_file.h"
#include "addin/selection.h"
#include "addin/send_dialog.h"
#include "addin/send_state.h"
#include "addin/shell_open.h"

namespace tolvex {

FailureCode SendColumns(int32_t flags) {
  SendState& state = GetSendState();
  SetFirstRowHoldsNames((flags & kFirstRowHoldsData) == 0);
  state.merge = (flags & kMergeIntoFile) != 0;
  DetectColumnKinds();
  FailureCode failure = kNoFailure;
  if ((flags & kShowSendDialog) != 0) {
    // The dialog opens what its Send writes and shows its own failures; opening here too would
    // hand Korvel the same data twice.
    RunSendDialog();
    return kNoFailure;
  }
  failure = WriteInterchangeFile();
  if (failure == kNoFailure && (flags & kDoNotOpen) == 0 && !state.outputFileName.empty()) {
    failure = OpenWithShell(state.outputFileName);
  }
  if (failure != kNoFailure && (flags & kShowNoAlert) == 0) {
    ReportAddInError(failure, kTransferDataString);
  }
  return failure;
}

}  // namespace tolvex
