/*
 * Finds the help page from the place the running library was loaded from, checks that it is there
 * and hands it to the desktop to open. Each failure on the way ends in one alert.
 */
#include "addin/help.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "addin/dialogs.h"
#include "addin/error_report.h"
#include "addin/shell_open.h"
#include "addin/system_files.h"

namespace tolvex {

std::string HelpPathFor(const std::string& libraryPath) {
  const size_t nameStart = libraryPath.size() - LastPathComponent(libraryPath).size();
  // The last dot counts only inside the file name: "/opt/v1.2/tool" has its dot in a folder and
  // becomes "/opt/v1.2/tool.html". A name that merely starts with a dot keeps it all.
  const size_t dot = libraryPath.rfind('.');
  const std::string stem =
      dot != std::string::npos && dot > nameStart ? libraryPath.substr(0, dot) : libraryPath;
  return stem + ".html";
}

FailureCode GetHelpFilePath(std::string* path) {
  Dl_info info{};
  // Looking up this function's own address yields the library that contains it, not the host
  // program.
  if (dladdr(reinterpret_cast<const void*>(&GetHelpFilePath), &info) == 0 ||
      info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
    return kGeneralFailure;
  }
  std::string library = info.dli_fname;
  if (FailureCode failure = MakeAbsolutePath(&library); failure != kNoFailure) return failure;
  *path = HelpPathFor(library);
  return kNoFailure;
}

void ShowAddInHelp(uint32_t window) {
  std::string path;
  if (FailureCode failure = GetHelpFilePath(&path); failure != kNoFailure) {
    ReportAddInError(failure);
    return;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    ReportAddInError(kHelpMissingString);
    return;
  }
  const bool arrow = InstallArrowCursor(window);
  const FailureCode failure = OpenWithDesktop(path);
  if (arrow) RemoveArrowCursor(window);
  if (failure != kNoFailure) ReportAddInError(failure);
}

}  // namespace tolvex
