/*
 * Reads an interchange stream into the store, then files the objects read; a failed read files
 * nothing.
 */
#include "desktop/file_import.h"

#include "desktop/interchange_import.h"
#include "store/interchange_reader.h"

namespace korvel {

bool ImportInterchangeFile(FileHandle file) {
  BlockId objects = kNoBlock;
  if (!ReadInterchangeFile(file, &objects)) return false;
  FileReadObjects(objects, kNoCell);
  return true;
}

}  // namespace korvel
