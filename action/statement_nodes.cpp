/*
 * Reads statement kinds from cells and recognises the objects that hold a program, by window kind
 * and, for action objects, by subkind as well.
 */
#include "action/statement_nodes.h"

#include "store/object_kinds.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr uint16_t kButtonWindowKind = 35;
constexpr uint16_t kCommandViewSubkind = 16;

}  // namespace

bool IsStatementNode(CellId id) {
  uint16_t kind = 0;
  return StatementKindOf(id, &kind);
}

bool StatementKindOf(CellId id, uint16_t* kind) {
  // A negative id becomes a null cell, which StatementKindOfCell rejects.
  return StatementKindOfCell(id >= 0 ? FindLiveCell(id) : nullptr, kind);
}

bool IsActionButton(CellId object) { return WindowKindOfObject(object) == kButtonWindowKind; }

bool IsActionObject(CellId object) {
  return WindowKindOfObject(object) == kAnalysisWindowKind &&
         GetAnalysisSubkind(object) == kCommandViewSubkind;
}

uint16_t CurrentStatementKind() {
  // 0xFFFF lies outside 0-52, so dispatching on it runs nothing.
  uint16_t kind = 0xFFFF;
  return StatementKindOf(CurrentSlotObject(), &kind) ? kind : 0xFFFF;
}

}  // namespace korvel
