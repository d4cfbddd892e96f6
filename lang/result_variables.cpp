/*
 * Finds the variable for a function of an object by following back references, from the object to
 * the call nodes that use it and from such a node to the variables that use the node.
 * GetResultVariable searches first and builds a node and a variable only when the search fails, so
 * repeated requests share one variable while its links hold.
 */
#include "lang/result_variables.h"

#include "lang/language_services.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr uint16_t kResultVariableKind = 14;  // a result variable's formula window
constexpr PropertyKey kCompanionOfKey = -31;

// The kind is tested before the code and the property are read. A call that uses the object only
// in another place, such as its second argument, does not match.
bool IsCallOf(CellId node, uint16_t function, CellId argument) {
  int32_t first = kNoCell;
  return IsLiveCell(node) && GetCellKind(node) == CellKind::KindFunctionCall &&
         GetCellCode(node) == function && GetProperty(node, kFirstArgumentKey, &first) &&
         first == argument;
}

bool IsResultVariableOf(CellId variable, CellId node) {
  int32_t formula = kNoCell;
  return IsLiveCell(variable) && GetCellKind(variable) == CellKind::KindIconObject &&
         GetCellSubtype(variable) == kResultVariableKind &&
         GetProperty(variable, kComputedObjectKey, &formula) && formula == node;
}

}  // namespace

// The search fails as a whole when a matching call node has no result variable, so a node is
// requested again in that case too.
bool GetResultVariable(uint16_t function, CellId object, CellId* out) {
  if (FindResultVariable(object, function, out)) return true;
  CellId node = kNoCell;
  return NewNodeWithArgument(function, object, &node) && NewResultVariableFor(node, out);
}

bool FindResultVariable(CellId object, uint16_t function, CellId* out) {
  for (const int32_t node : IdsInProperty(object, kUsersListKey)) {
    if (!IsCallOf(node, function, object)) continue;
    for (const int32_t variable : IdsInProperty(node, kUsersListKey)) {
      if (!IsResultVariableOf(variable, node)) continue;
      *out = variable;
      return true;
    }
  }
  return false;
}

bool NewResultVariableFor(CellId node, CellId* out) {
  return MakeDerivedValueWithViewUpcall()(node, CountedString{}, out);
}

bool IsCompanionVariable(CellId object) { return HasProperty(object, kCompanionOfKey); }

}  // namespace korvel
