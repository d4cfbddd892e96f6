/*
 * Runs other programs for the tests through posix_spawnp, with their output coming back over a
 * pipe. Spawn hands its caller the pid and the pipe's read end; WaitFor takes both, drains and
 * closes the pipe, then reaps the child. RunToEnd joins the two for commands that need no
 * attention meanwhile. ReadLineWhilePumping serves a child that keeps running, and leaves the pipe
 * open.
 */
#include "os/gtk/testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include <cerrno>

extern char** environ;

namespace korvel::os {

pid_t Spawn(const std::vector<std::string>& words, const std::vector<std::string>& changes,
            int* outputFd, bool withErrors) {
  std::vector<std::string> env;
  for (char** at = environ; *at != nullptr; ++at) env.emplace_back(*at);
  for (const std::string& change : changes) {
    std::string name = change.substr(0, change.find('='));
    // The "=" keeps longer names apart: changing LANG drops "LANG=C" but leaves "LANGUAGE=de". A
    // change without "=" only removes, so nothing is pushed back for it.
    std::erase_if(env, [&name](const std::string& entry) { return entry.starts_with(name + "="); });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // posix_spawnp wants writable char pointers, so they point into this copy, which must outlive
  // the call.
  std::vector<std::string> argvWords = words;
  std::vector<char*> argv;
  for (std::string& word : argvWords) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (outputFd != nullptr) {
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  }
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (outputFd != nullptr) {
    // While the parent held this write end, reading would never meet the end of the output, even
    // after the child ended.
    close(pipeFds[1]);
    *outputFd = pipeFds[0];
  }
  return child;
}

Finished WaitFor(pid_t child, int outputFd, int timeoutMs) {
  Finished finished;
  const int64_t end = g_get_monotonic_time() + int64_t{timeoutMs} * 1000;
  // The output is read against the same deadline: a child that hangs with its output open
  // must not hang the test.
  if (outputFd >= 0) {
    while (g_get_monotonic_time() < end) {
      // Rounded up, so that 400 microseconds left still wait 1 ms instead of polling with 0.
      int left = static_cast<int>((end - g_get_monotonic_time()) / 1000) + 1;
      pollfd wait{outputFd, POLLIN, 0};
      int ready = poll(&wait, 1, left);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buffer[4096];
      ssize_t n = read(outputFd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      finished.output.append(buffer, static_cast<size_t>(n));
    }
    close(outputFd);
  }
  while (g_get_monotonic_time() < end) {
    int status = 0;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      finished.exited = WIFEXITED(status);
      // A child ended by a signal has no exit code: exited stays false and status -1.
      finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return finished;
    }
    g_usleep(10000);
  }
  // Past the deadline the child is killed and reaped, so no zombie remains; the result keeps the
  // output read so far, with exited false.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return finished;
}

Finished RunToEnd(const std::vector<std::string>& words) {
  int output = -1;
  pid_t child = Spawn(words, {}, &output);
  // A program that could not be started looks like one that was killed: exited false, status -1,
  // here with no output.
  if (child < 0) return {};
  return WaitFor(child, output, 60000);
}

bool ReadLineWhilePumping(int outputFd, const std::function<void()>& pump, int timeoutMs,
                          std::string* line) {
  std::string text;
  const int64_t end = g_get_monotonic_time() + int64_t{timeoutMs} * 1000;
  while (g_get_monotonic_time() < end) {
    // What follows the first LF in the same read is dropped: "ready\nmore" gives "ready", and a
    // later call does not see "more".
    size_t newline = text.find('\n');
    if (newline != std::string::npos) {
      *line = text.substr(0, newline);
      return true;
    }
    pump();
    pollfd wait{outputFd, POLLIN, 0};
    // The short wait lets pump run again about every 5 ms while the child is silent.
    int ready = poll(&wait, 1, 5);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    ssize_t n = read(outputFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.append(buffer, static_cast<size_t>(n));
  }
  return false;
}

}  // namespace korvel::os
