/*
 * Builds a desktop entry from each row of the type table, turning ".kvl" into the pattern "*.kvl",
 * and registers them together.
 */
#include "platform/file_types.h"

#include <vector>

namespace korvel {

void RegisterFileTypes(const std::string& programPath) {
  std::vector<os::FileTypeEntry> types;
  for (const FileTypeRecord& type : kRegisteredFileTypes) {
    types.push_back(
        {type.mimeType, type.description, std::string("*") + type.extension, type.icon});
  }
  os::RegisterFileTypes(programPath, DrawProgramIcon, types);
}

}  // namespace korvel
