/*
 * Runs both readers of the argument list over tables of cases: which path ends up requested, and
 * which action, flag and refused option come out. ParseCommandLine takes its input from the shell
 * state and leaves its result in the file state, so a helper fills the one and reads the other.
 * ReadProgramOptions is handed its list directly. The table loops print the arguments in brackets
 * on a mismatch, which keeps blanks and empty arguments visible.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file_specs.h"
#include "platform/shell_state.h"

namespace korvel {
namespace {

// The path requested, or "" when nothing is.
std::string RequestedAfterParsing(std::vector<std::string> arguments) {
  MutableShellState().commandLine = std::move(arguments);
  // Shell and file state carry over from case to case, so the former document is let go before the
  // new arguments are parsed.
  DisposeCurrentDocumentSpec();
  ParseCommandLine();
  if (!GetFileState().openRequested) return {};
  EXPECT_EQ(GetFileState().requestMode, kOpenAsDocument);
  return FileSpecPath(GetFileState().currentDocumentSpec);
}

TEST(ParseCommandLine, RequestsTheLastPathAmongTheArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::string requested;
  };
  // The last path wins even across the "--": in the final case a.kvl is a path, then "--headless"
  // becomes one too and replaces it.
  const Case cases[] = {
      {{}, ""},
      {{"/home/ann/my data.kvl"}, "/home/ann/my data.kvl"},  // an absolute path, blanks and all
      {{"/p", "/srv/survey.kvl"}, "/srv/survey.kvl"},       // printing only opens
      {{"/pt", "/srv/survey.kvl", "Office", "winspool", "LPT1:"}, "/srv/survey.kvl"},
      {{"/pt"}, ""},
      {{"/p"}, ""},
      {{"first.kvl", "second.kvl"}, "second.kvl"},
      {{"--headless", "/srv/a.vsk"}, "/srv/a.vsk"},
      {{"/srv/a.vsk", "--headless"}, "/srv/a.vsk"},
      {{""}, ""},
      {{"/q", "/pp"}, "/pp"},  // anything but the two switches is a path
      {{"\"quoted\".kvl"}, "\"quoted\".kvl"},
      {{"--", "--odd name.kvl"}, "--odd name.kvl"},  // after "--" every argument is a path
      {{"a.kvl", "--", "--headless"}, "--headless"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(RequestedAfterParsing(c.arguments), c.requested) << shown;
  }
}

TEST(ReadProgramOptions, KnowsItsOptionsAndRefusesOthers) {
  struct Case {
    std::vector<std::string> arguments;
    ProgramAction action;
    bool headless;
    std::string refused;
  };
  // Refusal outranks the first action: "--help" followed by "--Help" is refused, which also shows
  // that case matters. The headless flag is kept beside another action, as with "--headless" and
  // "--version".
  const Case cases[] = {
      {{}, ProgramAction::Run, false, ""},
      {{"a.kvl", "/p"}, ProgramAction::Run, false, ""},
      {{"--headless", "a.kvl"}, ProgramAction::Run, true, ""},
      {{"--help"}, ProgramAction::ShowUsage, false, ""},
      {{"--version", "--help"}, ProgramAction::ShowVersion, false, ""},
      {{"--headless", "--version"}, ProgramAction::ShowVersion, true, ""},
      {{"--frobnicate", "a.kvl"}, ProgramAction::RefuseOption, false, "--frobnicate"},
      {{"--help", "--Help"}, ProgramAction::RefuseOption, false, "--Help"},
      {{"--headless=yes"}, ProgramAction::RefuseOption, false, "--headless=yes"},
      {{"-h"}, ProgramAction::Run, false, ""},  // a path, as every argument but the options
      {{"--", "--help"}, ProgramAction::Run, false, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    const ProgramOptions options = ReadProgramOptions(c.arguments);
    EXPECT_EQ(options.action, c.action) << shown;
    EXPECT_EQ(options.headless, c.headless) << shown;
    EXPECT_EQ(options.refusedOption, c.refused) << shown;
  }
  // The first newline must also be the last character, so the text is a single line that brings
  // its own end.
  EXPECT_EQ(RefusedOptionText("--x").find('\n'), RefusedOptionText("--x").size() - 1);
}

TEST(ParseCommandLine, TheArgumentsOutliveTheShellsReset) {
  MutableShellState().commandLine = {"/srv/a.kvl"};
  ResetShellState();
  EXPECT_EQ(GetShellState().commandLine, std::vector<std::string>{"/srv/a.kvl"});
}

}  // namespace
}  // namespace korvel
