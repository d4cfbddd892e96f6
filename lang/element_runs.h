#pragma once
// Element-wise formula trees evaluated in runs. A call of an element-wise route (the
// one-argument and two-operand numeric functions, not, the comparisons and logical
// operators, the three-number functions and IF) and the element-wise calls below it are
// computed together, a few thousand elements at a time: each leaf's run is read once, every
// operator is applied to the run in a small stack of run buffers that stay in the cache, and
// only the tree's result is written to its own vector. Whatever is not element-wise (sorts,
// lags, statistics, objects, calls that read other elements) is evaluated as always and
// enters the runs as a leaf.
//
// Nothing answers differently from evaluating node by node into whole vectors: the tree is
// first walked in that evaluation's order, evaluating the leaves, holding its nesting levels
// and counting its calls, and each node's shapes, kinds and counts are checked as its
// applier checks them, posting the same errors and sounding the same beeps at the same
// point; then each element is computed by the same kernels in the same order of operations,
// its missing values and infinities flowing as they do there. A node whose operands the runs
// do not take (texts, lists) is applied by its own applier to its operands computed whole. A
// result vector that cannot be made (710) or a cancel noticed by the three-number functions
// fails the whole evaluation and leaves no partial result.

#include <cstdint>

#include "lang/arithmetic.h"
#include "store/cell_space.h"

namespace korvel {

// Elements per run: the buffers of a tree's runs, 16 KB each, stay in the first- or
// second-level cache.
inline constexpr int32_t kElementRunLength = 2048;

// Whether the function's route is element-wise and evaluated by the runs.
bool IsElementwiseFunction(BuiltinFunctionNumber function);
// The route of an element-wise call node as the function: CallBuiltin has entered its
// nesting level and counted it. Answers the route's value, new or retained.
bool EvaluateElementwiseCall(CellId node, BuiltinFunctionNumber function, CellId* out);

}  // namespace korvel
