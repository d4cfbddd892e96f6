/*
 * Keeps one global error state and the task that reports it. A post sets the pending flag and
 * code, then queues the report task; while an error is pending, later posts leave its code alone.
 * The variants for errno, dialogs and cancelling all end in PostError or PostSystemError.
 * ClearError ends the cycle and keeps the code as the last reported one.
 */
#include "foundation/error_state.h"

#include <cerrno>

#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "os/dialog.h"
#include "os/window.h"

namespace korvel {

namespace {

constexpr TaskLevel kErrorReportLevel = 24;
constexpr uint32_t kDialogCancelled = 0;
constexpr uint32_t kNoDefaultPrinter = 4104;

ErrorState state;
Upcall<void()> showErrorAtOnce{DoNothing};

}  // namespace

const ErrorState& GetErrorState() { return state; }

void RestoreErrorState(const ErrorState& saved) {
  state = saved;
  // A restored state with no error must not leave a report queued for the error just dropped.
  if (!state.errorPending) ClearTask(kErrorReportLevel);
}

void WithdrawError() {
  ErrorState withdrawn;
  withdrawn.lastReportedCode = state.lastReportedCode;
  RestoreErrorState(withdrawn);
}

void PostError(ErrorCode code) {
  if (state.errorPending) return;
  state.errorPending = true;
  state.errorCode = code;
  PostTask(kErrorReportLevel);
}

bool PostErrorIf(bool failed, ErrorCode code) {
  if (!failed) return true;
  PostError(code);
  return false;
}

bool ErrorPending() { return state.errorPending; }

bool PollErrorPending() {
  // The pump runs before the flag is read, so an error posted while it runs is seen by this same
  // call.
  MessagePump().pollOncePerTick();
  return state.errorPending;
}

bool PollUserCancel() {
  MessagePump().pollOncePerTick();
  return state.userCancel;
}

void PostUserCancel() {
  // Set apart from the post, which changes nothing when another error is pending; the cancel is
  // still recorded.
  state.userCancel = true;
  PostError(kUserCancelled);
}

void PostSystemError(uint16_t number) {
  if (number == 0 || state.errorPending) return;
  state.errorPending = true;
  state.errorCode = kSystemError;
  state.systemErrorNumber = number;
  PostTask(kErrorReportLevel);
}

void PostLastSystemError() {
  int number = errno;
  uint16_t low = static_cast<uint16_t>(number & 0xFFFF);
  // An errno of 0x10000 has zero low bits, which PostSystemError would ignore, so it becomes
  // 65535.
  PostSystemError(low == 0 ? kUnknownSystemErrorNumber : low);
}

void PostDialogBoxError() {
  uint32_t error = os::CommonDialogError();
  if (error == kDialogCancelled || error == kNoDefaultPrinter) return;
  PostSystemError(static_cast<uint16_t>(error & 0xFFFF));
}

void PostUnknownSystemError() { PostSystemError(kUnknownSystemErrorNumber); }

void NoteSystemErrorFile(const std::string& path) {
  if (!state.errorPending || state.errorCode != kSystemError) return;
  if (state.systemErrorFile.empty()) state.systemErrorFile = path;
}

void RaiseListedError(uint16_t messageNumber) {
  state.listedErrorNumber = messageNumber;
  PostError(kListedError);
}

void ClearError() {
  state.lastReportedCode = state.errorCode;
  state.errorPending = false;
  state.userCancel = false;
  state.errorCode = 0;
  state.systemErrorNumber = 0;
  state.systemErrorFile.clear();
  ClearTask(kErrorReportLevel);
}

void ClearLastErrorCode() { state.lastReportedCode = 0; }

void ResetErrorState() { state = ErrorState{}; }

Upcall<void()>& ShowErrorAtOnceUpcall() { return showErrorAtOnce; }

void ReportErrorAtOnce() {
  if (!state.errorPending) return;
  // Shown before clearing, because the clear wipes the code and the file name.
  showErrorAtOnce();
  ClearError();
}

void SoundBeep() {
  if (!os::Beep()) PostLastSystemError();
}

}  // namespace korvel
