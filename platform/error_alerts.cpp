/*
 * Turns the pending error into one alert and notices errors that follow each other quickly.
 * ReportErrorTask drives it: clean-up, then ShowPendingError, which looks the code up in kAlerts
 * and picks the way to show it, then ClearError, then the run count. Texts come from the string
 * lists, the error state or PostTextError, which keeps its text here until the alert takes it. The
 * run count and its start tick live in the same state from one report to the next.
 */
#include "platform/error_alerts.h"
#include "platform/special_commands.h"

#include <array>
#include <cstring>
#include <vector>

#include "foundation/list_messages.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "foundation/text_encoding.h"
#include "foundation/windows_text.h"
#include "platform/event_queue.h"
#include "platform/message_boxes.h"
#include "platform/version_text.h"
#include "store/block_store.h"

namespace korvel {

namespace {

// Measured from the error that opened the run, not from the latest one, and inclusive: an error
// 900 ticks after it still counts, one 901 ticks after it opens a new run.
constexpr uint32_t kRepeatedErrorWindowTicks = 900;
// The count must exceed this. The opening error counts 0 and the next five count 1 to 5, so the
// question comes at the sixth.
constexpr uint16_t kRepeatedErrorsBeforeQuestion = 4;

enum class AlertKind : uint8_t {
  Nothing,
  Beep,
  SystemError,
  Listed,       // a stop box with one item, or two joined by a blank
  FileProblem,  // "The operation could not be completed, because " + list 38 item + "."
  ListedError,  // list 19 at the remembered item, in the Problem alert
  KeptText,     // the text PostTextError kept, in the Problem alert; nothing without one
  SyntaxError,  // the syntax-error dialog of the pending record
  Unknown,
};

struct AlertEntry {
  ErrorCode code;
  AlertKind kind;
  int list;
  int item;
  int secondItem;
};

// Codes not listed show the unknown-error alert with the code. 738 shows list 43 item 1
// alone, as that list has no item 41.
constexpr std::array kAlerts = {
    AlertEntry{512, AlertKind::SystemError, 0, 0, 0},
    AlertEntry{700, AlertKind::Beep, 0, 0, 0},
    AlertEntry{701, AlertKind::KeptText, 0, 0, 0},
    AlertEntry{702, AlertKind::Listed, 32, 17, 0},
    AlertEntry{707, AlertKind::FileProblem, 38, 22, 0},
    AlertEntry{708, AlertKind::FileProblem, 38, 3, 0},
    AlertEntry{709, AlertKind::SyntaxError, 0, 0, 0},
    AlertEntry{710, AlertKind::FileProblem, 38, 1, 0},
    AlertEntry{712, AlertKind::FileProblem, 38, 11, 0},
    AlertEntry{713, AlertKind::FileProblem, 38, 11, 0},
    AlertEntry{714, AlertKind::FileProblem, 38, 12, 0},
    AlertEntry{715, AlertKind::FileProblem, 38, 13, 0},
    AlertEntry{716, AlertKind::Nothing, 0, 0, 0},
    AlertEntry{717, AlertKind::Listed, 32, 2, 0},
    AlertEntry{718, AlertKind::Listed, 32, 3, 0},
    AlertEntry{719, AlertKind::Listed, 28, 24, 0},
    AlertEntry{720, AlertKind::Listed, 27, 2, 3},
    AlertEntry{721, AlertKind::Listed, 27, 2, 4},
    AlertEntry{722, AlertKind::Listed, 27, 26, 0},
    AlertEntry{723, AlertKind::Listed, 27, 2, 22},
    AlertEntry{724, AlertKind::Listed, 32, 6, 0},
    AlertEntry{725, AlertKind::Listed, 32, 7, 0},
    AlertEntry{726, AlertKind::Listed, 32, 8, 0},
    AlertEntry{728, AlertKind::Listed, 32, 10, 0},
    AlertEntry{729, AlertKind::Listed, 32, 11, 0},
    AlertEntry{730, AlertKind::Listed, 32, 16, 0},
    AlertEntry{731, AlertKind::Listed, 29, 1, 2},
    AlertEntry{732, AlertKind::Listed, 29, 1, 3},
    AlertEntry{733, AlertKind::Listed, 29, 1, 4},
    AlertEntry{734, AlertKind::Listed, 43, 1, 37},
    AlertEntry{735, AlertKind::Listed, 43, 1, 38},
    AlertEntry{736, AlertKind::Listed, 43, 1, 39},
    AlertEntry{737, AlertKind::Listed, 43, 1, 40},
    AlertEntry{738, AlertKind::Listed, 43, 1, 0},
    AlertEntry{739, AlertKind::FileProblem, 38, 20, 0},
    AlertEntry{740, AlertKind::Listed, 28, 25, 0},
    AlertEntry{742, AlertKind::Nothing, 0, 0, 0},
    AlertEntry{744, AlertKind::FileProblem, 38, 21, 0},
    AlertEntry{746, AlertKind::Listed, 32, 1, 0},
    AlertEntry{751, AlertKind::ListedError, 19, 0, 0},
    AlertEntry{752, AlertKind::Listed, 32, 23, 0},
    AlertEntry{753, AlertKind::Listed, 32, 24, 0},
    AlertEntry{800, AlertKind::Listed, 27, 7, 0},
};

constexpr std::array<ErrorCode, 10> kInputProblemCodes = {702, 711, 714, 717, 718,
                                                          724, 725, 726, 727, 800};

AlertState state;
Hook<> errorCleanUp;
Upcall<void()> showSyntaxError{[] {}};

AlertEntry AlertFor(ErrorCode code) {
  for (const AlertEntry& entry : kAlerts) {
    if (entry.code == code) return entry;
  }
  return AlertEntry{code, AlertKind::Unknown, 0, 0, 0};
}

std::string UnknownErrorText(int16_t number) {
  return ListedText(38, 15) + std::to_string(number);
}

}  // namespace

const AlertState& GetAlertState() { return state; }

void PostTextError(const CountedString& text, int16_t helpTopic) {
  // Checked before anything is stored, so that the text and topic of an earlier 701 still waiting
  // for its alert are not replaced.
  if (ErrorPending()) return;
  const std::span<const uint8_t> chars = CountedText(text);
  state.keptText = std::string(chars.begin(), chars.end());
  state.keptTopic = helpTopic;
  PostError(kKeptTextError);
}
// Clears the hook and the upcall too, so their owners have to wire themselves again after a reset.
void ResetAlertState() {
  state = AlertState{};
  errorCleanUp.Clear();
  showSyntaxError.Clear();
}

Upcall<void()>& ShowSyntaxErrorUpcall() { return showSyntaxError; }

void ErrorCleanUp() {
  ClearPendingUpdates();
  DropAllQueuedEvents();
  errorCleanUp.Tell();
}

Hook<>& ErrorCleanUpHook() { return errorCleanUp; }

// Item 12 names the largest case count and the program. Item 20 (error 739) names its
// subject with ^0 too, which can only be the program, so it gets the same version text.
void ShowFileProblem(int item) {
  CountedString reason;
  CountedString version;
  VersionText(&version);
  if (item == 12) {
    CountedString largest;
    CountedFromCString(&largest, "2147483647");
    ComposeListMessage2(38, 12, largest, version, &reason);
  } else if (item == 20) {
    ComposeListMessage(38, 20, version, &reason);
  } else {
    CopyListString(&reason, 38, static_cast<int16_t>(item));
  }
  CountedString text;
  CopyListString(&text, 38, 14);
  AppendCountedString(&text, reason);
  // Some reasons end a sentence of their own ("... and restart."): no second full stop.
  const std::span<const uint8_t> said = CountedText(reason);
  // An empty reason still gets its full stop, and testing for it first keeps back() from being
  // called on an empty span, which is undefined.
  if (said.empty() || said.back() != '.') AppendListString(&text, 70, 20);
  auto chars = CountedText(text);
  ShowAlertWithHelp(std::string(chars.begin(), chars.end()), -1);
}

// The cast shows codes above 32767 as negative numbers: 40000 - 65536 gives "ID = -25536".
void ShowUnknownErrorAlert(ErrorCode code) {
  ShowAlertWithHelp(UnknownErrorText(static_cast<int16_t>(code)), -1);
}

// The number alone tells a user nothing: what the system says of it, and the file it was
// about, follow in parentheses. The system's text is its untranslated one, as the rest of
// the alert is English.
void ShowSystemErrorAlert() {
  const ErrorState& error = GetErrorState();
  std::string text = UnknownErrorText(static_cast<int16_t>(error.systemErrorNumber));
  // strerrordesc_np returns null for a number it does not know, so such a number, like the unknown
  // one, appears without a description.
  const char* said = error.systemErrorNumber == kUnknownSystemErrorNumber
                         ? nullptr
                         : strerrordesc_np(error.systemErrorNumber);
  std::string detail = said == nullptr ? "" : said;
  if (!error.systemErrorFile.empty()) {
    if (!detail.empty()) detail += ": ";
    // The alert takes Mac Roman while the file name is held as UTF-8; appended unconverted, its
    // accented letters would come out garbled.
    const std::vector<uint8_t> file = Utf8ToMacRoman(error.systemErrorFile);
    detail.append(file.begin(), file.end());
  }
  // Number 2 with file /d/x.kvl ends in "ID = 2 (No such file or directory: /d/x.kvl)"; with
  // neither description nor file there are no parentheses.
  if (!detail.empty()) text += " (" + detail + ")";
  ShowAlertWithHelp(text, -1);
}

void ShowPendingError() {
  const ErrorState& error = GetErrorState();
  // ClearError leaves the code just reported in lastReportedCode, so the same error met again
  // stays silent until ClearLastErrorCode runs, as it does at a button press. ReportErrorTask
  // still counts the silent one towards the run.
  if (error.errorCode == error.lastReportedCode) return;
  AlertEntry alert = AlertFor(error.errorCode);
  switch (alert.kind) {
    case AlertKind::Nothing:
      break;
    case AlertKind::Beep:
      SoundBeep();
      break;
    case AlertKind::SystemError:
      ShowSystemErrorAlert();
      break;
    case AlertKind::Listed:
      ShowListedMessagePair(alert.list, alert.item, alert.secondItem);
      break;
    case AlertKind::FileProblem:
      ShowFileProblem(alert.item);
      break;
    case AlertKind::ListedError:
      ShowAlertWithHelp(ListedText(19, GetErrorState().listedErrorNumber), -1);
      break;
    case AlertKind::KeptText:
      if (state.keptText.has_value()) ShowAlertWithHelp(*state.keptText, state.keptTopic);
      // Forgotten once shown, so a later 701 posted without a text shows nothing.
      state.keptText.reset();
      break;
    case AlertKind::SyntaxError:
      ShowSyntaxErrorUpcall()();
      break;
    case AlertKind::Unknown:
      ShowUnknownErrorAlert(error.errorCode);
      break;
  }
}

void AskQuitAfterRepeatedErrors() {
  if (AskYesNoDialog(ListedText(70, 31)) != 2) return;
  // Cleared first, because the next call runs the quit at once and would otherwise still find the
  // flag set.
  ClearBlockStoreFileFlag();
  RunSpecialCommandNow(kQuitSpecialCommand);
}

void ReportErrorTask() {
  // Clean-up comes before the alert, so updates and events left from the failed work are gone by
  // the time a box opens. ClearError has to follow ShowPendingError, which still reads the code.
  ErrorCleanUp();
  ShowPendingError();
  ClearError();
  uint32_t now = CurrentTicks();
  // The unsigned difference stays right when the tick counter wraps: from 4294967000 to 100 it is
  // 396.
  if (now - state.repeatedErrorWindowStart <= kRepeatedErrorWindowTicks) {
    ++state.repeatedErrorCount;
    if (state.repeatedErrorCount > kRepeatedErrorsBeforeQuestion) {
      // The run's start is left as it is, so the next question comes after five more quick errors,
      // at the eleventh, if the 900 ticks have not run out by then.
      state.repeatedErrorCount = 0;
      AskQuitAfterRepeatedErrors();
    }
  } else {
    state.repeatedErrorCount = 0;
    state.repeatedErrorWindowStart = now;
  }
}

bool IsInputProblemError() {
  ErrorCode code = GetErrorState().errorCode;
  for (ErrorCode problem : kInputProblemCodes) {
    if (problem == code) return true;
  }
  return false;
}

}  // namespace korvel
