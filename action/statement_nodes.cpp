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
  return id >= 0 && IsLiveCell(id) && GetCellKind(id) == CellKind::KindStatement;
}

bool IsActionButton(CellId object) { return WindowKindOfObject(object) == kButtonWindowKind; }

bool IsActionObject(CellId object) {
  return WindowKindOfObject(object) == kAnalysisWindowKind &&
         GetAnalysisSubkind(object) == kCommandViewSubkind;
}

uint16_t CurrentStatementKind() {
  const CellId node = CurrentSlotObject();
  return IsStatementNode(node) ? GetCellCode(node) : 0xFFFF;
}

}  // namespace korvel
