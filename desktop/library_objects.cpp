/*
 * Looks up objects by name in the Library folder and fills the folder from template files on
 * demand. FindLibraryObject searches first, reads a template only after a miss, and then searches
 * again, so a template already filed is not read twice.
 */
#include "desktop/library_objects.h"

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/interchange_import.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "store/block_store.h"
#include "store/interchange_reader.h"

#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr const char* kTemplateEnding = ".vsk";

}  // namespace

bool ReadLibraryTemplate(const CountedString& name) {
  std::string path;
  if (!LibraryNameIsAccepted(name, kTemplateEnding) || !LibraryFilePath(name, kTemplateEnding, &path)) {
    return false;
  }
  // A template that is not there gives no object, and no message.
  const ErrorState saved = GetErrorState();
  FileHandle file = kNoFile;
  if (!OpenFileForReading(path, &file)) {
    // Puts back the error state from before the attempt, so the failed opening leaves no error
    // behind.
    RestoreErrorState(saved);
    return false;
  }
  BlockId objects = kNoBlock;
  const bool read = ReadInterchangeFile(file, &objects);
  CloseFileHandle(file);
  if (!read) return false;
  CellId library = kNoCell;
  CellId folder = kNoCell;
  if (!GetRoleFolder(kLibraryFolderRole, &library) || !MakeFolder(name, &folder)) {
    // The objects have not been filed yet, so their list block is released here.
    FreeBlock(objects);
    return false;
  }
  FileReadObjects(objects, folder);
  MoveObjectToFolder(folder, library);
  return true;
}

bool FindLibraryObject(const CountedString& name, CellId* out) {
  // The search uses an upper-cased copy, while the template is sought under the name as given.
  CountedString upper;
  CopyCountedString(&upper, name);
  UpperCaseCountedString(&upper);
  CellId library = kNoCell;
  if (GetRoleObject(kLibraryFolderRole, &library) && FindNamedChild(library, upper, out)) {
    return true;
  }
  // The folder is fetched again because reading the template makes it when it was missing the
  // first time.
  return ReadLibraryTemplate(name) && GetRoleObject(kLibraryFolderRole, &library) &&
         FindNamedChild(library, upper, out);
}

}  // namespace korvel
