#include "desktop/file_import.h"

#include "desktop/interchange_import.h"
#include "store/datafile_format.h"
#include "store/interchange_reader.h"

namespace korvel {

void ImportTextDialog(MemHandle text, const CountedString& /*title*/) {
  FreeMemHandle(text);
  ShowDatafileProblem(kUnknownFormatMessage);
}

bool ImportInterchangeFile(FileHandle file) {
  BlockId objects = kNoBlock;
  if (!ReadInterchangeFile(file, &objects)) return false;
  FileReadObjects(objects, kNoCell);
  return true;
}

}  // namespace korvel
