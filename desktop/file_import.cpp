#include "desktop/file_import.h"

#include "store/datafile_format.h"

namespace korvel {

void ImportTextDialog(MemHandle text, const CountedString& /*title*/) {
  FreeMemHandle(text);
  ShowDatafileProblem(kUnknownFormatMessage);
}

void ImportInterchangeFile(FileHandle /*file*/) { ShowDatafileProblem(kUnknownFormatMessage); }

}  // namespace korvel
