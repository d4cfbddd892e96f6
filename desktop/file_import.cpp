#include "desktop/file_import.h"

#include "desktop/folder_windows.h"
#include "store/block_store.h"
#include "store/datafile_format.h"
#include "store/id_lists.h"
#include "store/interchange_reader.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kHolderKey = -2;

}  // namespace

void ImportTextDialog(MemHandle text, const CountedString& /*title*/) {
  FreeMemHandle(text);
  ShowDatafileProblem(kUnknownFormatMessage);
}

bool ImportInterchangeFile(FileHandle file) {
  BlockId objects = kNoBlock;
  if (!ReadInterchangeFile(file, &objects)) return false;
  for (int32_t object : IdsInBlock(objects)) {
    const Cell* cell = FindLiveCell(object);
    if (cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindIconObject) &&
        !HasProperty(object, kHolderKey)) {
      PlaceNewObject(object);
    }
  }
  FreeBlock(objects);
  return true;
}

}  // namespace korvel
