/*
 * Shows messages and questions by two routes. Plain messages and the AskYesNo question are
 * converted from Mac Roman to UTF-8 and handed to the os message box, while the help alert and the
 * YesNo question run as template dialogs through RunModalDialog. A template dialog's handler
 * receives only the descriptor, so a derived record carries the text in and the user's choice out.
 * AlertAndStop ties the alert to the error state: it shows one only while no error is pending,
 * then posts an error itself.
 */
#include "platform/message_boxes.h"

#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/string_lists.h"
#include "foundation/text_encoding.h"
#include "os/window.h"
#include "platform/dialog_templates.h"
#include "platform/modal_dialogs.h"

namespace korvel {

namespace {

constexpr int kGeneralMessageList = 17;
constexpr int16_t kOkButton = 1;
constexpr int16_t kHelpButton = 2;
constexpr int16_t kAlertText = 3;
constexpr int16_t kNoButton = 1;
constexpr int16_t kYesButton = 2;
constexpr int16_t kQuestionText = 3;

// The texts are Mac Roman; the os layer shows UTF-8.
std::string MessageText(const std::string& text) {
  return MacRomanToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

CountedString Counted(const std::string& text) {
  CountedString counted;
  CountedFromBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &counted);
  return counted;
}

struct ProblemAlertRecord : DialogDescriptor {
  CountedString text;
  int helpTopic = -1;
  bool helpAsked = false;
};

// The cast is valid only because ShowAlertWithHelp installs this handler on a ProblemAlertRecord;
// a descriptor of another type must not use it.
void ProblemAlertHandler(DialogDescriptor& descriptor) {
  auto& alert = static_cast<ProblemAlertRecord&>(descriptor);
  if (alert.message == 0) {
    PutItemText(kAlertText, alert.text);
    if (alert.helpTopic == -1) ConcealItem(kHelpButton);
    return;
  }
  if (alert.item == kOkButton) {
    alert.end = true;
  } else if (alert.item == kHelpButton) {
    // The click is only noted here; ShowAlertWithHelp opens the help index after RunModalDialog
    // has returned and the alert is closed.
    alert.helpAsked = true;
    alert.end = true;
  }
}

struct YesNoRecord : DialogDescriptor {
  CountedString text;
  int answer = kNoButton;
};

void YesNoHandler(DialogDescriptor& descriptor) {
  auto& question = static_cast<YesNoRecord&>(descriptor);
  if (question.message == 0) {
    PutItemText(kQuestionText, question.text);
  } else if (question.item == kNoButton || question.item == kYesButton) {
    question.answer = question.item;
    question.end = true;
  }
}

}  // namespace

std::string ListedText(int list, int item) {
  return ListStringText(static_cast<int16_t>(list), static_cast<int16_t>(item));
}

void ShowStopMessage(const std::string& text) {
  os::ShowMessageBox(os::MessageBoxKind::StopOk, MessageText(text));
}

void ShowListedMessage(int list, int item) { ShowStopMessage(ListedText(list, item)); }

void ShowListedMessagePair(int list, int item, int secondItem) {
  std::string text = ListedText(list, item);
  // With a second item of 0 or less the first text stands alone and gets no trailing space.
  if (secondItem > 0) {
    text.push_back(' ');
    text.append(ListedText(list, secondItem));
  }
  ShowStopMessage(text);
}

bool AskYesNo(const std::string& text) {
  return os::ShowMessageBox(os::MessageBoxKind::WarningYesNo, MessageText(text)) ==
         os::MessageBoxAnswer::Yes;
}

void ShowAlertWithHelp(const std::string& text, int helpTopic) {
  ProblemAlertRecord alert;
  alert.templateId = kProblemAlertTemplate;
  alert.handler = ProblemAlertHandler;
  alert.text = Counted(text);
  alert.helpTopic = helpTopic;
  RunModalDialog(alert);
  if (alert.helpAsked && helpTopic != -1) OpenHelpIndex(static_cast<int16_t>(helpTopic), 0);
}

void AlertAndStop(const std::string& text, int helpTopic) {
  if (ErrorPending()) return;
  ShowAlertWithHelp(text, helpTopic);
  // Posted after the alert, so the next AlertAndStop finds an error pending and returns before
  // showing anything.
  PostError(kAlertAlreadyShown);
}

void AlertGeneralMessage(int item) { AlertAndStop(ListedText(kGeneralMessageList, item), -1); }

// A question that could not be asked, or that ended without an answer, is answered No: Yes
// may quit the program.
int AskYesNoDialog(const std::string& text) {
  YesNoRecord question;
  question.templateId = kYesNoTemplate;
  question.handler = YesNoHandler;
  question.text = Counted(text);
  RunModalDialog(question);
  return question.answer;
}

}  // namespace korvel
