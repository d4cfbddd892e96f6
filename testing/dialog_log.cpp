/*
 * Reads the headless backend's dialog and message box logs back as plain text, leaving both as
 * they are until ClearAlertLogs empties them.
 */
#include "testing/dialog_log.h"

#include "os/headless/headless.h"
#include "platform/dialog_templates.h"

namespace korvel {

std::vector<std::string> ProblemAlertTexts() {
  std::vector<std::string> texts;
  for (const os::DialogRunRecord& run : os::Headless().Dialogs().Log()) {
    // Skipping runs without a snapshot keeps front() off an empty list.
    if (run.templateId == kProblemAlertTemplate && run.made && !run.snapshots.empty()) {
      texts.push_back(run.snapshots.front().Item(3).text);
    }
  }
  return texts;
}

std::string LastProblemAlertText() {
  std::vector<std::string> texts = ProblemAlertTexts();
  return texts.empty() ? std::string() : texts.back();
}

std::string LastAlertText() {
  std::string alert = LastProblemAlertText();
  // An earlier Problem alert wins over a later message box.
  if (!alert.empty()) return alert;
  const auto& boxes = os::Headless().MessageBoxLog();
  return boxes.empty() ? std::string() : boxes.back().text;
}

void ClearAlertLogs() {
  os::Headless().Dialogs().ClearLog();
  os::Headless().ClearMessageBoxLog();
}

}  // namespace korvel
