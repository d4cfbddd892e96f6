#pragma once
// Data > New > Folder and Relation: the name asked for in the naming dialog, its default
// made unique among the icons of the folder new objects go to.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

// The default name of string list 4's item, made unique in the folder new objects go to,
// offered in the naming dialog with list 36's word; false when the user cancels.
bool AskNewObjectName(int16_t nameItem, int16_t kindWord, CountedString* name);
// "Empty Folder" (made unique) asked for; the folder made goes into the frontmost open
// folder window's folder, else into "File", and its window is queued to open.
void NewFolderCommand();
// "Data" (made unique) asked for; a relation of no cases is made, filed in "Data" and its
// window queued to open.
void NewRelationCommand();

}  // namespace korvel
