#include "desktop/variable_tables/variable_table_commands.h"

#include "desktop/new_object_windows.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "foundation/error_state.h"
#include "platform/menu_handlers.h"
#include "store/block_content.h"

namespace korvel {

namespace {

// The new object takes a list of its own: the argument run frees the one it hands over.
bool OpenWithCopyOfList(int32_t typeCode, BlockId variables, CellId selector) {
  BlockId list = kNoBlock;
  if (!DuplicateBlock(variables, &list)) return false;
  return OpenNewObjectWithList(typeCode, list, selector);
}

}  // namespace

void MakeVariableTableCommand(BlockId variables, CellId selector) {
  OpenWithCopyOfList(kVariableTableTypeCode, variables, selector);
}

void MakeScalarTableCommand(BlockId variables, CellId) {
  // Until the analyses' scalar display can make the object's window, the command says that it
  // cannot run rather than ending with nothing made and nothing said.
  if (!OpenWithCopyOfList(kScalarTableTypeCode, variables, kNoCell) && !ErrorPending()) {
    ReportUnavailableCommand();
  }
}

}  // namespace korvel
