#pragma once
// Common dialogs of the system (file choosers, print) and their error reporting.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel::os {

// One entry of a file chooser's type list: the name shown and its patterns, several
// separated by ';' ("*.kvl;*.opl").
struct FileFilter {
  std::string name;
  std::string patterns;
};

struct OpenFileRequest {
  std::vector<FileFilter> filters;
  size_t selectedFilter = 0;  // index into filters
  bool hideReadOnlyBox = true;
  bool mustExist = true;      // only an existing folder and file can be chosen
};

// The modal Open dialog, owned by the main window. The chosen path (UTF-8), or nullopt when
// the user cancelled or the dialog failed; CommonDialogError then tells which.
std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request);

// The extended error of the last common dialog: 0 when the user cancelled it, 4104 when
// there is no default printer.
uint32_t CommonDialogError();

}  // namespace korvel::os
