#pragma once
// Values written through calls: a value delivered to a call node goes where the call reads
// from, so that delivering to a variable defined as getcase0(x, i) sets case i of x.

#include "store/cell_space.h"

namespace korvel {

// The value being delivered (value_delivery.h), by the node's function: getcase0 sets the
// case of its argument, MakeList hands the list's elements to its arguments in order,
// Obj2Name renames the object referred to, Obj2ViewRect moves its window, Obj2Val forwards
// the delivery to it, and ActiveWind queues the object the value refers to for update. Other
// functions ignore deliveries.
void DeliverValueToCall(CellId node);

}  // namespace korvel
