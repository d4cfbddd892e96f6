#include "platform/command_line.h"

#include <string>
#include <vector>

#include "foundation/file_specs.h"
#include "platform/shell_state.h"

namespace korvel {

namespace {

// After the document, "/pt" names the printer, its driver and its port.
constexpr size_t kPrintToOperands = 4;

}  // namespace

void ParseCommandLine() {
  const std::vector<std::string>& arguments = GetShellState().commandLine;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty() || argument == "/p" || argument.starts_with("--")) continue;
    if (argument == "/pt") {
      if (i + 1 < arguments.size() && !arguments[i + 1].empty()) {
        RequestOpenPath(kOpenAsDocument, arguments[i + 1]);
      }
      i += kPrintToOperands;
      continue;
    }
    RequestOpenPath(kOpenAsDocument, argument);
  }
}

}  // namespace korvel
