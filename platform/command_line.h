#pragma once
// The program's arguments: its options, read before anything starts, and the documents named
// on the command line, kept by ProgramEntry.

#include <string>
#include <vector>

namespace korvel {

// What the options ask of the program. Options begin with "--"; a lone "--" ends them, so
// that every argument after it is a path.
enum class ProgramAction { Run, ShowUsage, ShowVersion, RefuseOption };

struct ProgramOptions {
  ProgramAction action = ProgramAction::Run;
  bool headless = false;
  std::string refusedOption;  // the first option the program does not know
};

// The first --help or --version wins over what follows it; an unknown option is refused
// wherever it stands.
ProgramOptions ReadProgramOptions(const std::vector<std::string>& arguments);
// What --help prints: the options and the file the program opens.
std::string UsageText();
// The one line an unknown option is refused with.
std::string RefusedOptionText(const std::string& option);

// Requests the last path among the arguments. "/p" (print) is skipped, so a printed document
// is only opened; "/pt" (print to) takes its first operand as the path and skips the printer,
// driver and port after it; an option is skipped; every other non-empty argument is a path.
void ParseCommandLine();

}  // namespace korvel
