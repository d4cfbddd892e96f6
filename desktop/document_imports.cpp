/*
 * Reads the file of the current request, as plain text or as interchange data. Text is loaded
 * whole into one memory block, decoded in place and handed with the document's title to the import
 * dialog, while interchange input goes to its importer as an open file. Each routine closes the
 * file it opened.
 */
#include "desktop/document_imports.h"

#include <cstdint>

#include "desktop/file_import.h"
#include "desktop/text_import.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "foundation/text_encoding.h"

namespace korvel {

namespace {

// A text file is read into one block, whose size is a signed 32-bit count.
constexpr int64_t kLargestTextFile = int64_t{INT32_MAX};

}  // namespace

void ReadFileAsText() {
  const MemHandle spec = GetFileState().currentDocumentSpec;
  FileHandle file = kNoFile;
  if (!OpenFileForReading(FileSpecPath(spec), &file)) return;
  int64_t length = 0;
  MemHandle text = kNoMemHandle;
  bool ok = GetFileLength(file, &length);
  if (ok && length > kLargestTextFile) {
    PostError(kOutOfMemory);
    ok = false;
  }
  // Each step runs only while ok holds, so an oversized length is never narrowed to int32_t, and
  // the single exit below closes the file before freeing any block.
  ok = ok && AllocMemHandle(static_cast<int32_t>(length), &text);
  ok = ok && SetFilePosition(file, 0) && ReadFileBytes(file, MemHandleBytes(text));
  CloseFileHandle(file);
  if (!ok) {
    FreeMemHandleIfAny(text);
    return;
  }
  // The decoded text is never longer than the file.
  const size_t decoded = DecodeOutsideText(MemHandleBytes(text));
  TrimMemHandle(text, static_cast<int32_t>(decoded));
  CountedString title;
  CurrentDocumentTitle(&title);
  ImportTextDialog(text, title);
}

void ReadFileAsInterchange() {
  FileHandle file = kNoFile;
  if (!OpenFileForReading(FileSpecPath(GetFileState().currentDocumentSpec), &file)) return;
  ImportInterchangeFile(file);
  CloseFileHandle(file);
}

}  // namespace korvel
