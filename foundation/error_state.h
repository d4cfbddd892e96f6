#pragma once
// The one global error state. A failure is posted here and the failing routine returns its
// plain failure flag; the first code posted wins until the error report has run.

#include <cstdint>
#include <string>

#include "foundation/hooks.h"

namespace korvel {

using ErrorCode = uint16_t;

inline constexpr ErrorCode kSystemError = 512;
inline constexpr ErrorCode kUserCancelled = 700;
inline constexpr ErrorCode kAlertAlreadyShown = 701;
// "That command has not been implemented yet.": a command, or a kind of object, whose owner
// is not built.
inline constexpr ErrorCode kUnavailableCommandError = 702;
inline constexpr ErrorCode kOutOfMemory = 710;
inline constexpr ErrorCode kInternalInconsistency = 712;
inline constexpr ErrorCode kListedError = 751;
inline constexpr uint16_t kUnknownSystemErrorNumber = 65535;

struct ErrorState {
  bool errorPending = false;
  bool userCancel = false;
  uint16_t systemErrorNumber = 0;
  // The file the failed system call was about (UTF-8), so that its alert can name it.
  std::string systemErrorFile;
  uint16_t listedErrorNumber = 0;  // the item of string list 19 that error 751 shows
  ErrorCode errorCode = 0;
  ErrorCode lastReportedCode = 0;
};

const ErrorState& GetErrorState();
// Puts back a state taken with GetErrorState, for a routine that retries an operation
// whose first failure is not a failure of the routine: the error it posted is withdrawn.
void RestoreErrorState(const ErrorState& saved);
// Takes back a pending error as if it had never been posted; the last reported code stays.
void WithdrawError();

void PostError(ErrorCode code);
bool PostErrorIf(bool failed, ErrorCode code);
bool ErrorPending();
bool PollErrorPending();
bool PollUserCancel();
void PostUserCancel();
void PostSystemError(uint16_t number);
void PostLastSystemError();
void PostDialogBoxError();
void PostUnknownSystemError();
// Names the file of a pending system error that names none yet; a later, outer caller
// that knows only the document's path does not replace the file the call itself named.
void NoteSystemErrorFile(const std::string& path);
// Remembers the item of string list 19 and posts error 751, whose alert shows it.
void RaiseListedError(uint16_t messageNumber);
void ClearError();
void ClearLastErrorCode();
void ResetErrorState();
void SoundBeep();

// A failure inside a dialog that goes on (its Help button) is shown at once and cleared: left
// pending, it would stop the work the dialog's OK then starts. The error report's owner shows it.
Upcall<void()>& ShowErrorAtOnceUpcall();
void ReportErrorAtOnce();

}  // namespace korvel
