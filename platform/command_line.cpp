/*
 * Goes over the arguments in two separate passes: ReadProgramOptions looks only at options and
 * settles what the program is to do, while ParseCommandLine skips the options and requests the
 * opening of the named files. Both stop recognising options at a lone "--".
 */
#include "platform/command_line.h"

#include <string>
#include <vector>

#include "foundation/file_specs.h"
#include "platform/shell_state.h"

namespace korvel {

namespace {

// After the document, "/pt" names the printer, its driver and its port.
constexpr size_t kPrintToOperands = 4;

constexpr const char* kEndOfOptions = "--";

// Two hyphens are needed, so "-x" counts as a file name.
bool IsOption(const std::string& argument) {
  return argument.starts_with("--") && argument != kEndOfOptions;
}

}  // namespace

ProgramOptions ReadProgramOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  for (const std::string& argument : arguments) {
    if (argument == kEndOfOptions) break;
    if (!IsOption(argument)) continue;
    if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--help" || argument == "--version") {
      // The first of --help and --version wins; a later one does not replace it.
      if (options.action == ProgramAction::Run) {
        options.action =
            argument == "--help" ? ProgramAction::ShowUsage : ProgramAction::ShowVersion;
      }
    } else {
      // An unknown option overrides help and version even when they came first, and ends the
      // reading, so the first such option is the one reported.
      options.action = ProgramAction::RefuseOption;
      options.refusedOption = argument;
      return options;
    }
  }
  return options;
}

std::string UsageText() {
  return "Usage: korvel [OPTION]... [FILE]\n"
         "Exploratory statistical data analysis. Opens FILE: a datafile (.kvl, or .opl as a\n"
         "read-only copy), an interchange file (.vsk) or a text file; without one, a new\n"
         "untitled datafile. When several files are named, the last one is opened; \"/p\"\n"
         "and \"/pt\" before a file are accepted and the file is only opened.\n"
         "\n"
         "Options:\n"
         "  --headless  run without a display, showing nothing\n"
         "  --help      print this help and exit\n"
         "  --version   print the version and exit\n"
         "  --          take every argument after it as a file\n";
}

std::string RefusedOptionText(const std::string& option) {
  return "korvel: unknown option " + option + " (korvel --help lists the options)\n";
}

void ParseCommandLine() {
  const std::vector<std::string>& arguments = GetShellState().commandLine;
  bool options = true;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is a marker; after it, a name beginning with two hyphens is requested
    // like any other file.
    if (options && argument == kEndOfOptions) {
      options = false;
      continue;
    }
    if (argument.empty() || argument == "/p" || (options && IsOption(argument))) continue;
    if (argument == "/pt") {
      if (i + 1 < arguments.size() && !arguments[i + 1].empty()) {
        RequestOpenPath(kOpenAsDocument, arguments[i + 1]);
      }
      // With "/pt" at index 0 the document is at 1 and the operands run to 4; the loop's own step
      // then goes on to 5. With fewer arguments i passes the end and the loop stops.
      i += kPrintToOperands;
      continue;
    }
    RequestOpenPath(kOpenAsDocument, argument);
  }
}

}  // namespace korvel
