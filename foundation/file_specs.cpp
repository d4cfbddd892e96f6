/*
 * Builds, classifies and hands on file specs, each a memory handle that carries a document kind
 * and a path. Paths come from a dialog, a caller or a Library name, and each goes through
 * NewFileSpec, which refuses a bad path before it allocates. The kind starts as unknown and is
 * worked out from the ending the first time it is asked for, then kept in the handle. Requests end
 * in RequestOpenSpec, which puts the spec in the shared FileState, where it stays until another
 * request or DisposeCurrentDocumentSpec replaces or frees it.
 */
#include "foundation/file_specs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "foundation/text_encoding.h"
#include "os/dialog.h"
#include "os/system.h"

namespace korvel {

namespace {

constexpr TaskLevel kOpenRequestLevel = 22;
// Must stay the size of DocumentKind, since StoredKind and StoreKind copy this many bytes to and
// from one, and the path starts right after them.
constexpr int32_t kKindBytes = 2;
constexpr ErrorCode kNoFileOpen = 707;
constexpr uint16_t kLibraryNameRefused = 7;  // list 19: "This template could not be found..."

// Folds only the ASCII letters, whatever the locale: 'K' (75) becomes 'k' (107), while the bytes
// of an accented UTF-8 letter must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The text after the last '.' of the path, or nullopt when it has none.
std::optional<std::string_view> Extension(std::string_view path) {
  // The search runs over the whole path, folder names included, so "/d/folder.kvl/file" gives
  // "kvl/file", which matches no known ending.
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return path.substr(dot + 1);
}

DocumentKind StoredKind(MemHandle spec) {
  std::span<uint8_t> bytes = MemHandleBytes(spec);
  if (bytes.size() < kKindBytes) return kUnknownDocumentKind;
  // Copied bytewise, since a byte span promises no alignment for a 16-bit read.
  DocumentKind kind;
  std::memcpy(&kind, bytes.data(), kKindBytes);
  return kind;
}

void StoreKind(MemHandle spec, DocumentKind kind) {
  std::span<uint8_t> bytes = MemHandleBytes(spec);
  if (bytes.size() >= kKindBytes) std::memcpy(bytes.data(), &kind, kKindBytes);
}

// Takes over the spec: from here on FileState owns it and the caller must not dispose of it. A
// request made before the last one was served replaces it.
void RequestOpenSpec(uint8_t mode, MemHandle spec) {
  FileState& state = MutableFileState();
  // A spec that is already the current one must survive, or the state would be left holding a
  // freed handle.
  if (state.currentDocumentSpec != spec) DisposeFileSpec(state.currentDocumentSpec);
  state.currentDocumentSpec = spec;
  state.requestMode = mode;
  state.openRequested = true;
  PostTask(kOpenRequestLevel);
}

// Checks the name one '/' component at a time. "NonLin/../../x" is refused at its second
// component, while "a..b" passes because the whole component must equal "..". An empty name passes
// too.
bool NameIsRefused(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return true;
  if (name.starts_with('/')) return true;
  size_t start = 0;
  for (;;) {
    size_t end = name.find('/', start);
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// realpath allocates its result with malloc when given no buffer, so it has to go back through
// free, not delete.
struct FreeResolved {
  void operator()(char* path) const { std::free(path); }
};

std::optional<std::string> ResolvedPath(const std::string& path) {
  std::unique_ptr<char, FreeResolved> resolved(realpath(path.c_str(), nullptr));
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// The path of the Library file, a link in it resolved; false for a refused name and for a
// link that leads out of the Library folder. A file that does not exist is left to the open,
// which reports it.
bool LibraryCandidate(const std::string& folder, const std::string& text, const char* ending,
                      std::string* candidate) {
  // Tested here as well as in LibraryFilePath, because LibraryNameIsAccepted comes straight to
  // this function.
  if (NameIsRefused(text)) return false;
  const std::string library = folder + "Library";
  *candidate = library + "/" + text + ending;
  // The Library folder is resolved too, since it may itself be reached through a link; comparing a
  // resolved file with an unresolved folder would refuse good names.
  std::optional<std::string> realLibrary = ResolvedPath(library);
  std::optional<std::string> realFile = ResolvedPath(*candidate);
  if (realLibrary && realFile) {
    // The added '/' keeps a sibling folder out: "/p/Library2/a.vsk" starts with "/p/Library" but
    // not with "/p/Library/".
    if (!realFile->starts_with(*realLibrary + "/")) return false;
    *candidate = *realFile;
  }
  return true;
}

}  // namespace

// On success the caller owns the new handle; on failure *out is left as it was.
bool NewFileSpec(const std::string& path, MemHandle* out) {
  if (!CheckPathText(path)) return false;
  // Kind, path and final zero: the 8 bytes of "/d/x.kvl" need 2 + 8 + 1 = 11.
  int32_t size = kKindBytes + static_cast<int32_t>(path.size()) + 1;
  MemHandle spec = kNoMemHandle;
  if (!AllocMemHandle(size, &spec)) return false;
  std::span<uint8_t> bytes = MemHandleBytes(spec);
  std::memcpy(bytes.data() + kKindBytes, path.data(), path.size());
  bytes[bytes.size() - 1] = 0;
  StoreKind(spec, kUnknownDocumentKind);
  *out = spec;
  return true;
}

void DisposeFileSpec(MemHandle spec) { FreeMemHandleIfAny(spec); }

std::string FileSpecPath(MemHandle spec) {
  std::span<uint8_t> bytes = MemHandleBytes(spec);
  // Also keeps the unsigned subtraction below from wrapping round for a block shorter than the
  // kind.
  if (bytes.size() <= kKindBytes) return std::string();
  const char* text = reinterpret_cast<const char*>(bytes.data() + kKindBytes);
  return std::string(text, strnlen(text, bytes.size() - kKindBytes));
}

bool ClassifyFileSpec(MemHandle spec, DocumentKind* kind) {
  DocumentKind stored = StoredKind(spec);
  // Only an unknown kind (-1) is worked out. The answer is stored in the handle, so later calls
  // skip the path.
  if (stored < 0) {
    stored = kTextOrOtherKind;
    std::string path = FileSpecPath(spec);
    if (std::optional<std::string_view> extension = Extension(path)) {
      if (EqualsIgnoringCase(*extension, "kvl") || EqualsIgnoringCase(*extension, "opl")) {
        stored = kDatafileKind;
      } else if (EqualsIgnoringCase(*extension, "vsk")) {
        stored = kInterchangeKind;
      }
    }
    StoreKind(spec, stored);
  }
  *kind = stored;
  return true;
}

bool IsDatafileKind(DocumentKind kind) { return kind == kDatafileKind || kind == kOtherDatafileKind; }

void FileSpecTitle(MemHandle spec, CountedString* destination) {
  PathTitle(FileSpecPath(spec), destination);
}

void PathTitle(const std::string& path, CountedString* destination) {
  std::string_view name = path;
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // A name that is nothing but an ending, such as ".kvl" with its 4 bytes, keeps it, so the title
  // does not become empty. One ending at most is removed: "ab.kvl.vsk" gives "ab.kvl".
  if (name.size() > 4) {
    std::string_view ending = name.substr(name.size() - 4);
    if (EqualsIgnoringCase(ending, ".kvl") || EqualsIgnoringCase(ending, ".opl") ||
        EqualsIgnoringCase(ending, ".vsk")) {
      name.remove_suffix(4);
    }
  }
  CountedFromUtf8(name, destination);
}

void CurrentDocumentTitle(CountedString* destination) {
  FileSpecTitle(GetFileState().currentDocumentSpec, destination);
}

bool CurrentDocumentKind(DocumentKind* kind) {
  MemHandle spec = GetFileState().currentDocumentSpec;
  if (spec == kNoMemHandle) {
    *kind = kUnknownDocumentKind;
    return false;
  }
  return ClassifyFileSpec(spec, kind);
}

bool CurrentDocumentIsOpal(bool* flag) {
  std::optional<std::string_view> extension;
  // Held in a local because the extension is a view into this string.
  std::string path = FileSpecPath(GetFileState().currentDocumentSpec);
  extension = Extension(path);
  *flag = extension && EqualsIgnoringCase(*extension, "opl");
  return true;
}

std::string PathFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// Index into the filter list built in ChooseFileToOpen; reordering that list means changing this
// number.
constexpr size_t kDatafileFilter = 1;

std::string ChooserStartFolder() {
  const std::string& last = GetFileState().chooserFolder;
  return last.empty() ? os::UserDocumentsFolder() : last;
}

void KeepChooserFolder(const std::string& chosen) {
  // A bare name has no folder and leaves the remembered one alone.
  if (std::string folder = PathFolder(chosen); !folder.empty()) {
    MutableFileState().chooserFolder = std::move(folder);
  }
}

}  // namespace

bool ChooseFileToOpen(uint8_t mode, MemHandle* spec) {
  os::OpenFileRequest request;
  request.filters = {
      {"All", "*.*"},
      {"Datafile", "*.kvl;*.opl"},
      {"Text", "*.txt;*.csv;*.tsv;*.tab;*.dat"},
      {"Interchange", "*.vsk"},
  };
  request.selectedFilter = mode == kOpenAsDocument ? kDatafileFilter : 0;
  request.hideReadOnlyBox = true;
  request.mustExist = true;
  request.folder = ChooserStartFolder();
  std::optional<std::string> path = os::RunOpenFileDialog(request);
  if (!path) {
    // Called for a cancelled dialog as well as a failed one; a cancel leaves no error pending.
    PostDialogBoxError();
    return false;
  }
  KeepChooserFolder(*path);
  return NewFileSpec(*path, spec);
}

bool ChooseFileToSave(const CountedString& suggestedName, const std::string& folder,
                      std::string* path) {
  os::SaveFileRequest request;
  request.filters = {{"Datafile", "*.kvl"}};
  request.suggestedName = CountedToUtf8(suggestedName);
  request.folder = folder.empty() ? ChooserStartFolder() : folder;
  std::optional<std::string> chosen = os::RunSaveFileDialog(request);
  if (!chosen) {
    PostDialogBoxError();
    return false;
  }
  KeepChooserFolder(*chosen);
  *path = *chosen;
  return true;
}

bool RequestOpenPath(uint8_t mode, const std::string& path) {
  MemHandle spec = kNoMemHandle;
  if (!NewFileSpec(path, &spec)) return false;
  RequestOpenSpec(mode, spec);
  return true;
}

bool ChooseAndOpenDocument(uint8_t mode) {
  MemHandle spec = kNoMemHandle;
  if (!ChooseFileToOpen(mode, &spec)) return false;
  RequestOpenSpec(mode, spec);
  return true;
}

void OpenDocumentCommand() { ChooseAndOpenDocument(kOpenIntoDocument); }
void OpenDocumentCommandMode0() { ChooseAndOpenDocument(kOpenAsDocument); }

// Frees the spec and drops the request flag, but does not withdraw a task already posted.
void DisposeCurrentDocumentSpec() {
  FileState& state = MutableFileState();
  FreeMemHandleVar(&state.currentDocumentSpec);
  state.openRequested = false;
}

bool OpenCurrentDocumentFile(bool wantWrite, bool* openedForWriting, FileHandle* file) {
  MemHandle spec = GetFileState().currentDocumentSpec;
  if (spec == kNoMemHandle) {
    PostError(kNoFileOpen);
    return false;
  }
  return OpenExistingFile(wantWrite, openedForWriting, FileSpecPath(spec), file);
}

bool LibraryFilePath(const CountedString& name, const char* ending, std::string* path) {
  std::string text = CountedToUtf8(name);
  // Tested before the program folder is looked up, so a refused name raises its listed error
  // whatever that lookup would do.
  if (NameIsRefused(text)) {
    RaiseListedError(kLibraryNameRefused);
    return false;
  }
  std::string folder;
  if (!GetProgramFolder(&folder)) return false;
  std::string candidate;
  if (!LibraryCandidate(folder, text, ending, &candidate)) {
    RaiseListedError(kLibraryNameRefused);
    return false;
  }
  if (!CheckPathText(candidate)) return false;
  *path = candidate;
  return true;
}

bool LibraryNameIsAccepted(const CountedString& name, const char* ending) {
  const std::string program = os::ProgramFolder();
  // LibraryCandidate appends "Library" directly, so the folder must end with '/': "/p/x" is cut to
  // "/p/".
  const size_t slash = program.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
  std::string candidate;
  return LibraryCandidate(folder, CountedToUtf8(name), ending, &candidate);
}

bool LibraryDocumentSpec(const CountedString& name, MemHandle* spec) {
  std::string path;
  return LibraryFilePath(name, ".vsk", &path) && NewFileSpec(path, spec);
}

bool OpenLibraryDocument(const CountedString& name) {
  MemHandle spec = kNoMemHandle;
  if (!LibraryDocumentSpec(name, &spec)) return false;
  RequestOpenSpec(kOpenIntoDocument, spec);
  return true;
}

// A help page that is missing, or a shell that cannot be started to show it, would leave the
// user with nothing: either is reported with the page's path, at once, since Help is pressed
// in dialogs that stay open and go on to work that a pending error would stop.
void OpenHelpIndex(int16_t /*topic*/, int32_t /*ignored*/) {
  const std::string page = os::ProgramFolder() + "Help/index.htm";
  struct stat info {};
  // A missing page stops at stat, so the shell is not asked and the system error posted below is
  // the one stat left.
  if (stat(page.c_str(), &info) == 0 && os::OpenWithAssociatedProgram(page)) return;
  if (ErrorPending()) return;  // the error already pending is the one to report
  // The order matters: the error is posted, then given the page's path, then shown.
  PostLastSystemError();
  NoteSystemErrorFile(page);
  ReportErrorAtOnce();
}

namespace detail {

bool OpenFileSpecForReading(MemHandle spec, FileHandle* file) {
  if (spec == kNoMemHandle) {
    PostError(kNoFileOpen);
    return false;
  }
  return OpenFileForReading(FileSpecPath(spec), file);
}

}  // namespace detail

}  // namespace korvel
