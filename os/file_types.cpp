#include "os/file_types.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "os/icon_png.h"
#include "os/utf8.h"

namespace korvel::os {

namespace {

// Characters a quoted argument escapes with a backslash.
bool EscapedInQuotes(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

// The escapes of a string value, which are undone before the quoting.
void AppendStringValue(std::string& out, char c) {
  switch (c) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    default: out += c; break;
  }
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// A desktop entry value holds no line end; anything else passes as it is.
std::string EntryValue(const std::string& text) {
  std::string out;
  for (char c : text) AppendStringValue(out, c);
  return out;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A new file of its own at the path: what stands there (a file left by a write that
// stopped, or a link planted to make us write elsewhere) is removed, never followed.
int CreateNewFile(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(path.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0) fd = open(path.c_str(), kFlags, 0600);
  return fd;
}

// Written beside its place and renamed over it, so a reader never sees half a file.
bool ReplaceFileText(const std::string& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return false;
  std::string temporary = path + ".new";
  int fd = CreateNewFile(temporary);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Readable by the desktop's tools whatever the umask, once it is whole.
  bool ok = written == text.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

// False only when the file had to be written and could not be; *changed tells whether it was.
bool WriteIfChanged(const std::string& path, const std::string& text, bool* changed) {
  std::string old;
  *changed = !ReadWholeFile(path, &old) || old != text;
  if (!*changed) return true;
  return ReplaceFileText(path, text);
}

// Each size of the icon, drawn and encoded; false when the drawer missed the size asked.
bool WriteIconIfChanged(const std::string& dataFolder, IconDrawer draw, const char* context,
                        const std::string& name, bool* changed) {
  for (int32_t size : kIconThemeSizes) {
    std::string png;
    const IconImage image = draw(size);
    if (image.size != size || !EncodeIconPng(image, &png)) return false;
    bool written = false;
    if (!WriteIfChanged(dataFolder + IconThemePath(size, context, name), png, &written)) {
      return false;
    }
    *changed = *changed || written;
  }
  return true;
}

}  // namespace

std::string MimeTypeIconName(const std::string& mimeType) {
  std::string name = mimeType;
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return name;
}

std::string IconThemePath(int32_t size, const char* context, const std::string& name) {
  const std::string side = std::to_string(size);
  return std::string(kIconThemeFolder) + side + "x" + side + "/" + context + "/" + name + ".png";
}

std::string DesktopEntryExecArgument(const std::string& programPath) {
  std::string quoted = "\"";
  for (char c : programPath) {
    if (EscapedInQuotes(c)) quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '%') {
      value += "%%";
    } else {
      AppendStringValue(value, c);
    }
  }
  return value;
}

std::string DesktopEntryText(const std::string& programPath, bool withIcon,
                             std::span<const FileTypeEntry> types) {
  std::ostringstream out;
  out << "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Korvel\n"
         "Comment=Exploratory statistical data analysis\n"
         "Exec="
      << DesktopEntryExecArgument(programPath)
      << " %f\n";
  if (withIcon) out << "Icon=" << kProgramIconName << '\n';
  out << "Terminal=false\n"
         "Categories=Science;Math;\n"
         "MimeType=";
  for (const FileTypeEntry& type : types) out << EntryValue(type.mimeType) << ';';
  out << '\n';
  return out.str();
}

std::string MimePackageText(std::span<const FileTypeEntry> types) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const FileTypeEntry& type : types) {
    out << "  <mime-type type=\"" << XmlEscaped(type.mimeType) << "\">\n"
        << "    <comment>" << XmlEscaped(type.description) << "</comment>\n"
        << "    <glob pattern=\"" << XmlEscaped(type.pattern) << "\"/>\n";
    if (type.icon != nullptr) {
      out << "    <icon name=\"" << XmlEscaped(MimeTypeIconName(type.mimeType)) << "\"/>\n";
    }
    out << "  </mime-type>\n";
  }
  out << "</mime-info>\n";
  return out.str();
}

bool WriteFreedesktopFileTypes(const std::string& dataFolder, const std::string& programPath,
                               IconDrawer programIcon, std::span<const FileTypeEntry> types) {
  if (dataFolder.empty() || !IsValidUtf8(programPath) || !IsValidUtf8(dataFolder)) return false;
  bool iconsChanged = false;
  bool ok = programIcon == nullptr ||
            WriteIconIfChanged(dataFolder, programIcon, "apps", kProgramIconName, &iconsChanged);
  for (const FileTypeEntry& type : types) {
    if (!ok || type.icon == nullptr) continue;
    ok = WriteIconIfChanged(dataFolder, type.icon, "mimetypes", MimeTypeIconName(type.mimeType),
                            &iconsChanged);
  }
  bool mimeChanged = false;
  bool entryChanged = false;
  if (ok) ok = WriteIfChanged(dataFolder + kMimePackagePath, MimePackageText(types), &mimeChanged);
  if (ok) {
    ok = WriteIfChanged(dataFolder + kDesktopEntryPath,
                        DesktopEntryText(programPath, programIcon != nullptr, types),
                        &entryChanged);
  }
  // Without a cache of its own the theme's folders are read afresh; a cache left there by an
  // earlier tool would hide the new pictures.
  const std::string theme = dataFolder + kIconThemeFolder;
  std::error_code error;
  if (iconsChanged && std::filesystem::exists(theme + "icon-theme.cache", error)) {
    RunProgramAndWait("gtk-update-icon-cache",
                      {"--quiet", "--force", "--ignore-theme-index", theme});
  }
  if (ok && mimeChanged) RunProgramAndWait("update-mime-database", {dataFolder + "mime"});
  if (ok && entryChanged) {
    RunProgramAndWait("update-desktop-database", {dataFolder + "applications"});
  }
  return ok;
}

}  // namespace korvel::os
