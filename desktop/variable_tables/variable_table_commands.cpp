#include "desktop/variable_tables/variable_table_commands.h"

#include "desktop/new_object_windows.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "store/block_content.h"

namespace korvel {

namespace {

// The new object takes a list of its own: the argument run frees the one it hands over.
void OpenWithCopyOfList(int32_t typeCode, BlockId variables, CellId selector) {
  BlockId list = kNoBlock;
  if (!DuplicateBlock(variables, &list)) return;
  OpenNewObjectWithList(typeCode, list, selector);
}

}  // namespace

void MakeVariableTableCommand(BlockId variables, CellId selector) {
  OpenWithCopyOfList(kVariableTableTypeCode, variables, selector);
}

void MakeScalarTableCommand(BlockId variables, CellId) {
  OpenWithCopyOfList(kScalarTableTypeCode, variables, kNoCell);
}

}  // namespace korvel
