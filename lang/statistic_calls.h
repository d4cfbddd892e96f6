#pragma once
// The statistics and result items of the catalogue: asked of an analysis or plot window, a
// statistic is one of the window's results; of a smoother, the smoother's answer; of
// anything else, computed from its value, over all cases or where the FOR condition (-37)
// holds.

#include "lang/arithmetic.h"
#include "store/cell_space.h"

namespace korvel {

// The argument (-36) is followed to the end of its socket chain, and through RefObj calls to
// what they refer to, before it is asked.
bool EvaluateStatisticCall(CellId node, BuiltinFunctionNumber function, CellId* out);
// The statistic of the object's value: the summary statistics over its numbers, 51 and 277
// its length; every other function fails.
bool StatisticOfValue(CellId node, CellId object, BuiltinFunctionNumber function, CellId* out);
// Leaves the relation of the statistic's result in the result slot, by the same walk.
void RelationOfStatisticCall(CellId node, BuiltinFunctionNumber function);

}  // namespace korvel
