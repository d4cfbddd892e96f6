/*
 * Runs both menu commands in one order: ask for a name, make the object, queue its update. A
 * cancelled dialog or a failed creation ends the command before anything is queued. The folder
 * command files its object itself, while a relation is already filed when MakeNewRelation returns.
 */
#include "desktop/new_object_commands.h"

#include <cstdint>

#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "lang/default_names.h"
#include "platform/event_queue.h"
#include "platform/shell_dialogs.h"
#include "platform/window_walks.h"
#include "store/role_slots.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr int16_t kDefaultNamesList = 4;
constexpr int16_t kRelationNameItem = 17;  // "Data"
constexpr int16_t kFolderNameItem = 19;    // "Empty Folder"
constexpr int16_t kFolderWord = 1;         // "folder" of list 36
constexpr int16_t kRelationWord = 2;       // "relation"

}  // namespace

bool AskNewObjectName(int16_t nameItem, int16_t kindWord, CountedString* name) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, nameItem);
  int32_t counter = -1;
  // With "EMPTY FOLDER" and "Empty Folder1" taken, the dialog offers "Empty Folder2". The name is
  // made unique before the dialog opens, so what the user types over it is not compared again
  // here.
  MakeUniqueDefaultName(GetNewObjectFolder(), base, &counter, name);
  return AskNameForNewObject(kindWord, name);
}

void NewFolderCommand() {
  CountedString name;
  if (!AskNewObjectName(kFolderNameItem, kFolderWord, &name)) return;
  CellId folder = kNoCell;
  if (!MakeFolder(name, &folder)) return;
  CellId holder = kNoCell;
  if (!FindWindowObject(IsFolderObject, &holder) && !GetRoleFolder(kFileFolderRole, &holder)) {
    return;  // the orphan check takes the folder
  }
  MoveObjectToFolder(folder, holder);
  QueueObjectUpdate(folder);
}

void NewRelationCommand() {
  CountedString name;
  if (!AskNewObjectName(kRelationNameItem, kRelationWord, &name)) return;
  CellId relation = kNoCell;
  if (!MakeNewRelation(name, &relation, 0)) return;
  QueueObjectUpdate(relation);
}

}  // namespace korvel
