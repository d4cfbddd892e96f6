// Korvel: picks the os backend, then runs start-up, the main loop and shut-down.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "os/backend.h"
#include "os/gtk/gtk_backend.h"
#include "os/headless/headless.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  bool headless = false;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    arguments.emplace_back(argv[i]);
  }
  std::unique_ptr<korvel::os::Backend> backend;
  if (!headless) {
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
