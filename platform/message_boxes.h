#pragma once
// The program's message boxes and the small alerts of the shell. Texts are Mac Roman.

#include <cstdint>
#include <string>

namespace korvel {

// The text of a string-list item.
std::string ListedText(int list, int item);

void ShowStopMessage(const std::string& text);
void ShowListedMessage(int list, int item);
void ShowListedMessagePair(int list, int item, int secondItem);
bool AskYesNo(const std::string& text);

// The Problem alert; a help topic of -1 hides its Help button.
void ShowAlertWithHelp(const std::string& text, int helpTopic);
// Only while no error is pending: the Problem alert, then error 701, which stops the
// operation in progress without a second alert.
void AlertAndStop(const std::string& text, int helpTopic);
// AlertAndStop with an item of string list 17 and no Help.
void AlertGeneralMessage(int item);
// The two-button question "YesNo": 1 for No, 2 for Yes.
int AskYesNoDialog(const std::string& text);

}  // namespace korvel
