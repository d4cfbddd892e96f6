#include "os/system.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "os/backend.h"
#include "os/locale_text.h"

extern char** environ;

namespace korvel::os {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

// The program as execv needs it: a name with a '/' is taken as it is, any other is looked
// up on PATH the way a shell would. Done before forking, where searching is still safe.
std::optional<std::string> ResolveProgram(const std::string& program) {
  if (program.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr && path[0] != '\0' ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  errno = ENOENT;
  return std::nullopt;
}

bool ReadAll(int fd, void* buffer, size_t count, size_t* got) {
  auto* bytes = static_cast<char*>(buffer);
  *got = 0;
  while (*got < count) {
    ssize_t n = read(fd, bytes + *got, count - *got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string ProgramFolder() { return CurrentBackend().ProgramFolder(); }

std::string ExecutableFolder() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "./";
  std::string path(buffer.data(), static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string TemporaryFolder() {
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return WithSlash(value);
  }
  return "/tmp/";
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

std::string PreferencesFolderFromEnvironment() {
  const char* folder = std::getenv("KORVEL_PREFERENCES_FOLDER");
  if (folder == nullptr || folder[0] == '\0') return {};
  return WithSlash(folder);
}

bool IsWritableFolder(const std::string& folder) {
  return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return WithSlash(config);
  const char* home = std::getenv("HOME");
  std::string homeFolder = home != nullptr ? home : "";
  if (homeFolder.empty()) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
      homeFolder = found->pw_dir;
    }
  }
  if (homeFolder.empty()) return {};
  return WithSlash(homeFolder) + ".config/";
}

bool LocalCalendarTime(int64_t seconds, std::tm* out) {
  std::time_t time = static_cast<std::time_t>(seconds);
  return localtime_r(&time, out) != nullptr;
}

std::optional<uint64_t> FreeDiskBytes(int fd) {
  struct statvfs info {};
  if (fstatvfs(fd, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

bool OpenWithAssociatedProgram(const std::string& path) {
  return CurrentBackend().OpenWithAssociatedProgram(path);
}

// The program runs as a grandchild: the child that forks it exits at once and is reaped
// here, so the program is adopted by init and never left as a zombie of ours. A pipe that
// exec closes tells whether the program really started.
bool StartDetachedProgram(const std::string& program, const std::string& argument) {
  std::optional<std::string> resolved = ResolveProgram(program);
  if (!resolved) return false;
  std::string name = program;
  std::string onlyArgument = argument;
  std::vector<char*> argv = {name.data(), onlyArgument.data(), nullptr};
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;

  pid_t child = fork();
  if (child < 0) {
    int saved = errno;
    close(report[0]);
    close(report[1]);
    errno = saved;
    return false;
  }
  if (child == 0) {
    close(report[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      execve(resolved->c_str(), argv.data(), environ);
      int error = errno;
      ssize_t ignored = write(report[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    if (grandchild < 0) {
      int error = errno;
      ssize_t ignored = write(report[1], &error, sizeof error);
      (void)ignored;
    }
    _exit(0);
  }

  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  size_t got = 0;
  bool readOk = ReadAll(report[0], &error, sizeof error, &got);
  int readErrno = errno;
  close(report[0]);
  if (!readOk) {
    errno = readErrno;
    return false;
  }
  if (got == sizeof error) {
    errno = error != 0 ? error : ECHILD;
    return false;
  }
  return true;
}

// A relative path that begins with '-' would read as an option.
bool OpenWithXdgOpen(const std::string& path) {
  return StartDetachedProgram("xdg-open", path.starts_with('-') ? "./" + path : path);
}

std::optional<LocaleSeparators> SeparatorsOfLocale(const char* localeName) {
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, localeName, locale_t{});
  if (locale == locale_t{}) return std::nullopt;
  const char* codeset = nl_langinfo_l(CODESET, locale);
  LocaleSeparators separators{LocaleTextToUtf8(nl_langinfo_l(RADIXCHAR, locale), codeset),
                              LocaleTextToUtf8(nl_langinfo_l(THOUSEP, locale), codeset)};
  freelocale(locale);
  return separators;
}

}  // namespace korvel::os
