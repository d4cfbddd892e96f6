/*
 * Reads the properties of folders, variables, sockets and links from an interchange stream and
 * files the objects that were read. Each reader loops over property headers until there are none
 * left, handles the numbers special to its kind and passes the others to the common reader. Every
 * branch has to consume its property's value, because the next header follows it. Filing comes
 * after reading, since it places only icon objects that no folder has claimed by then.
 */
#include "desktop/interchange_import.h"

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/sockets.h"
#include "desktop/trash.h"
#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/interchange_reader.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kRelationVariablesKey = -61;
constexpr PropertyKey kVariableRelationKey = -62;
constexpr PropertyKey kRelationRecordKey = -63;
constexpr PropertyKey kRelationsKey = -75;
// A relation's case colours, symbols and selection.
constexpr int32_t kCaseColoursProperty = 23;
constexpr int32_t kCaseSymbolsProperty = 24;
constexpr int32_t kCaseSelectionProperty = 28;

bool IsIconObject(CellId object) {
  // An id whose cell is no longer live gives null here and counts as not an icon object.
  const Cell* cell = FindLiveCell(object);
  return cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindIconObject);
}

// One property's value moves from one object to the other.
void MoveProperty(CellId from, CellId to, PropertyKey key) {
  int32_t value = -1;
  if (!GetProperty(from, key, &value)) return;
  // The source gives up its value only once the target has taken it, so a failed store loses
  // nothing. A key the source lacks leaves the target as it was.
  if (SetProperty(to, key, value)) RemoveProperty(from, key);
}

// A folder whose first content is a relation that holds nothing and is used by nothing
// becomes that relation: it takes the relation's record, cell and variables, and its place
// in the desktop's relation list and in the stream's ids.
void MoveRelationUp(CellId folder) {
  // A folder that variables already joined keeps its own relation.
  if (HasProperty(folder, kRelationRecordKey) || HasProperty(folder, kCachedRelationKey) ||
      HasProperty(folder, kRelationVariablesKey)) {
    return;
  }
  const std::vector<int32_t> contents = IdsInProperty(folder, kContentsKey);
  if (contents.empty()) return;
  // Only the first content is considered; a relation further down the list stays an ordinary
  // content.
  const CellId inner = contents.front();
  if (!HasProperty(inner, kRelationRecordKey) || HasProperty(inner, kContentsKey) ||
      HasProperty(inner, kUsersListKey)) {
    return;
  }
  const CellId desktop = GetRoleSlotState().roles[kRootFolderRole];
  int32_t relations = kNoBlock;
  int32_t index = 0;
  // The entry is overwritten in place, so the relation keeps its position in the list. If there is
  // no desktop, no list or no entry, the rest of the move still goes ahead.
  if (IsObjectCell(desktop) && GetProperty(desktop, kRelationsKey, &relations) &&
      FindIdInBlock(relations, inner, &index)) {
    WriteBlockLong(relations, index, folder);
  }
  MoveProperty(inner, folder, kRelationRecordKey);
  MoveProperty(inner, folder, kCachedRelationKey);
  MoveProperty(inner, folder, kRelationVariablesKey);
  // The variables still point back at the inner relation. The list is read from the folder, so
  // this must follow the move of that property.
  for (int32_t variable : IdsInProperty(folder, kRelationVariablesKey)) {
    if (IsObjectCell(variable)) SetProperty(variable, kVariableRelationKey, folder);
  }
  // From here on the stream's id for the inner relation stands for the folder. This and the
  // unlinking below come before the discard, so that neither the ids nor the folder's contents
  // still name a discarded object.
  ReplaceReadObject(inner, folder);
  RemoveIdFromProperty(folder, kContentsKey, inner);
  RemoveProperty(inner, kHolderKey);
  QueueObjectForDiscard(inner);
}

}  // namespace

bool ReadFolderObject(CellId folder, int32_t typeCode) {
  // A type that cannot be created is noted as ignored and its body skipped, so that reading can go
  // on after it.
  if (!CreateFolderOfType(folder, typeCode)) {
    NoteInterchangeIgnored();
    SkipObjectBody();
    return false;
  }
  ReadFolderProperties(folder);
  return true;
}

void ReadFolderProperties(CellId folder) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    if (number == 0) {
      std::vector<CellId> objects;
      // The whole list is read before anything moves, so the value is consumed even when none of
      // its objects is taken.
      ReadPropertyObjects(&objects);
      for (CellId object : objects) {
        // An object that already has a holder stays there, so the first folder to claim it keeps
        // it.
        if (IsIconObject(object) && !HasProperty(object, kHolderKey)) {
          MoveObjectToFolder(object, folder);
        }
      }
    } else if (number == kCaseColoursProperty || number == kCaseSymbolsProperty ||
               number == kCaseSelectionProperty) {
      // The case attributes are set by the relation's case records, which take no values
      // from outside yet.
      if (HasProperty(folder, kCachedRelationKey)) NoteInterchangeIgnored();
      SkipPropertyValue();
    } else {
      ReadCommonProperty(folder, number);
    }
  }
  // Has to wait until the loop ends, because the test needs the folder's contents and any relation
  // it gained while reading.
  MoveRelationUp(folder);
}

void ReadVariableProperties(CellId variable) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    if (number == 0) {
      CellId relation = kNoCell;
      CellId existing = kNoCell;
      // The target is read first in the condition, so its value is consumed even if the variable
      // already has a relation. An existing relation is kept, and a variable cannot join itself.
      if (ReadPropertyTarget(&relation) && relation != variable &&
          !GetVariableRelation(variable, &existing)) {
        JoinRelation(variable, relation);
      }
    } else if (number == 1) {
      CellId value = kNoCell;
      if (!ReadValue(&value)) continue;
      SetVariableData(variable, value);
      // The cell from ReadValue is this routine's to release once the variable's data has been
      // set.
      ReleaseCell(value);
    } else {
      ReadCommonProperty(variable, number);
    }
  }
}

void ReadSocketProperties(CellId socket) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    if (number == 0) {
      CellId object = kNoCell;
      // The link is noted only when the socket accepted the object; a refused one leaves no note.
      if (ReadPropertyTarget(&object) && PutObjectInSocket(socket, object)) {
        NoteInterchangeLink(socket, object, kFirstArgumentKey);
      }
    } else {
      ReadCommonProperty(socket, number);
    }
  }
}

void ReadLinkProperties(CellId link) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    if (number == 0) {
      CellId target = kNoCell;
      if (!ReadPropertyTarget(&target)) {
        // A missing target is counted as ignored only while the stream itself is still good; a
        // failed read is not counted as well.
        if (!InterchangeFailed()) NoteInterchangeIgnored();
        continue;
      }
      // The first target read stays; the id is checked when the link is followed.
      if (!HasProperty(link, kLinkTargetKey)) SetProperty(link, kLinkTargetKey, target);
    } else {
      ReadCommonProperty(link, number);
    }
  }
}

// Takes over the block of ids and frees it at the end, so the caller must not use it afterwards.
// With no folder given, each unclaimed icon object is placed as a new object instead.
void FileReadObjects(BlockId objects, CellId folder) {
  for (int32_t object : IdsInBlock(objects)) {
    if (!IsIconObject(object) || HasProperty(object, kHolderKey)) continue;
    if (folder == kNoCell) {
      PlaceNewObject(object);
    } else {
      MoveObjectToFolder(object, folder);
    }
  }
  FreeBlock(objects);
}

}  // namespace korvel
