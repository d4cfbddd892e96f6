// Korvel: picks the os backend, then runs start-up, the main loop and shut-down.

#include <cstdio>
#include <cstring>

#include "os/backend.h"
#include "os/headless/headless.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  }
  // The desktop backend comes later; until then every run is headless and ends as soon as
  // nothing is left to do.
  if (!headless) std::puts("Korvel has no window yet: it starts, runs headless and exits.");
  korvel::os::UseBackend(korvel::os::MakeHeadlessBackend());
  return korvel::ProgramEntry();
}
