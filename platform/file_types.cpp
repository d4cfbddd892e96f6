#include "platform/file_types.h"

#include <vector>

#include "os/system.h"

namespace korvel {

void RegisterFileTypes(const std::string& programPath) {
  std::vector<os::FileTypeEntry> types;
  for (const FileTypeRecord& type : kRegisteredFileTypes) {
    types.push_back({type.mimeType, type.description, std::string("*") + type.extension});
  }
  os::RegisterFileTypes(programPath, types);
}

}  // namespace korvel
