#include "os/system.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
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
// up on PATH's folders in order. An empty element, which a shell takes for the current
// folder, is skipped: whatever folder we run in must not supply the programs we start. Done
// before forking, where searching is still safe.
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
    std::string candidate = folder + "/" + program;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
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

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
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

namespace {

std::string HomeFolder() {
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
  return homeFolder.empty() ? homeFolder : WithSlash(homeFolder);
}

// An absolute folder named by the variable, else the one below the home folder.
std::string XdgFolder(const char* variable, const char* belowHome) {
  const char* folder = std::getenv(variable);
  if (folder != nullptr && folder[0] == '/') return WithSlash(folder);
  std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + belowHome;
}

}  // namespace

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config/"); }

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share/"); }

// The documents line of the desktop's user-dirs.dirs reads XDG_DOCUMENTS_DIR="$HOME/..." or
// names an absolute path; a folder that does not exist falls back to Documents in the home
// folder, then the home folder itself.
std::string UserDocumentsFolder() {
  const std::string home = HomeFolder();
  auto isFolder = [](const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  };
  const std::string config = UserConfigFolder();
  if (!config.empty()) {
    std::ifstream dirs(config + "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(dirs, line)) {
      if (line.compare(0, key.size(), key) != 0) continue;
      const size_t close = line.find('"', key.size());
      if (close == std::string::npos) break;
      std::string folder = line.substr(key.size(), close - key.size());
      if (folder.compare(0, 6, "$HOME/") == 0) {
        if (home.empty()) break;
        folder = home + folder.substr(6);
      }
      // "$HOME" alone means the desktop keeps no documents folder of its own.
      if (folder != "$HOME" && folder.front() == '/' && isFolder(folder)) return WithSlash(folder);
      break;
    }
  }
  if (isFolder(home + "Documents")) return home + "Documents/";
  return home;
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

bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  std::optional<std::string> resolved = ResolveProgram(program);
  if (!resolved) return false;
  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int error = posix_spawn(&child, resolved->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    errno = error;
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RegisterFileTypes(const std::string& programPath, IconDrawer programIcon,
                       std::span<const FileTypeEntry> types) {
  CurrentBackend().RegisterFileTypes(programPath, programIcon, types);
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
