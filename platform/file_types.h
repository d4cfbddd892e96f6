#pragma once
// The document types the program registers with the desktop at every start.

#include <string>

#include "os/system.h"
#include "platform/program_icons.h"

namespace korvel {

struct FileTypeRecord {
  const char* extension;
  const char* className;  // the document class; the freedesktop desktop names it by MIME type
  const char* mimeType;
  const char* description;
  os::IconDrawer icon;
};

inline constexpr FileTypeRecord kRegisteredFileTypes[] = {
    {".kvl", "Korvel.Document", "application/x-korvel-datafile", "Korvel Document",
     DrawDatafileIcon},
    {".vsk", "KorvelVosk.Document", "application/x-korvel-vosk", "Korvel Vosk Document",
     DrawInterchangeIcon},
};

// Both types at once, with the program's icon: the desktop's entry for the program names all
// the types it opens. Failures are silent.
void RegisterFileTypes(const std::string& programPath);

}  // namespace korvel
