#pragma once
// How documents are named and requested: a FileSpec (a path and its DocumentKind), the
// kind taken from the file's ending, the Open dialog, the documents and pictures of the
// Library folder beside the program, and the help index. A document is never opened on
// the spot: a request records its FileSpec and a mode and posts task level 22, whose
// routine opens it through the document layer.

#include <cstdint>
#include <string>

#include "foundation/byte_streams.h"
#include "foundation/counted_strings.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"

namespace korvel {

using DocumentKind = int16_t;
inline constexpr DocumentKind kUnknownDocumentKind = -1;
inline constexpr DocumentKind kDatafileKind = 0;       // "kvl" and "opl"
inline constexpr DocumentKind kOtherDatafileKind = 1;  // counts as a datafile; never classified
inline constexpr DocumentKind kTextOrOtherKind = 2;
inline constexpr DocumentKind kInterchangeKind = 3;    // "vsk"

// The open mode handed to the document-open routine: 0 opens the file as the document, 1
// reads it into the open document (the Open command and the Library documents).
inline constexpr uint8_t kOpenAsDocument = 0;
inline constexpr uint8_t kOpenIntoDocument = 1;

// A FileSpec is a handle holding the DocumentKind (16 bits), then the path (UTF-8) and a
// terminating zero. A path longer than kMaxPathBytes or holding a NUL byte is refused.
bool NewFileSpec(const std::string& path, MemHandle* out);
void DisposeFileSpec(MemHandle spec);
// The path of a spec; empty for a handle that is not a spec.
std::string FileSpecPath(MemHandle spec);
bool ClassifyFileSpec(MemHandle spec, DocumentKind* kind);
bool IsDatafileKind(DocumentKind kind);
// The file's name without its folder and, when the name is longer than 4 bytes, without
// an ending ".kvl", ".opl" or ".vsk" (any case), in Mac Roman.
void FileSpecTitle(MemHandle spec, CountedString* destination);
// The same for a path.
void PathTitle(const std::string& path, CountedString* destination);

void CurrentDocumentTitle(CountedString* destination);
// False (and kind -1) when there is no current document spec.
bool CurrentDocumentKind(DocumentKind* kind);
// Whether the text after the last '.' of the current document's path is "opl", any case.
bool CurrentDocumentIsOpal(bool* flag);

// The Open dialog, in the folder of the last file chosen (else the user's documents folder),
// showing datafiles first when the mode opens the document.
bool ChooseFileToOpen(uint8_t mode, MemHandle* spec);
// The Save dialog for a datafile, starting with the name given in the folder given (when
// empty, as the Open dialog); false when the user cancelled (nothing posted) or the dialog
// failed (posted).
bool ChooseFileToSave(const CountedString& suggestedName, const std::string& folder,
                      std::string* path);
// The folder of a path, ending with '/'; empty for a bare name.
std::string PathFolder(const std::string& path);
bool RequestOpenPath(uint8_t mode, const std::string& path);
bool ChooseAndOpenDocument(uint8_t mode);
void OpenDocumentCommand();
void OpenDocumentCommandMode0();
void DisposeCurrentDocumentSpec();
bool OpenCurrentDocumentFile(bool wantWrite, bool* openedForWriting, FileHandle* file);

// The path of a Library file: the program folder, "Library/", the name, the ending. The
// name comes from formulas and data files, so one with a ".." component, an absolute one,
// or one holding a NUL byte is refused (listed error 7), and so is one whose file, once
// links are resolved, lies outside the Library folder. "NonLin/Exponent" names Exponent
// in the folder NonLin of the Library folder.
bool LibraryFilePath(const CountedString& name, const char* ending, std::string* path);
// The same test of the name, posting nothing: for names that come from formulas, which are
// evaluated again and again.
bool LibraryNameIsAccepted(const CountedString& name, const char* ending);
bool LibraryDocumentSpec(const CountedString& name, MemHandle* spec);
bool OpenLibraryDocument(const CountedString& name);
// Opens the program folder's "Help/index.htm" with its associated program; the topic is
// not used and a failure is not reported.
void OpenHelpIndex(int16_t topic, int32_t ignored);

namespace detail {
bool OpenFileSpecForReading(MemHandle spec, FileHandle* file);
}  // namespace detail

// Opens the spec's file for reading, runs the reader on it, closes it; false when the
// file could not be opened (the error is posted).
template <typename Argument>
bool RunReaderOnDocument(MemHandle spec, Argument argument, void (*reader)(Argument)) {
  FileHandle file = kNoFile;
  if (!detail::OpenFileSpecForReading(spec, &file)) return false;
  RunReaderOnFile(argument, reader, file);
  CloseFileHandle(file);
  return true;
}

template <typename Argument>
bool RunReaderOnCurrentDocument(Argument argument, void (*reader)(Argument)) {
  return RunReaderOnDocument(GetFileState().currentDocumentSpec, argument, reader);
}

}  // namespace korvel
