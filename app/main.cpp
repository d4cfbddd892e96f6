// Korvel: reads its options, picks the os backend, then runs start-up, the main loop and
// shut-down.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "os/backend.h"
#include "os/gtk/gtk_backend.h"
#include "os/headless/headless.h"
#include "platform/command_line.h"
#include "startup/startup.h"

namespace {

// The status of a command line the program refuses, as other programs answer one.
constexpr int kUsageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const korvel::ProgramOptions options = korvel::ReadProgramOptions(arguments);
  switch (options.action) {
    case korvel::ProgramAction::ShowUsage:
      std::fputs(korvel::UsageText().c_str(), stdout);
      return 0;
    case korvel::ProgramAction::ShowVersion:
      std::printf("%s\n", korvel::ProgramVersionLine().c_str());
      return 0;
    case korvel::ProgramAction::RefuseOption:
      std::fputs(korvel::RefusedOptionText(options.refusedOption).c_str(), stderr);
      return kUsageStatus;
    case korvel::ProgramAction::Run:
      break;
  }
  std::unique_ptr<korvel::os::Backend> backend;
  if (!options.headless) {
    backend = korvel::os::MakeGtkBackend();
    if (!backend) {
      std::fputs("korvel: no display (DISPLAY, WAYLAND_DISPLAY); running headless, which shows "
                 "nothing\n",
                 stderr);
    }
  }
  if (!backend) backend = korvel::os::MakeHeadlessBackend();
  korvel::os::UseBackend(std::move(backend));
  return korvel::ProgramEntry(std::move(arguments));
}
