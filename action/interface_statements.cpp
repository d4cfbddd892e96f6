#include "action/interface_statements.h"

#include "action/interpreter.h"
#include "action/statement_nodes.h"
#include "desktop/icon_selection.h"
#include "desktop/slide_show.h"
#include "foundation/task_levels.h"
#include "store/cell_constructors.h"
#include "store/object_references.h"

namespace korvel {

namespace {

bool NewStatementOf(uint16_t kind, CellId object, CellId* out) {
  CellId statement = kNoCell;
  // A new node waits in the discard queue until an owner takes it.
  if (!NewStatementCell(kind, &statement) || !SetFirstArgument(statement, object)) return false;
  *out = statement;
  return true;
}

}  // namespace

void RunActionStatement(CellId statement) {
  ScheduleNode(statement);
  PostTask(kInterpreterLevel);
}

bool InsertInterfaceStatement(CellId target, CellId* out) {
  static_cast<void>(target);  // the owner matters only for action objects' own statements
  CellId icon = kNoCell;
  if (!RequireSingleSelectedIcon(&icon)) return false;
  uint16_t kind = kOpenStatement;
  if (IsActionButton(icon)) {
    kind = kCallObjectStatement;
  } else if (IsSlide(icon)) {
    kind = kShowSlideStatement;
  }
  return NewStatementOf(kind, icon, out);
}

bool NewInterfaceStatement(CellId object, CellId* out) {
  return NewStatementOf(kOpenStatement, object, out);
}

}  // namespace korvel
