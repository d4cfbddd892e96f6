#include "addin/shell_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "addin/system_files.h"

namespace tolvex {

namespace {

constexpr char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// What the started program inherits of the host: no blocked signals, no ignored ones, a
// session of its own; only async-signal-safe calls, between fork and exec.
void PrepareChild() {
  setsid();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &standard, nullptr);
  }
}

void ReportChildError(int fd) {
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(fd, &error, sizeof error);
}

}  // namespace

std::string FindOnPath(std::string_view program) {
  const char* variable = std::getenv("PATH");
  const std::string_view folders = variable != nullptr ? variable : kDefaultPath;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t colon = folders.find(':', start);
    if (colon == std::string_view::npos) colon = folders.size();
    std::string folder(folders.substr(start, colon - start));
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + std::string(program);
    if (IsExecutableFile(candidate)) return candidate;
    start = colon + 1;
  }
  return {};
}

FailureCode StartDetached(const std::string& program, const std::string& argument) {
  // Everything the children need is made before the fork.
  char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                       nullptr};
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kGeneralFailure;
  const pid_t middle = fork();
  if (middle < 0) {
    close(report[0]);
    close(report[1]);
    return kGeneralFailure;
  }
  if (middle == 0) {
    close(report[0]);
    const pid_t child = fork();
    if (child < 0) {
      ReportChildError(report[1]);
      _exit(1);
    }
    if (child == 0) {
      PrepareChild();
      execve(program.c_str(), arguments, environ);
      ReportChildError(report[1]);
      _exit(127);
    }
    _exit(0);
  }
  close(report[1]);
  // The middle child ends at once; a host that reaps every child may have taken it already.
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // The report's end closes when the program has started; an error number says it has not.
  int error = 0;
  ssize_t n = 0;
  do {
    n = read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  return n == 0 ? kNoFailure : kGeneralFailure;
}

FailureCode OpenWithDesktop(const std::string& path) {
  std::string absolute = path;
  if (FailureCode failure = MakeAbsolutePath(&absolute); failure != kNoFailure) return failure;
  const std::string opener = FindOnPath(kDesktopOpener);
  if (opener.empty()) return kGeneralFailure;
  return StartDetached(opener, absolute);
}

FailureCode OpenWithShell(const std::string& path) {
  if (!HasInterchangeExtension(path)) return kNoAssociation;
  return OpenWithDesktop(path);
}

}  // namespace tolvex
