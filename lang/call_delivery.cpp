/*
 * Passes a delivered value on through a call node to the things the call reads from.
 * DeliverValueToCall fetches the value under delivery, then chooses by the node's function code
 * whether to rewrite an argument's cases, spread a list, rename or move an object, or forward the
 * delivery. Nothing is returned: if an operand cannot be read or converted, that delivery simply
 * has no effect.
 */
#include "lang/call_delivery.h"

#include <algorithm>
#include <vector>

#include "foundation/counted_strings.h"
#include "lang/builtin_catalogue.h"
#include "lang/element_access.h"
#include "lang/list_building.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "store/front_window.h"
#include "store/id_lists.h"
#include "store/object_events.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/value_delivery.h"

namespace korvel {

namespace {

// getcase0: the argument's value with the indexed cases replaced.
void DeliverCases(CellId node, CellId value) {
  // The cell to write to and its present value are fetched separately. SetCases combines value,
  // index and new cases into one full value, and only that is sent, together with the argument's
  // own relation.
  CellId argument = kNoCell;
  OwnedValue current;
  OwnedValue index;
  OwnedValue replaced;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument) ||
      !ArgumentValueOf(node, kFirstArgumentKey, current.out()) ||
      !ArgumentValueOf(node, kSecondArgumentKey, index.out()) ||
      !SetCases(current.id(), index.id(), value, replaced.out())) {
    return;
  }
  OwnedValue relation;
  RelationOfObject(argument, relation.out());
  SendValueToObject(argument, replaced.id(), relation.id());
}

// MakeList: element i to argument i.
void DeliverListElements(CellId node, CellId value) {
  std::vector<CellId> elements;
  if (!ReadListElements(value, &elements)) return;
  const std::vector<int32_t> arguments = IdsInProperty(node, kFirstListKey);
  // The shorter side sets the limit: with 3 elements and 2 arguments the third element is dropped,
  // and with 2 elements and 3 arguments the third argument keeps its value.
  const size_t count = std::min(elements.size(), arguments.size());
  for (size_t i = 0; i < count; ++i) {
    const CellId element = elements[i];
    // A value reference can carry a relation of its own, so it is sent by the call that takes the
    // whole cell. Other elements are sent without a relation.
    if (IsLiveCell(element) && GetCellKind(element) == CellKind::KindRefVal) {
      SendCellValueToObject(arguments[i], element);
    } else {
      SendValueToObject(arguments[i], element, kNoCell);
    }
  }
}

void RenameObject(CellId object, CellId value) {
  CountedString name;
  // If the value has no text form, the object keeps its name.
  if (ValueToText(value, &name)) NameNewObject(object, name);
}

}  // namespace

void DeliverValueToCall(CellId node) {
  CellId value = kNoCell;
  int32_t extra = -1;
  if (!IsLiveCell(node) || !GetDeliveredValue(&value, &extra)) return;
  CellId object = kNoCell;
  switch (GetCellCode(node)) {
    case 92:  // getcase0
      DeliverCases(node, value);
      return;
    case 173:  // MakeList
      DeliverListElements(node, value);
      return;
    case 267:  // Obj2Name
      if (ObjectArgument(node, kFirstArgumentKey, &object)) RenameObject(object, value);
      return;
    case 268: {  // Obj2ViewRect
      PixelRect rect;
      if (ObjectArgument(node, kFirstArgumentKey, &object) && ValueToRect(value, &rect)) {
        SetObjectViewRect(object, rect);
      }
      return;
    }
    case 269:  // Obj2Val
      if (ObjectArgument(node, kFirstArgumentKey, &object)) DeliverValueToObject(object);
      return;
    case 281:  // ActiveWind
      // FIXME: the window is also brought to the front, which comes with the window manager.
      if (ObjectOfValue(value, &object)) ObjectNeedsUpdateHook().Tell(object);
      return;
    default:
      return;
  }
}

}  // namespace korvel
