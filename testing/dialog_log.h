#pragma once
// What the headless backend's dialogs showed, read back for tests.

#include <string>
#include <vector>

namespace korvel {

// The texts of the Problem alerts shown, in order (their item 3, UTF-8).
std::vector<std::string> ProblemAlertTexts();
// The last one's, empty when none was shown.
std::string LastProblemAlertText();
// The text of the last alert of either kind: a Problem alert or, when none was shown, the
// last message box. Tests clear both logs first.
std::string LastAlertText();
void ClearAlertLogs();

}  // namespace korvel
