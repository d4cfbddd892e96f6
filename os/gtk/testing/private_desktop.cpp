/*
 * Gives the process an X server and a fixed environment of its own, and takes the server and the
 * folder away at the end. Start makes the temporary folder, points the environment into it, forks
 * the server and waits on a pipe for the display number that goes into DISPLAY. The environment
 * belongs to the whole process and is not put back, so Start has to run before GTK opens a
 * display. The destructor goes by server_ and folder_, so it also clears up after a Start that
 * stopped halfway.
 */
#include "os/gtk/testing/private_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "os/system.h"

extern char** environ;

namespace korvel::os {

namespace {

// Bounds each wait for output from the server.
constexpr int kStartTimeoutMs = 20000;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = folders.find(':', start);
    // For "/usr/bin:/bin" the first end is 8, which gives "/usr/bin" and a start of 9. The next
    // find gives npos, and substr takes the rest.
    std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Reads the display number the server writes when it is ready to take clients.
bool ReadDisplayNumber(int fd, std::string* number) {
  std::string text;
  for (;;) {
    pollfd wait{fd, POLLIN, 0};
    int ready = poll(&wait, 1, kStartTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[32];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A pipe may deliver the number in pieces, so the text grows until the newline arrives.
    text.append(buffer, static_cast<size_t>(n));
    size_t end = text.find('\n');
    if (end != std::string::npos) {
      *number = text.substr(0, end);
      return !number->empty();
    }
  }
}

}  // namespace

PrivateDesktop::~PrivateDesktop() {
  if (server_ > 0) {
    kill(server_, SIGTERM);
    // A server that does not go within the bound is killed: the process must end.
    int status = 0;
    bool gone = false;
    // 500 rounds of 10 ms give the server about 5 seconds.
    for (int waited = 0; waited < 500 && !gone; ++waited) {
      const pid_t done = waitpid(server_, &status, WNOHANG);
      // waitpid gives 0 while the server runs. An error other than an interruption means there is
      // no child left to wait for.
      gone = done == server_ || (done < 0 && errno != EINTR);
      if (!gone) usleep(10000);
    }
    if (!gone) {
      kill(server_, SIGKILL);
      while (waitpid(server_, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

bool PrivateDesktop::Start() {
  std::string pattern = TemporaryFolder() + "korvel-desktop-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    failure_ = "no temporary folder";
    return false;
  }
  folder_ = std::string(name.data()) + "/";
  for (const char* sub : {"data", "config", "cache", "runtime"}) {
    mkdir((folder_ + sub).c_str(), 0700);
  }
  setenv("XDG_DATA_HOME", (folder_ + "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder_ + "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder_ + "cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (folder_ + "runtime").c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("GTK_THEME", "Adwaita", 1);
  setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
  setenv("GDK_BACKEND", "x11", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("GTK_MODULES");

  if (!OnPath("Xvfb")) {
    xvfbMissing_ = true;
    failure_ = kXvfbMissingMessage;
    return false;
  }
  int ready[2];
  // Both ends close on exec, and the child then lifts that for the write end alone.
  if (pipe2(ready, O_CLOEXEC) != 0) {
    failure_ = "no pipe";
    return false;
  }
  std::string fd = std::to_string(ready[1]);
  std::vector<std::string> words = {"Xvfb",   "-displayfd", fd,          "-screen",
                                    "0",      "1920x1200x24", "-nolisten", "tcp",
                                    "-noreset"};
  // The pointers lead into the strings of words, which must stay unchanged until the exec.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // The server ends with the process, however that ends (a sanitizer's abort included).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The write end must survive the exec; everything else of ours closes with it.
    fcntl(ready[1], F_SETFD, 0);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execvp("Xvfb", argv.data());
    // _exit skips the exit handlers and static destructors copied from the parent.
    _exit(127);
  }
  // With the parent's copy closed, a server that exits early ends the read at once instead of at
  // the timeout.
  close(ready[1]);
  if (child < 0) {
    close(ready[0]);
    failure_ = "fork failed";
    return false;
  }
  // Stored before the wait, so the destructor also stops a server that never reported.
  server_ = child;
  std::string number;
  bool started = ReadDisplayNumber(ready[0], &number);
  close(ready[0]);
  if (!started) {
    failure_ = "Xvfb did not start";
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

PrivateDesktop& TheDesktop() {
  static PrivateDesktop desktop;
  // Runs Start once. Its result is dropped here, so callers look at Failure.
  static const bool started = desktop.Start();
  (void)started;
  return desktop;
}

}  // namespace korvel::os
