#pragma once
// Handing a value to an object: a slider, a variable or a formula takes the value an action
// statement, a control or another formula sends it. The value travels with an extra word
// (the relation it belongs to, for a value reference) in the callback record, and each kind
// of object takes it its own way: a call node writes it through its arguments, a window
// object through its window's receive routine. Every delivery is one level of the nesting
// bound.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

struct DeliveredValueRecord {
  CellId value = kNoCell;
  int32_t extra = -1;
};

// Publishes {value, extra} and delivers it to the object.
void SendValueToObject(CellId object, CellId value, int32_t extra);
// Delivers the published value: a call node writes it through its arguments, a window
// object takes it in its window; other kinds ignore it.
void DeliverValueToObject(CellId object);
// The value being delivered; false outside a delivery.
bool GetDeliveredValue(CellId* value, int32_t* extra);
// The cell's fcar as the value, its fcdr as the extra.
void SendCellValueToObject(CellId object, CellId cell);
// The source's value reference: its value, with its relation.
void SendObjectValue(CellId source, CellId target);
// Element i of each block to element i of the other; blocks of different lengths beep and
// send nothing, and a pending error stops the sending.
void SendValuesElementwise(BlockId sources, BlockId targets);
// To target i, its own data and source i's appended, with a new relation of both case
// counts.
void SendJoinedValues(BlockId targets, BlockId sources);

}  // namespace korvel
