#include "platform/message_boxes.h"

#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "foundation/text_encoding.h"
#include "os/window.h"

namespace korvel {

namespace {

constexpr int kGeneralMessageList = 17;

// The texts are Mac Roman; the os layer shows UTF-8.
std::string MessageText(const std::string& text) {
  return MacRomanToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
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

// The Problem alert's own dialog comes with the dialog templates; until then it is a stop
// box, and its Help button is not offered.
void ShowAlertWithHelp(const std::string& text, int /*helpTopic*/) { ShowStopMessage(text); }

void AlertAndStop(const std::string& text, int helpTopic) {
  if (ErrorPending()) return;
  ShowAlertWithHelp(text, helpTopic);
  PostError(kAlertAlreadyShown);
}

void AlertGeneralMessage(int item) { AlertAndStop(ListedText(kGeneralMessageList, item), -1); }

int AskYesNoDialog(const std::string& text) { return AskYesNo(text) ? 2 : 1; }

}  // namespace korvel
