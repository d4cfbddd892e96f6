#pragma once
// The documents named on the command line: the program's arguments, kept by ProgramEntry.

namespace korvel {

// Requests the last path among the arguments. "/p" (print) is skipped, so a printed document
// is only opened; "/pt" (print to) takes its first operand as the path and skips the printer,
// driver and port after it; an argument beginning "--" is an option of ours; every other
// non-empty argument is a path.
void ParseCommandLine();

}  // namespace korvel
