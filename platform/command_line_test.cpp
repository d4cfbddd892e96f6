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
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(RequestedAfterParsing(c.arguments), c.requested) << shown;
  }
}

TEST(ParseCommandLine, TheArgumentsOutliveTheShellsReset) {
  MutableShellState().commandLine = {"/srv/a.kvl"};
  ResetShellState();
  EXPECT_EQ(GetShellState().commandLine, std::vector<std::string>{"/srv/a.kvl"});
}

}  // namespace
}  // namespace korvel
