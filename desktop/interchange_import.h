#pragma once
// The window kinds' readers of an interchange stream: folders, variables and sockets, each
// run by the store's reader once the kind's creator made the object.

#include <cstdint>

#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// A folder object of the stream (type code 0, or 2 for a relation): its window is made
// (else the body is skipped and false returned), then its properties are read.
bool ReadFolderObject(CellId folder, int32_t typeCode);
// The folder's properties, once its window is made: the icon objects of property 0 are filed
// in it, and then a plain folder whose first content is a relation with no contents and no
// users takes that relation's place.
void ReadFolderProperties(CellId folder);
// Property 0 the relation object, 1 the data (kept only when the relation accepts its
// length); the rest common.
void ReadVariableProperties(CellId variable);
// Property 0 what the socket holds; the rest common.
void ReadSocketProperties(CellId socket);
// Property 0 the link's target (-35), the first one read; the rest common.
void ReadLinkProperties(CellId link);
// The objects of a read (a block of ids, freed here) that are icon objects no folder holds:
// each moved into the folder, or filed by its kind when the folder is -1.
void FileReadObjects(BlockId objects, CellId folder);

}  // namespace korvel
