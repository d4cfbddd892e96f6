#pragma once
// Child processes of the GTK tests, as other programs on the desktop: started with the
// environment changed, their output read, waited for with a bound.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace korvel::os {

struct Finished {
  bool exited = false;
  int status = -1;
  std::string output;
};

// Starts the program with the environment changed: "NAME=value" sets, "NAME" unsets. Its
// standard output, and its standard error when asked, go to the pipe handed back.
pid_t Spawn(const std::vector<std::string>& words, const std::vector<std::string>& changes,
            int* outputFd, bool withErrors = false);
// Reads the output to its end, then waits for the child; kills it after the timeout.
Finished WaitFor(pid_t child, int outputFd, int timeoutMs);
Finished RunToEnd(const std::vector<std::string>& words);
// Reads the child's output until it holds a whole line, calling pump between reads, so that
// this process keeps serving what the child asks of it meanwhile. False after the timeout or
// at the end of the output; the line is handed back without its LF.
bool ReadLineWhilePumping(int outputFd, const std::function<void()>& pump, int timeoutMs,
                          std::string* line);

}  // namespace korvel::os
