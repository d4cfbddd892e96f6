#pragma once
// Element access by kind: element i of any value, the elements at a vector of indices, index
// vectors turned around, case replacement, shifting, and the choice element by element
// between two values under a condition. Indices are 0-based; a scalar is its own element at
// every index. Results are new cells (or an operand retained) that the caller owns.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// By the value's kind: a string or text vector gives item i as a new string (empty outside
// the items); a KindCellList its element i, retained (an index outside fails); a reference
// list its element i, retained (outside, or an empty slot, the missing number); a typed vector
// element i as a scalar of its type (outside, the missing number); any other value itself.
bool GetValueElement(CellId value, int32_t index, CellId* out);
// One element per index, of the value's kind: a reference list fails silently unless every
// index names a present element (and stops on a pending error or cancel); a text vector gives
// empty items outside, a typed vector the missing number (doubles) or an element with every
// bit set (the other types). Any other kind posts 726.
bool IndexValueElements(CellId value, BlockId indices, int32_t count, CellId* out);
// getcase0: a vector value by an index vector (IndexValueElements) or by one index
// (GetValueElement); a scalar value is itself where an index is 0 or more, else missing.
bool SubscriptValue(CellId value, CellId index, CellId* out);
// A long vector of the length value's count, all -1 but element idx[k] := k for each k in
// order (a later k overwrites an earlier one); indices outside are passed over.
bool InvertIndexVector(CellId length, CellId index, CellId* out);
// A boolean vector: 1 where the index is 0 or more.
bool ValidIndexVector(CellId index, CellId* out);
// The target with element idx[k] replaced by values[k] (the last k for an index given twice).
bool SetCases(CellId target, CellId index, CellId values, CellId* out);
// A number vector of x's elements moved later by the shift (earlier for a negative one), the
// places left open holding the fill; the fill without a number fails silently.
bool LagValue(CellId vector, CellId fill, CellId shift, CellId* out);
// IF: a scalar condition hands back the chosen branch itself, unread. A vector condition
// (its truth bytes, a non-finite element TRUE) gives a vector of its count: numbers, or texts
// when the branches' common kind is text (725 when it has none), each element from the branch
// its condition element chooses. A vector branch shorter than the condition beeps and fails;
// a longer one is read for the condition's count.
bool SelectByCondition(CellId condition, CellId whenTrue, CellId whenFalse, CellId* out);

}  // namespace korvel
