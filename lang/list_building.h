#pragma once
// Longer values built from shorter ones: appending by the operands' common kind, the append
// of a list's values, the relation of a list's total case count, object reference lists, and
// rectangles as values and back.

#include <cstdint>

#include "foundation/error_state.h"
#include "foundation/pixel_geometry.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// A relation cannot have more cases than a signed 32-bit count holds.
inline constexpr ErrorCode kTooManyCasesError = 714;

// 186 Append: a's elements then b's, of the operands' common kind (725 when there is none):
// text vectors (numbers in their default text), value or object reference lists (other kinds
// fail silently), or numbers.
bool AppendValues(CellId a, CellId b, CellId* out);
// 258 AppendList: the values the list's value references stand for, appended in order to an
// empty number vector; an append that fails leaves what was built so far and the walk goes on.
bool AppendListElements(CellId list, CellId* out);
// A new relation whose case count is the sum of the case counts of the relations the list's
// value references carry (a cell that is no relation counts 0); a sum past 2147483647 posts
// 714.
bool RelationOfListTotal(CellId list, CellId* out);
// A KindRefObjList of the objects of the block of ids, each its own reference cell.
bool ReferenceListOfObjects(BlockId objects, CellId* out);
// Obj2ViewRect: a vector of four signed 16-bit numbers: top, left, bottom, right.
bool RectToValue(const PixelRect& rect, CellId* out);
// The first four elements of an index vector as top, left, bottom, right, each cut to its
// low 16 bits; fewer elements fail silently.
bool ValueToRect(CellId value, PixelRect* out);

}  // namespace korvel
