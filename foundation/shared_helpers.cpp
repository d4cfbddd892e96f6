#include "foundation/shared_helpers.h"

#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "store/cell_constructors.h"
#include "platform/cursors.h"
#include "platform/text_engine_state.h"

namespace korvel {

namespace {

constexpr int16_t kTextEditing = 1;
constexpr int16_t kDefaultNamesList = 4;

EditStateRecord editState;

}  // namespace

PixelPoint RectCentre(const PixelRect* rect) {
  return {static_cast<int16_t>((rect->top + rect->bottom) / 2),
          static_cast<int16_t>((rect->left + rect->right) / 2)};
}

int16_t SetEditState(int16_t state) {
  const int16_t previous = editState.state;
  if (state == previous) return previous;
  if (previous == kTextEditing) EmptySavedTexts();
  editState.state = state;
  return previous;
}

void ClearEditState() { SetEditState(0); }

int16_t GetEditState() { return editState.state; }

void ResetEditState() { editState = EditStateRecord{}; }

void ShowWorkCursor() { SelectCursor(kWorkCursor); }

bool AppendLongToMemHandleAlias(int32_t value, MemHandle handle) {
  return AppendLongToMemHandle(value, handle);
}

bool NewObjectWithDefaultName(int32_t, int16_t item, int32_t* out, CountedString* name) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, item);
  CopyCountedString(name, base);
  CellId object = kNoCell;
  if (!NewObjectCell(&object)) return false;
  // The base itself first, then base1, base2, ...
  int32_t counter = -1;
  UniqueNumberedName(object, base, &counter, name);
  *out = object;
  return true;
}

bool ErrorPendingAlias() { return ErrorPending(); }

}  // namespace korvel
