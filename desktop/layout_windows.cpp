/*
 * Creates layout window objects and carries LayoutState between memory and the current window's
 * state block. The state travels as raw bytes, so its type must stay trivially copyable and its
 * size matches what stored blocks hold. Readers get a copy and must write it back.
 */
#include "desktop/layout_windows.h"

#include <cstring>
#include <span>

#include "desktop/folder_windows.h"
#include "desktop/layout_text_items.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/object_types.h"

namespace korvel {

// The state holds the ids of two blocks made here. Until the window exists nothing else refers to
// them, so each failure frees the ones already made.
bool CreateLayoutWindow(CellId object, int32_t) {
  LayoutState state;
  state.head.kind = kLayoutWindowKind;
  state.head.status = -1;
  state.head.updateState = 2;
  if (!NewBlock(0, &state.sharedBlock)) return false;
  if (!NewBlock(0, &state.items)) {
    FreeBlock(state.sharedBlock);
    return false;
  }
  if (!CreateObjectWindow(object, kLayoutWindowKind,
                          std::span(reinterpret_cast<const uint8_t*>(&state), sizeof(state)))) {
    FreeBlock(state.sharedBlock);
    FreeBlock(state.items);
    return false;
  }
  return true;
}

void NewLayout() {
  CellId layout = kNoCell;
  if (NewObjectOfType(kLayoutTypeCode, &layout)) PlaceAndQueueNewObject(layout);
}

bool ReadCurrentLayout(LayoutState* out) {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() < sizeof(LayoutState)) return false;
  std::memcpy(out, block.data(), sizeof(LayoutState));
  return true;
}

void WriteCurrentLayout(const LayoutState& state) {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() >= sizeof(LayoutState)) std::memcpy(block.data(), &state, sizeof(LayoutState));
}

void UnlockLayout() {
  LayoutState state;
  if (!ReadCurrentLayout(&state) || state.locked == 0) return;
  state.locked = 0;
  WriteCurrentLayout(state);
}

bool CommitLayout() {
  LayoutState state;
  // A field whose text cannot become its item keeps the window open, the text in it.
  if (!EndLayoutTextEditing()) return false;
  // With no layout state in the current window there is nothing to purge, and the commit counts as
  // done. Reading only after editing has ended keeps the write below from undoing a change made by
  // it.
  if (!ReadCurrentLayout(&state)) return true;
  PurgeClearedItems(state);
  WriteCurrentLayout(state);
  return true;
}

}  // namespace korvel
