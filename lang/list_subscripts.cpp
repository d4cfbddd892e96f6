/*
 * Builds a new list by subscripting each item of a given list, with one shared index or with a
 * matching one from a second list. Both entry points read their items first and pass a small
 * callback to the same builder, which owns the unfinished list until it is complete. The caller's
 * out is set on success alone.
 */
#include "lang/list_subscripts.h"

#include <vector>

#include "foundation/error_state.h"
#include "lang/element_access.h"
#include "lang/vector_operands.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

// A new list of count items, item i made by subscript(i); the list is released when one fails.
template <typename Subscript>
bool NewSubscriptedList(size_t count, Subscript subscript, CellId* out) {
  OwnedValue list;
  BlockId block = kNoBlock;
  if (!NewEmptyListCell(static_cast<int32_t>(count), &block, list.out())) return false;
  for (size_t i = 0; i < count; ++i) {
    CellId item = kNoCell;
    if (!subscript(i, &item)) return false;
    // The list holds the item from here on.
    if (!WriteBlockLong(block, static_cast<int32_t>(i), item)) {
      // The write failed, so the list does not hold this item and releasing the list would not
      // release it.
      ReleaseCell(item);
      return false;
    }
  }
  *out = list.Release();
  return true;
}

}  // namespace

bool SubscriptEachListItem(CellId list, CellId index, CellId* out) {
  std::vector<CellId> items;
  if (!ReadListElements(list, &items)) return false;
  return NewSubscriptedList(
      items.size(), [&](size_t i, CellId* item) { return SubscriptValue(items[i], index, item); },
      out);
}

bool SubscriptListItemsPairwise(CellId list, CellId indices, CellId* out) {
  std::vector<CellId> items;
  std::vector<CellId> indexItems;
  if (!ReadListElements(list, &items) || !ReadListElements(indices, &indexItems)) return false;
  // Checked before the list is made, since the callback indexes both vectors with the same i.
  if (items.size() != indexItems.size()) {
    SoundBeep();
    return false;
  }
  return NewSubscriptedList(
      items.size(),
      [&](size_t i, CellId* item) { return SubscriptValue(items[i], indexItems[i], item); }, out);
}

}  // namespace korvel
